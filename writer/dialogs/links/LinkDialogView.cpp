/*
 * Builds the link dialog's pages and keeps three things in step: the lists, the read-only previews
 * and the model. A selection in a list loads its preview, then UpdateOk copies the widgets' state
 * into the model and asks whether OK is possible. Other hypertexts, templates and HTML files are
 * loaded into private documents, while this document's own page may be previewed from the editor's
 * present text. RunLinkDialog sets the model up, calls Prepare before showing the dialog, and
 * takes the results once it has closed.
 */
#include "writer/dialogs/links/LinkDialogView.h"
#include "document/VekObjects.h"
#include "ui_LinkDialogView.h"
#include "ui_LinkPageEmpty.h"
#include "ui_LinkPageFile.h"
#include "ui_LinkPageHtml.h"
#include "ui_LinkPageInternet.h"
#include "ui_LinkPageOther.h"
#include "ui_LinkPageTemplate.h"
#include "ui_LinkPageThis.h"

#include "convert/uVekexp.h"
#include "document/uVekListView.h"
#include "document/uVekogge.h"
#include "foundation/OxFileViewsView.h"
#include "foundation/uFormPlace.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "platform/CodePages.h"
#include "platform/FormLayouts.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekTransfer.h"
#include "textbox/uVekbox.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/choosers/ChoosersModel.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/parts/DialogControls.h"
#include "writer/dialogs/parts/DialogParts.h"
#include "writer/dialogs/parts/FormSetup.h"
#include "writer/dialogs/parts/ListViewStyle.h"
#include "writer/shared/DialogHelpKey.h"
#include "writer/shared/MainWindowServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <optional>

using collega::Tab;
namespace fs = std::filesystem;

using namespace dlgparts;
using dialogbits::NumberedGroup;
using dialogbits::TabAfter;
using plat::RefreshFormLayouts;

namespace {

// Tab captions carry eight leading blanks where the tab icon goes.
constexpr const char *kTabPad = "        ";
// The embedded-file type filter of "From disk": name, patterns, name, patterns...
constexpr const char *kZipFilter =
    "All files (*.*)|*.*;|Audio files|*.wav;*.mid;*.au;*.mp3;*.wma;|Video files|*.mov;*.avi;"
    "*.dat;*.mpg;*.mpeg;|Compressed files|*.zip;*.arj;*.lzh;*.tgz;*.rar;|Java (*.class)|"
    "*.class;*.js;|Text files|*.txt;*.doc;*.rtf;*.wri;|Flash / Swish files|*.swf;";
// The address prefix of each kind "Add" offers, in the radio group's order.
constexpr const char *kAddressPrefixes[] = {"http://", "mailto:", "ftp://", "prog:", "run:"};

// A preview of a form: read-only, over Document.
void setUpPreview(TInsiemeCornici *p, TVekset *document)
{
    p->SetReadOnly(true);
    p->SetLinkedVekset(document);
}

// Selects the object's item alone, whatever keys are held. The item is found by the id it carries: the list's
// rows need not be in the order of its model's items.
void selectObject(TVekListView *list, ObjectId id)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toLongLong() == id) {
            list->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            list->scrollToItem(item);
            return;
        }
    }
}

std::string selectedFile(const TOxFileListView *list)
{
    return list->GetItemFileName(list->currentItem());
}

// The page the preview shows, as its object; nil when none.
TVekoggetto *shownPage(const TInsiemeCornici *p)
{
    TVekset *document = p->LinkedVekset();
    // A negative page number means that the preview shows nothing. The lookup goes through the
    // preview's own document, so it serves this document and the private ones alike.
    if (!document || p->MainPageNumber() < 0)
        return nullptr;
    return document->Objects().GetObject(testoHtml, p->MainPageNumber());
}

// The whole text of a box in transfer form, its caret and selection kept; empty without a box. Local: for this
// document only.
std::string boxTransferText(TVekboxModel *box, bool local)
{
    if (!box)
        return {};
    // The selection state is saved before SelectAll changes it, and the stream is rewound before
    // it is read back. Without these steps, taking the text would disturb the author's caret,
    // since the box may be the editor's own.
    plat::MemoryStream saved;
    box->SaveSelectionState(saved);
    box->SelectAll();
    plat::MemoryStream out;
    box->TextAttributes().SaveSelection(out, local ? 1 : 0);
    saved.seek(0, plat::SeekOrigin::Begin);
    box->RestoreSelectionState(saved);
    return out.takeData();
}

// The box's background record (its colour, then its picture's snapshot); empty without a box.
std::string backgroundRecord(const TVekboxModel *box)
{
    if (!box)
        return {};
    plat::MemoryStream out;
    box->SaveBackground(out);
    return out.takeData();
}

// The dialog's placement section, where the left-hand panels keep their widths too.
constexpr const char *kFormName = "FCollega";

// The view buttons of a list, made after the form that holds it, follow it in the tab order as they follow it on
// the screen.
TListViewStyle *viewButtons(QTreeWidget *list, QBoxLayout *row)
{
    auto *style = new TListViewStyle(list, row);
    TabAfter(list, {style->Icons, style->BBig, style->BSmall, style->BList});
    return style;
}

// Widens Dialog to the whole row of its tabs, as far as its screen allows and never narrower than it is: a row
// wider than the dialog scrolls, and the tabs at its ends show cut captions.
void widenToTabRow(QWidget &dialog, QTabWidget &tabs)
{
    QTabBar *bar = tabs.tabBar();
    // Captions are not shortened, so the size hint measures them in full. With a frame width of 1
    // and margins of 9 on both sides, around is 2 * 3 + 18 = 24, and a tab row of 700 asks for a
    // dialog 724 wide.
    bar->setElideMode(Qt::ElideNone);
    int around = 2 * (dialog.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2);
    if (const QLayout *layout = dialog.layout())
        around += layout->contentsMargins().left() + layout->contentsMargins().right();
    int wanted = bar->sizeHint().width() + around;
    if (const QScreen *screen = dialog.screen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (wanted > dialog.width())
        dialog.resize(wanted, dialog.height());
}

// A file browser of a form: the list shows Mask, its view buttons go into Row, "Previous directory" goes up.
TListViewStyle *fileBrowser(TOxFileListView *list, QPushButton *up, const char *mask, QBoxLayout *row)
{
    list->SetMask(mask);
    list->setColumnWidth(0, 180);
    QObject::connect(up, &QPushButton::clicked, list, [list] { list->GoUp(); });
    return viewButtons(list, row);
}

} // namespace

// The file list's item named Name (without case), selected; false when there is none.
static bool selectFileNamed(TOxFileListView *list, const std::string &name)
{
    const QString wanted = QString::fromStdString(name);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->text(0).compare(wanted, Qt::CaseInsensitive) == 0) {
            list->setCurrentItem(item);
            list->scrollToItem(item);
            return true;
        }
    }
    return false;
}

// For "/books/b/x.vek" the list moves to "/books/b/" and selects "x.vek"; a bare "x.vek" is looked
// for in the folder already listed. A folder that does not exist leaves the list where it is, and
// just the file name is tried.
bool SearchFileList(TOxFileListView *list, const std::string &typed)
{
    if (typed.empty())
        return false;
    const fs::path path(typed);
    std::error_code ec;
    if (path.has_parent_path() && fs::is_directory(path.parent_path(), ec)) {
        std::string folder = path.parent_path().string();
        // Directory is compared with a trailing slash, the form in which this dialog sets folders
        // too. Without the slash, the same folder would look different and be listed again.
        if (folder.back() != '/')
            folder += '/';
        if (folder != list->Directory())
            list->SetDirectory(folder);
    }
    return selectFileNamed(list, path.filename().string());
}

