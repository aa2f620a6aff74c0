// The commands on page objects in a text: properties of embedded objects by kind, a form button's link, floating
// frames, pictures and their click zones, and tables with their rows and columns. The object is the page host's
// current control, or the control a pop-up menu was opened on.
#include "writer/app/ObjectCommands.h"

#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "edit/uMyyImageEdit.h"
#include "edit/uMyyTableEdit.h"
#include "foundation/u3LowResources.h"
#include "foundation/uMsgDir.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyTable.h"
#include "objects/uMyyVisual.h"
#include "platform/CommandMenus.h"
#include "textbox/uVekboxView.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/ObjectCommandRules.h"
#include "writer/dialogs/links/LinkDialogs.h"
#include "writer/dialogs/media/MediaDialogs.h"
#include "writer/dialogs/pages/PageDialogs.h"
#include "writer/dialogs/pictures/PictureDialogs.h"
#include "writer/dialogs/tables/TableDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

using namespace writerapp;

namespace {

// The inner widgets page objects are made of: a click on one stands for its page object.
bool isInnerControl(QObject *control)
{
    // Subclasses match too: a check box counts as QAbstractButton and a list widget as
    // QAbstractItemView. Null matches none.
    return qobject_cast<QLineEdit *>(control) || qobject_cast<QPlainTextEdit *>(control) ||
           qobject_cast<QTextEdit *>(control) || qobject_cast<QAbstractButton *>(control) ||
           qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractItemView *>(control);
}

TMyyTable *tableOwning(QObject *box)
{
    // The search starts at the parent and stops at the first table, so in nested tables a box gets
    // the innermost one. A null box gives null.
    for (QObject *o = box ? box->parent() : nullptr; o; o = o->parent())
        if (auto *table = qobject_cast<TMyyTable *>(o))
            return table;
    return nullptr;
}

// The table of a control: the table itself (no cell), or a cell box and its table.
bool tableOf(QObject *control, TMyyTable *&table, TVekbox *&cell)
{
    if (auto *t = qobject_cast<TMyyTable *>(control)) {
        table = t;
        // A null cell tells the caller that the table as a whole is meant.
        cell = nullptr;
        // The table is already stored when this returns false, so callers must go by the result
        // and not by the pointer.
        return t->TableObject != nullptr;
    }
    auto *box = qobject_cast<TVekbox *>(control);
    TMyyTable *owner = tableOwning(box);
    int row = 0, col = 0;
    // An enclosing table is not enough: CellPosition must also find the box among its cells. Row
    // and column are thrown away here, and on failure the outputs stay untouched.
    if (!owner || !owner->TableObject || !owner->CellPosition(box, row, col))
        return false;
    table = owner;
    cell = box;
    return true;
}

// The frame set a floating frame shows its page in.
TVekCustomFrameSet *innerFrameSet(TMyyFloating *floating)
{
    // Each step passes null on, so callers can hand over the result of FindFloating unchecked.
    TVekNestedFrameSet *inner = floating ? floating->InnerFrameSet() : nullptr;
    return inner ? qobject_cast<TVekCustomFrameSet *>(inner->FrameSetObject()) : nullptr;
}

} // namespace

