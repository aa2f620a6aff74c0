#include "writer/dialogs/links/NewHypertextView.h"

#include "foundation/OxFileViewsView.h"
#include "foundation/uFormPlaceKeeper.h"
#include "frames/uVekCornice.h"
#include "platform/ProgramFolder.h"
#include "platform/Win1252.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/parts/ListViewStyle.h"
#include "writer/shared/DialogHelpKey.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

constexpr const char *kPreviewNote = "For a better preview, press Ok, then choose \"Hypertext >Read only\".\nYou can "
                                     "also browse the pages of the hypertext in the preview by clicking its links.";

QWidget *listTab(QTabWidget *tabs, const char *caption, TOxFileListView *&list, QVBoxLayout *&left, QHBoxLayout *&views,
                 TListViewStyle *&style, TInsiemeCornici *&preview, TVekset *document)
{
    auto *page = new QWidget(tabs);
    auto *row = new QHBoxLayout(page);
    left = new QVBoxLayout;
    views = new QHBoxLayout;
    views->addStretch();
    left->addLayout(views);
    list = new TOxFileListView(page);
    list->SetMask("*.vek;");
    left->addWidget(list, 1);
    style = new TListViewStyle(list, views);
    row->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    preview = new TInsiemeCornici(page);
    preview->SetReadOnly(true);
    preview->SetLinkedVekset(document);
    preview->setMinimumSize(240, 200);
    right->addWidget(preview, 1);
    auto *note = new QLabel(QString::fromLatin1(kPreviewNote), page);
    note->setWordWrap(true);
    right->addWidget(note);
    row->addLayout(right, 1);
    tabs->addTab(page, QString::fromLatin1(caption));
    return page;
}

QLineEdit *searchRow(const char *caption, QVBoxLayout *layout, QPushButton *&search, QWidget *parent)
{
    layout->addWidget(new QLabel(QString::fromLatin1(caption), parent));
    auto *row = new QHBoxLayout;
    auto *edit = new QLineEdit(parent);
    search = new QPushButton("Search", parent);
    row->addWidget(edit, 1);
    row->addWidget(search);
    layout->addLayout(row);
    return edit;
}

} // namespace

TFNewHyp::TFNewHyp(QWidget *parent, const std::string &programFolder)
    : QDialog(parent),
      templates_(TFNewHypModel::TemplatesFolder(programFolder.empty() ? plat::programFolder("penmoor") : programFolder))
{
    setWindowTitle("New hypertext:");
    setMinimumSize(560, 380);
    (new TFormPlaceKeeper(*this, "FNewHyp"))->PositionOnly = true;
    auto *outer = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    outer->addWidget(Tabs, 1);

    QVBoxLayout *left = nullptr;
    QHBoxLayout *views = nullptr;
    TSmodel = listTab(Tabs, "From template", ModelliList, left, views, ModelliStyle, PreviewMod, &VeksetMod);
    ModelliList->SetOptions(flSeeFiles | flSeeReadOnly);
    views->insertWidget(0, new QLabel("Templates:", TSmodel));
    EditMod = searchRow("Search template by name:", left, CercaMod, TSmodel);

    TSdaEsis = listTab(Tabs, "From existing one", FileListAI, left, views, FileAIStyle, PreviewAI, &VeksetMod);
    BPrevDir = new QPushButton("Previous directory", TSdaEsis);
    views->insertWidget(0, BPrevDir);
    EditFileAI = searchRow("Search hypertext:", left, CercaFileAI, TSdaEsis);
    BTrovaFile = new QPushButton("...", TSdaEsis);
    BTrovaFile->setToolTip("Find file...");
    left->addWidget(BTrovaFile, 0, Qt::AlignLeft);

    TSnuovo = new QWidget(Tabs);
    auto *fresh = new QVBoxLayout(TSnuovo);
    fresh->addWidget(new QLabel("New hypertext", TSnuovo));
    fresh->addStretch();
    Tabs->addTab(TSnuovo, "New");

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BOk = new QPushButton("&Ok", this);
    BOk->setDefault(true);
    BAnnulla = new QPushButton("Ca&ncel", this);
    buttons->addWidget(BOk);
    buttons->addWidget(BAnnulla);
    outer->addLayout(buttons);

    Model.Preview = [this](const std::string &path) {
        // Both previews drop their page before the document is replaced.
        PreviewMod->Clear();
        PreviewAI->Clear();
        VeksetMod.Clear();
        if (path.empty() || !VeksetMod.LoadFromFile(path))
            return;
        (Model.Active == TFNewHypModel::Tab::Template ? PreviewMod : PreviewAI)->Navigator.ShowCoverPage();
    };
    EditMod->installEventFilter(this);
    EditFileAI->installEventFilter(this);
    connect(Tabs, &QTabWidget::currentChanged, this, [this] { update(); });
    connect(ModelliList, &QTreeWidget::itemSelectionChanged, this, [this] { update(); });
    connect(FileListAI, &QTreeWidget::itemSelectionChanged, this, [this] { update(); });
    FileListAI->OnDirectoryChanged = [this](QObject *) { update(); };
    connect(CercaMod, &QPushButton::clicked, this, [this] { searchTemplate(); });
    connect(CercaFileAI, &QPushButton::clicked, this, [this] { searchExisting(); });
    connect(BPrevDir, &QPushButton::clicked, this, [this] { FileListAI->GoUp(); });
    connect(BTrovaFile, &QPushButton::clicked, this, [this] {
        TFTrovaFile search(0, this);
        if (search.exec() == QDialog::Accepted && !search.Model.FoundFile.empty()) {
            EditFileAI->setText(plat::toQString(search.Model.FoundFile));
            searchExisting();
        }
    });
    connect(ModelliList, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
    connect(FileListAI, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!FileListAI->GetItemFileName(item).empty())
            ok();
    });
    connect(BOk, &QPushButton::clicked, this, [this] { ok(); });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TFNewHyp::~TFNewHyp()
{
    // The previews go before the document they show.
    for (TInsiemeCornici *p : {PreviewMod, PreviewAI}) {
        p->Clear();
        delete p;
    }
}

