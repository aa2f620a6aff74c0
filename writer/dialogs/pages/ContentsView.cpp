#include "writer/dialogs/pages/ContentsView.h"

#include "document/uVekorderedTreeView.h"
#include "platform/Win1252.h"
#include "writer/dialogs/parts/PagesViewKit.h"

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

using pagesview::text;

TFindice::TFindice(TVekset *document, QWidget *parent) : QDialog(parent), Model(document)
{
    setWindowTitle(text("Insert summary"));
    resize(610, 384);
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1, 1);

    auto *linear = new QWidget(PageControl1);
    auto *linearLayout = new QVBoxLayout(linear);
    CBsel = new QCheckBox(text("use selected page only"), linear);
    linearLayout->addWidget(CBsel);
    VekListViewPag = new QTreeWidget(linear);
    VekListViewPag->setHeaderLabels({text("Title"), text("Size")});
    VekListViewPag->setRootIsDecorated(false);
    VekListViewPag->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VekListViewPag->header()->setSectionsClickable(true);
    linearLayout->addWidget(VekListViewPag, 1);
    linearLayout->addWidget(
        new QLabel(text("List of hypertext's pages (click on the top buttons to change the page order)"), linear));
    PageControl1->addTab(linear, text("Linear"));

    auto *ordered = new QWidget(PageControl1);
    auto *orderedLayout = new QVBoxLayout(ordered);
    VekorderedTree1 = new TVekorderedTreeView(Model.Tree, ordered);
    orderedLayout->addWidget(VekorderedTree1, 1);
    orderedLayout->addWidget(new QLabel(text("This list is edited through the \"Hypertext\" menu"), ordered));
    PageControl1->addTab(ordered, text("Predefined order"));

    auto *group = new QGroupBox(text("A click on items will replace"), this);
    auto *groupLayout = new QGridLayout(group);
    RGcoll = new QButtonGroup(group);
    int id = 0;
    for (const char *item : {"the whole page", "the current frame", "the frame"}) {
        auto *radio = new QRadioButton(text(item), group);
        RGcoll->addButton(radio, id);
        groupLayout->addWidget(radio, id, 0);
        ++id;
    }
    RGcoll->button(1)->setChecked(true);
    Eframe = new QLineEdit(group);
    groupLayout->addWidget(Eframe, 2, 1);
    layout->addWidget(group);
    pagesview::buttonRow(layout, BOk, BAnnulla, this);

    connect(VekListViewPag->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        Model.SortBy(column == 0 ? 0 : 1);
        FillPages();
    });
    connect(VekListViewPag, &QTreeWidget::itemSelectionChanged, this, [this] {
        Model.Selected.clear();
        for (QTreeWidgetItem *item : VekListViewPag->selectedItems())
            Model.Selected.insert(item->data(0, Qt::UserRole).toInt());
    });
    connect(BOk, &QPushButton::clicked, this, [this] {
        Model.Active = PageControl1->currentIndex() == 1 ? TFindiceModel::Tab::Predefined : TFindiceModel::Tab::Linear;
        Model.SelectedOnly = CBsel->isChecked();
        Model.LinkMode = RGcoll->checkedId();
        Model.FrameName = plat::fromQString(Eframe->text());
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
    const QSignalBlocker block(VekListViewPag);
    VekListViewPag->clear();
    for (const TVekListItem &item : Model.PageList.Items) {
        auto *row =
            new QTreeWidgetItem(VekListViewPag, {plat::toQString(item.Caption),
                                                 plat::toQString(item.SubItems.empty() ? "" : item.SubItems[0])});
        row->setData(0, Qt::UserRole, item.Id);
        row->setSelected(Model.Selected.count(item.Id) > 0);
    }
}

TFancora::TFancora(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(text("Anchor"));
    resize(324, 113);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("Insert a new value for the anchor:"), this));
    Eancora = new QSpinBox(this);
    Eancora->setRange(INT_MIN, INT_MAX); // no bounds of its own
    layout->addWidget(Eancora);
    pagesview::buttonRow(layout, BOk, BAnnulla, this);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<TContentsChoice> RunContentsDialog(QWidget *parent, TVekset *document, const TRunModal &runModal)
{
    TFindice dialog(document, parent);
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return std::nullopt;
    return TContentsChoice{dialog.Model.Lines, dialog.Model.LinkMode, dialog.Model.FrameName};
}

std::optional<int> RunAnchorDialog(QWidget *parent, int value, const TRunModal &runModal)
{
    TFancora dialog(parent);
    dialog.Eancora->setValue(value);
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return std::nullopt;
    return TFancoraModel::Parse(plat::fromQString(dialog.Eancora->cleanText()));
}
