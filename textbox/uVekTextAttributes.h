// The character attributes and the editing commands of a box: every change to a box's text goes through here
// (typing, breaking a paragraph, inserting objects and links, deleting and replacing the selection, colour, font,
// size, style, position and link of the selected characters), each recorded as an undo entry first. It also
// answers the character format at the selection and keeps attributes chosen while nothing is selected for the
// next typed character. Widget-free: it works on the box's model and tells the widget through the model's
// observer. FormatAt is both programs'; the commands are the writer's (uVekTextEdit.cpp, textedit).
#pragma once

#include "document/VekKinds.h"
#include "foundation/Colors.h"
#include "foundation/FontStyles.h"
#include "foundation/u3MyFont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Stream;
}

class TVekboxModel;
class TVekoggetto;
class TVekparag;

class TVekTextAttributes {
public:
    explicit TVekTextAttributes(TVekboxModel &box);
    ~TVekTextAttributes();
    TVekTextAttributes(const TVekTextAttributes &) = delete;
    TVekTextAttributes &operator=(const TVekTextAttributes &) = delete;

    TMyFont CurrentFont; // the character format last loaded by FormatAt
    TVekboxModel &Box;
    TColor PendingColor = 0;
    int PendingSize = 0;
    std::string PendingFontName;
    TFontStyles PendingStyle;
    std::uint8_t PendingVertPos = 0;
    // An undo entry covers the characters typed, or the single-paragraph deletions made, since the last other
    // action.
    bool TypingRun = false;
    bool DeletionRun = false;
    bool PendingColorSet = false, PendingSizeSet = false, PendingFontNameSet = false, PendingVertPosSet = false,
         PendingStyleSet = false;

    // ---- the format at a place (both programs)
    // Where: 0, 1, 2 the character before, at and after the caret; 3, 4 before and at the selection start; 5, 6
    // at and before the selection end. Loads Font with the paragraph's style and then the run in force there,
    // gives the character's link (-1 outside the records) and returns the paragraph; nil for other values.
    TVekparag *FormatAt(TMyFont &font, ObjectId &linkId, int where);
    // FormatAt at the selection start when a selection exists, else before the caret.
    TVekparag *CurrentFormat(TMyFont &font, ObjectId &linkId);
    // CurrentFont loaded with the current format.
    const TMyFont &LoadCurrent();

    // ---- character attributes (the writer's). With a selection each records its undo entry and changes the
    // selected characters; without one it sets the pending value the next typed character takes.
    void SetColor(TColor color);
    void SetFontName(const std::string &name);
    void SetSize(int size);
    void SetStyle(TFontStyles style);
    void ChangeStyle(TFontStyles add, TFontStyles remove);
    void SetVertPos(std::uint8_t value);
    // Links every selected character to Obj (nil: unlinks); without a selection the warning box.
    void SetLink(TVekoggetto *object);
    TColor GetColor();
    std::string GetFontName();
    int GetSize();
    TFontStyles GetStyle();
    std::uint8_t GetVertPos();
    // The object the link at the current format names (page-local objects included); nil when none.
    TVekoggetto *GetLink();
    void ClearPending();
    bool HasPending() const;
    // The selected characters, paragraphs joined without separator.
    std::string GetSelText();
    // Records a paragraph backup of the selected paragraphs.
    void MakeUndoPoint(const std::string &caption);
    // Writes the effective font (name, size, colour, style; position 0) into a paragraph-style object's record.
    void CopyToStyleObject(TVekoggetto &styleObject);
    bool DiffersFromStyle(const std::string &styleName);
    void Assign(const TMyFont &font);
    void AssignTo(TMyFont &font);

    // ---- editing commands (the writer's)
    void DeleteSelection();
    void ReplaceSelection(const std::string &text);
    void InsertParagraphBreak();
    bool InsertChar(unsigned char ch);
    bool InsertObject(TVekoggetto *object, bool flag);
    void InsertLinkParagraph(const std::string &text, ObjectId linkId);
    // Lines "level.text"; each line's object (nil for none) is the link target (LinkMode 0) or the target of a new
    // special link opening in the same window (1) or in the frame FrameName (2).
    struct LinkLine {
        std::string Line;
        TVekoggetto *Object = nullptr;
    };
    void InsertLinkList(const std::vector<LinkLine> &list, int linkMode, const std::string &frameName);
    // Removes paragraphs Last down to First (their objects kept when asked, else freed with their controls).
    void DeleteParagraphs(int first, int last, bool keepObjects);
    // One paragraph of First and Second: First's style, Second's text keeping its own look.
    TVekparag *MergeParagraphs(int first, int second);

    // ---- the transfer stream (uVekTransfer.cpp; both programs)
    // Writes the selection as a transfer stream. Local 0: with what another document needs (paragraph styles,
    // pictures, the links the objects lead to); else for this document only. Returns the first picture
    // collected; writes nothing when a selection end is undefined.
    TVekoggetto *SaveSelection(plat::Stream &out, int local);
    // The selected characters as plain text: paragraphs ended by CR LF, table cells by TAB and rows by CR LF,
    // raw-HTML reference objects as their reference codes, other objects left out.
    std::string SelectionToText();
    // The selection as RTF, as the installed converter writes it; empty without one.
    std::string SelectionToRtf();
    // Inserts a transfer stream at the caret under the undo caption (nil: no entry). False, and nothing changed,
    // for a stream that is refused.
    bool InsertFromStream(std::string_view stream, const char *caption, bool keepStyle);
    bool InsertFromStreamEx(std::string_view stream, const char *caption, bool keepStyle, bool replaceParagraph);

    // Inserts plain text at the caret, one paragraph per line (a TAB as 8 blanks), in the caret paragraph's style;
    // as code (Code: the style "Code", reference codes turned into objects) for a raw-HTML box. Writer only.
    bool PasteText(const std::string &text, const char *caption, bool code = false);
    // Inserts RTF at the caret through the installed reader, as "Clipboard insertion"; False without a reader or
    // when nothing could be inserted. Writer only.
    bool PasteRtf(std::string_view rtf);

    // Splits the caret paragraph at the caret: the characters from the caret on go into a new paragraph after
    // it, with the caret paragraph's style and the font before the caret on top. Returns its index.
    int SplitAtCaret();

private:
    // Paragraphs of linked text inserted between the halves of the caret paragraph; a level n > 1 indents by
    // (n - 1) x 10 mm.
    void InsertLinkLines(const std::vector<std::pair<std::string, ObjectId>> &lines, const std::vector<int> &levels);
    // Inserts one character at the caret (pending attributes, link, quotes, measuring) and lays it out.
    void InsertCharacter(unsigned char ch);
};

// Puts the writer's editing into the services: an insertion deletes the selection first and records its undo entry.
void InstallTextEditor();
