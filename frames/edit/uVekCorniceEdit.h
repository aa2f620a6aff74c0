// What only the writer does with a frame tree: the ".frm" layout streams and files (in the program folder's
// "FrameTemplates"), frame map objects made from the tree and stored for the page shown, page references
// replaced in the leaves, leaves reset to new pages, and a frame's size set by the author; and what the writer
// does with the frame set's current control: cutting, pasting, keeping the caret's place, checking the spelling.
#pragma once

#if !__has_include(<edit/uVekCorniceEdit.h>)
#error "a writer-only header: only the writer's libraries have frames/ on their include path"
#endif

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Stream;
}
class QObject;
class QWidget;
class TVekCustomFrameSet;
class TVekFrame;
class TVekoggetto;
class TVekpage;
class TVekset;
class TVekbox;
struct TPosListEl;
struct TVekTextPos;

// Writes the layout stream of the frame set's tree: nothing for a tree of one frame; without a tree the error box
// "Errore in salvataggio frames.". False when nothing was written.
bool SaveFrameLayout(TVekCustomFrameSet &frameSet, plat::Stream &stream, int mode);
// Rebuilds the tree from a layout stream, each leaf showing a new page (mode 1 also forgets the pages the records
// name). An empty stream does nothing; a stream that is no sound layout gives "File format error!" and leaves the
// tree as it was. True when a tree was read.
bool LoadFrameLayout(TVekCustomFrameSet &frameSet, plat::Stream &stream, int mode);

// The folder of the frame layout files, in the program folder.
std::string FrameTemplatesFolder();
// The layout file Name (a base name; ".frm" is added when missing) in FrameTemplatesFolder, replaced whole.
bool SaveFrameLayoutFile(TVekCustomFrameSet &frameSet, const std::string &name);
bool LoadFrameLayoutFile(TVekCustomFrameSet &frameSet, const std::string &name);

// A new, unregistered frame map object of the linked document holding the tree; nil for a tree of one frame.
std::unique_ptr<TVekoggetto> CreateFrameMapObject(TVekCustomFrameSet &frameSet);
// Keeps the tree in the frame map of the page shown (made and registered when missing, emptied when the page no
// longer has frames); the frame map's number, or -1.
std::int32_t StoreFrameMap(TVekCustomFrameSet &frameSet);
// Leaves showing page Old show page New.
void ReplacePageRef(TVekCustomFrameSet &frameSet, std::int32_t oldPage, std::int32_t newPage);
void ReplaceLeafPageRef(TVekFrame &frame, std::int32_t oldPage, std::int32_t newPage);
// Each leaf shows a new empty page; mode 1 also sets the records' pages to -1.
void ResetLeafPages(TVekFrame &frame, int mode);
// The author's size for a frame: percent or pixels by its size kind (a rest frame keeps none); a top frame is
// always 100 percent.
void SetFrameSize(TVekFrame &frame, std::int32_t value);

// A new text page of Document, cleared, set up as new and registered in the first free page slot; its number.
int NewPage(TVekset &document);
// Commits the pages Frame Set shows and shows them again with the caret where it was; the number the page of View
// is stored under (-1 none).
int CommitShownPages(TVekCustomFrameSet &frameSet, TVekpage &view);
// An undo or redo step run on the frame set's current control: the current box loses its selection and gives the
// focus to Parking, and no control is current while Step runs. The outcome is the box that was current and what
// the step touched.
struct TUndoOutcome {
    QObject *Remembered = nullptr;
    QObject *Touched = nullptr;
};
TUndoOutcome RunUndoStep(TVekCustomFrameSet &frameSet, const std::function<QObject *()> &step, QWidget &parking);
// The control the step touched takes the focus when it can, else the box remembered; nothing after a step that asks
// for no refocus.
void RefocusAfterUndo(const TUndoOutcome &outcome);
// What the writer does with the frame set's current control: the whole text selected, a cut, a paste into it.
void SelectAll(TVekCustomFrameSet &frameSet);
void CutSelection(TVekCustomFrameSet &frameSet);
void PasteClipboard(TVekCustomFrameSet &frameSet);
// The caret's place from the current control out to the page (innermost first), kept across a rebuild of the page
// and put back.
void SaveCaretPath(const TVekCustomFrameSet &frameSet, std::vector<TPosListEl> &list);
void RestoreCaretPath(TVekCustomFrameSet &frameSet, std::vector<TPosListEl> &list);
// Spelling through the frame set's linked spell checker while it is open: the current box's page checked again in
// the background; the interactive check from the caret, or from a position of a box. An interactive check that
// runs to its end, not closed by the user, says so (SpellCheckCompleteText), also when nothing was left to check.
inline constexpr const char *SpellCheckCompleteText = "The spelling check is complete.";
void ScheduleSpellCheck(TVekCustomFrameSet &frameSet);
void CheckSpellingFromCaret(TVekCustomFrameSet &frameSet);
void CheckSpellingFrom(TVekCustomFrameSet &frameSet, TVekbox *box, const TVekTextPos &at);
// Every other page of the document shown in turn and checked from its start, until the user closes the check;
// then the page shown before comes back and is checked last, so that its corrections stay undoable. Freed page
// slots are passed over (a check makes no pages).
void CheckSpellingAllPages(TVekCustomFrameSet &frameSet);
// Fills the frame sets' writer hooks: the frame map stored when a page is left, new pages for unknown numbers.
void InstallFrameSetEditing();
