/*
 * Lets the user pick a template, an existing document or an empty start for a new hypertext. Tab
 * changes, list selections and searches all lead to update(), which takes the active tab and file
 * from the widgets, passes them to the model and sets the OK button. The Preview hook given to the
 * model loads a file into one document shared by both previews. The caller sets ChosenPath, calls
 * Prepare and then runs the dialog; ChosenPath also carries the answer back.
 */
#include "writer/dialogs/links/NewHypertextView.h"
#include "ui_NewHypertextView.h"

#include "foundation/OxFileViewsView.h"
#include "foundation/uFormPlaceKeeper.h"
#include "frames/uVekCornice.h"
#include "platform/FormLayouts.h"
#include "platform/ProgramFolder.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/parts/FormSetup.h"
#include "writer/dialogs/parts/ListViewStyle.h"
#include "writer/shared/DialogHelpKey.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>

namespace {

// A tab's file list of hypertexts, its view buttons in Views and its preview over Document. The view buttons and
// the preview come right after the list in the tab order.
TListViewStyle *listTab(TOxFileListView *list, QHBoxLayout *views, TInsiemeCornici *preview, TVekset *document)
{
    // Both tabs call this with the same document, so at any time it holds the file of one tab at
    // most.
    list->SetMask("*.vek;");
    auto *style = new TListViewStyle(list, views);
    preview->SetReadOnly(true);
    preview->SetLinkedVekset(document);
    dialogbits::TabAfter(list, {style->Icons, style->BBig, style->BSmall, style->BList, preview});
    return style;
}

} // namespace

TFNewHyp::TFNewHyp(QWidget *parent, const std::string &programFolder)
    : QDialog(parent),
      templates_(TFNewHypModel::TemplatesFolder(programFolder.empty() ? plat::programFolder("penmoor") : programFolder))
{
    (new TFormPlaceKeeper(*this, "FNewHyp"))->PositionOnly = true;
    Ui::NewHypertext ui;
    ui.setupUi(this);
    Tabs = ui.Tabs;
    TSmodel = ui.TSmodel, TSdaEsis = ui.TSdaEsis, TSnuovo = ui.TSnuovo;
    ModelliList = ui.ModelliList, PreviewMod = ui.PreviewMod;
    ModelliStyle = listTab(ModelliList, ui.ModelliListViews, PreviewMod, &VeksetMod);
    ModelliList->SetOptions(flSeeFiles | flSeeReadOnly);
    EditMod = ui.EditMod, CercaMod = ui.CercaMod;
    FileListAI = ui.FileListAI, PreviewAI = ui.PreviewAI;
    FileAIStyle = listTab(FileListAI, ui.FileListAIViews, PreviewAI, &VeksetMod);
    BPrevDir = ui.BPrevDir;
    // "Previous directory" stands above the list but follows the preview in the tab order.
    dialogbits::TabAfter(PreviewAI, {BPrevDir});
    EditFileAI = ui.EditFileAI, CercaFileAI = ui.CercaFileAI, BTrovaFile = ui.BTrovaFile;
    BOk = ui.BOk, BAnnulla = ui.BAnnulla;
    plat::RefreshFormLayouts(this);

    // Replaces the previewed document. Both previews are cleared whichever tab is active, because
    // both are tied to the document about to change; then the active tab's preview alone goes to
    // the cover page.
    Model.Preview = [this](const std::string &path) {
        // Both previews drop their page before the document is replaced.
        PreviewMod->Clear();
        PreviewAI->Clear();
        VeksetMod.Clear();
        // An empty path or a failed load leaves both previews cleared.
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
        // A cancelled search or an empty result leaves the box and the selection as they were.
        if (search.exec() == QDialog::Accepted && !search.Model.FoundFile.empty()) {
            EditFileAI->setText(QString::fromStdString(search.Model.FoundFile));
            searchExisting();
        }
    });
    connect(ModelliList, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
    connect(FileListAI, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // A row without a file name must not close the dialog.
        if (!FileListAI->GetItemFileName(item).empty())
            ok();
    });
    connect(BOk, &QPushButton::clicked, this, [this] { ok(); });
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// The document is a member and would be destroyed before QWidget deletes its children, leaving the
// previews tied to a dead document. Deleting them here turns that order round, and Qt takes a
// deleted child off its parent's list, so it is not deleted twice.
TFNewHyp::~TFNewHyp()
{
    // The previews go before the document they show.
    for (TInsiemeCornici *p : {PreviewMod, PreviewAI}) {
        p->Clear();
        delete p;
    }
}

// Call after ChosenPath is set and before the dialog is run. Model.Show() comes first because the
// opening tab is read from Model.Active afterwards.
void TFNewHyp::Prepare()
{
    Model.Show();
    const bool preset = Model.Active == TFNewHypModel::Tab::Existing;
    // Keeps the tab change from running update() before the lists are filled. The block lasts to
    // the end of the function, so both paths run update() themselves.
    const QSignalBlocker block(Tabs);
    // The tab is set before the folder is read, since a selection change during loading runs
    // update(), which takes Model.Active from the current tab.
    Tabs->setCurrentWidget(preset ? TSdaEsis : TSmodel);
    ModelliList->SetDirectory(templates_ + "/");
    if (preset) {
        Tabs->setCurrentWidget(TSdaEsis);
        // The search reads its text from this box, so the path goes in first.
        EditFileAI->setText(QString::fromStdString(Model.ChosenPath));
        searchExisting();
        return;
    }
    // Selects the first template when none is current; an empty folder leaves nothing selected.
    if (!ModelliList->currentItem() && ModelliList->topLevelItemCount() > 0)
        ModelliList->setCurrentItem(ModelliList->topLevelItem(0));
    update();
    EditMod->setFocus();
}

// Hides QWidget::update(), so a plain update() in this class runs this and does not ask for a
// repaint.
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
        // Without a file the box keeps what was typed, but the model is still given the empty
        // path, so the previous file does not stay selected there.
        if (!path.empty())
            edit->setText(QString::fromStdString(path));
        Model.Select(path);
    }
    // Comes last, as the answer depends on the tab and the selection just passed on. The
    // empty-start tab reaches it without a selection.
    BOk->setEnabled(Model.OkEnabled());
}

void TFNewHyp::searchTemplate()
{
    SearchFileList(ModelliList, EditMod->text().toStdString());
    // Run explicitly because the list signals just a change of selection: searching again for the
    // file already selected would signal nothing.
    update();
}

void TFNewHyp::searchExisting()
{
    SearchFileList(FileListAI, EditFileAI->text().toStdString());
    update();
}

void TFNewHyp::ok()
{
    // Double clicks come here too, past the OK button's enabled state, so the model is asked again
    // and a refusal keeps the dialog open.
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
            // The key is used up here; passed on, it could reach QDialog, which presses the
            // default button on Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gets the keys that the focused child did not take, so Ctrl+C in a text box still copies from
// that box. Help is tried first, then Ctrl+C or Ctrl+Insert copies from the preview of the current
// tab; the empty-start tab has none and uses the template preview.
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
    // Any result other than Accepted gives no value, which differs from an accepted empty path.
    if (RunModally(dialog, runModal) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Model.ChosenPath;
}
