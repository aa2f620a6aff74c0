#include "writer/dialogs/links/LinkExplorerView.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/Win1252.h"
#include "writer/dialogs/parts/PagesViewKit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using pagesview::text;

namespace {

void fillEntries(QListWidget *list, const std::vector<TExploreEntry> &entries)
{
    list->clear();
    for (const TExploreEntry &e : entries) {
        auto *item = new QListWidgetItem(plat::toQString(e.Caption), list);
        item->setData(Qt::UserRole, e.Id);
    }
}

ObjectId idOf(const QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).toInt() : NoObject;
}

} // namespace

TFricerca::TFricerca(TVekset *document, QWidget *parent) : QWidget(parent, Qt::Window), Model(document)
{
    setWindowTitle(text("Hypertext search - Link explorer"));
    resize(520, 420);
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1);

    TScerca = new QWidget(PageControl1);
    auto *search = new QGridLayout(TScerca);
    CBtipoRic = new QComboBox(TScerca);
    for (const auto &[caption, kind] : TFricercaModel::SearchKinds())
        CBtipoRic->addItem(text(caption));
    search->addWidget(CBtipoRic, 0, 0, 1, 2);
    auto *objectBar = new QHBoxLayout;
    IniziaRicerca = pagesview::toolButton(">>", "Search", TScerca);
    BVaiAPag = pagesview::toolButton("->", "Show page in editor", TScerca);
    BReload = pagesview::toolButton("@", "Update", TScerca);
    Bcanc = pagesview::toolButton("X", "Delete selection", TScerca);
    for (QToolButton *b : {IniziaRicerca, BVaiAPag, BReload, Bcanc})
        objectBar->addWidget(b);
    objectBar->addStretch();
    search->addLayout(objectBar, 1, 0);
    VekListViewOgg = new QListWidget(TScerca);
    VekListViewOgg->setSelectionMode(QAbstractItemView::ExtendedSelection);
    search->addWidget(VekListViewOgg, 2, 0);
    auto *foundBar = new QHBoxLayout;
    foundBar->addWidget(new QLabel(text("Pages found:"), TScerca));
    SpeedButton4 = pagesview::toolButton("->", "Show page in editor", TScerca);
    foundBar->addWidget(SpeedButton4);
    search->addLayout(foundBar, 1, 1);
    VekListViewTrov = new QListWidget(TScerca);
    search->addWidget(VekListViewTrov, 2, 1);
    BInterrompi = new QPushButton(text("&Stop"), TScerca);
    BInterrompi->hide();
    ProgressBar1 = new QProgressBar(TScerca);
    ProgressBar1->hide();
    search->addWidget(ProgressBar1, 3, 0);
    search->addWidget(BInterrompi, 3, 1);
    search->addWidget(new QLabel(text("(Double click in left box to start search)"), TScerca), 4, 0, 1, 2);
    PageControl1->addTab(TScerca, text("Search for page containing..."));

    TSdiag = new QWidget(PageControl1);
    auto *explore = new QGridLayout(TSdiag);
    auto *current = new QHBoxLayout;
    current->addWidget(new QLabel(text("Current page:"), TSdiag));
    Lcorrente = new QLabel(TSdiag);
    current->addWidget(Lcorrente, 1);
    SpeedButton8 = pagesview::toolButton("@", "Update", TSdiag);
    current->addWidget(SpeedButton8);
    explore->addLayout(current, 0, 0, 1, 2);
    VekListViewDa = new QListWidget(TSdiag);
    VekListViewPer = new QListWidget(TSdiag);
    explore->addWidget(VekListViewDa, 1, 0);
    explore->addWidget(VekListViewPer, 1, 1);
    explore->addWidget(new QLabel(text("Double click to browse:"), TSdiag), 2, 0, 1, 2);
    PageControl1->addTab(TSdiag, text("Explore link from and to current page"));

    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        raise();
        activateWindow();
    });

    Model.ProcessEvents = [] { QCoreApplication::processEvents(); };
    Model.OnBatch = [this](bool, int) { Refresh(); };
    connect(CBtipoRic, &QComboBox::activated, this, [this](int index) {
        Model.SetSearchKind(index);
        BVaiAPag->setVisible(index == 0);
        ReloadObjects();
    });
    connect(IniziaRicerca, &QToolButton::clicked, this, &TFricerca::RunSearch);
    connect(VekListViewOgg, &QListWidget::itemDoubleClicked, this, &TFricerca::RunSearch);
    connect(VekListViewOgg, &QListWidget::itemClicked, this, [this] {
        if (Model.StopRequested)
            VekListViewTrov->clear();
    });
    connect(BInterrompi, &QPushButton::clicked, this, [this] { Model.Stop(); });
    connect(BReload, &QToolButton::clicked, this, [this] {
        Model.SearchTabStale = false;
        ReloadObjects();
    });
    connect(SpeedButton8, &QToolButton::clicked, this, &TFricerca::Explore);
    const auto showInEditor = [this](ObjectId id) {
        if (id != NoObject && Model.ShowPage) {
            Model.ShowPage(id);
            Model.ExploreTabStale = true;
        }
    };
    connect(BVaiAPag, &QToolButton::clicked, this,
            [this, showInEditor] { showInEditor(idOf(VekListViewOgg->currentItem())); });
    connect(SpeedButton4, &QToolButton::clicked, this,
            [this, showInEditor] { showInEditor(idOf(VekListViewTrov->currentItem())); });
    connect(VekListViewTrov, &QListWidget::itemDoubleClicked, this,
            [showInEditor](QListWidgetItem *item) { showInEditor(idOf(item)); });
    connect(Bcanc, &QToolButton::clicked, this, [this] {
        std::vector<ObjectId> ids;
        for (QListWidgetItem *item : VekListViewOgg->selectedItems())
            ids.push_back(idOf(item));
        if (!ids.empty() && DeleteObjects) {
            DeleteObjects(ids);
            ReloadObjects();
        }
    });
    const auto walk = [this](QListWidgetItem *item) {
        Model.Walk(idOf(item));
        Refresh();
        Timer1->start();
    };
    connect(VekListViewDa, &QListWidget::itemDoubleClicked, this, walk);
    connect(VekListViewPer, &QListWidget::itemDoubleClicked, this, walk);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { reloadActiveTab(); });
    Model.SetSearchKind(0);
    ReloadObjects();
}

