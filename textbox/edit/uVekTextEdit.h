// The writer's editing commands of a box: every change to a box's text goes through here (typing, breaking a
// paragraph, inserting objects and links, deleting and replacing the selection, colour, font, size, style,
// position and link of the selected characters), each recorded as an undo entry first. An editor is a small view
// over the box's attributes (TVekTextAttributes), made where a command runs: it keeps nothing of its own, so the
// attributes' pending values and undo runs last from one command to the next.
#pragma once

#if !__has_include(<edit/uVekTextEdit.h>)
#error "a writer-only header: only the writer's libraries have textbox/ on their include path"
#endif

#include "document/VekKinds.h"
#include "foundation/Colors.h"
#include "foundation/FontStyles.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QString;
struct TMyFont;
class TVekTextAttributes;
class TVekboxModel;
class TVekoggetto;

class TVekTextEditor {
public:
    explicit TVekTextEditor(TVekTextAttributes &attributes) : a_(attributes) {}
    // The editor of the box's own attributes.
    explicit TVekTextEditor(TVekboxModel &box);

    TVekTextAttributes &Attributes() const { return a_; }

    // ---- character attributes. With a selection each records its undo entry and changes the selected
    // characters; without one it sets the pending value the next typed character takes.
    void SetColor(TColor color);
    void SetFontName(const std::string &name);
    void SetSize(int size);
    void SetStyle(TFontStyles style);
    void ChangeStyle(TFontStyles add, TFontStyles remove);
    void SetVertPos(std::uint8_t value);
    // Links every selected character to Obj (nil: unlinks); without a selection the warning box.
    void SetLink(TVekoggetto *object);
    // The pending value where one is set, else the current format.
    TColor GetColor();
    std::string GetFontName();
    int GetSize();
    TFontStyles GetStyle();
    std::uint8_t GetVertPos();
    // The object the link at the current format names (page-local objects included); nil when none.
    TVekoggetto *GetLink();
    // The selected characters, paragraphs joined without separator.
    std::string GetSelText();
    // Records a paragraph backup of the selected paragraphs.
    void MakeUndoPoint(const std::string &caption);
    // Writes the effective font (name, size, colour, style; position 0) into a paragraph-style object's record.
    void CopyToStyleObject(TVekoggetto &styleObject);
    bool DiffersFromStyle(const std::string &styleName);
    void Assign(const TMyFont &font);
    void AssignTo(TMyFont &font);

    // ---- editing commands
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
    // Inserts plain text at the caret, one paragraph per line (a TAB as 8 blanks), in the caret paragraph's style;
    // as code (Code: the style "Code", reference codes turned into objects) for a raw-HTML box.
    bool PasteText(const std::string &text, const char *caption, bool code = false);
    // Inserts RTF at the caret through the installed reader, as "Clipboard insertion"; False without a reader or
    // when nothing could be inserted. When its text holds letters the page's code page lacks, nothing is inserted
    // and Lacking names them (each once); otherwise Lacking is empty.
    bool PasteRtf(std::string_view rtf, QString &lacking);
    // Inserts a copied page at the caret: its transfer stream and, when Background holds one, the page's
    // background record (TVekboxModel::SaveBackground) for the box's page, as one undo step under Caption. False,
    // and nothing changed, for a stream that is refused.
    bool InsertPageCopy(std::string_view stream, const std::string &background, const char *caption);

private:
    // Paragraphs of linked text inserted between the halves of the caret paragraph; a level n > 1 indents by
    // (n - 1) x 10 mm.
    void InsertLinkLines(const std::vector<std::pair<std::string, ObjectId>> &lines, const std::vector<int> &levels);
    // Inserts one character at the caret (pending attributes, link, quotes, measuring) and lays it out.
    void InsertCharacter(unsigned char ch);

    TVekTextAttributes &a_;
};
