/*
 * Connects the print dialog's widgets to TFprintModel and sends the pages it hands over to a
 * printer or into one file. Buttons change the model, then fillList or fillTree rebuilds the
 * widgets from it, so a row's position in the page list is also its index in the model's Items.
 * The first showing runs FormShow, which reads the stored settings; closeEvent writes them back.
 * While filling_ is set, the tree's selection signal is ignored. OK goes through BOkClick in print
 * mode and through acceptOrder in order mode, and both mark the current page as modified.
 */
#include "writer/dialogs/print/PrintDialogView.h"
#include "document/VekObjects.h"
#include "ui_PrintDialogView.h"

#include "document/uVekorderedTreeView.h"

#include "document/VekKinds.h"
#include "document/uVekPageModel.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/PageSetup.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uFormPlace.h"
#include "foundation/uMsgDir.h"
#include "frames/uVekCornice.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "print/uVekpageP.h"
#include "writer/shared/MainWindowServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr const char *FormName = "TFprint";
constexpr int DataRole = Qt::UserRole;

// Null while there is no main window; the callers here pass that on or test for it.
TVekset *mainDocument()
{
    return MainForm() ? MainForm()->mainVekset() : nullptr;
}

// The list's page titles are the book's text; the dialog's own words are ASCII.
QString qs(const std::string &text)
{
    // The codec is looked up at each call, so the text follows whichever document is the main one
    // at that moment.
    return CodecOf(mainDocument()).Decode(text);
}

// Falls back to page 0 when there is no main window or no editor.
int currentPage()
{
    TVekCustomFrameSet *editor = MainForm() ? MainForm()->Editor() : nullptr;
    return editor ? editor->MainPageNumber() : 0;
}

} // namespace

// With a null job the page runs a print job of its own; with a painter it draws into the job the
// caller has begun.
void PrintPageOnPrinter(TVekoggetto &page, const TPrintPageOptions &options, TPageSetupDialog *pageSetup, QPainter *job)
{
    TVekpageP printable;
    printable.PrintBackground = options.Background;
    printable.PrintTableBackgrounds = options.TableBackground;
    printable.Scale = options.ImageScale;
    printable.Job = job;
    // Runs last, since it does the printing with the fields set above.
    printable.Riempi(&page, pageSetup);
}