TFricerca::~TFricerca()
{
    Model.StopThreads();
}

void TFricerca::ReloadObjects()
{
    pagesview::fill(VekListViewOgg, Model.Objects.Items);
    VekListViewTrov->clear();
}

void TFricerca::RunSearch()
{
    const ObjectId object = idOf(VekListViewOgg->currentItem());
    if (object == NoObject)
        return;
    ProgressBar1->setRange(0,
                           Model.Objects.LinkedVekset ? Model.Objects.LinkedVekset->Objects().SlotCount(testoHtml) : 0);
    ProgressBar1->show();
    BInterrompi->show();
    const auto process = Model.ProcessEvents;
    Model.ProcessEvents = [this, process] {
        ProgressBar1->setValue(Model.Progress);
        if (process)
            process();
    };
    Model.Search(object);
    Model.ProcessEvents = process;
    BInterrompi->hide();
    ProgressBar1->hide();
    Refresh();
}

void TFricerca::Explore()
{
    Model.ExploreCurrentPage();
    Refresh();
}

void TFricerca::Refresh()
{
    VekListViewTrov->clear();
    for (ObjectId id : Model.Found)
        if (TVekoggetto *page =
                Model.Objects.LinkedVekset ? Model.Objects.LinkedVekset->Objects().ObjectById(id) : nullptr) {
            auto *item = new QListWidgetItem(plat::toQString(page->DisplayName()), VekListViewTrov);
            item->setData(Qt::UserRole, id);
        }
    Lcorrente->setText(plat::toQString(Model.CurrentTitle));
    fillEntries(VekListViewDa, Model.Incoming);
    fillEntries(VekListViewPer, Model.Outgoing);
}

void TFricerca::reloadActiveTab()
{
    if (PageControl1->currentWidget() == TScerca) {
        if (Model.SearchTabStale) {
            Model.SearchTabStale = false;
            Model.SetSearchKind(Model.SearchKind);
            ReloadObjects();
        }
    } else if (Model.ExploreTabStale) {
        Explore();
    }
}

void TFricerca::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reloadActiveTab();
}

void TFricerca::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (closed_)
        return;
    closed_ = true;
    Model.StopThreads();
    if (OnClosed)
        OnClosed(this);
}

TFricerca *ShowLinkExplorer(TFricerca *existing, TVekset *document, QWidget *parent)
{
    TFricerca *window = existing ? existing : new TFricerca(document, parent);
    window->show();
    window->raise();
    return window;
}
