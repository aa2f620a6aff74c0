// The status panels, toolbar state and command state that follow the page host's current control, the ruler
// that follows the current box, and the export progress text.
#include "writer/app/EditingCommands.h"

#include "convert/uVekconv.h"
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "edit/uVekParaEdit.h"
#include "edit/uVekTextEdit.h"
#include "foundation/FontcombView.h"
#include "foundation/OxRulerView.h"
#include "foundation/OxSpinView.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyMultimedia.h"
#include "objects/uMyyTable.h"
#include "objects/uMyyVisual.h"
#include "pageview/uVekpage.h"
#include "platform/Timer.h"
#include "platform/Win1252.h"
#include "textbox/uVekParaAttributes.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "writer/app/StatusBarTexts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

using namespace writerapp;

namespace {

// A panel's words are ASCII, the titles, frame and style names in them the book's: all read in the book's code page.
QString ui(TVekset &document, const std::string &text)
{
    return CodecOf(&document).Decode(text);
}

// The search begins at the parent, so a table passed in is not its own answer; the nearest
// enclosing table wins, and a null box gives null.
TMyyTable *tableOf(QObject *box)
{
    for (QObject *o = box ? box->parent() : nullptr; o; o = o->parent())
        if (auto *table = qobject_cast<TMyyTable *>(o))
            return table;
    return nullptr;
}

} // namespace

void TEditingUi::buildStatus()
{
    QStatusBar *bar = frame_.Widget().statusBar();
    // The loop index serves as panel number, object name and place in the bar, so the panel
    // constants and StatusPanelWidths must keep the same order.
    for (int i = 0; i < spCount; ++i) {
        Panels[i] = new QLabel(bar);
        Panels[i]->setObjectName(QString("StatusPanel%1").arg(i));
        Panels[i]->setFixedWidth(StatusPanelWidths[i]);
        if (i == spDocModified)
            Panels[i]->setAlignment(Qt::AlignCenter);
        bar->insertWidget(i, Panels[i]);
    }
    // The last panel takes what is left: its text is the longest.
    Panels[spSelection]->setMinimumWidth(StatusPanelWidths[spSelection]);
    // The fixed width set in the loop pinned both limits; raising the maximum is what allows this
    // panel to grow.
    Panels[spSelection]->setMaximumWidth(QWIDGETSIZE_MAX);
    bar->insertWidget(spSelection, Panels[spSelection], 1);

    timerRuler_ = new plat::Timer(this);
    timerRuler_->setEnabled(false);
    timerRuler_->setInterval(100);
    // The timer stops itself before each retry, so it repeats only if EditorRulerPosChanged starts
    // it again because the box is still not placed. A null box ends the retries.
    timerRuler_->setOnTimer([this] {
        timerRuler_->setEnabled(false);
        EditorRulerPosChanged(rulerBox_.data());
    });
}

// The panel number is used as an index without a check, so it must be one of the panel constants.
void TEditingUi::setPanel(int panel, const std::string &text)
{
    Panels[static_cast<std::size_t>(panel)]->setText(ui(document(), text));
}

std::string TEditingUi::PanelText(int panel) const
{
    // A negative number asks for the message put up by showSimple instead of a panel's text.
    if (panel < 0)
        return plat::fromQString(frame_.Widget().statusBar()->currentMessage(), CodePageOf(&document()), '?');
    return plat::fromQString(Panels[static_cast<std::size_t>(panel)]->text(), CodePageOf(&document()), '?');
}

void TEditingUi::showSimple(const std::string &text)
{
    frame_.Widget().statusBar()->showMessage(ui(document(), text));
    // repaint draws at once instead of waiting for the event loop, so progress texts appear while
    // an export is still busy.
    frame_.Widget().statusBar()->repaint();
}

void TEditingUi::clearSimple()
{
    // A message without a timeout stays until it is replaced or cleared, and it hides the ordinary
    // panels meanwhile.
    frame_.Widget().statusBar()->clearMessage();
}

void TEditingUi::EditorSelectionChange(QObject *control)
{
    // The remembered pop-up control is dropped on every selection change, even when nothing is
    // selected any more.
    popupControl_ = nullptr;
    if (!control)
        return;
    // The first matching type decides which update runs; a control of none of these types changes
    // no panel.
    if (qobject_cast<TVekbox *>(control))
        UpdateTextControls();
    else if (qobject_cast<TMyyImage *>(control) || qobject_cast<TMyyZona *>(control))
        UpdateImageControls();
    else if (qobject_cast<TMyyFloating *>(control))
        UpdateFloatingControls();
    else if (qobject_cast<TMyyVisual *>(control))
        UpdateObjectControls();
}