void TObjectCommands::buildObjects()
{
    // The object menus' items and the pop-ups' that repeat them run one command each; the first id is the menu's.
    ProprietaOggetto = addItems({"object.properties", "popup-simple.properties", "popup-input.properties"},
                                PM_CALLS(ProprietaOggettoClick));
    // Shares its handler with the item above; the kind of the object found at the click decides
    // which dialog opens.
    addItems({"button.properties", "popup-button.properties"}, PM_CALLS(ProprietaOggettoClick));
    SeguicollegamentoBtn =
        addItems({"button.follow-link", "popup-button.follow-link"}, PM_CALLS(SeguicollegamentoBtnClick));

    FloatProp = addItems({"floating-frame.properties", "popup-floating.properties"}, PM_CALLS(ProprietaFloatingClick));
    FloatProp->setToolTip("Floating frame properties");
    EditaFloating = addItems({"floating-frame.edit", "popup-floating.edit"}, PM_CALLS(EditaFloatingClick));
    EditaFloating->setToolTip("Floating frame edit");
    PrecFloating = addItems({"floating-frame.previous", "popup-floating.previous"}, PM_CALLS(PrecedenteFloatClick));
    PrecFloating->setToolTip("Previous page in floating frame");

    ImageProp = addItems({"image.properties", "popup-image.image-properties"}, PM_CALLS(ProprietImmag1Click));
    ImageProp->setToolTip("Image properties");
    BEditImage = addItems({"image.edit", "popup-image.edit"}, PM_CALLS(EditaImgClick));
    BEditImage->setToolTip("Image edit");
    // Both sizes run the same handler, with the percentage bound to the command here.
    Img100perc = addItems({"image.100", "popup-image.100"}, PM_CALLS(ImgPercentClick, 100));
    Img50perc = addItems({"image.50", "popup-image.50"}, PM_CALLS(ImgPercentClick, 50));
    AddClickZone =
        addItems({"image.add-click-area-hot-spot", "popup-image.add-area-hot-spot"}, PM_CALLS(AddClickZoneClick));
    AddClickZone->setToolTip("Add click area / hot spot");
    // The zone buttons the status side made and keeps enabled with the selection, and the zone pop-up's.
    addItem("toolbar-image.delete-zone", PM_CALLS(CancelClickZoneClick))->setToolTip("Delete click area / hot spot");
    addItems({"toolbar-image.bring-to-front", "popup-zone.bring-to-front"}, PM_CALLS(PrimoPianoClick));
    addItems({"toolbar-image.send-to-back", "popup-zone.send-to-back"}, PM_CALLS(SecondoPianoClick));

    TableProp =
        addItems({"table.table-cell-properties", "popup-table.table-cell-properties"}, PM_CALLS(ProprietaTabellaClick));
    TableProp->setToolTip("Table properties");
    Selezionatabella1 = addItems({"table.select-table", "popup-table.select-table"}, PM_CALLS(Selezionatabella1Click));
    // AddCol and AddRow are kept because tableRows switches them off while it works.
    AddCol = addItems({"table.add-column", "popup-table.add-column"}, PM_CALLS(AddColClick));
    AddCol->setToolTip("Add column");
    AddRow = addItems({"table.add-row", "popup-table.add-row"}, PM_CALLS(AddRowClick));
    AddRow->setToolTip("Add row");
    BaggInTab = addItems({"table.add", "popup-table.add"}, PM_CALLS(Aggiungi1Click));
    BaggInTab->setToolTip("Add rows/columns");
    addItems({"table.delete-column", "popup-table.delete-column"}, PM_CALLS(Eliminacolonna1Click))
        ->setToolTip("Delete selected column");
    addItems({"table.delete-row", "popup-table.delete-row"}, PM_CALLS(Eliminariga1Click))
        ->setToolTip("Delete selected row");

    // The host is asked for again inside the callback, because it may be gone or read-only by the
    // time a request comes. Without a host at this point no callback is set.
    if (TInsiemeCornici *h = host())
        h->OnProperties = [this](TVekoggetto &object) {
            if (host() && !host()->ReadOnly())
                EditObjectProperties(&object);
        };
}

// ---- objects --------------------------------------------------------------------------------------------------

TVekoggetto *TObjectCommands::PopupObject()
{
    // The pop-up's control comes first and the current control counts only when there is none, the
    // reverse of the order in currentPicture and FindTable.
    QObject *control = parts_.Editing().TakePopupControl();
    if (!control) {
        TInsiemeCornici *h = host();
        auto *visual = h ? qobject_cast<TMyyVisual *>(h->CurrentControl()) : nullptr;
        return visual ? visual->Obj() : nullptr;
    }
    if (auto *visual = qobject_cast<TMyyVisual *>(control))
        return visual->Obj();
    // A list's or memo's inner area stands for the list or memo.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control->parent()); area && area->viewport() == control)
        control = area;
    // A click in a list reaches the list's viewport: the step above moves to the list itself,
    // which passes this test, and its parent is then taken as the page object.
    if (!isInnerControl(control))
        return nullptr;
    // Only the direct parent is tried, so an inner widget nested deeper gives no object.
    auto *owner = qobject_cast<TMyyVisual *>(control->parent());
    return owner ? owner->Obj() : nullptr;
}

