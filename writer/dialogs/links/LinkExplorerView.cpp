/*
 * Shows the model's search and exploration in a two-tab window and turns clicks into model calls.
 * Each list row carries its object's id as user data, and that id is what goes back to the model,
 * so rows can be rebuilt at will. Refresh redraws the result lists from the model after a search,
 * after a step and on each arriving batch. Two stale flags put off reloading a tab until it is
 * chosen or the window becomes active.
 */
#include "writer/dialogs/links/LinkExplorerView.h"
#include "ui_LinkExplorerView.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/FormLayouts.h"
#include "platform/Win1252.h"
#include "writer/dialogs/parts/PagesViewKit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using pagesview::text;
using plat::RefreshFormLayouts;

namespace {

// Rebuilds the whole list, so its selection is lost on each call. The list owns the items made
// with it as parent.
void fillEntries(QListWidget *list, const std::vector<TExploreEntry> &entries, const plat::TextCodec &codec)
{
    list->clear();
    for (const TExploreEntry &e : entries) {
        auto *item = new QListWidgetItem(codec.Decode(e.Caption), list);
        item->setData(Qt::UserRole, e.Id);
    }
}

ObjectId idOf(const QListWidgetItem *item)
{
    // With no current row this gives NoObject, which the callers test for or pass to the model.
    return item ? item->data(Qt::UserRole).toInt() : NoObject;
}

} // namespace

TFricerca::TFricerca(TVekset *document, QWidget *parent) : QWidget(parent, Qt::Window), Model(document)
{
    Ui::LinkExplorer ui;
    ui.setupUi(this);
    resize(520, 420);
    PageControl1 = ui.PageControl1;
    TScerca = ui.TScerca, TSdiag = ui.TSdiag;
    CBtipoRic = ui.CBtipoRic;
    for (const auto &[caption, kind] : TFricercaModel::SearchKinds())
        CBtipoRic->addItem(text(caption));
    IniziaRicerca = ui.IniziaRicerca, BVaiAPag = ui.BVaiAPag, BReload = ui.BReload, Bcanc = ui.Bcanc;
    SpeedButton4 = ui.SpeedButton4, SpeedButton8 = ui.SpeedButton8;
    VekListViewOgg = ui.VekListViewOgg, VekListViewTrov = ui.VekListViewTrov;
    VekListViewDa = ui.VekListViewDa, VekListViewPer = ui.VekListViewPer;
    BInterrompi = ui.BInterrompi;
    BInterrompi->hide();
    ProgressBar1 = ui.ProgressBar1;
    ProgressBar1->hide();
    Lcorrente = ui.Lcorrente;
    RefreshFormLayouts(this);

    Timer1 = new QTimer(this);
    // Walking to a page can bring the editor forward; this window comes back 200 ms later. Another
    // double click within that time starts the wait anew.
    Timer1->setInterval(200);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        raise();
        activateWindow();
    });

    Model.ProcessEvents = [] { QCoreApplication::processEvents(); };
    Model.OnBatch = [this](bool, int) { Refresh(); };
    // The activated signal comes from the user's choice, not from changes made in code. Kind 0 is
    // the one that lists pages, so the go-to-page button is hidden for the others.
    connect(CBtipoRic, &QComboBox::activated, this, [this](int index) {
        Model.SetSearchKind(index);
        BVaiAPag->setVisible(index == 0);
        ReloadObjects();
    });
    connect(IniziaRicerca, &QToolButton::clicked, this, &TFricerca::RunSearch);
    connect(VekListViewOgg, &QListWidget::itemDoubleClicked, this, &TFricerca::RunSearch);
    connect(VekListViewOgg, &QListWidget::itemClicked, this, [this] {
        // StopRequested is false while a search runs, so a click then leaves the found list alone.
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
            // The editor now shows another page, so the exploration tab has to explore again when
            // next looked at.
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
        // Ids are gathered before the dialog runs, because the rows may be rebuilt afterwards.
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
    // Loads the items of the first kind into the model, which ReloadObjects then shows.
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

// Runs the search on this thread and returns when it ends or is stopped. For its length the
// model's event hook is wrapped: each page first moves the progress bar, then lets the earlier
// hook handle events, so the bar repaints and the stop button can be clicked.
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
    // Puts the earlier hook back; otherwise each search would wrap the wrapper of the last one.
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
    // Titles and link names are the book's text.
    const plat::TextCodec codec = CodecOf(Model.Objects.LinkedVekset);
    VekListViewTrov->clear();
    // Found holds ids, not pointers, so each is looked up again and one whose object has gone is
    // left out.
    for (ObjectId id : Model.Found)
        if (TVekoggetto *page =
                Model.Objects.LinkedVekset ? Model.Objects.LinkedVekset->Objects().ObjectById(id) : nullptr) {
            auto *item = new QListWidgetItem(codec.Decode(page->DisplayName()), VekListViewTrov);
            item->setData(Qt::UserRole, id);
        }
    Lcorrente->setText(codec.Decode(Model.CurrentTitle));
    fillEntries(VekListViewDa, Model.Incoming, codec);
    fillEntries(VekListViewPer, Model.Outgoing, codec);
}

void TFricerca::reloadActiveTab()
{
    if (PageControl1->currentWidget() == TScerca) {
        // The flag is cleared before the reload. The kind is set again to its present value
        // because that makes the model reload its objects and drop the old results.
        if (Model.SearchTabStale) {
            Model.SearchTabStale = false;
            Model.SetSearchKind(Model.SearchKind);
            ReloadObjects();
        }
    } else if (Model.ExploreTabStale) {
        // The model clears this flag once it really explores. If the editor shows no page the flag
        // stays set, and the next activation tries again.
        Explore();
    }
}

void TFricerca::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt sends this event on losing activation as well, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reloadActiveTab();
}

void TFricerca::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (closed_)
        return;
    // Set before the hook runs, so Closed() already answers true inside it and a second close does
    // not report again.
    closed_ = true;
    Model.StopThreads();
    if (OnClosed)
        OnClosed(this);
}

// The document and parent matter for a new window alone; an existing one keeps its own. A new
// window is shown before the caller can fill its hooks, and until EditorPage is set exploring does
// nothing and the tab stays stale.
TFricerca *ShowLinkExplorer(TFricerca *existing, TVekset *document, QWidget *parent)
{
    TFricerca *window = existing ? existing : new TFricerca(document, parent);
    window->show();
    window->raise();
    return window;
}