// Brings the toolbar, ruler, menu items and status panels in line with the caret's paragraph and
// text. A call arriving while controls are already being updated returns at once, which stops
// changes made here from starting the update again.
void TEditingUi::UpdateTextControls()
{
    if (window_.HelpMode() || frame_.UpdatingControls())
        return;
    TUpdatingGuard guard(frame_.UpdatingControls());
    LinkButton->setToolTip("Link");
    TVekbox *box = currentTextBox();
    if (box) {
        TVekParaAttributes &para = box->Model().ParaAttributes();
        // Without a caret paragraph there are no attributes to show, so the rest, including the
        // modified state and the panels, is left as it was.
        if (TVekParaEditor(para).NoCaretParagraph())
            return;
        // Most caret moves stay in paragraphs of the same margins: the ruler is only told of a change.
        if (const float v = para.GetFirstIndent(); v != Ruler->Model().Indent())
            Ruler->SetIndent(v);
        if (const float v = para.GetLeftMargin(); v != Ruler->Model().MargLeft())
            Ruler->SetMargLeft(v);
        if (const float v = para.GetRightMargin(); v != Ruler->Model().MargRight())
            Ruler->SetMargRight(v);
        const std::uint8_t align = para.GetAlignment();
        // The paragraph's alignment value is matched against these tags: 2 checks CenterAlign and
        // unchecks the other three.
        const std::pair<int, QAction *> aligns[] = {{0, LeftAlign}, {1, RightAlign}, {2, CenterAlign}, {3, Justify}};
        for (const auto &[tag, button] : aligns)
            button->setChecked(tag == align);
        const std::uint8_t numbering = para.GetNumbering();
        // Any other numbering value leaves both buttons unchecked.
        BulletsButton->setChecked(numbering == nbBullet);
        NumberButton->setChecked(numbering == nbNumbered);
        ParStyle->setEditText(ui(document(), TVekParaEditor(para).GetStyleName()));

        TVekTextEditor text(box->Model());
        const TFontStyles style = text.GetStyle();
        BoldButton->setChecked(style.has(fsBold));
        ItalicButton->setChecked(style.has(fsItalic));
        TVekoggetto *link = text.GetLink();
        LinkButton->setChecked(link != nullptr);
        // Properties can be edited for a special link only, while any link can be followed. Both
        // pointers are tested because they are set by collectClipboardItems.
        if (linkPropertiesItem_)
            linkPropertiesItem_->setEnabled(link && link->Kind == speclink);
        if (followLinkItem_)
            followLinkItem_->setEnabled(link != nullptr);
        try {
            LinkButton->setToolTip(link ? ui(document(), "Link to: " + link->Description()) : QString("Link"));
        } catch (...) {
            // A link whose description cannot be built keeps the plain hint.
        }
        FontSize->SetValue(text.GetSize());
        FontName->SetFontName(text.GetFontName());
        FontColor->SetColorValue(text.GetColor());
        const bool selection = box->Model().SelectionExists;
        // This comes before the link items are enabled, because on an empty clipboard list it runs
        // collectClipboardItems, which also fills linkItems_.
        EnableClipboardCommands(selection);
        // Links are made on selected text only.
        for (const QPointer<QAction> &a : linkItems_)
            if (a)
                a->setEnabled(selection);
    } else {
        // Without a text box Cut and Copy go off, but the same call still refreshes Undo and Redo.
        EnableClipboardCommands(false);
    }
    // A change pending in the page host counts as a modified window even before the document
    // itself is marked.
    window_.SetModified(host().Modified || document().Modified);
    if (!box)
        return;
    // The box may have no page view, and the view no working copy; the title then stays empty and
    // the page number 0.
    TVekpage *view = PageViewOfBox(box);
    TVektesto *page = view ? view->WorkingCopy() : nullptr;
    const std::string title = page ? page->DisplayName() : std::string();
    // Edit mode fills the permanent panels, while preview shows its text as a message laid over
    // them.
    if (window_.EditMode()) {
        TTextPlace place;
        place.pageTitle = title;
        place.newPage = view && view->NewText;
        place.page = view ? view->ShownPageNumber : 0;
        place.slotCount = document().Objects().SlotCount(0);
        auto *frame = view ? qobject_cast<TVekFrame *>(view->GetFrame()) : nullptr;
        place.frameName = frame ? frame->FrameRecord.Name() : std::string();
        // A box outside any frame counts as being in a top frame, just like a frame without a
        // parent.
        place.topFrame = !frame || !frame->ParentFrame();
        setPanel(spSelection, TextSelectionPanel(place));
        // With a selection the panel shows where the selection starts, not where it ends.
        const auto [paragraph, character] = box->Model().GetSelStart();
        setPanel(spPosition, CaretPanel(paragraph, character));
    } else {
        showSimple(PreviewTextPanel(title));
    }
    // Only a box embedded in a table can have one. Deleting needs more than one column or row, so
    // the last can't be removed: in a table of one column and three rows only the row commands are
    // on.
    const TMyyTable *table = box->IsEmbedded() ? tableOf(box) : nullptr;
    for (QAction *a : {CancColonna, CancColonnaPopup})
        a->setEnabled(table && table->ColCount() > 1);
    for (QAction *a : {CancRiga, CancRigaPopup})
        a->setEnabled(table && table->RowCount() > 1);
}

