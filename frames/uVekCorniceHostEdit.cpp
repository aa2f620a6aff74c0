// What only the writer's page host does with the current control: select all its text, cut, paste.
#include "frames/uVekCornice.h"
#include "edit/uVekCorniceEdit.h"

#include "document/ObjectControls.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "foundation/OxSpellerDialog.h"
#include "foundation/OxSpellers.h"
#include "foundation/uMsgDir.h"
#include "pageview/uVekPageSpellCheck.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "edit/uVekTextEdit.h"
#include "edit/uVekboxEdit.h"

void SelectAll(TVekCustomFrameSet &frameSet)
{
    frameSet.FocusCurrentBox();
    if (auto *box = qobject_cast<TVekbox *>(frameSet.CurrentControl())) {
        box->Model().SelectAll();
        box->update();
    }
}

// Cuts text from a box; for another control it copies first and then removes either the zone
// inside it or the object as a whole.
void CutSelection(TVekCustomFrameSet &frameSet)
{
    QObject *current = frameSet.CurrentControl();
    if (auto *box = qobject_cast<TVekbox *>(current)) {
        frameSet.Modified = true;
        CutToClipboard(*box);
        return;
    }
    auto *control = qobject_cast<TDragCustomControl *>(current);
    if (!control)
        return;
    using Role = TDragCustomControl::ClipRole;
    const Role role = control->ClipboardRole();
    // With Wrapper set, only a whole page object can be cut, not something inside it.
    if (role != Role::Object && frameSet.Wrapper)
        return;
    frameSet.Modified = true;
    control->CopySelection(frameSet.Wrapper);
    if (role == Role::Zone) {
        control->DeleteZone();
        return;
    }
    // A page object goes with its character.
    auto *box = qobject_cast<TVekbox *>(control->parentWidget());
    // SelectControl turns the control into a selection in the text of its box. If it fails nothing
    // is deleted, since the selection would then be some other text.
    if (box && box->SelectControl(control))
        TVekTextEditor(box->Model()).DeleteSelection();
}

// Pastes into a text box or into a picture. A page object taken as a whole has no inside to paste
// into, so it is refused before Modified is set.
void PasteClipboard(TVekCustomFrameSet &frameSet)
{
    QObject *current = frameSet.CurrentControl();
    if (auto *box = qobject_cast<TVekbox *>(current)) {
        frameSet.Modified = true;
        PasteFromClipboard(*box);
        return;
    }
    auto *control = qobject_cast<TDragCustomControl *>(current);
    if (!control || frameSet.Wrapper || control->ClipboardRole() == TDragCustomControl::ClipRole::Object)
        return;
    frameSet.Modified = true;
    control->PasteIntoPicture();
}

// Runs one undo or redo step with no control current, and returns what RefocusAfterUndo needs to
// place the focus afterwards.
TUndoOutcome RunUndoStep(TVekCustomFrameSet &frameSet, const std::function<QObject *()> &step, QWidget &parking)
{
    TUndoOutcome outcome;
    outcome.Remembered = frameSet.CurrentBox();
    if (outcome.Remembered) {
        frameSet.ClearSelection();
        // This has to follow ClearSelection, which begins by focusing the current box and would
        // otherwise take the focus back from the parking widget.
        parking.setFocus();
    }
    frameSet.SetCurrentControl(nullptr);
    outcome.Touched = step();
    return outcome;
}

// Prefers the control the step touched and falls back on the box that was current before it. The
// marker object means that the focus is to stay where it is.
void RefocusAfterUndo(const TUndoOutcome &outcome)
{
    if (outcome.Touched == NoRefocusMarker())
        return;
    // A box is no tab stop yet takes the focus when given it: visible and enabled is enough.
    const auto focusable = [](QObject *o) {
        auto *w = qobject_cast<QWidget *>(o);
        return w && w->isVisible() && w->isEnabled() ? w : nullptr;
    };
    if (QWidget *w = focusable(outcome.Touched))
        w->setFocus();
    else if (QWidget *r = focusable(outcome.Remembered))
        r->setFocus();
}

namespace {

// The table box a cell box stands in; nil for a box that is no cell.
TVekbox *tableOf(const TVekbox &box)
{
    // The nearest enclosing box decides, so for a table nested in a cell this finds the inner
    // table and not the outer one.
    for (QWidget *w = box.parentWidget(); w; w = w->parentWidget())
        if (auto *b = qobject_cast<TVekbox *>(w))
            return b->IsTableBox() ? b : nullptr;
    return nullptr;
}

TVekTextPos position(TVekboxModel &m, int para, int character)
{
    TVekTextPos at;
    at.ParaIndex = para;
    at.CharIndex = character;
    m.ResolvePosition(at);
    return at;
}

} // namespace