TFprint::TFprint(QWidget *parent) : QDialog(parent), model_(mainDocument())
{
    // The generated struct lives only as long as the constructor, so its widget pointers are
    // copied into members; the widgets themselves belong to the dialog.
    Ui::PrintDialog ui;
    ui.setupUi(this);
    Tabs = ui.Tabs;
    TSstampa = ui.TSstampa;
    PagScelte = ui.PagScelte;
    BAggiungiPagina = ui.BAggiungiPagina;
    Btutte = ui.Btutte;
    BCorrente = ui.BCorrente;
    SpeedButton2 = ui.SpeedButton2;
    Bup = ui.Bup;
    Bdown = ui.Bdown;
    BdelPage = ui.BdelPage;
    CBsegna = ui.CBsegna;
    CBprev = ui.CBprev;
    BIndietro = ui.BIndietro;
    BCurPag = ui.BCurPag;
    BSummary = ui.BSummary;
    BCover = ui.BCover;
    Preview = ui.Preview;
    TSordine = ui.TSordine;
    Label1 = ui.Label1;
    BaddCapitolo = ui.BaddCapitolo;
    BupN = ui.BupN;
    BdownN = ui.BdownN;
    BFullExpand = ui.BFullExpand;
    BCancella = ui.BCancella;
    BindietroOrd = ui.BindietroOrd;
    BCurPageO = ui.BCurPageO;
    BsummaryO = ui.BsummaryO;
    BcoverO = ui.BcoverO;
    PreviewOrd = ui.PreviewOrd;
    BaddPagina = ui.BaddPagina;
    BScegli = ui.BScegli;
    CBante = ui.CBante;
    TSOpzioni = ui.TSOpzioni;
    CBsfondo = ui.CBsfondo;
    CBsfondoTab = ui.CBsfondoTab;
    Escale = ui.Escale;
    ProgressBar1 = ui.ProgressBar1;
    BOk = ui.BOk;
    Bokey = ui.Bokey;
    BAnnulla = ui.BAnnulla;
    PagScelte->setColumnWidth(0, 300);
    for (TInsiemeCornici *preview : {Preview, PreviewOrd})
        preview->SetReadOnly(true);
    // The order tree is built over the model's tree, under the explanation.
    VekorderedTree1 = new TVekorderedTreeView(model_.Tree, TSordine);
    ui.orderColumn->insertWidget(1, VekorderedTree1, 1);
    QWidget::setTabOrder(Preview, VekorderedTree1); // where it was in the keyboard order
    // The range comes before the value because a spin box clamps its value to the range in force;
    // 2500 lies within 20 to 20000.
    Escale->setRange(TFprintModel::ScaleMin, TFprintModel::ScaleMax);
    Escale->setValue(2500);

    // The reader lists no pages by number and chooses none with the picker.
    if (Identity().reader) {
        SpeedButton2->hide();
        BScegli->hide();
    }
    // Covers a program that has registered no picker, whichever build it is.
    if (!plat::services().Get<PagePickerService>().Pick)
        BScegli->hide();

    model_.OnProgress = [this](int percent) { ProgressBar1->setValue(percent); };

    connect(BAggiungiPagina, &QPushButton::clicked, this, [this] { addPageFrom(Preview); });
    connect(BCorrente, &QPushButton::clicked, this, [this] {
        model_.AddPageToList(currentPage());
        fillList();
    });
    connect(Btutte, &QPushButton::clicked, this, &TFprint::BtutteClick);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        model_.AddAllByNumber();
        fillList();
    });
    // Gives -1 when the list has no current row; MoveUp and MoveDown leave the list alone for that
    // index, so the buttons then do nothing.
    const auto selectedRow = [this] {
        QTreeWidgetItem *item = PagScelte->currentItem();
        return item ? PagScelte->indexOfTopLevelItem(item) : -1;
    };
    // The model marks the moved item as selected and fillList makes that row current again, so
    // repeated clicks carry the same page further up.
    connect(Bup, &QPushButton::clicked, this, [this, selectedRow] {
        model_.MoveUp(selectedRow());
        fillList();
    });
    connect(Bdown, &QPushButton::clicked, this, [this, selectedRow] {
        model_.MoveDown(selectedRow());
        fillList();
    });
    // Selecting rows in the widget does not reach the model, so the selection is copied over just
    // before deleting. This relies on rows and Items having the same order, which fillList ensures
    // by rebuilding all rows after each change.
    const auto deleteSelected = [this] {
        for (int i = 0; i < PagScelte->topLevelItemCount(); ++i)
            model_.Items[static_cast<std::size_t>(i)].Selected = PagScelte->topLevelItem(i)->isSelected();
        model_.DeleteSelected();
        fillList();
    };
    connect(BdelPage, &QPushButton::clicked, this, deleteSelected);
    connect(PagScelte, &QTreeWidget::itemClicked, this, [this] { listClicked(); });
    connect(CBprev, &QCheckBox::toggled, this, [this](bool on) { model_.PreviewOnListClick = on; });
    // The flag is set first, so checking the box shows the selected node's page at once.
    connect(CBante, &QCheckBox::toggled, this, [this](bool on) {
        model_.PreviewOnNodeSelect = on;
        treeSelectionChanged();
    });
    connect(BIndietro, &QPushButton::clicked, this, [this] { Preview->Navigator.ShowPreviousPage(); });
    connect(BCurPag, &QPushButton::clicked, this, [this] { Preview->SetMainPageNumber(currentPage()); });
    connect(BSummary, &QPushButton::clicked, this, [this] { Preview->Navigator.ShowContentsPage(); });
    connect(BCover, &QPushButton::clicked, this, [this] { Preview->Navigator.ShowCoverPage(); });
    connect(BindietroOrd, &QPushButton::clicked, this, [this] { PreviewOrd->Navigator.ShowPreviousPage(); });
    connect(BCurPageO, &QPushButton::clicked, this, [this] { PreviewOrd->SetMainPageNumber(currentPage()); });
    connect(BsummaryO, &QPushButton::clicked, this, [this] { PreviewOrd->Navigator.ShowContentsPage(); });
    connect(BcoverO, &QPushButton::clicked, this, [this] { PreviewOrd->Navigator.ShowCoverPage(); });
    // A page link followed in a preview lists the page reached.
    for (TInsiemeCornici *preview : {Preview, PreviewOrd})
        preview->OnDoLink = [this](QObject *, TVekoggetto *object) {
            if (object && object->Kind == testoHtml && CBsegna->isChecked())
                addPageFrom(Preview);
        };

    // The tree view keeps the model's selection, drags and caption edits under the model's rules.
    connect(VekorderedTree1, &QTreeWidget::currentItemChanged, this, [this] {
        if (!filling_)
            treeSelectionChanged();
    });
    connect(BaddCapitolo, &QPushButton::clicked, this, [this] { addChapter(TVekorderedTree::Place::Last); });
    connect(BaddPagina, &QPushButton::clicked, this, [this] { addOrderPage(TVekorderedTree::Place::Last); });
    // Must run before the first treeSelectionChanged, which enables and disables the four menu
    // items created there.
    buildMenus();
    connect(BScegli, &QPushButton::clicked, this, &TFprint::choosePages);
    // The move happens in the model's tree only, so the view has to be rebuilt to show it.
    connect(BupN, &QPushButton::clicked, this, [this] {
        model_.Tree.MoveSelectedUp();
        fillTree();
    });
    connect(BdownN, &QPushButton::clicked, this, [this] {
        model_.Tree.MoveSelectedDown();
        fillTree();
    });
    connect(BFullExpand, &QPushButton::clicked, VekorderedTree1, &QTreeWidget::expandAll);
    connect(BCancella, &QPushButton::clicked, this, [this] {
        if (AskYesNo("I will delete all, then I will list all hypertext pages, ordered by number, are you sure?") ==
            plat::IdYes) {
            model_.ResetOrderToAllPages();
            fillTree();
        }
    });
    // A deletion made inside the tree view passes by this dialog's buttons, so their state is
    // refreshed from here.
    model_.Tree.OnAfterDel = [this] { treeSelectionChanged(); };

    PagScelte->installEventFilter(this);
    VekorderedTree1->installEventFilter(this);

    connect(BOk, &QPushButton::clicked, this, &TFprint::BOkClick);
    connect(Bokey, &QPushButton::clicked, this, &TFprint::acceptOrder);
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void TFprint::buildMenus()
{
    PopOrdina = new QMenu(this);
    PopOrdina->setObjectName("PopOrdina");
    AddChapterItem = PopOrdina->addAction("Add &chapter", this, [this] { addChapter(TVekorderedTree::Place::Last); });
    AddChapterAfterItem =
        PopOrdina->addAction("Add chapter after", this, [this] { addChapter(TVekorderedTree::Place::AfterSelected); });
    AddPageItem = PopOrdina->addAction("Add &page", this, [this] { addOrderPage(TVekorderedTree::Place::Last); });
    AddPageAfterItem =
        PopOrdina->addAction("Add page after", this, [this] { addOrderPage(TVekorderedTree::Place::AfterSelected); });
    PopOrdina->addSeparator();
    // Closes the pop-up and does nothing else.
    PopOrdina->addAction("&Cancel");
    VekorderedTree1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget Qt gives the position in viewport coordinates, hence the mapping
    // through the viewport and not through the tree itself.
    connect(VekorderedTree1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopOrdina->popup(VekorderedTree1->viewport()->mapToGlobal(at)); });
    // Each preview's pop-up: "Next slide...".
    for (TInsiemeCornici *preview : {Preview, PreviewOrd}) {
        auto *menu = new QMenu(this);
        // The preview is captured by value, so each menu turns the pages of its own preview.
        menu->addAction("Next slide...", this, [this, preview] { nextSlide(preview); });
        for (TFramePopup kind : {TFramePopup::Frame, TFramePopup::FrameChild})
            preview->Menus.SetPopup(kind, menu);
    }
}