// The pages must exist before the build methods put their contents into them, and the timers and
// shared signals are connected once the widgets are there. Nothing is selected here: Prepare does
// that for the mode in use.
TFCollega::TFCollega(TVekset &document, QWidget *parent)
    : QDialog(parent), Model(document), ProgramFolder(plat::programFolder("penmoor")), document_(document)
{
    setMinimumSize(630, 390);
    VeksetAI.MaxCacheImg = VeksetMod.MaxCacheImg = 60;
    VeksetAI.SetUndoDeep(10);
    VeksetMod.SetUndoDeep(10);
    VeksetHtml.MaxCacheImg = 20;
    // The generated structure is just a set of pointers to widgets that the dialog owns. It may go
    // out of scope once the members have taken the pointers they need, and the build methods do
    // the same.
    Ui::LinkDialog ui;
    ui.setupUi(this);
    TopBar = ui.TopBar, LabelTab = ui.LabelTab;
    PageControl1 = ui.PageControl1;
    PanelAncor = ui.PanelAncor, EditAncor = ui.EditAncor, CBsfondo = ui.CBsfondo;
    BNoJump = ui.BNoJump, BOk = ui.BOk, BCancel = ui.BCancel;
    // The member is passed by reference so that the new page is stored in it. The page is entered
    // in tabs_ as well, which TabOf and PageOf use to go between widget and tab, and it stays
    // hidden until Prepare adds it to the row.
    const auto page = [this](QWidget *&w, Tab tab) {
        w = new QWidget(this);
        w->hide();
        tabs_[w] = tab;
    };
    page(TSlinkInterno, Tab::LinkInterno);
    page(TSaltroIpertesto, Tab::AltroIpertesto);
    page(TSinternet, Tab::Internet);
    page(TSzip, Tab::Zip);
    page(TSmodelli, Tab::Modelli);
    page(TSlinkInternoC, Tab::LinkInternoC);
    page(TSaltroIpertestoC, Tab::AltroIpertestoC);
    page(TShtml, Tab::Html);
    page(TSvuota, Tab::Vuota);
    // The copy tabs are empty: the panels of the first two move into them.
    new QVBoxLayout(TSlinkInternoC);
    new QVBoxLayout(TSaltroIpertestoC);
    buildInterno();
    buildOther();
    buildInternet();
    buildZip();
    buildTemplates();
    buildHtml();
    Ui::LinkPageEmpty empty;
    empty.setupUi(TSvuota);
    // The bottom bar follows the pages in the tab order.
    TabAfter(PreviewHtml, {PanelAncor, CBsfondo, BNoJump, BOk, BCancel});
    RefreshFormLayouts(this);

    HintTimer = new QTimer(this);
    HintTimer->setSingleShot(true);
    HintTimer->setInterval(900);
    FlashTimer = new QTimer(this);
    FlashTimer->setInterval(200);
    // The timer is single-shot, so starting it again postpones it: the lists are matched to the
    // previews half a second after the last start.
    SelectTimer = new QTimer(this);
    SelectTimer->setSingleShot(true);
    SelectTimer->setInterval(500);

    // Dragging a splitter marks it as moved, and SavePanelWidths writes the widths of marked
    // splitters alone.
    for (QSplitter *splitter : {SplitInterno, SplitAI, SplitInternet})
        connect(splitter, &QSplitter::splitterMoved, this, [this, splitter] { moved_.insert(splitter); });
    PageControl1->tabBar()->setMouseTracking(true);
    PageControl1->tabBar()->installEventFilter(this);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    connect(HintTimer, &QTimer::timeout, this, [this] {
        LabelTab->clear();
        setToolTip({});
    });
    connect(FlashTimer, &QTimer::timeout, this, [this] {
        // Three times the window colour and the button face by turns, then the normal look and cursor.
        setAnchorColour(++flashes_ % 2 == 1);
        // Counts 1, 3 and 5 show the button colour and 2, 4 and 6 the normal one, so at 200 ms a
        // step the flashing ends after 1.2 seconds.
        if (flashes_ >= 6) {
            FlashTimer->stop();
            setAnchorColour(false);
            unsetCursor();
        }
    });
    connect(SelectTimer, &QTimer::timeout, this, [this] {
        // The lists follow what the previews ended up showing (a link followed inside them, the history).
        if (TVekoggetto *p = shownPage(Preview))
            selectObject(VekListView1, p->Id());
        if (TVekoggetto *p = shownPage(PreviewAI))
            selectObject(VekListViewAI, p->Id());
    });
    // The number reaches the model through this signal, whether it was typed or set by
    // AnchorClicked. Prepare sets the box with signals blocked, because the model holds the number
    // already.
    connect(EditAncor, &QSpinBox::valueChanged, this, [this](int value) {
        Model.AnchorNumber = value;
        setAnchorColour(false);
        UpdateOk();
    });
    connect(CBsfondo, &QCheckBox::toggled, this, [this](bool on) { Model.ImportBackground = on; });
    connect(BOk, &QPushButton::clicked, this, [this] { ok(true); });
    connect(BNoJump, &QPushButton::clicked, this, [this] { ok(false); });
    connect(BCancel, &QPushButton::clicked, this, [this] {
        // An address being typed in place is dropped first: the dialog stays until the next press.
        if (ListInternet->CaptionEditor()) {
            ListInternet->FinishEditing(false);
            return;
        }
        // closeDown has to come before reject, which hides the dialog: the placement and the panel
        // widths are saved just while it is visible.
        Model.Cancel();
        closeDown();
        reject();
    });
    for (TInsiemeCornici *p : {Preview, PreviewTmp, PreviewAI, PreviewMod, PreviewHtml})
        p->OnDoLink = [this, p](QObject *, TVekoggetto *object) {
            if (!object)
                return;
            // A click on an anchor picks its number when the anchor panel is shown, which is in
            // modes 1 to 3. It ends here in the other modes too, so it is not handled as a link to
            // a page.
            if (object->Kind == shortObj && vek::Element(*object).Subtype() == vek::ElementType::Anchor) {
                if (PanelAncor->isVisible())
                    AnchorClicked(vek::Element(*object).Subject());
                return;
            }
            // A page link followed inside a preview is carried over to the matching list, whose
            // selection is what OK reads. In mode 3 it is ignored, since the anchor is chosen on
            // the page already shown.
            if (object->Kind == testoHtml && Model.Mode != 3) {
                if (p == Preview || p == PreviewTmp)
                    selectObject(VekListView1, object->Id());
                else if (p == PreviewAI) {
                    selectObject(VekListViewAI, object->Id());
                    otherPageSelected();
                }
                UpdateOk();
            }
        };
}

TFCollega::~TFCollega()
{
    // The previews go before the private documents they show, which are members and die before the children.
    for (TInsiemeCornici *p : {Preview, PreviewTmp, PreviewAI, PreviewMod, PreviewHtml}) {
        // Deleting a preview here also takes it out of its parent's list of children, so Qt does
        // not delete it a second time.
        p->Clear();
        delete p;
    }
}

// Two previews share the right-hand side: Preview shows the page as stored, PreviewTmp a copy of
// the editor's text. PreviewTmp and the "updated" label start hidden, and showScratch switches
// between them later.
void TFCollega::buildInterno()
{
    Ui::LinkPageThis ui;
    ui.setupUi(TSlinkInterno);
    PanelInterno = ui.PanelInterno;
    SplitInterno = ui.SplitInterno;
    LCopyNote = ui.LCopyNote, LCount = ui.LCount;
    VekListView1 = ui.VekListView1;
    VekListView1->SetObjects(testoHtml);
    VekListView1->SetLinkedVekset(&document_);
    PageListStyle = viewButtons(VekListView1, ui.views);
    PageListStyle->SetStyle(TListViewStyle::SmallIcons);
    ui.views->addStretch();
    EditCerca = ui.EditCerca, BCerca = ui.BCerca;
    BIndietro = ui.BIndietro, BCover = ui.BCover, BSummary = ui.BSummary, BCurPage = ui.BCurPage;
    LUpdated = ui.LUpdated;
    LUpdated->hide();
    Preview = ui.Preview, PreviewTmp = ui.PreviewTmp;
    setUpPreview(Preview, &document_);
    setUpPreview(PreviewTmp, &document_);
    PreviewTmp->hide();
    SplitInterno->setStretchFactor(0, 0);
    SplitInterno->setStretchFactor(1, 1);

    PreviewMenu = new QMenu(this);
    NextSlideAction = PreviewMenu->addAction("Next slide...", this, [this] { NextSlide(); });
    for (TInsiemeCornici *p : {Preview, PreviewTmp})
        for (TFramePopup kind : {TFramePopup::Frame, TFramePopup::FrameChild})
            p->Menus.SetPopup(kind, PreviewMenu);

    EditCerca->installEventFilter(this);
    connect(BCerca, &QPushButton::clicked, this, [this] { searchPages(); });
    // The page is shown through the selection signal, so the buttons, the search and followed
    // links just select a list item and leave the rest to previewPage.
    connect(VekListView1, &QTreeWidget::itemSelectionChanged, this,
            [this] { previewPage(VekListView1->SelectedObject()); });
    connect(VekListView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (BOk->isEnabled())
            BOk->click();
    });
    // The navigator answers with a page number while the list is searched by object id, so the
    // number is turned into an id first. A negative number means no page was shown and leaves the
    // selection alone.
    const auto follow = [this](int page) {
        if (page >= 0)
            selectObject(VekListView1, MakeObjectId(testoHtml, static_cast<std::uint32_t>(page)));
    };
    connect(BIndietro, &QPushButton::clicked, this, [this, follow] { follow(Preview->Navigator.ShowPreviousPage()); });
    connect(BCover, &QPushButton::clicked, this, [this, follow] { follow(Preview->Navigator.ShowCoverPage()); });
    connect(BSummary, &QPushButton::clicked, this, [this, follow] { follow(Preview->Navigator.ShowContentsPage()); });
    connect(BCurPage, &QPushButton::clicked, this, [follow] {
        // Without a main window or an editor the page number is -1, which follow ignores.
        TVekCustomFrameSet *editor = MainForm() ? MainForm()->Editor() : nullptr;
        follow(editor ? editor->MainPageNumber() : -1);
    });
}