void TFNewHyp::Prepare()
{
    Model.Show();
    const bool preset = Model.Active == TFNewHypModel::Tab::Existing;
    const QSignalBlocker block(Tabs);
    Tabs->setCurrentWidget(preset ? TSdaEsis : TSmodel);
    ModelliList->SetDirectory(templates_ + "/");
    if (preset) {
        Tabs->setCurrentWidget(TSdaEsis);
        EditFileAI->setText(plat::toQString(Model.ChosenPath));
        searchExisting();
        return;
    }
    if (!ModelliList->currentItem() && ModelliList->topLevelItemCount() > 0)
        ModelliList->setCurrentItem(ModelliList->topLevelItem(0));
    update();
    EditMod->setFocus();
}

void TFNewHyp::update()
{
    const QWidget *tab = Tabs->currentWidget();
    Model.Active = tab == TSmodel    ? TFNewHypModel::Tab::Template
                   : tab == TSdaEsis ? TFNewHypModel::Tab::Existing
                                     : TFNewHypModel::Tab::New;
    if (Model.Active != TFNewHypModel::Tab::New) {
        TOxFileListView *list = Model.Active == TFNewHypModel::Tab::Template ? ModelliList : FileListAI;
        QLineEdit *edit = Model.Active == TFNewHypModel::Tab::Template ? EditMod : EditFileAI;
        const std::string path = list->GetItemFileName(list->currentItem());
        if (!path.empty())
            edit->setText(plat::toQString(path));
        Model.Select(path);
    }
    BOk->setEnabled(Model.OkEnabled());
}

void TFNewHyp::searchTemplate()
{
    SearchFileList(ModelliList, plat::fromQString(EditMod->text()));
    update();
}

void TFNewHyp::searchExisting()
{
    SearchFileList(FileListAI, plat::fromQString(EditFileAI->text()));
    update();
}

void TFNewHyp::ok()
{
    if (!Model.Ok())
        return;
    accept();
}

bool TFNewHyp::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a search box searches.
    if (event->type() == QEvent::KeyPress && (watched == EditMod || watched == EditFileAI)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            watched == EditMod ? searchTemplate() : searchExisting();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFNewHyp::keyPressEvent(QKeyEvent *event)
{
    if (HandleDialogHelpKey(event, ShowHelp))
        return;
    const bool copy =
        (event->modifiers() & Qt::ControlModifier) && (event->key() == Qt::Key_C || event->key() == Qt::Key_Insert);
    if (copy) {
        (Tabs->currentWidget() == TSdaEsis ? PreviewAI : PreviewMod)->CopySelection();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<std::string> RunNewHypertextDialog(const std::string &preset, QWidget *parent, const TRunModal &runModal,
                                                 const std::function<void()> &showHelp)
{
    TFNewHyp dialog(parent);
    dialog.ShowHelp = showHelp;
    dialog.Model.ChosenPath = preset;
    dialog.Prepare();
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Model.ChosenPath;
}