void TObjectCommands::ProprietaOggettoClick()
{
    // PopupObject may return null, which EditObjectProperties takes as nothing to do.
    EditObjectProperties(PopupObject());
}

void TObjectCommands::EditObjectProperties(TVekoggetto *object)
{
    // The tests run from left to right, so CheckLowResources is reached only with an object and
    // outside help mode.
    if (!object || window_.HelpMode() || CheckLowResources(true))
        return;
    // The lambda refers to this function's locals, so it has to run before the function returns.
    window_.Command([&] {
        switch (object->Kind) {
        case shortObj: {
            const int subtype = object->Subtype();
            // The range test relies on the order of the ElementType values: one inserted between
            // TextElement and Reference would open this dialog too.
            if (subtype >= static_cast<int>(vek::ElementType::TextElement) &&
                subtype <= static_cast<int>(vek::ElementType::Reference)) {
                OpenDialog<EditInsertedObjectDialog>(window_.Dialogs(), object);
            } else if (subtype == static_cast<int>(vek::ElementType::Anchor)) {
                // The dialog starts with the anchor's present number. If it is left without an
                // answer, neither the element nor the modified flag is touched, but the view below
                // is still refreshed.
                if (std::optional<int> number =
                        OpenDialog<AnchorDialog>(window_.Dialogs(), vek::Element(*object).Subject())) {
                    vek::ElementEdit(*object).SetSubject(*number);
                    window_.SetModified(true);
                }
                if (auto *visual = qobject_cast<TMyyVisual *>(object->Control()))
                    visual->UpdateView();
            }
            break;
        }
        case dbloc: ShowInfoBox(LocalDbUnsupportedText); break;
        case multiMedia:
            // The library item that edits custom components is never shown in this program.
            if (object->Subtype() == 6)
                ShowInfoBox(CustomComponentUnsupportedText());
            else
                OpenDialog<EditMultimediaDialog>(window_.Dialogs(), object);
            break;
        // Objects of other kinds have no dialog here, so the command passes over them silently.
        default: break;
        }
    });
}

void TObjectCommands::SeguicollegamentoBtnClick()
{
    TVekoggetto *object = PopupObject();
    // The kind is tested before the control is cast, and a button object that has no control at
    // the moment is skipped.
    if (object && object->Kind == bottoneCGI)
        if (auto *button = qobject_cast<TMyyButton *>(object->Control()))
            button->FollowLink();
}

// ---- floating frames ------------------------------------------------------------------------------------------

TMyyFloating *TObjectCommands::FindFloating()
{
    QObject *control = parts_.Editing().TakePopupControl();
    // The frame itself, or a page object or text box shown inside it.
    for (QObject *o = control; o; o = o->parent())
        if (auto *floating = qobject_cast<TMyyFloating *>(o))
            return floating;
    // Also reached when the pop-up's control lies outside any floating frame. Here the current
    // control must be the floating frame itself, as its parents are not searched.
    TInsiemeCornici *h = host();
    return h ? qobject_cast<TMyyFloating *>(h->CurrentControl()) : nullptr;
}

void TObjectCommands::PrecedenteFloatClick()
{
    if (TVekCustomFrameSet *inner = innerFrameSet(FindFloating()))
        inner->Navigator.GoBack();
    // The focus goes back even when there was no frame to navigate.
    focusBack();
}

void TObjectCommands::ProprietaFloatingClick()
{
    if (window_.HelpMode())
        return;
    TMyyFloating *floating = FindFloating();
    // A frame control without its document object has nothing for the dialog to edit.
    if (!floating || !floating->Obj())
        return;
    window_.Command([&] { OpenDialog<FloatingPropertiesDialog>(window_.Dialogs(), floating->Obj()); });
}

void TObjectCommands::EditaFloatingClick()
{
    if (window_.HelpMode())
        return;
    TVekCustomFrameSet *inner = innerFrameSet(FindFloating());
    // The number comes from the floating frame's set, but the page is shown through the main
    // host's navigator, so it opens for editing in the editor itself. A negative number means
    // there is no page to open.
    if (inner && host() && inner->MainPageNumber() >= 0)
        host()->Navigator.PostShowPage(inner->MainPageNumber());
}