void TFCollega::buildOther()
{
    Ui::LinkPageOther ui;
    ui.setupUi(TSaltroIpertesto);
    PanelAI = ui.PanelAI;
    SplitAI = ui.SplitAI;
    FileListAI = ui.FileListAI, BUpAI = ui.BUpAI, EditFileAI = ui.EditFileAI;
    OtherFilesStyle = fileBrowser(FileListAI, BUpAI, "*.vek;", ui.filesRow);
    ComboAI = ui.ComboAI;
    ComboAI->SetLinkedFileList(FileListAI);
    BCercaAI = ui.BCercaAI, BTrovaAI = ui.BTrovaAI;
    // The folder box stands above the list but follows the search box in the tab order.
    TabAfter(EditFileAI, {ComboAI});
    VekListViewAI = ui.VekListViewAI;
    VekListViewAI->SetObjects(testoHtml);
    VekListViewAI->SetLinkedVekset(&VeksetAI);
    ElinkAI = ui.ElinkAI;
    BIndietroAI = ui.BIndietroAI, BCoverAI = ui.BCoverAI, BSummaryAI = ui.BSummaryAI;
    PreviewAI = ui.PreviewAI;
    setUpPreview(PreviewAI, &VeksetAI);
    for (int i = 0; i < 3; ++i)
        SplitAI->setStretchFactor(i, i == 2 ? 1 : 0);

    // The model calls this when a file passes its tests. Choosing the loaded file again returns at
    // once and so keeps the page being viewed.
    Model.LoadOther = [this](const std::string &path) {
        if (path == loadedAI_)
            return true;
        // The preview is emptied before the document whose page it shows. loadedAI_ is cleared
        // before loading and set after success, so a file that fails to load is not taken for a
        // loaded one the next time it is chosen.
        PreviewAI->Clear();
        VeksetAI.Clear();
        loadedAI_.clear();
        if (!VeksetAI.LoadFromFile(path))
            return false;
        loadedAI_ = path;
        VekListViewAI->Reload();
        const int cover = PreviewAI->Navigator.ShowCoverPage();
        if (cover >= 0)
            selectObject(VekListViewAI, MakeObjectId(testoHtml, static_cast<std::uint32_t>(cover)));
        // The delayed check then selects the page that the preview ended up showing, if that is
        // not the cover.
        SelectTimer->start();
        return true;
    };
    EditFileAI->installEventFilter(this);
    connect(FileListAI, &QTreeWidget::itemSelectionChanged, this, [this] { otherFileSelected(); });
    connect(BCercaAI, &QPushButton::clicked, this, [this] {
        SearchFileList(FileListAI, EditFileAI->text().toStdString());
        otherFileSelected();
    });
    connect(BTrovaAI, &QPushButton::clicked, this, [this] {
        TFTrovaFile search(0, this);
        // A found file goes through the search box and its button, so it is selected and loaded in
        // the same way as a typed path.
        if (search.exec() == QDialog::Accepted && !search.Model.FoundFile.empty()) {
            EditFileAI->setText(QString::fromStdString(search.Model.FoundFile));
            BCercaAI->click();
        }
    });
    connect(VekListViewAI, &QTreeWidget::itemSelectionChanged, this, [this] { otherPageSelected(); });
    connect(VekListViewAI, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (BOk->isEnabled())
            BOk->click();
    });
    // The link shows the file's name as it is; it is stored the way a link keeps a name the code page lacks.
    connect(ElinkAI, &QLineEdit::textEdited, this, [this](const QString &text) {
        Model.EditLinkText(plat::addressToCp1252(text.toStdString()));
        UpdateOk();
    });
    const auto follow = [this](int page) {
        if (page >= 0)
            selectObject(VekListViewAI, MakeObjectId(testoHtml, static_cast<std::uint32_t>(page)));
    };
    connect(BIndietroAI, &QPushButton::clicked, this,
            [this, follow] { follow(PreviewAI->Navigator.ShowPreviousPage()); });
    connect(BCoverAI, &QPushButton::clicked, this, [this, follow] { follow(PreviewAI->Navigator.ShowCoverPage()); });
    connect(BSummaryAI, &QPushButton::clicked, this,
            [this, follow] { follow(PreviewAI->Navigator.ShowContentsPage()); });
}

void TFCollega::buildInternet()
{
    Ui::LinkPageInternet ui;
    ui.setupUi(TSinternet);
    SplitInternet = ui.SplitInternet;
    ListInternet = ui.ListInternet;
    ListInternet->SetObjects(internetLink);
    ListInternet->SetLinkedVekset(&document_);
    // A link's name is its address: kept in the address form the list reads it in.
    ListInternet->RenameObject = [](TVekset &document, TVekoggetto &link, const QString &typed) {
        RenameListedObject(document, link, plat::addressToCp1252(typed.toStdString()));
    };
    SplitInternet->setStretchFactor(0, 0);
    SplitInternet->setStretchFactor(1, 1);
    // The button numbers index kAddressPrefixes, so the two orders have to agree: button 1 adds
    // "mailto:", for example.
    RGkind = NumberedGroup(TSinternet, {ui.RBkind0, ui.RBkind1, ui.RBkind2, ui.RBkind3, ui.RBkind4});
    BAdd = ui.BAdd, BDelInternet = ui.BDelInternet;

    connect(BAdd, &QPushButton::clicked, this, [this] { internetAdd(RGkind->checkedId()); });
    connect(BDelInternet, &QPushButton::clicked, this, [this] { deleteListed(ListInternet); });
    ListInternet->OnDel = [this](ObjectId) {
        deleteListed(ListInternet);
        return false; // the list is reloaded already
    };
    connect(ListInternet, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    connect(ListInternet, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (BOk->isEnabled())
            BOk->click();
    });
}