TFprint::~TFprint() = default;

void TFprint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event also comes when a hidden dialog is shown again; the flag keeps that from moving
    // the window and resetting its contents.
    if (!placed_) {
        placed_ = true;
        placeFromRegistry();
        FormShow();
    }
}

void TFprint::placeFromRegistry()
{
    // Width and height are raised to at least 400: a stored 250 by 600 becomes 400 by 600. With no
    // stored place the dialog keeps its default geometry.
    if (const auto place = ReadFormPlace(FormName))
        setGeometry(place->x(), place->y(), std::max(place->width(), 400), std::max(place->height(), 400));
}

void TFprint::closeEvent(QCloseEvent *event)
{
    // Not while a chapter's caption is being edited.
    const QWidget *focus = QApplication::focusWidget();
    // The caption editor is a child widget of the tree, so focus on a widget inside the tree means
    // that an edit is open. Focus on the tree itself does not hold the dialog back.
    if (focus && focus != VekorderedTree1 && VekorderedTree1->isAncestorOf(focus)) {
        event->ignore();
        return;
    }
    model_.PreviewOnListClick = CBprev->isChecked();
    model_.PreviewOnNodeSelect = CBante->isChecked();
    model_.Close();
    WriteFormPlace(FormName, geometry());
    QDialog::closeEvent(event);
}