// Records the caret from the inside out: first the selection in its own box, then the place of
// each enclosing table, and last the frame's name if one is needed. A caret at paragraph 2,
// character 5 of cell (1, 0), in a table at paragraph 7 of the page, gives an entry 2/5 with Row
// 1, Col 0, then an entry for paragraph 7 with Row -1. RestoreCaretPath takes them from the back.
void SaveCaretPath(const TVekCustomFrameSet &frameSet, std::vector<TPosListEl> &list)
{
    list.clear();
    QObject *c = frameSet.CurrentControl();
    if (!c || frameSet.MainPageNumber() < 0)
        return;
    TVekbox *box = nullptr;
    while (c) {
        TPosListEl e;
        auto *asBox = qobject_cast<TVekbox *>(c);
        if (!asBox || asBox->IsTableBox()) {
            // A page object or a table: the place of its character in the box it stands in.
            QObject *holder = c;
            while (holder && !dynamic_cast<TObjectControl *>(holder))
                holder = holder->parent();
            auto *widget = qobject_cast<QWidget *>(holder);
            box = widget ? qobject_cast<TVekbox *>(widget->parentWidget()) : nullptr;
            TVekoggetto *object = holder ? dynamic_cast<TObjectControl *>(holder)->BoundObject() : nullptr;
            TVekTextPos at;
            if (!box || !object || !box->Model().FindControlPosition(object, widget->x(), widget->y(), at))
                break;
            const auto *table = qobject_cast<TVekbox *>(holder);
            e.StartPara = e.EndPara = at.ParaIndex;
            e.StartChar = at.CharIndex;
            // A page object is recorded as a selection of its one character, a table as an empty
            // selection before its character.
            e.EndChar = at.CharIndex + (table && table->IsTableBox() ? 0 : 1);
        } else {
            box = asBox;
            std::tie(e.StartPara, e.StartChar) = box->Model().GetSelStart();
            std::tie(e.EndPara, e.EndChar) = box->Model().GetSelEnd();
        }
        TVekbox *table = tableOf(*box);
        // Row -1 marks a box that is no table cell, which makes this the outermost entry and ends
        // the walk.
        if (!table || !table->CellPosition(box, e.Row, e.Col))
            e.Row = -1;
        list.push_back(e);
        if (e.Row < 0)
            break;
        c = table;
    }
    // When the top frame shows no page itself, the page is split into frames and the path must
    // also say which of them held the caret. Kind 4 marks that entry.
    if (box && frameSet.TopFrame && !(frameSet.TopFrame->PageView() && frameSet.TopFrame->PageView()->Box()))
        for (QObject *o = box; o; o = o->parent())
            if (auto *frame = qobject_cast<TVekFrame *>(o)) {
                TPosListEl e;
                e.Kind = 4;
                e.FrameName = frame->FrameRecord.Name();
                list.push_back(e);
                break;
            }
}

// Walks the path from the outermost entry inwards and empties the list as it goes. If the page no
// longer matches the path, it stops without setting a selection.
void RestoreCaretPath(TVekCustomFrameSet &frameSet, std::vector<TPosListEl> &list)
{
    frameSet.update();
    if (list.empty())
        return;
    TVekbox *box = frameSet.TopFrame && frameSet.TopFrame->PageView() ? frameSet.TopFrame->PageView()->Box() : nullptr;
    if (!box) {
        // Without a box in the top frame, only a frame name can tell where the path begins.
        if (list.back().Kind != 4)
            return;
        TVekFrame *frame = TVekFrameSetNavigator::FindFrameByName(&frameSet, list.back().FrameName);
        list.pop_back();
        box = frame && frame->PageView() ? frame->PageView()->Box() : nullptr;
        if (!box)
            return;
    }
    while (!list.empty()) {
        const TPosListEl e = list.back();
        list.pop_back();
        TVekboxModel &m = box->Model();
        // The last entry left is the innermost one, the selection itself; the entries before it
        // only lead to its box.
        if (list.empty()) {
            frameSet.SetCurrentControl(box);
            box->SetSelectionEnds(position(m, e.StartPara, e.StartChar), position(m, e.EndPara, e.EndChar));
            frameSet.FocusCurrentBox();
            return;
        }
        // The step leads into a table at its start paragraph; the next step names the cell.
        if (e.StartPara < 0 || e.StartPara >= static_cast<int>(m.Paragraphs.size()))
            return;
        TVekoggetto *tableObject = m.Paragraphs[static_cast<std::size_t>(e.StartPara)]->GetTableObject();
        auto *table = tableObject ? qobject_cast<TVekbox *>(tableObject->Control()) : nullptr;
        // The list still has an entry here, as the empty case returned above. In the example of
        // SaveCaretPath, paragraph 7 gives the table and the remaining entry asks for cell (1, 0).
        box = table ? table->CellAt(list.back().Row, list.back().Col) : nullptr;
        if (!box)
            return;
    }
}