void TFCollega::buildZip()
{
    Ui::LinkPageFile ui;
    ui.setupUi(TSzip);
    ZipTabs = ui.ZipTabs;
    FileListZip = ui.FileListZip, BUpZip = ui.BUpZip;
    QLineEdit *diskSearch = ui.EditDisk;
    DiskStyle = fileBrowser(FileListZip, BUpZip, "*.*;", ui.diskRow);
    CBfilter = ui.CBfilter;
    const std::string filter = kZipFilter;
    std::vector<std::string> parts;
    // The filter is cut at its bars: "All files (*.*)|*.*;|Audio files|..." gives "All files
    // (*.*)", "*.*;", "Audio files" and so on. At the last part bar becomes the length, so start
    // ends up one past it and the loop stops.
    for (std::size_t start = 0, bar; start <= filter.size(); start = bar + 1) {
        bar = filter.find('|', start);
        if (bar == std::string::npos)
            bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
    }
    // Parts are taken in pairs, the name as the visible text and the patterns as the item's data.
    // The limit i + 1 keeps a name without patterns from being read past the end.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        CBfilter->addItem(qs(parts[i]), qs(parts[i + 1]));
    BRefreshZip = ui.BRefreshZip;
    // The filter and Refresh stand above the list but follow the search box in the tab order.
    TabAfter(diskSearch, {CBfilter, BRefreshZip});

    ListArchive = ui.ListArchive;
    ListArchive->SetObjects(genLink);
    ListArchive->SetLinkedVekset(&document_);
    ArchiveStyle = viewButtons(ListArchive, ui.archiveViews);
    ui.archiveViews->addStretch();
    EditArchive = ui.EditArchive, BDelArchive = ui.BDelArchive;

    connect(CBfilter, &QComboBox::currentIndexChanged, this, [this] {
        // The mask comes from the item's data, where buildZip put the patterns, and the list has
        // to be read again for it to show.
        FileListZip->SetMask(ss(CBfilter->currentData().toString()));
        FileListZip->Reload();
    });
    connect(BRefreshZip, &QPushButton::clicked, this, [this] { FileListZip->Reload(); });
    connect(diskSearch, &QLineEdit::returnPressed, this,
            [this, diskSearch] { SearchFileList(FileListZip, diskSearch->text().toStdString()); });
    connect(EditArchive, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The search begins at the top after each change to the text, so a longer text can still
        // match the item already selected. With no match the selection stays.
        const int found = ListArchive->Model().Search(ss(text), -1);
        if (found >= 0)
            selectObject(ListArchive, ListArchive->Model().Items[static_cast<std::size_t>(found)].Id);
    });
    connect(BDelArchive, &QPushButton::clicked, this, [this] { deleteListed(ListArchive); });
    connect(ZipTabs, &QTabWidget::currentChanged, this, [this] { UpdateOk(); });
    connect(FileListZip, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    connect(ListArchive, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    for (QTreeWidget *list : {static_cast<QTreeWidget *>(FileListZip), static_cast<QTreeWidget *>(ListArchive)})
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] {
            if (BOk->isEnabled())
                BOk->click();
        });
}

void TFCollega::buildTemplates()
{
    Ui::LinkPageTemplate ui;
    ui.setupUi(TSmodelli);
    FileListMod = ui.FileListMod;
    FileListMod->SetMask("*.vek;");
    FileListMod->SetOptions(flSeeFiles | flSeeReadOnly);
    EditMod = ui.EditMod, BRefreshMod = ui.BRefreshMod;
    PreviewMod = ui.PreviewMod;
    setUpPreview(PreviewMod, &VeksetMod);

    EditMod->installEventFilter(this);
    connect(FileListMod, &QTreeWidget::itemSelectionChanged, this, [this] { templateSelected(); });
    connect(BRefreshMod, &QPushButton::clicked, this, [this] { FileListMod->Reload(); });
}

void TFCollega::buildHtml()
{
    Ui::LinkPageHtml ui;
    ui.setupUi(TShtml);
    FileListHtml = ui.FileListHtml, BUpHtml = ui.BUpHtml, EditHtml = ui.EditHtml;
    HtmlStyle = fileBrowser(FileListHtml, BUpHtml, "*.htm;*.html;", ui.filesRow);
    BTrovaHtml = ui.BTrovaHtml;
    CBpreview = ui.CBpreview, CBfast = ui.CBfast;
    LHtmlSource = ui.LHtmlSource;
    BFromHyp = ui.BFromHyp;
    PreviewHtml = ui.PreviewHtml;
    setUpPreview(PreviewHtml, &VeksetHtml);

    EditHtml->installEventFilter(this);
    connect(FileListHtml, &QTreeWidget::itemSelectionChanged, this, [this] { htmlSelected(); });
    connect(CBpreview, &QCheckBox::toggled, this, [this] {
        // Forgetting the loaded file makes htmlSelected import it when the preview is switched on;
        // otherwise an unchanged path would be taken as already done.
        loadedHtml_.clear();
        htmlSelected();
    });
    connect(BTrovaHtml, &QPushButton::clicked, this, [this] {
        TFTrovaFile search(3, this);
        // htmlSelected is called directly because a file that is current already may send no
        // selection signal.
        if (search.exec() == QDialog::Accepted && !search.Model.FoundFile.empty()) {
            SearchFileList(FileListHtml, search.Model.FoundFile);
            htmlSelected();
        }
    });
    connect(BFromHyp, &QPushButton::clicked, this, [this] { fromHypertext(); });
}

Tab TFCollega::TabOf(QWidget *page) const
{
    // An unknown or null page counts as LinkInterno, so the callers need no test while the tab row
    // is empty.
    const auto found = tabs_.find(page);
    return found == tabs_.end() ? Tab::LinkInterno : found->second;
}

QWidget *TFCollega::PageOf(Tab tab) const
{
    for (const auto &[page, t] : tabs_)
        if (t == tab)
            return page;
    return nullptr;
}

// A tab that the mode does not offer is passed over silently, which lets preselect ask for the tab
// of its start object without checking the mode first.
void TFCollega::ActivateTab(Tab tab)
{
    if (QWidget *page = PageOf(tab); page && PageControl1->indexOf(page) >= 0)
        PageControl1->setCurrentWidget(page);
}

void TFCollega::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The stored position is restored but not the size, which stays as Prepare widened it for the
    // tabs of this mode.
    if (const std::optional<QRect> place = ReadFormPlace(kFormName))
        move(place->topLeft());
    RestorePanelWidths();
}

namespace {

// The left-hand panels that keep their widths: the splitter, the panel's place in it and the value's name.
struct KeptPanel {
    QSplitter *splitter;
    int index;
    const char *name;
};

// The index is the panel's place in its splitter, used for reading the sizes as well as for
// writing them. The splitter of the other-hypertext tab has two such panels, so its list of pages
// is kept as well as its list of files.
std::vector<KeptPanel> keptPanels(QSplitter *interno, QSplitter *other, QSplitter *internet)
{
    return {{interno, 0, "PanelInterno.Width"},
            {other, 0, "PanelAI.Width"},
            {other, 1, "PanelAIPages.Width"},
            {internet, 0, "PanelInternet.Width"}};
}

} // namespace

void TFCollega::RestorePanelWidths()
{
    for (QSplitter *splitter : {SplitInterno, SplitAI, SplitInternet}) {
        QList<int> sizes = splitter->sizes();
        // The splitter of a tab not yet shown may have no useful width, so at least 600 is
        // assumed.
        const int total = std::max(splitter->width(), 600);
        bool kept = false;
        for (const KeptPanel &panel : keptPanels(SplitInterno, SplitAI, SplitInternet))
            if (panel.splitter == splitter)
                if (const std::optional<int> width = ReadFormValue(kFormName, panel.name); width && *width > 0) {
                    sizes[panel.index] = *width;
                    kept = true;
                }
        if (!kept)
            continue;
        // The last panel (the preview, or the Internet tab's side) takes what is left.
        int used = 0;
        for (int i = 0; i + 1 < sizes.size(); ++i)
            used += sizes[i];
        // In a splitter 800 wide with stored widths of 200 and 150, the preview gets 450. The
        // lower limit of 1 keeps it from a zero or negative size when the stored panels need more
        // than there is.
        sizes.back() = std::max(1, total - used);
        splitter->setSizes(sizes);
    }
}

void TFCollega::SavePanelWidths()
{
    // A splitter on a tab never shown has not been laid out: its sizes say nothing.
    for (const KeptPanel &panel : keptPanels(SplitInterno, SplitAI, SplitInternet))
        if (moved_.count(panel.splitter) != 0)
            WriteFormValue(kFormName, panel.name, panel.splitter->sizes().value(panel.index));
    moved_.clear();
}