bool TFprint::eventFilter(QObject *watched, QEvent *event)
{
    // Key releases are used because by then the widget has handled the press and moved its current
    // item, so the handlers below see the new row or node.
    if (event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Delete with a modifier does not count as plain, so Shift+Delete in the page list only acts
    // as a click.
    const bool plainDelete = key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier;
    if (watched == PagScelte) {
        // Delete removes the selected pages; any other key acts as a click.
        if (plainDelete)
            BdelPage->click();
        else
            listClicked();
    } else if (watched == VekorderedTree1 && !plainDelete) {
        // Delete is the tree view's own (OnAfterDel follows it).
        treeSelectionChanged();
    }
    // The event is passed on after handling, so the list and the tree still get their own key
    // releases.
    return QDialog::eventFilter(watched, event);
}

// The order matters: the previews need their document before a page number, and the model needs
// its mode before the caption is asked for and its Show before the tree and the check boxes are
// filled.
void TFprint::FormShow()
{
    model_.PrintDialogMode = PrintDialogMode;
    for (TInsiemeCornici *preview : {Preview, PreviewOrd})
        preview->SetLinkedVekset(mainDocument());
    const bool orderTab = model_.OrderTabVisible();
    Tabs->setTabVisible(Tabs->indexOf(TSordine), orderTab);
    model_.Show();
    fillTree();
    if (PrintDialogMode == 0) {
        // The order preview is set only when its tab is there; the reader does without it.
        if (orderTab)
            PreviewOrd->SetMainPageNumber(currentPage());
        Preview->SetMainPageNumber(currentPage());
        Tabs->setCurrentWidget(TSstampa);
        Bokey->hide();
        BOk->show();
    } else {
        // Order mode leaves only the order tab, with its own OK button in place of the printing
        // one.
        Tabs->setTabVisible(Tabs->indexOf(TSstampa), false);
        Tabs->setTabVisible(Tabs->indexOf(TSOpzioni), false);
        BOk->hide();
        Bokey->show();
        PreviewOrd->SetMainPageNumber(currentPage());
        Tabs->setCurrentWidget(TSordine);
    }
    setWindowTitle(qs(model_.Caption()));
    filling_ = true;
    CBprev->setChecked(model_.PreviewOnListClick);
    CBante->setChecked(model_.PreviewOnNodeSelect);
    filling_ = false;
    // Called directly because setChecked sends no signal when the state does not change, and the
    // buttons must match the first node either way.
    treeSelectionChanged();
}

// Rebuilds every row in the order of the model's Items, with the identifier kept in the row for
// the preview. A selected item also becomes the current row, which the move buttons work from.
void TFprint::fillList()
{
    PagScelte->clear();
    for (const TPrintListItem &item : model_.Items) {
        auto *row = new QTreeWidgetItem(PagScelte, {qs(item.Caption)});
        row->setData(0, DataRole, static_cast<qlonglong>(item.Data));
        if (item.Selected) {
            row->setSelected(true);
            PagScelte->setCurrentItem(row);
        }
    }
}

// Rebuilding sends selection signals of its own; they are held back and the final selection is
// handled once at the end.
void TFprint::fillTree()
{
    filling_ = true;
    VekorderedTree1->Rebuild();
    filling_ = false;
    treeSelectionChanged();
}

void TFprint::addChapter(TVekorderedTree::Place place)
{
    // A chapter added last goes through the tree view, which updates itself. One added after the
    // selected node goes to the model alone, so only that case needs fillTree. A null result means
    // that nothing was added and the view stays as it is.
    if (place == TVekorderedTree::Place::Last ? VekorderedTree1->AddChapter("New chapter", false) != nullptr
                                              : model_.Tree.AddChapter("New chapter", place) != nullptr) {
        if (place != TVekorderedTree::Place::Last)
            fillTree();
        treeSelectionChanged();
    }
}

void TFprint::addOrderPage(TVekorderedTree::Place place)
{
    // The page added is the one shown in the order preview, not the one current in the editor.
    model_.Tree.AddObjectNode(PreviewOrd->MainPageNumber(), place);
    fillTree();
}

bool TFprint::nextSlide(TInsiemeCornici *preview)
{
    TVekset *document = preview->LinkedVekset();
    TVekoggetto *page = document ? document->Objects().GetObject(testoHtml, preview->MainPageNumber()) : nullptr;
    // A missing document or page gives -1, the same as a page without a next slide, so the
    // document is used below only when it exists.
    const ObjectId next = page ? vek::Page(*page).NextSlide() : -1;
    TVekoggetto *target = next != -1 ? document->Objects().ObjectById(next) : nullptr;
    // A link to an object that is not a page, or to a freed page, leaves the preview where it is.
    if (!target || target->Kind != testoHtml || target->IsFree())
        return false;
    preview->SetMainPageNumber(static_cast<int>(target->Number));
    return true;
}

// The order of steps counts: the view's current node goes to the model first, because both the
// preview and the button states are then read from the model. Without a current item the model
// keeps its earlier selection.
void TFprint::treeSelectionChanged()
{
    if (QTreeWidgetItem *item = VekorderedTree1->currentItem())
        model_.Tree.Select(TVekorderedTreeView::NodeOf(item));
    if (model_.PreviewOnNodeSelect)
        if (TVekoggetto *page = model_.Tree.SelectedObject())
            PreviewOrd->SetMainPageNumber(page->Number);
    BaddCapitolo->setEnabled(model_.CanAddChapter());
    BaddPagina->setEnabled(model_.CanAddPage());
    BScegli->setEnabled(model_.CanAddPage());
    for (QAction *item : {AddChapterItem, AddChapterAfterItem})
        item->setEnabled(model_.CanAddChapter());
    for (QAction *item : {AddPageItem, AddPageAfterItem})
        item->setEnabled(model_.CanAddPage());
}

void TFprint::listClicked()
{
    QTreeWidgetItem *item = PagScelte->currentItem();
    // The narrowing to int loses nothing, since AddPageToList takes no identifier above
    // 0x7FFFFFFF.
    if (item && CBprev->isChecked())
        Preview->SetMainPageNumber(static_cast<int>(item->data(0, DataRole).toLongLong()));
}

void TFprint::addPageFrom(TInsiemeCornici *preview)
{
    model_.AddPageToList(preview->MainPageNumber());
    fillList();
}

void TFprint::choosePages()
{
    const auto &pick = plat::services().Get<PagePickerService>().Pick;
    if (Identity().reader || !pick)
        return;
    // A cancelled picker returns no value and the tree is not touched; otherwise the pages are
    // added in the order chosen and the view is rebuilt once for all of them.
    if (auto ids = pick(this)) {
        for (ObjectId id : *ids)
            model_.Tree.AddObjectNode(id);
        fillTree();
    }
}

void TFprint::markModified()
{
    // The writer saves the order with the document: the page shown counts as changed.
    if (Identity().reader || !MainForm())
        return;
    if (TVekCustomFrameSet *editor = MainForm()->Editor())
        editor->SetModified();
}

void TFprint::BtutteClick()
{
    // Replaces the list with the tree's pages; pages added by hand before are kept only if the
    // tree has them.
    model_.AddAllInDefaultOrder();
    fillList();
}

void TFprint::BOkClick()
{
    // Disabled for the length of the print, so that a second click cannot start another one; the
    // early return below has to enable it again.
    BOk->setEnabled(false);
    // The options are read from the controls at this moment and stay fixed for the whole print.
    model_.Options = {CBsfondo->isChecked(), CBsfondoTab->isChecked(), Escale->value()};
    TPageSetupDialog *setup = MainForm() ? MainForm()->PageSetupDialog() : nullptr;
    // A printer queue or a PDF file; nothing prints without one.
    const TVekset *document = mainDocument();
    TPrintDestination destination(setup, document ? document->VekFileName() : std::string());
    if (!destination.Ready()) {
        BOk->setEnabled(true);
        return;
    }
    QPrinter *printer = setup->Printer();
    // Pages printed into a file are one document: each page a job of its own would leave only the last one.
    QPainter job;
    // An output file name means printing into a file, where all pages share one painter; on a
    // printer queue each page runs its own job.
    const bool oneJob = !printer->outputFileName().isEmpty();
    bool started = false, failed = false;
    int printed = 0;
    // Captures the variables of this call by reference, so it is set anew before each Print.
    model_.PrintOne = [&](TVekoggetto &page, const TPrintPageOptions &options) {
        if (oneJob) {
            if (failed)
                return;
            // The job begins with the first page that really prints, so a print in which every
            // page is refused never starts one.
            if (!started && !(started = job.begin(printer))) {
                // Said once for the whole print, not once per page.
                failed = true;
                ShowErrorBox("The printer could not start the print job.");
                return;
            }
            // The counter is tested before it grows: the first page sees 0 and starts no new
            // sheet, the second sees 1 and does. This way no blank page comes first or last.
            if (printed++ > 0)
                printer->newPage();
            PrintPageOnPrinter(page, options, setup, &job);
        } else
            PrintPageOnPrinter(page, options, setup);
    };
    ProgressBar1->show();
    // The page in the preview is printed when the list is empty.
    model_.Print(Preview->MainPageNumber());
    // A PDF takes its name once whole; one that printed nothing, or failed, is not left behind.
    if (!started || job.end())
        destination.Finish();
    markModified();
    // An empty list has taken in the preview page during the print, so the rows are rebuilt to
    // match.
    fillList();
    ProgressBar1->hide();
    BOk->setEnabled(true);
    accept();
}

void TFprint::acceptOrder()
{
    // The order is stored in the document first and the page marked as changed afterwards, so that
    // saving the document takes the new order along.
    model_.AcceptOrder();
    markModified();
    accept();
}
