// The character attributes of a box: the character format at the caret or the selection, the attributes chosen
// while nothing is selected for the next typed character, the undo runs of typing and deleting, the paragraph
// steps the editing and the transfer stream share, and the transfer stream itself. Widget-free: it works on the
// box's model and tells the widget through the model's observer. Both programs link it; the writer's editing
// commands over it (every change to a box's text, each recorded as an undo entry first) are TVekTextEditor's
// (textbox/edit/uVekTextEdit.h).
#pragma once

#include "document/VekKinds.h"
#include "foundation/Colors.h"
#include "foundation/FontStyles.h"
#include "foundation/u3MyFont.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Stream;
}

class TVekboxModel;
class TVekoggetto;
class TVekparag;
class TVekpicture;

// A selection as RTF, and how many of its pictures the RTF writer left out (the reader's writes none).
struct TSelectionRtf {
    std::string Rtf;
    int PicturesLeftOut = 0;
};

// RTF read for a paste: the transfer stream to insert, empty when the bytes are no RTF; or, when its text holds
// letters the document's code page lacks, those letters (each once, in the order met), no stream, and nothing
// read into the document.
struct TRtfTransfer {
    std::string Stream;
    QString Lacking;
};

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

    // ---- pending attributes: chosen while nothing is selected, for the next typed character
    void ClearPending();
    bool HasPending() const;

    // ---- paragraphs (what the writer's editing and the transfer stream share)
    // Removes paragraphs Last down to First (their objects kept when asked, else freed with their controls).
    void DeleteParagraphs(int first, int last, bool keepObjects);
    // One paragraph of First and Second: First's style, Second's text keeping its own look.
    TVekparag *MergeParagraphs(int first, int second);

    // ---- the transfer stream (uVekTransfer.cpp; both programs)
    // Writes the selection as a transfer stream. Local 0: with what another document needs (paragraph styles,
    // pictures, the links the objects lead to); else for this document only. Returns, in both modes, the first
    // picture the selected objects show (a picture of its own before a picture object's), for the clipboard; writes
    // nothing and returns nil when a selection end is undefined.
    std::shared_ptr<TVekpicture> SaveSelection(plat::Stream &out, int local);
    // The selected characters as plain text: paragraphs ended by CR LF, table cells by TAB and rows by CR LF,
    // raw-HTML reference objects as their reference codes, other objects left out.
    std::string SelectionToText();
    // The selection as RTF, as the installed converter writes it (empty without one), and the pictures it left out.
    TSelectionRtf SelectionToRtf();
    // Inserts a transfer stream at the caret under the undo caption (nil: no entry), its texts written in the
    // document's code page. False, and nothing changed, for a stream that is refused; Lacking (when given) then
    // names the letters of its texts the document's code page cannot hold, when that is why.
    bool InsertFromStream(std::string_view stream, const char *caption, bool keepStyle, QString *lacking = nullptr);
    bool InsertFromStreamEx(std::string_view stream, const char *caption, bool keepStyle, bool replaceParagraph,
                            QString *lacking = nullptr);

    // Splits the caret paragraph at the caret: the characters from the caret on go into a new paragraph after
    // it, with the caret paragraph's style and the font before the caret on top. Returns its index.
    int SplitAtCaret();
};

// Puts the writer's editing into the services: an insertion deletes the selection first and records its undo entry.
void InstallTextEditor();