// Readies the dialog for one showing and must run after the mode, the anchor, the start object and
// the hooks are set. Captions, tabs and visible controls follow the mode, then the starting page
// is chosen.
void TFCollega::Prepare()
{
    Model.Show();
    moved_.clear();
    copiedFrom_ = nullptr;
    copiedPage_ = -1;
    const collega::ModeLayout &layout = collega::LayoutOf(Model.Mode);
    setWindowTitle(QString::fromLatin1(layout.caption));
    // This block lasts to the end of the method, so rebuilding the row and choosing a tab in
    // preselect do not call tabChanged. It is called once by hand when both are done.
    const QSignalBlocker block(PageControl1);
    // Clearing a tab widget removes its pages without deleting them, so the same page widgets can
    // be added again for another mode.
    PageControl1->clear();
    for (Tab tab : layout.tabs)
        PageControl1->addTab(PageOf(tab), qs(kTabPad + collega::TabCaption(tab, Model.Mode)));
    // The shared panels go back to their own tabs.
    TSlinkInterno->layout()->addWidget(PanelInterno);
    TSaltroIpertesto->layout()->addWidget(PanelAI);
    widenToTabRow(*this, *PageControl1);

    const bool anchorMode = Model.Mode == 3;
    PanelAncor->setVisible(Model.AnchorPanelVisible());
    TopBar->setVisible(Model.Mode != 3 && Model.Mode != 5 && Model.Mode != 6);
    CBsfondo->setVisible(Model.ImportBackgroundVisible());
    CBsfondo->setChecked(false);
    {
        // Signals are held back here because valueChanged would run UpdateOk while the dialog is
        // still being set up.
        const QSignalBlocker quiet(EditAncor);
        EditAncor->setValue(Model.AnchorNumber);
    }
    setAnchorColour(false);
    PageListStyle->SetShown(!anchorMode);
    EditCerca->setVisible(!anchorMode);
    BCerca->setVisible(!anchorMode);
    for (QPushButton *b : {BIndietro, BCover, BSummary, BCurPage})
        b->setVisible(!anchorMode);
    LCount->setText(anchorMode ? "Choose the destination anchor:" : QString());
    for (TInsiemeCornici *p : {Preview, PreviewTmp, PreviewAI, PreviewMod, PreviewHtml})
        p->AutoJump = !anchorMode;
    NextSlideAction->setEnabled(!anchorMode);
    // A copy of the editor's text from an earlier showing is dropped; preselect makes a new one if
    // it is needed.
    showScratch(false);
    BNoJump->setVisible(Model.Mode <= 1);
    // Deleting listed objects is the main window's dialog: without it there is nothing to delete with.
    BDelInternet->setVisible(static_cast<bool>(DeleteObjects));
    BDelArchive->setVisible(static_cast<bool>(DeleteObjects));

    VekListView1->Reload();
    if (!anchorMode)
        LCount->setText("(" + QString::number(VekListView1->topLevelItemCount()) + ")");
    // The page and tab are chosen before tabChanged, which prepares the tab it finds active and
    // ends with the OK button's state. The timer then corrects the lists if a preview settles on
    // another page.
    preselect();
    tabChanged();
    SelectTimer->start();
}

// The start is chosen in order: the editor's page for an anchor, the source of a paste, then the
// tab that suits StartObject. With none of these, the tab picked by Model.Show stays.
void TFCollega::preselect()
{
    if (Model.Mode == 3) {
        TVekCustomFrameSet *editor = MainForm() ? MainForm()->Editor() : nullptr;
        // Without an editor the anchor is chosen on the cover page.
        const int page = editor ? editor->MainPageNumber() : document_.CoverPage();
        Preview->SetMainPageNumber(page);
        showScratch(followEditor(page >= 0 ? document_.Objects().GetObject(testoHtml, page) : nullptr));
        ActivateTab(Tab::LinkInterno);
        return;
    }
    if (Model.Mode == 10 && !PasteSourceFile.empty()) {
        // The source page of a paste: in this document on the first copy tab, else on the other one.
        if (PasteSourceFile == document_.VekFileName()) {
            ActivateTab(Tab::LinkInternoC);
            selectObject(VekListView1, PasteSourcePage);
        } else {
            ActivateTab(Tab::AltroIpertestoC);
            // The file has to be loaded before its page can be selected, since the list is empty
            // until then. otherFileSelected is called directly as well because no signal comes
            // when the file was current already.
            SearchFileList(FileListAI, PasteSourceFile);
            otherFileSelected();
            selectObject(VekListViewAI, PasteSourcePage);
        }
        return;
    }
    ActivateTab(Model.Active());
    TVekoggetto *start = StartObject;
    if (!start)
        return;
    if (start->Kind == testoHtml) {
        ActivateTab(Tab::LinkInterno);
        selectObject(VekListView1, start->Id());
    } else if (start->Kind == internetLink) {
        const std::string address = vek::Link(*start).Address();
        std::string file;
        bool isThis = false;
        int pageNumber = 0;
        // A "pellio:" address is a link to a hypertext page and is split into file and page
        // number. One that cannot be parsed leaves the starting tab as it is, as it belongs on
        // neither the page tabs nor the Internet tab.
        if (address.rfind("pellio:", 0) == 0 && document_.ParseDocumentLink(address, file, isThis, pageNumber)) {
            // A negative page number is raised to 0 before the id is made, because the conversion
            // to unsigned would turn -1 into a huge number.
            const ObjectId page = MakeObjectId(testoHtml, static_cast<std::uint32_t>(std::max(pageNumber, 0)));
            if (isThis) {
                ActivateTab(Tab::LinkInterno);
                selectObject(VekListView1, page);
            } else {
                ActivateTab(Tab::AltroIpertesto);
                SearchFileList(FileListAI, file);
                otherFileSelected();
                selectObject(VekListViewAI, page);
            }
        } else if (address.rfind("pellio:", 0) != 0) {
            ActivateTab(Tab::Internet);
            // The list is read again first, so that the start object has an item to select.
            ListInternet->Reload();
            selectObject(ListInternet, start->Id());
        }
    } else if (start->Kind == genLink) {
        ActivateTab(Tab::Zip);
        ListArchive->Reload();
        ZipTabs->setCurrentIndex(ListArchive->topLevelItemCount() == 0 ? 0 : 1);
        selectObject(ListArchive, start->Id());
    }
}

// Brings the tab that is now in front into use: the model is told, shared panels are moved, and
// the lists and folders it needs are filled. It runs on a change of tab and once from Prepare,
// before the dialog is visible.
void TFCollega::tabChanged()
{
    const Tab tab = TabOf(PageControl1->currentWidget());
    Model.SetActive(tab);
    // The shared panels move to the copy tab that shows them.
    if (tab == Tab::LinkInternoC)
        TSlinkInternoC->layout()->addWidget(PanelInterno);
    else if (tab == Tab::LinkInterno)
        TSlinkInterno->layout()->addWidget(PanelInterno);
    if (tab == Tab::AltroIpertestoC)
        TSaltroIpertestoC->layout()->addWidget(PanelAI);
    else if (tab == Tab::AltroIpertesto)
        TSaltroIpertesto->layout()->addWidget(PanelAI);
    LCopyNote->setVisible(tab == Tab::LinkInternoC);
    // A row with the hypertext page as its single tab keeps the setting made in Prepare. In other
    // rows the don't-jump button belongs to that tab in modes 0 and 1.
    if (PageControl1->count() > 1 || tab != Tab::LinkInterno)
        BNoJump->setVisible((Model.Mode <= 1) && tab == Tab::LinkInterno);

    switch (tab) {
    case Tab::LinkInterno:
    case Tab::LinkInternoC:
        if (VekListView1->topLevelItemCount() == 0)
            VekListView1->Reload();
        EditCerca->setFocus();
        break;
    case Tab::AltroIpertesto:
    case Tab::AltroIpertestoC:
        // An untitled hypertext has no folder from which a relative link could start. The question
        // waits until the dialog is visible, so Prepare cannot raise it.
        if (document_.VekFileName().empty() && SaveAs && isVisible()) {
            if (plat::prompter().message({"", "To estabilish correct references you should save the hypertext.",
                                          plat::MsgIcon::Question, plat::MsgButtons::YesNo}) == plat::IdYes) {
                // The dialog is closed down before SaveAs runs. The method returns without
                // UpdateOk because the documents behind the tabs have been emptied.
                Model.Cancel();
                closeDown();
                reject();
                SaveAs();
                return;
            }
        }
        // The document's folder is just a starting point: a folder the author has browsed to is
        // kept when the tab is entered again.
        if (FileListAI->Directory().empty() && !document_.VekFileName().empty())
            FileListAI->SetDirectory(fs::path(document_.VekFileName()).parent_path().string() + "/");
        EditFileAI->setFocus();
        break;
    case Tab::Internet:
        ListInternet->Reload();
        if (ListInternet->topLevelItemCount() == 0)
            internetAdd(RGkind->checkedId());
        break;
    case Tab::Zip:
        ListArchive->Reload();
        ZipTabs->setCurrentIndex(ListArchive->topLevelItemCount() > 0 ? 1 : 0);
        if (FileListZip->Directory().empty())
            FileListZip->SetDirectory(fs::path(document_.VekFileName()).parent_path().string() + "/");
        break;
    case Tab::Modelli: {
        const std::string folder = FolderBesideProgram(ProgramFolder, "Templates");
        if (FileListMod->Directory() != folder + "/")
            FileListMod->SetDirectory(folder + "/");
        // The first template is chosen when none is current, so the tab opens with a preview where
        // the folder has templates.
        if (!FileListMod->currentItem() && FileListMod->topLevelItemCount() > 0)
            FileListMod->setCurrentItem(FileListMod->topLevelItem(0));
        templateSelected();
        EditMod->setFocus();
        break;
    }
    case Tab::Html:
        if (FileListHtml->Directory().empty() && !document_.VekFileName().empty())
            FileListHtml->SetDirectory(fs::path(document_.VekFileName()).parent_path().string() + "/");
        EditHtml->setFocus();
        break;
    case Tab::Vuota: break;
    }
    UpdateOk();
}