void TEditingUi::UpdateImageControls()
{
    if (frame_.UpdatingControls())
        return;
    TUpdatingGuard guard(frame_.UpdatingControls());
    QObject *control = host().CurrentControl();
    auto *zone = qobject_cast<TMyyZona *>(control);
    // These commands act on a click zone, so selecting the image itself turns them off.
    for (QAction *a : {LinkZone, PrimoPiano, SecondoPiano, CancelClickZone})
        a->setEnabled(zone != nullptr);
    TMyyImage *picture = zone ? zone->Image() : qobject_cast<TMyyImage *>(control);
    // The link button follows the hot link of a picture selected directly; with a zone selected it
    // is left unchanged.
    if (picture && !zone)
        LinkImmagine->setChecked(picture->UpdateHotLink() != nullptr);
    EnableClipboardCommands(true);
    setPanel(spSelection, "Image ");
    if (picture && picture->Obj()) {
        const vek::PlacedPicture placed(*picture->Obj());
        // The size on screen and the size stored with the placed picture are separate values, and
        // the panel text is built from both together with the percentage.
        const QSize shown = picture->DisplayedSize();
        setPanel(spPosition, PictureSizePanel(shown.width(), shown.height(), placed.PictureWidth(),
                                              placed.PictureHeight(), placed.Percent()));
    }
    window_.SetModified(host().Modified || document().Modified);
}

void TEditingUi::UpdateFloatingControls()
{
    if (frame_.UpdatingControls())
        return;
    TUpdatingGuard guard(frame_.UpdatingControls());
    auto *floating = qobject_cast<TMyyFloating *>(host().CurrentControl());
    EnableClipboardCommands(true);
    // A control of another type, or one without an object, ends in the branch that shows the panel
    // text for no floating object.
    TVekoggetto *o = floating ? floating->Obj() : nullptr;
    if (o) {
        const vek::Field field(*o);
        setPanel(spPosition, FloatingSizePanel(field.FloatingWidth(), field.FloatingHeight(), field.FloatingPercent()));
        // The page the object shows is looked up by id and may not be found, so its existence is
        // passed apart from its name, which is empty in that case.
        TVekoggetto *shown = document().Objects().ObjectById(field.FloatingPage());
        setPanel(spSelection,
                 FloatingPanel(true, shown != nullptr, shown ? shown->DisplayName() : std::string(), o->DisplayName()));
    } else {
        setPanel(spSelection, FloatingPanel(false, false, "", ""));
    }
    window_.SetModified(host().Modified || document().Modified);
}

void TEditingUi::UpdateObjectControls()
{
    if (frame_.UpdatingControls())
        return;
    EnableClipboardCommands(true);
    auto *visual = qobject_cast<TMyyVisual *>(host().CurrentControl());
    // -1 stands for no object, so ObjectPanel can tell it from a real kind.
    const int kind = visual && visual->Obj() ? visual->Obj()->Kind : -1;
    setPanel(spSelection, ObjectPanel(kind, qobject_cast<TMyyBelPanel *>(visual) != nullptr));
    // The blank wipes a size or caret position left by the previously selected control.
    setPanel(spPosition, " ");
}