// ---- pictures -------------------------------------------------------------------------------------------------

TMyyImage *TObjectCommands::currentPicture(bool popupToo)
{
    TInsiemeCornici *h = host();
    QObject *control = h ? h->CurrentControl() : nullptr;
    // The pop-up's control is asked for only if there is no current control at all; a current
    // control that is neither picture nor zone gives null.
    if (!control && popupToo) {
        control = parts_.Editing().TakePopupControl();
    }
    // A selected click zone stands for the picture it lies on, so the picture commands work from
    // there too.
    if (auto *zone = qobject_cast<TMyyZona *>(control))
        return zone->Image();
    return qobject_cast<TMyyImage *>(control);
}

void TObjectCommands::ProprietImmag1Click()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    TMyyImage *image = currentPicture(true);
    if (!image || !image->Obj())
        return;
    // The control may be destroyed while the dialog is open. The guard then reads null and the
    // call to setVisible is skipped.
    QPointer<TMyyImage> guard(image);
    window_.Command([&] {
        OpenDialog<PicturePropertiesDialog>(window_.Dialogs(), image->Obj());
        if (guard)
            guard->setVisible(true);
    });
    // Done after the dialog however it was closed, since its answer is not looked at.
    parts_.Editing().EnableClipboardCommands(true);
}

void TObjectCommands::EditaImgClick()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    TMyyImage *image = currentPicture(true);
    // Both the control and its object are needed, because the dialog gets the placed object
    // together with the picture object it refers to.
    if (!image || !image->Obj())
        return;
    window_.Command([&] {
        OpenDialog<EditPictureDialog>(window_.Dialogs(),
                                      {.Placed = image->Obj(), .Picture = image->Obj()->ImageObject()});
    });
}

void TObjectCommands::ImgPercentClick(int percent)
{
    TInsiemeCornici *h = host();
    // The current control must be the picture itself: unlike currentPicture, this does not go from
    // a zone to its picture, so nothing is scaled while a zone is current.
    auto *image = h && !window_.HelpMode() ? qobject_cast<TMyyImage *>(h->CurrentControl()) : nullptr;
    if (image)
        ScalePercent(*image, percent);
}

void TObjectCommands::AddClickZoneClick()
{
    // False leaves the pop-up's control out, so the zone goes to the current picture, or to the
    // picture of the current zone.
    TMyyImage *image = window_.HelpMode() ? nullptr : currentPicture(false);
    if (!image)
        return;
    AddZone(*image);
    parts_.Editing().ZoneAdded = true;
}

namespace {

// Null when there is no host or its current control is no zone; the three zone commands below then
// do nothing.
TMyyZona *currentZone(TInsiemeCornici *host)
{
    return host ? qobject_cast<TMyyZona *>(host->CurrentControl()) : nullptr;
}

} // namespace

void TObjectCommands::CancelClickZoneClick()
{
    // The current zone serves to find the picture. The deletion is asked of the picture, for the
    // zone selected in it.
    if (TMyyZona *zone = window_.HelpMode() ? nullptr : currentZone(host()); zone && zone->Image())
        DeleteSelectedZone(*zone->Image());
}

void TObjectCommands::PrimoPianoClick()
{
    if (TMyyZona *zone = window_.HelpMode() ? nullptr : currentZone(host()))
        MoveToFront(*zone);
}

void TObjectCommands::SecondoPianoClick()
{
    if (TMyyZona *zone = window_.HelpMode() ? nullptr : currentZone(host()))
        MoveToBack(*zone);
}

// ---- tables ---------------------------------------------------------------------------------------------------

bool TObjectCommands::FindTable(TMyyTable *&table, TVekbox *&cell)
{
    // Cleared first because tableOf leaves them alone on some failures, and the caller's pointers
    // might hold old values.
    table = nullptr;
    cell = nullptr;
    TInsiemeCornici *h = host();
    // A table or cell that is current wins; the pop-up's control is taken only when this fails. On
    // success the cell may still be null, when the whole table is current.
    if (h && tableOf(h->CurrentControl(), table, cell))
        return true;
    QObject *control = parts_.Editing().TakePopupControl();
    return tableOf(control, table, cell);
}