// A null page clears the model's choice and disables OK, but the preview keeps showing the last
// page.
void TFCollega::previewPage(TVekoggetto *page)
{
    Model.SelectedPage = page;
    if (page) {
        // The stored page is set in Preview even when the editor's copy will cover it, because
        // shownPage and syncModel read the page number from Preview.
        Preview->SetMainPageNumber(static_cast<int>(NumberOfId(page->Id())));
        showScratch(followEditor(page));
    }
    UpdateOk();
}

// Returns true when PreviewTmp holds the page as the editor has it now. The answer goes straight
// to showScratch, so false brings back the stored page and drops what is left of the copy.
bool TFCollega::followEditor(TVekoggetto *page)
{
    TVekCustomFrameSet *editor = MainForm() ? MainForm()->Editor() : nullptr;
    // The editor must be showing this very page of this very document; a page with the same number
    // in another hypertext does not count.
    if (!page || !editor || editor->LinkedVekset() != &document_ || page->Kind != testoHtml ||
        editor->MainPageNumber() != static_cast<int>(NumberOfId(page->Id())))
        return false;
    TVekboxModel *source = BoxModelOf(editor->MainPageBox());
    if (!source)
        return false;
    try {
        std::string text = boxTransferText(source, true);
        // With no text to copy, the stored page is shown instead.
        if (text.empty())
            return false;
        // Back from elsewhere with the editor's text unchanged: the copy shown stays, with its selection.
        if (text == scratchText_ && PreviewFollowsEditor())
            return true;
        PreviewTmp->Clear();
        PreviewTmp->BuildSingleFrame(nullptr);
        TVekpage *view = PreviewTmp->TopFrame ? PreviewTmp->TopFrame->PageView() : nullptr;
        TVekboxModel *scratch = view ? BoxModelOf(view->Box()) : nullptr;
        // The copy records no undo step: the document's undo list is the author's.
        if (!scratch || !scratch->TextAttributes().InsertFromStream(text, nullptr, false)) {
            PreviewTmp->Clear();
            return false;
        }
        // The colour and the picture are taken from the editor's box separately, after the text is
        // in.
        scratch->BackColor = source->BackColor;
        scratch->BackPicture = source->BackPicture;
        view->Box()->CaretToStartNoFocus();
        // The text is remembered after the copy has succeeded, so that the comparison above refers
        // to what the preview really shows.
        scratchText_ = std::move(text);
        PreviewTmp->update();
        return true;
    } catch (const std::exception &) {
        // The preview shows the page as stored instead.
        PreviewTmp->Clear();
        return false;
    }
}

// One of the two previews is hidden whenever the other is shown, and the label marks the editor's
// copy. Switching it off also forgets the copied text, so the next call of followEditor builds it
// afresh.
void TFCollega::showScratch(bool on)
{
    if (!on) {
        PreviewTmp->Clear();
        scratchText_.clear();
    }
    PreviewTmp->setVisible(on);
    Preview->setVisible(!on);
    LUpdated->setVisible(on);
}

bool TFCollega::PreviewFollowsEditor() const
{
    // isHidden tells whether the preview was itself switched off. isVisible would also be false
    // while another tab is in front or the dialog is not yet shown, and the answer must not depend
    // on that.
    return !PreviewTmp->isHidden();
}

TInsiemeCornici *TFCollega::mainPreview() const
{
    return PreviewFollowsEditor() ? PreviewTmp : Preview;
}

bool TFCollega::NextSlide()
{
    if (Model.Mode == 3)
        return false;
    TVekoggetto *page = shownPage(Preview);
    const ObjectId next = page ? vek::Page(*page).NextSlide() : -1;
    TVekoggetto *target = next != -1 ? document_.Objects().ObjectById(next) : nullptr;
    // The stored id may name an object that is gone, is free or is not a page, and in those cases
    // there is no slide to go to.
    if (!target || target->Kind != testoHtml || target->IsFree())
        return false;
    selectObject(VekListView1, target->Id());
    // Selecting the item normally calls previewPage through the signal. A target that the list
    // does not hold sends none, so it is shown directly.
    if (Model.SelectedPage != target)
        previewPage(target);
    return true;
}

void TFCollega::searchPages()
{
    TVekListViewModel &list = VekListView1->Model();
    const int from = list.IndexOfId(VekListView1->SelectedId());
    // From the selected page on, then from the top.
    int found = list.Search(ss(EditCerca->text()), from);
    // The second search covers the part above the selected page. With nothing selected the first
    // search began at the top already, so it is not repeated.
    if (found < 0 && from >= 0)
        found = list.Search(ss(EditCerca->text()), -1);
    if (found >= 0)
        selectObject(VekListView1, list.Items[static_cast<std::size_t>(found)].Id);
}

// Offers the selected file to the model, which loads it through LoadOther. If it is refused, the
// earlier hypertext is emptied and its page list hidden, so no page of a file that is no longer
// chosen can be picked.
void TFCollega::otherFileSelected()
{
    const std::string path = selectedFile(FileListAI);
    Model.ChooseOtherFile(path);
    if (!Model.OtherLoaded()) {
        PreviewAI->Clear();
        VeksetAI.Clear();
        loadedAI_.clear();
        VekListViewAI->Reload();
    }
    VekListViewAI->setVisible(Model.OtherLoaded());
    otherPageSelected();
}

// Runs after a change of file or page and from links followed in the preview. With no page
// selected the link is built with page id 0.
void TFCollega::otherPageSelected()
{
    if (!Model.OtherLoaded()) {
        UpdateOk();
        return;
    }
    TVekoggetto *page = VekListViewAI->SelectedObject();
    Model.ChooseOtherPage(page ? page->Id() : 0);
    // The page is not set again when the preview shows it already, as after following a link
    // there.
    if (page && shownPage(PreviewAI) != page)
        PreviewAI->SetMainPageNumber(static_cast<int>(NumberOfId(page->Id())));
    // The field is filled from the model's link, so text typed by hand is replaced by a new choice
    // of file or page. The stored form is turned back into readable letters for display.
    ElinkAI->setText(QString::fromStdString(plat::addressFromCp1252(Model.LinkText())));
    UpdateOk();
}

void TFCollega::internetAdd(int kind)
{
    const char *prefix = kAddressPrefixes[kind >= 0 && kind < 5 ? kind : 0];
    // The document owns the link from here on, so it remains listed whether or not the dialog is
    // accepted.
    TVekoggetto *link = document_.Objects().Register(TVeksetEditor(document_).NewLinkObject(prefix));
    ListInternet->Reload();
    selectObject(ListInternet, link->Id());
    // The author types the rest of the address in place.
    if (QTreeWidgetItem *item = ListInternet->currentItem(); item && isVisible())
        ListInternet->editItem(item, 0);
    UpdateOk();
}

void TFCollega::deleteListed(TVekListView *list)
{
    if (!DeleteObjects)
        return;
    // The list is read again straight after the deletion, and UpdateOk fetches the selected
    // objects anew, so the model is not left with a pointer to a deleted one.
    DeleteObjects(list->GetSelectedObjects());
    list->Reload();
    UpdateOk();
}

