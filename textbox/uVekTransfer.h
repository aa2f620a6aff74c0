// The transfer stream: a selection of a box as tagged text together with copies of the objects it needs (the
// page-local links it links to, the paragraph styles and pictures it uses, its embedded objects). Copying to the
// clipboard, dragging text, copying a page and importing all produce it; one insertion routine
// (TVekTextAttributes::InsertFromStreamEx) reads it back at the caret. A stream comes from outside (any program
// can put bytes on the clipboard): it is read whole into a staging structure and checked before anything
// touches the document.
//
// After the text's zero byte the stream says the code page its texts are written in (the source book's): "CPAG"
// and the code page as a 32-bit number. A stream without it (a writer of before, a stream made for this document)
// is read in the document's own code page. Inserted into a book of another code page, its texts (the text, and the
// names and other texts its objects keep in the book's code page) are written again in that book's, every letter
// the same, or the stream is refused whole with the letters the book cannot hold.
#pragma once

#include "document/VekKinds.h"
#include "textbox/uVekTextAttributes.h"
#include "platform/Services.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TVekoggetto;
class TVekset;
class TVektesto;
class TVekboxModel;
class TVekundoIndiciList;

namespace transfer {

constexpr std::int32_t TextVersion = 1;
constexpr std::int32_t PictureVersion = 3;

struct Referenced {
    ObjectId LocalId = NoObject; // the page-local identifier in the source page
    std::unique_ptr<TVekoggetto> Object;
};
struct Embedded {
    std::int32_t ControlIndex = -1; // the registry index of its control in the source page
    std::unique_ptr<TVekoggetto> Object;
};

// A transfer stream read and checked.
struct Stream {
    std::int32_t Version = TextVersion;
    std::vector<Referenced> ReferencedObjects;
    std::vector<std::unique_ptr<TVekoggetto>> SharedObjects;
    std::vector<Embedded> EmbeddedObjects;
    std::int32_t ParagraphCount = 0;
    std::string Text; // the tagged text, ended by one zero byte
    int CodePage = 0; // the code page its texts are written in; 0: not said (the document's own)
};

// What follows the text's zero byte in a stream that says its code page.
inline constexpr std::string_view CodePageMark = "CPAG";

// Why a stream was refused: nothing of it may be inserted.
enum class Refusal {
    None,
    Version,        // neither 1 nor 3: ignored silently
    ReferencedList, // a referenced object could not be read
    SharedKind,     // a shared object of a kind other than picture, image map or paragraph style
    Damaged,        // a count, length or snapshot does not fit the bytes, or it names a code page of none of ours
};

// Reads the whole stream into new unregistered objects of `document`; nothing when it is refused (Why says why).
std::optional<Stream> Read(std::string_view bytes, TVekset *document, Refusal &why);

// Writes the texts of a stream read for Document in Document's code page when it says another one: the letters that
// code page cannot hold (each once, in the order met), and then the stream is to be dropped whole; empty when it can
// be inserted. A shared object Document has an equal of is left as it is: the insertion takes Document's own.
QString WriteInCodePage(Stream &stream, TVekset *document);
// The letters of a stream's texts Document's code page cannot hold, asked before anything is changed for it (a move
// that would take the text from its place, a new page made for a copy); empty also for a stream that is refused for
// another reason, which its insertion tells.
QString LettersLacking(std::string_view bytes, TVekset *document);

} // namespace transfer

// What the writer adds to the transfer and editing code both programs share: deleting a selection before an
// insertion and recording the paragraph backup of an insertion. Unset in the reader, which edits nothing.
struct TextEditHooks : plat::Service {
    std::function<void(TVekboxModel &box)> DeleteSelection;
    // Records a paragraph backup of the box's selection under Caption; returns the function that names, after
    // the change, the paragraphs standing where the saved ones were (first paragraph and character, last
    // paragraph and character).
    std::function<std::function<void(int, int, int, int)>(TVekboxModel &box, const std::string &caption)>
        RecordParagraphs;
    // Rich text for the clipboard: the selection's tagged text as RTF, its identifiers resolved through the
    // document, the box's working page and its control registry; and RTF as a transfer stream to insert, with the
    // letters of its text the document's code page lacks.
    std::function<TSelectionRtf(TVekset *document, TVektesto *page, const TVekundoIndiciList *registry,
                                const std::string &tagged)>
        TaggedToRtf;
    std::function<TRtfTransfer(TVekset *document, std::string_view rtf)> RtfToTransfer;
};
TextEditHooks &EditHooks();