void TObjectCommands::ProprietaTabellaClick()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    TMyyTable *table = nullptr;
    TVekbox *cell = nullptr;
    if (!FindTable(table, cell))
        return;
    // The cell may be null here, in which case only the table is given to the dialog.
    window_.Command([&] { OpenDialog<TablePropertiesDialog>(window_.Dialogs(), {table->TableObject, cell}); });
}

void TObjectCommands::Selezionatabella1Click()
{
    TMyyTable *table = nullptr;
    TVekbox *cell = nullptr;
    // The cell is not used: from any cell the command selects the table as a whole.
    if (FindTable(table, cell))
        SelectControlInBox(table);
}

// Serves the four single row and column commands: rows chooses rows over columns, insert chooses
// adding over deleting. For example, (false, true) adds one column and (true, false) deletes the
// current row.
void TObjectCommands::tableRows(bool rows, bool insert)
{
    if (window_.HelpMode())
        return;
    TMyyTable *table = nullptr;
    TVekbox *cell = nullptr;
    int row = 0, col = 0;
    // FindTable also succeeds for a whole table, so the position is asked for separately; without
    // a row and column there is no place to work at.
    if (!FindTable(table, cell) || !table->CellPosition(cell, row, col))
        return;
    QAction *button =
        insert ? (rows ? AddRow : AddCol) : (rows ? parts_.Editing().CancRiga : parts_.Editing().CancColonna);
    // A second click while the table rebuilds itself would work on cells about to go.
    const bool wasEnabled = button && button->isEnabled();
    // The button may be null, as the delete buttons come from the editing part; the work is done
    // all the same.
    if (button)
        button->setEnabled(false);
    window_.Command([&] {
        bool done = false;
        // Inserting passes a count of 1, while deleting passes the same index twice, so each call
        // concerns a single row or column. With the cell in row 2 these are InsertRows(2, 1) and
        // DeleteRows(2, 2).
        if (insert)
            done = rows ? InsertRows(*table, row, 1) : InsertCols(*table, col, 1);
        else
            done = rows ? DeleteRows(*table, row, row) : DeleteCols(*table, col, col);
        // An operation that reports no change leaves the modified flag alone.
        if (done)
            window_.SetModified(true);
    });
    // The earlier state is put back instead of plain true, so a button that was disabled before
    // stays disabled.
    if (button)
        button->setEnabled(wasEnabled);
}

void TObjectCommands::AddColClick()
{
    tableRows(false, true);
}

void TObjectCommands::AddRowClick()
{
    tableRows(true, true);
}

void TObjectCommands::Eliminacolonna1Click()
{
    tableRows(false, false);
}

void TObjectCommands::Eliminariga1Click()
{
    tableRows(true, false);
}

void TObjectCommands::Aggiungi1Click()
{
    if (window_.HelpMode() || CheckLowResources(true))
        return;
    TMyyTable *table = nullptr;
    TVekbox *cell = nullptr;
    if (!FindTable(table, cell))
        return;
    // The table may be destroyed while the dialog is open, so after it only the guard is used to
    // reach the table.
    QPointer<TMyyTable> guard(table);
    window_.Command([&] {
        const std::optional<TAddRowsColsAnswer> answer =
            OpenDialog<AddRowsColsDialog>(window_.Dialogs(), {table->TableObject, cell});
        int row = 0, col = 0;
        // The order matters: no answer ends the command, then the guard is tested before it is
        // used. The position is read only now, after the dialog, so that it fits the table as it
        // stands.
        if (!answer || !guard || !guard->CellPosition(cell, row, col))
            return;
        // The count is held between 1 and 20: an answer of 0 adds one and an answer of 50 adds
        // twenty.
        const int count = std::clamp(answer->Count, 1, 20);
        // The answer chooses rows or columns, and the matching index of the cell is combined with
        // the chosen position to give the place of insertion.
        const bool done = answer->Rows ? InsertRows(*guard, AddRowsColsAt(row, answer->Position), count)
                                       : InsertCols(*guard, AddRowsColsAt(col, answer->Position), count);
        if (done)
            window_.SetModified(true);
    });
}