void TFCollega::templateSelected()
{
    const std::string path = selectedFile(FileListMod);
    if (!path.empty())
        EditMod->setText(QString::fromStdString(fs::path(path).filename().string()));
    std::error_code ec;
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool valid = !path.empty() && fs::is_regular_file(path, ec) && extension == ".vek";
    // A template already in the preview is kept, so coming back to the tab does not load it again
    // or lose the page being viewed.
    if (valid && path == loadedMod_) {
        UpdateOk();
        return;
    }
    // The preview is emptied before its document, and loadedMod_ stays empty unless the load
    // succeeds, so a failed template is tried again next time.
    PreviewMod->Clear();
    VeksetMod.Clear();
    loadedMod_.clear();
    if (valid && VeksetMod.LoadFromFile(path)) {
        loadedMod_ = path;
        PreviewMod->Navigator.ShowCoverPage();
    }
    UpdateOk();
}

// Replaces the HTML preview with the selected file. What was there goes first, so when no file is
// chosen or the import fails, the preview and the list of lacking letters are empty.
bool TFCollega::importHtml(bool fast)
{
    const std::string path = selectedFile(FileListHtml);
    PreviewHtml->Clear();
    VeksetHtml.Clear();
    loadedHtml_.clear();
    htmlLacking_.clear();
    if (path.empty())
        return false;
    // The page's text is copied into this hypertext as it stands: it is written in this hypertext's code page from
    // the start, never in one the import would choose for a book of its own.
    VeksetHtml.SetCharSet(plat::codePageCharsetName(CodePageOf(&document_)));
    TVektoHtml importer;
    importer.LinkedVekset = &VeksetHtml;
    importer.ImpPreview = fast;
    // A negative number means that no page came out of the import; loadedHtml_ then stays empty,
    // and the next selection tries the file again.
    const int page = importer.ImportFiles({path}, 0);
    if (page < 0)
        return false;
    loadedHtml_ = path;
    htmlLacking_ = importer.LackingReport();
    PreviewHtml->SetMainPageNumber(page);
    return true;
}

// The page's own marker is read first, because a page that came from a hypertext is better copied
// from there and the button for that is then offered. The preview follows if it is switched on.
void TFCollega::htmlSelected()
{
    const std::string path = selectedFile(FileListHtml);
    if (!path.empty())
        EditHtml->setText(QString::fromStdString(fs::path(path).filename().string()));
    htmlSource_.clear();
    htmlSourcePage_ = 0;
    if (!path.empty()) {
        TVektoHtml reader;
        reader.ReadPageMarker(path, htmlSourcePage_, htmlSource_);
    }
    BFromHyp->setVisible(!htmlSource_.empty());
    LHtmlSource->setText(
        htmlSource_.empty()
            ? QString()
            : qs("This Html page comes from the hypertext  \"" + fs::path(htmlSource_).filename().string() +
                 "\" It is better to copy the page directly from the hypertext, with all its Quillmere features, "
                 "by pressing \"From hypertext\"."));
    // The file is imported when it differs from the one in the preview. With no file selected,
    // importHtml just empties the earlier preview; with the preview off, nothing is kept loaded
    // and ok does the import.
    if (CBpreview->isChecked() && path != loadedHtml_)
        importHtml(CBfast->isChecked());
    else if (!CBpreview->isChecked()) {
        PreviewHtml->Clear();
        VeksetHtml.Clear();
        loadedHtml_.clear();
        htmlLacking_.clear();
    }
    UpdateOk();
}

void TFCollega::fromHypertext()
{
    std::string source = htmlSource_;
    std::error_code ec;
    // A relative source is taken from the HTML file's folder: "book.vek" named in "/site/p.htm"
    // becomes "/site/book.vek".
    if (fs::path(source).is_relative())
        source = (fs::path(selectedFile(FileListHtml)).parent_path() / source).string();
    // When the hypertext is not there, the author can look for it by name; closing that search
    // without a file leaves the dialog as it was.
    if (!fs::is_regular_file(source, ec)) {
        TFTrovaFile search(0, this);
        search.setWindowTitle("File not found. Search for file:");
        search.Model.ByType = false;
        search.Model.Name = fs::path(htmlSource_).filename().string();
        search.Model.Recursive = false;
        if (search.exec() != QDialog::Accepted || search.Model.FoundFile.empty())
            return;
        source = search.Model.FoundFile;
    }
    const ObjectId page = MakeObjectId(testoHtml, static_cast<std::uint32_t>(std::max(htmlSourcePage_, 0)));
    // Modes 9 and 10 offer only the copy tabs, so the page is shown there; the others show the link tabs.
    const bool copying = Model.Mode == 9 || Model.Mode == 10;
    // Both paths are made absolute and normal before comparing, so "/a/./b.vek" and "/a/b.vek"
    // count as the same document. A match selects the page in this document's own list, the rest
    // goes through the file browser.
    if (fs::absolute(source, ec).lexically_normal() == fs::absolute(document_.VekFileName(), ec).lexically_normal()) {
        ActivateTab(copying ? Tab::LinkInternoC : Tab::LinkInterno);
        selectObject(VekListView1, page);
    } else {
        ActivateTab(copying ? Tab::AltroIpertestoC : Tab::AltroIpertesto);
        SearchFileList(FileListAI, source);
        otherFileSelected();
        selectObject(VekListViewAI, page);
    }
}

// Null means that the active tab copies no text. LinkInternoC gets Preview even while PreviewTmp
// is the one shown, and the callers that need the visible preview make that exchange themselves.
TInsiemeCornici *TFCollega::activePreview() const
{
    switch (Model.Active()) {
    case Tab::LinkInternoC: return Preview;
    case Tab::AltroIpertestoC: return PreviewAI;
    case Tab::Modelli: return PreviewMod;
    case Tab::Html: return PreviewHtml;
    default: return nullptr;
    }
}

// Copies the widgets' present state into the model, which has no other view of it. Whatever asks
// the model about OK has to call this first.
void TFCollega::syncModel()
{
    Model.SelectedPage = VekListView1->SelectedObject();
    Model.SelectedAddress = ListInternet->SelectedObject();
    Model.ZipFromDisk = ZipTabs->currentIndex() == 0;
    Model.SelectedDiskFile = selectedFile(FileListZip);
    Model.SelectedArchive = ListArchive->SelectedObject();
    Model.ImportBackground = CBsfondo->isChecked();
    TInsiemeCornici *source = activePreview();
    if (!source) {
        // On a tab that copies nothing the text is dropped, together with the record of its
        // source, so that going back to a copy tab takes it again.
        Model.CopiedText.clear();
        Model.CopiedBackground.clear();
        copiedFrom_ = nullptr;
        return;
    }
    // The transfer text is made again only when the preview shows another page.
    if (source != copiedFrom_ || source->MainPageNumber() != copiedPage_) {
        // The page the editor changes is copied as the editor has it. A page of this document stays in it (its
        // pictures are this document's); one of another document carries its pictures along.
        TVekboxModel *box = shownPage(source) ? BoxModelOf(source->MainPageBox()) : nullptr;
        if (source == Preview && PreviewFollowsEditor())
            box = BoxModelOf(PreviewTmp->MainPageBox());
        // The second argument is true for a page of this document and false for templates, HTML
        // files and other hypertexts.
        Model.CopiedText = boxTransferText(box, source == Preview);
        Model.CopiedBackground = backgroundRecord(box);
        copiedFrom_ = source;
        copiedPage_ = source->MainPageNumber();
    }
    // With the preview off, a selected file is enough for OK, since ok imports it then. With the
    // preview on, the import must have produced text.
    Model.HtmlPreviewed = Model.Active() == Tab::Html && !selectedFile(FileListHtml).empty() &&
                          (!CBpreview->isChecked() || !Model.CopiedText.empty());
}

// The don't-jump button follows OK, as both need the same choice.
void TFCollega::UpdateOk()
{
    syncModel();
    BOk->setEnabled(Model.OkEnabled());
    BNoJump->setEnabled(BOk->isEnabled());
}

// Returns true when the given object is one of the four search boxes, whether or not the search
// found anything. Both the Return key and the OK button then treat the event as used up. A null
// focus widget matches none of them.
bool TFCollega::searchIn(QObject *box)
{
    if (box == EditCerca)
        searchPages();
    else if (box == EditFileAI)
        BCercaAI->click();
    else if (box == EditMod) {
        SearchFileList(FileListMod, EditMod->text().toStdString());
        templateSelected();
    } else if (box == EditHtml) {
        SearchFileList(FileListHtml, EditHtml->text().toStdString());
        htmlSelected();
    } else
        return false;
    return true;
}