namespace {

// A checker that is gone and one that is not open look the same to the callers: there is none.
TOxSpellChecker *openChecker(const QPointer<QObject> &linked)
{
    auto *checker = qobject_cast<TOxSpellChecker *>(linked.data());
    return checker && checker->IsOpen() ? checker : nullptr;
}

} // namespace

void ScheduleSpellCheck(TVekCustomFrameSet &frameSet)
{
    if (!openChecker(frameSet.LinkedSpellChecker))
        return;
    if (TVekpage *view = PageViewOfBox(frameSet.CurrentBox()))
        view->ScheduleSpellCheck(0);
}

namespace {

// A check that ran to its end says so; one the author closed, or one whose dialog still waits for an answer, does
// not.
void sayComplete(const TOxSpellChecker &checker)
{
    const TOxSpellerDialog *dialog = checker.Dialog();
    if (!checker.Aborted && !(dialog && dialog->Shown))
        ShowInfoBox(SpellCheckCompleteText);
}

} // namespace

void CheckSpellingFromCaret(TVekCustomFrameSet &frameSet)
{
    if (auto *box = qobject_cast<TVekbox *>(frameSet.CurrentBox()))
        CheckSpellingFrom(frameSet, box, box->Model().GetSelStartPos());
}

void CheckSpellingFrom(TVekCustomFrameSet &frameSet, TVekbox *box, const TVekTextPos &at)
{
    TOxSpellChecker *checker = openChecker(frameSet.LinkedSpellChecker);
    TVekpage *view = PageViewOfBox(box);
    if (!checker || !view)
        return;
    // This run is confined to the page of the given box; checkMainPage turns the flag on for its
    // own run and off again after it.
    checker->CheckAllPages = false;
    ::CheckSpellingFrom(*view, *box, at, *checker);
    sayComplete(*checker);
}

namespace {

// The modal check of the main page from its start, with the dialog's Skip page; True when the user closed it.
bool checkMainPage(TVekCustomFrameSet &frameSet, TOxSpellChecker &checker)
{
    auto *box = qobject_cast<TVekbox *>(frameSet.MainPageBox());
    TVekpage *view = PageViewOfBox(box);
    if (!view)
        return false;
    TVekTextPos start;
    start.ParaIndex = 0;
    start.CharIndex = 0;
    box->Model().ResolvePosition(start);
    checker.CheckAllPages = true;
    ::CheckSpellingFrom(*view, *box, start, checker);
    checker.CheckAllPages = false;
    return checker.Aborted;
}

} // namespace

// Shows the pages one after another as the main page and checks each from its start. Closing the
// dialog ends the loop, but the page and settings from before are still put back.
void CheckSpellingAllPages(TVekCustomFrameSet &frameSet)
{
    TOxSpellChecker *checker = openChecker(frameSet.LinkedSpellChecker);
    TVekset *document = frameSet.LinkedVekset();
    if (!checker || !document)
        return;
    const bool nested = frameSet.ShowNested, autoSpell = frameSet.AutoSpellCheckOn;
    const int shown = frameSet.MainPageNumber();
    // The field is set directly because SetShowNested would reload the page at once. While it is
    // false, LoadPageIntoFrames builds a single frame for each page, which is the one
    // checkMainPage looks at.
    frameSet.ShowNested = false;
    frameSet.AutoSpellCheckOn = false;
    // Leaving a page lets go of its undo steps: the page on screen is checked last, once it is shown again as it
    // was, so that the corrections made there can be undone like any other edit of it.
    bool left = false, aborted = false;
    for (int n = 0; n < document->Objects().SlotCount(testoHtml) && !aborted; ++n) {
        const TVekoggetto *page = document->Objects().GetObject(testoHtml, n);
        if (n == shown || !page || page->IsFree())
            continue;
        frameSet.SetMainPageNumber(n);
        left = true;
        aborted = checkMainPage(frameSet, *checker);
    }
    frameSet.ShowNested = nested;
    // SetMainPageNumber normally just refocuses when the number is already the one shown, so in
    // that case the page is loaded directly to be built again with the restored ShowNested.
    if (frameSet.MainPageNumber() != shown)
        frameSet.SetMainPageNumber(shown);
    else if (left)
        frameSet.LoadPageIntoFrames(shown);
    frameSet.AutoSpellCheckOn = autoSpell;
    if (!aborted && shown >= 0)
        aborted = checkMainPage(frameSet, *checker);
    ScheduleSpellCheck(frameSet);
    if (!aborted)
        sayComplete(*checker);
}
