/*
 * Puts the contents and anchor dialogs on screen and hands their results back to the caller. The
 * contents dialog loads its model once, then keeps the page rows, the sort order and the selected
 * ids in step with it through signal handlers. Its OK handler copies the remaining controls into
 * the model, which builds the outline lines. Each Run function returns a value only when its
 * dialog was accepted.
 */
#include "writer/dialogs/pages/ContentsView.h"
#include "ui_AnchorView.h"
#include "ui_ContentsView.h"

#include "document/uVekorderedTreeView.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "writer/dialogs/parts/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>

TFindice::TFindice(TVekset *document, QWidget *parent) : QDialog(parent), Model(document)
{
    // The ui object ends with the constructor, but its widgets belong to the dialog, so the
    // pointers copied from it stay valid.
    Ui::Contents ui;
    ui.setupUi(this);
    resize(610, 384);
    PageControl1 = ui.PageControl1;
    CBsel = ui.CBsel;
    VekListViewPag = ui.VekListViewPag;
    // A tree's header ignores clicks by default, and sectionClicked below would not fire.
    VekListViewPag->header()->setSectionsClickable(true);
    // The predefined order is shown over the model's tree, above its note.
    VekorderedTree1 = new TVekorderedTreeView(Model.Tree, ui.ordered);
    ui.orderedLayout->insertWidget(0, VekorderedTree1, 1);
    QWidget::setTabOrder(VekListViewPag, VekorderedTree1); // where it was in the keyboard order
    RGcoll = dialogbits::NumberedGroup(ui.group, {ui.coll0, ui.coll1, ui.coll2});
    Eframe = ui.Eframe;
    keptText::Watch(Eframe, keptText::CodePageOfDocument(document), "The frame's name");
    BOk = ui.BOk;
    BAnnulla = ui.BAnnulla;

    connect(VekListViewPag->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        Model.SortBy(column == 0 ? 0 : 1);
        FillPages();
    });
    // Selection is kept as object ids, not row numbers, so it survives the refill after a sort.
    connect(VekListViewPag, &QTreeWidget::itemSelectionChanged, this, [this] {
        Model.Selected.clear();
        for (QTreeWidgetItem *item : VekListViewPag->selectedItems())
            Model.Selected.insert(item->data(0, Qt::UserRole).toInt());
    });
    connect(BOk, &QPushButton::clicked, this, [this] {
        // Tab index 1 means the predefined order and any other index the page list, so reordering
        // the tabs in the form would change the result.
        Model.Active = PageControl1->currentIndex() == 1 ? TFindiceModel::Tab::Predefined : TFindiceModel::Tab::Linear;
        Model.SelectedOnly = CBsel->isChecked();
        Model.LinkMode = RGcoll->checkedId();
        // A failed check leaves the dialog open before Ok has built any lines; the fields set
        // above are overwritten at the next click.
        if (!keptText::AllHeld(this))
            return;
        Model.FrameName = keptText::Kept(Eframe, Model.FrameName);
        Model.Ok();
        accept();
    });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    Model.Load();
    VekorderedTree1->Rebuild();
    VekorderedTree1->expandToDepth(0);
    FillPages();
}

void TFindice::FillPages()
{
    // Clearing and selecting rows would otherwise run the selection handler, which rebuilds
    // Model.Selected from a half-filled list and so loses ids not yet restored.
    const QSignalBlocker block(VekListViewPag);
    VekListViewPag->clear();
    for (const TVekListItem &item : Model.PageList.Items) {
        auto *row =
            new QTreeWidgetItem(VekListViewPag, {plat::toQString(item.Caption),
                                                 plat::toQString(item.SubItems.empty() ? "" : item.SubItems[0])});
        // The selection handler reads the id back from this role in column 0.
        row->setData(0, Qt::UserRole, item.Id);
        row->setSelected(Model.Selected.count(item.Id) > 0);
    }
}

TFancora::TFancora(QWidget *parent) : QDialog(parent)
{
    Ui::Anchor ui;
    ui.setupUi(this);
    resize(324, 113);
    Eancora = ui.Eancora;
    // A spin box starts with the range 0 to 99, where setValue(250) would end as 99.
    Eancora->setRange(INT_MIN, INT_MAX); // no bounds of its own
    BOk = ui.BOk;
    BAnnulla = ui.BAnnulla;
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<TContentsChoice> RunContentsDialog(QWidget *parent, TVekset *document, const TRunModal &runModal)
{
    TFindice dialog(document, parent);
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return std::nullopt;
    // The dialog and its model end with this call, so the choice carries its own copies.
    return TContentsChoice{dialog.Model.Lines, dialog.Model.LinkMode, dialog.Model.FrameName};
}

std::optional<int> RunAnchorDialog(QWidget *parent, int value, const TRunModal &runModal)
{
    TFancora dialog(parent);
    dialog.Eancora->setValue(value);
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return std::nullopt;
    // Zero is a valid answer here, distinct from the empty result of Cancel.
    return TFancoraModel::Parse(plat::fromQString(dialog.Eancora->cleanText(), '?'));
}