// Pressing OK may just finish a search or an address in progress. Otherwise the model is brought
// up to date, an HTML page is fully imported if that is still to be done, and the dialog closes
// when Model.Ok succeeds.
void TFCollega::ok(bool jump)
{
    // With the focus in a search box OK searches; the dialog stays open.
    if (searchIn(QApplication::focusWidget()))
        return;
    // An address being typed in place is kept first: the dialog stays until the next press.
    if (ListInternet->CaptionEditor()) {
        ListInternet->FinishEditing(true);
        UpdateOk();
        return;
    }
    syncModel();
    // A quick preview does not serve as the copy, so the page is imported again in full even when
    // a fast one is on the screen.
    if (Model.Active() == Tab::Html && (!CBpreview->isChecked() || CBfast->isChecked())) {
        // Without a full preview the page is imported now; its text is what is copied.
        importHtml(false);
        // The new import may have the same preview and page number as the old one, and syncModel
        // would then keep the earlier text. Clearing the source forces it to be taken again.
        copiedFrom_ = nullptr;
        syncModel();
    }
    if (!Model.Ok(jump))
        return;
    // A page made from an HTML file names the letters it left out, as every import does.
    if (Model.Active() == Tab::Html && !htmlLacking_.empty())
        ShowWarningBox(Utf8Text{htmlLacking_});
    closeDown();
    accept();
}

// Ends a showing for OK, Cancel and the window's close button alike. It must run while the dialog
// is still visible, or the placement is not saved, and after Model.Ok, which needs the pages that
// are emptied here.
void TFCollega::closeDown()
{
    HintTimer->stop();
    FlashTimer->stop();
    SelectTimer->stop();
    unsetCursor();
    // The place and the panels' widths are kept whichever way the dialog closes.
    if (isVisible()) {
        WriteFormPlace(kFormName, geometry());
        SavePanelWidths();
    }
    StartObject = nullptr;
    // Keep the anchor the dialog ended with for the caller: the model's is cleared for the next showing.
    for (TInsiemeCornici *p : {PreviewAI, PreviewMod, PreviewHtml})
        p->Clear();
    // The previews above are cleared before these documents because they show their objects. The
    // loaded paths are forgotten next, so a later choice of the same file loads it again.
    VeksetAI.Clear();
    VeksetMod.Clear();
    VeksetHtml.Clear();
    loadedAI_.clear();
    loadedMod_.clear();
    loadedHtml_.clear();
    htmlLacking_.clear();
    Preview->Clear();
    showScratch(false);
    copiedFrom_ = nullptr;
}

// Closing the window counts as Cancel, so the model's result is dropped before the shared
// clean-up.
void TFCollega::closeEvent(QCloseEvent *event)
{
    // An address being typed in place is ended first: the window closes on the next try.
    if (ListInternet->CaptionEditor()) {
        ListInternet->FinishEditing(false);
        event->ignore();
        return;
    }
    Model.Cancel();
    closeDown();
    QDialog::closeEvent(event);
}

void TFCollega::keyPressEvent(QKeyEvent *event)
{
    if (HandleDialogHelpKey(event, ShowDialogHelp))
        return;
    const bool copy =
        (event->modifiers() & Qt::ControlModifier) && (event->key() == Qt::Key_C || event->key() == Qt::Key_Insert);
    if (copy) {
        TInsiemeCornici *p = activePreview();
        // activePreview answers for the copy tabs alone; the hypertext page tab and the
        // other-hypertext tab are added here, so that copying works on them too.
        if (!p && (Model.Active() == Tab::LinkInterno))
            p = Preview;
        // The selection was made in the preview on the screen, which is PreviewTmp when the page
        // follows the editor.
        if (p == Preview)
            p = mainPreview();
        if (!p && Model.Active() == Tab::AltroIpertesto)
            p = PreviewAI;
        if (p)
            p->CopySelection();
        return;
    }
    // Escape drops the address being typed. Passed on, the key would close the whole dialog.
    if (event->key() == Qt::Key_Escape && ListInternet->CaptionEditor()) {
        ListInternet->FinishEditing(false);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFCollega::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Activation changes are reported when the window loses focus too; work is done just on
    // becoming active.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // While the dialog is the active window its previews are what needs painting: the page the editor changes is
    // copied again when the editor's text moved on meanwhile, and every preview shown is repainted.
    if (PreviewFollowsEditor())
        showScratch(followEditor(shownPage(Preview)));
    for (TInsiemeCornici *p : {Preview, PreviewTmp, PreviewAI, PreviewMod, PreviewHtml})
        if (p->isVisible())
            p->update();
}

bool TFCollega::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PageControl1->tabBar() && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const int index = PageControl1->tabBar()->tabAt(at);
        // tabAt gives -1 when the pointer is on the bar but not on a tab.
        if (index >= 0) {
            const QString caption = PageControl1->tabText(index).trimmed();
            // The timer starts when the caption changes and not on each move, so the hint goes 900
            // ms after the pointer reached the tab, even if it keeps moving there.
            if (LabelTab->text() != "(" + caption + ")") {
                LabelTab->setText("(" + caption + ")");
                setToolTip(caption);
                HintTimer->start();
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A Return used for a search is swallowed here; otherwise it would go on to the dialog
            // and could press its default button.
            if (searchIn(watched))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFCollega::AnchorClicked(std::int32_t number)
{
    // Setting the value passes the number to the model through valueChanged. Clicking the anchor
    // already chosen changes no value, but the flashing still confirms the click.
    EditAncor->setValue(number);
    setCursor(Qt::CrossCursor);
    flashes_ = 0;
    FlashTimer->start();
}

void TFCollega::setAnchorColour(bool flashOn)
{
    QPalette palette = EditAncor->palette();
    const QColor normal = QApplication::palette().color(QPalette::Base);
    QColor colour = flashOn ? QApplication::palette().color(QPalette::Button) : normal;
    // Outside the flash, -1 is shown in red to mark that no anchor has been chosen yet.
    if (!flashOn && EditAncor->value() == -1)
        colour = Qt::red;
    palette.setColor(QPalette::Base, colour);
    EditAncor->setPalette(palette);
}

// Runs one showing of the dialog from start to end. The request is copied into the dialog before
// Prepare, which reads the mode, the start object and the hooks; after a refusal or a cancel the
// choice keeps its default values.
TLinkChoice RunLinkDialog(TVekset &document, const TLinkRequest &request, QWidget *parent, const TRunModal &runModal)
{
    TFCollega dialog(document, parent);
    dialog.Model.Mode = request.Mode;
    dialog.Model.InitialTab = request.InitialTab;
    dialog.Model.AnchorNumber = request.AnchorNumber;
    dialog.Model.OnLink = request.OnLink;
    dialog.Model.ShowPage = request.ShowPage;
    dialog.Model.InsertCopy = request.InsertCopy;
    // A page of a book of another code page goes in as the same letters, or not at all.
    dialog.Model.CopyFits = [&document](const std::string &text) {
        const QString lacking = transfer::LettersLacking(text, &document);
        if (!lacking.isEmpty())
            ShowWarningBox(
                Utf8Text{LettersRefusal(CodePageOf(&document), "This page", lacking, "Nothing was copied.")});
        return lacking.isEmpty();
    };
    dialog.StartObject = request.StartObject;
    dialog.PasteSourceFile = request.PasteSourceFile;
    dialog.PasteSourcePage = request.PasteSourcePage;
    dialog.ShowDialogHelp = request.ShowDialogHelp;
    dialog.SaveAs = request.SaveAs;
    dialog.DeleteObjects = request.DeleteObjects;
    dialog.Prepare();
    TLinkChoice choice;
    choice.Accepted = RunModally(dialog, runModal) == QDialog::Accepted;
    if (choice.Accepted) {
        choice.Object = dialog.Model.ResultObject;
        // Ownership has to leave the model before the dialog is destroyed at the end of this
        // method. For a newly made link, Object points at what Made now holds, so the caller must
        // keep Made for as long as it uses Object.
        choice.Made = std::move(dialog.Model.MadeObject);
        choice.Jump = dialog.Model.Jump;
        // The anchor is read from the spin box, which closeDown leaves untouched.
        choice.Anchor = dialog.EditAncor->value();
    }
    return choice;
}