// The argument governs Cut and Copy only. Undo and Redo follow the document's undo list whatever
// is passed, so each selection change refreshes them as well.
void TEditingUi::EnableClipboardCommands(bool enable)
{
    // The first use collects the items; later calls reuse the list until collectClipboardItems
    // runs again.
    if (clipboardItems_.empty())
        collectClipboardItems();
    // Actions of menus deleted since the collection read as null here and are skipped.
    for (const QPointer<QAction> &a : clipboardItems_)
        if (a)
            a->setEnabled(enable);
    for (QAction *a : {CutButton, CopyButton})
        a->setEnabled(enable);
    const bool canUndo = document().UndoList().CanUndo();
    for (QAction *a : {UndoItem, UndoButton, UndoDropButton})
        a->setEnabled(canUndo);
    const bool canRedo = document().UndoList().CanRedo();
    for (QAction *a : {RedoItem, RedoButton})
        a->setEnabled(canRedo);
}

// Items are recognised by their exact caption, ampersand included, so changing a caption in a menu
// without changing it here silently drops that item from the updates. The Insert, Format and quick
// link menus must exist before this runs.
void TEditingUi::collectClipboardItems()
{
    // Every Cut and Copy item of the window's menus and pop-ups, found again whenever the mode is applied so that
    // items made later are included.
    clipboardItems_.clear();
    // Emptied along with the clipboard list, since a repeated collection would otherwise add the
    // same link items again.
    linkItems_.clear();
    for (QAction *a : frame_.Widget().findChildren<QAction *>())
        if (a->text() == "Cu&t" || a->text() == "&Copy")
            clipboardItems_.emplace_back(a);
    // The Insert menu's link items and the quick special-link submenus of the Insert menu and the frame pop-ups.
    for (QAction *a : InsertMenu->actions())
        if (a->text() == "&Special link..." || a->text() == "Autore&ferenced link" || a->text() == "&Link...")
            linkItems_.emplace_back(a);
    linkItems_.emplace_back(QuickLinkMenus[0]->menuAction());
    linkItems_.emplace_back(QuickLinkMenus[4]->menuAction());
    // The Format menu's items on the link at the caret.
    for (QAction *a : FormatMenu->actions()) {
        if (a->text() == "Link &properties...")
            linkPropertiesItem_ = a;
        else if (a->text() == "Follow lin&k (double click)")
            followLinkItem_ = a;
    }
}

void TEditingUi::ShowModifiedState()
{
    // In help, in preview and on a read-only page the two panels keep the text they had.
    if (window_.HelpMode() || !window_.EditMode() || host().ReadOnly())
        return;
    // The document panel reflects the window's combined state, while the page panel looks at the
    // page host alone: a changed document with an untouched page marks just the first.
    setPanel(spDocModified, DocModifiedPanel(window_.IsModified()));
    setPanel(spPageModified, PageModifiedPanel(host().Modified));
}

void TEditingUi::ExportProgress(int page, int total, int phase)
{
    if (window_.HelpMode())
        return;
    // The argument order changes here: the phase comes last in this method but first in the text
    // function.
    showSimple(ExportProgressText(phase, page, total));
}

void TEditingUi::JoinProgress(TVekconv &converter)
{
    // The callback keeps a pointer to this object, so the converter must not report progress after
    // this object is gone.
    converter.OnExpProgress = [this](QObject *, int page, int total, int phase) { ExportProgress(page, total, phase); };
}

void TEditingUi::JoinProgress(TConvertHost &converterHost)
{
    // The same lifetime rule holds here; both overloads end in ExportProgress, so either kind of
    // converter shows the same texts.
    converterHost.Progress = [this](int page, int total, int phase) { ExportProgress(page, total, phase); };
}

void TEditingUi::EditorRulerPosChanged(QObject *object)
{
    if (window_.HelpMode())
        return;
    // A direct call cancels a pending retry, so an older box can't move the ruler after a newer
    // one has set it.
    timerRuler_->setEnabled(false);
    auto *box = qobject_cast<TVekbox *>(object);
    if (!box)
        return;
    // The box's scroll position is taken as a point in the box and carried through screen
    // coordinates into the window, the common ground between box and ruler.
    const QPoint at = frame_.Widget().mapFromGlobal(box->mapToGlobal(QPoint(box->GetHorzScrollPos(), 0)));
    if (at.x() < 0) {
        // The layout has not settled yet: try again shortly.
        rulerBox_ = box;
        // The box is remembered for the timer, which calls this method again; as long as x stays
        // negative the timer is started anew.
        timerRuler_->setEnabled(true);
        return;
    }
    // The offset is converted from window to ruler coordinates: if the ruler begins at x 20 in the
    // window, a text start at 120 becomes 100.
    Ruler->SetWindowStartOfs(Ruler->mapFrom(&frame_.Widget(), at).x());
    Ruler->SetWindowSize(box->GetViewWidth());
}
