// The import dialog's window.
#include "writer/dialogs/convert/ImportDialogView.h"

#include "foundation/uFormPlace.h"
#include "foundation/uOptionStore.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "writer/dialogs/convert/ConvertPathPanel.h"
#include "writer/sfx/u3err.h"

#include "ui_ImportDialogView.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace {
// Ties the dialog's widgets to a TFimpModel that holds the state and does the work. A typical
// action runs one cycle: takeControls copies the widgets into the model, a model method changes
// it, and showModel fills the widgets from it again. The cycle has to begin with takeControls, or
// showModel would overwrite what the user has just typed. The background box, its color and the
// tab in use at import reach the model by separate assignments. While showModel runs, showing_
// silences the handlers that its own changes set off.
constexpr const char *FormName = "TFimp";

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// The local files of a drop; anything that is not a local file is left out.
std::vector<std::string> droppedFiles(const QMimeData *data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().left(260).toStdString());
    return files;
}
} // namespace

TFimp::TFimp(TConvertHost host, TPicturePicker *pictures, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFimp>()), model_(std::move(host), pictures)
{
    ui_->setupUi(this);
    FormatList = ui_->FormatList, AutoList = ui_->AutoList;
    ChosenList = ui_->ChosenList;
    Tabs = ui_->Tabs;
    PathTab = ui_->PathTab, AutoTab = ui_->AutoTab, OptionsTab = ui_->OptionsTab;
    EStart = ui_->EStart;
    LMainFile = ui_->LMainFile, Status = ui_->Status, LCount = ui_->LCount;
    SLevels = ui_->SLevels, SParagraphs = ui_->SParagraphs, SLevel = ui_->SLevel;
    CGif = ui_->CGif, CSplit = ui_->CSplit, CSkipTables = ui_->CSkipTables, CCommon = ui_->CCommon;
    CBackground = ui_->CBackground;
    BAdd = ui_->BAdd, BDelete = ui_->BDelete, BDoList = ui_->BDoList, BPicture = ui_->BPicture;
    BColor = ui_->BColor, BImport = ui_->BImport, BCancel = ui_->BCancel, BWord = ui_->BWord;
    Progress = ui_->Progress;
    Splitter = ui_->Splitter;
    for (const TImpFormat &f : model_.Formats)
        FormatList->addItem(q(f.Caption));
    Path = ui_->Path;
    Path->SetCaptions("Directory:", "Reload");
    EFolder = Path->EFolder;
    FileList = Path->FileView();
    FileList->setDragEnabled(true);
    FileList->setDragDropMode(QAbstractItemView::DragOnly);
    Progress->setVisible(false);

    // The model calls this from inside its own methods, while the event loop may be waiting for
    // them to return. setText alone only schedules a paint, so repaint draws the new status at
    // once.
    model_.OnStatus = [this] {
        Status->setText(q(model_.Status));
        Progress->setVisible(model_.ProgressVisible);
        Progress->setValue(model_.ProgressPosition);
        Status->repaint();
    };
    // takeControls runs while the model still has the old format current, so the edited options
    // are saved under that format before SelectFormat reads those of the new one. The reverse
    // order would store the old settings under the new format.
    connect(FormatList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_)
            return;
        takeControls();
        model_.SelectFormat(row);
        showModel();
    });
    // Shared by the Add button and by activating a file in the panel, so both add the whole
    // selection.
    const auto addSelected = [this] {
        takeControls();
        model_.AddSelected();
        showModel();
    };
    connect(BAdd, &QPushButton::clicked, this, addSelected);
    Path->OnFileActivated = addSelected;
    connect(BWord, &QPushButton::clicked, this, &TFimp::RedetectWordClick);
    model_.ShowReport = [this](const std::vector<std::string> &lines) { showReport(lines); };
    connect(BDelete, &QPushButton::clicked, this, [this] {
        std::vector<std::size_t> rows;
        // A row number here is also an index into the model's Chosen, because showModel adds one
        // top-level item per entry in the same order. The rows come in selection order, not
        // sorted.
        for (QTreeWidgetItem *item : ChosenList->selectedItems())
            rows.push_back(static_cast<std::size_t>(ChosenList->indexOfTopLevelItem(item)));
        takeControls();
        model_.RemoveChosen(rows);
        showModel();
    });
    connect(BDoList, &QPushButton::clicked, this, [this] {
        takeControls();
        model_.BDetListaClick();
        showModel();
    });
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int) {
        // Offers the panel's folder as a starting point only when the field is empty, so a page
        // already entered survives switching tabs.
        if (!showing_ && Tabs->currentWidget() == AutoTab && EStart->text().isEmpty())
            EStart->setText(q(model_.FileListFolder));
    });
    connect(CBackground, &QCheckBox::toggled, this, [this](bool on) {
        // takeControls does not read this box, so a user's click has to be passed on here.
        if (!showing_)
            model_.SetUseBackground(on);
    });
    connect(BPicture, &QPushButton::clicked, this, [this] {
        takeControls();
        model_.PickBackground();
        showModel();
    });
    connect(BColor, &QPushButton::clicked, this, [this] {
        plat::ColorRequest r;
        r.caption = "Background color";
        r.color = model_.BackgroundColor;
        // A cancelled color dialog yields no value and the old color stays.
        if (const auto c = plat::prompter().color(r))
            model_.BackgroundColor = *c;
    });
    connect(BImport, &QPushButton::clicked, this, &TFimp::BOkClick);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first fill comes after the connections, so it raises their signals. Without showing_,
    // setting the current row would run takeControls and copy still unfilled widgets over the
    // model's starting values.
    showModel();
    Tabs->setCurrentWidget(PathTab);
}

TFimp::~TFimp()
{
    // The child widgets still exist here and model_ is destroyed after this body, so the last
    // edits get into the options that the model's destructor keeps, even after Cancel.
    takeControls();
}

void TFimp::AddImportFile(const std::string &fileName)
{
    takeControls();
    model_.AddImportFile(fileName);
    showModel();
}

void TFimp::StartAutomaticImport(const std::string &startPage)
{
    AddImportFile(startPage);
    // Has to follow AddImportFile, whose takeControls replaces StartPage with the text of the edit
    // field. The later showModel then puts the page into that field before the tab is switched, so
    // the tab handler finds it filled and does not insert the folder.
    model_.StartPage = startPage;
    model_.BDetListaClick();
    showModel();
    Tabs->setCurrentWidget(AutoTab);
}

bool TFimp::BOkClick()
{
    takeControls();
    // The model cannot see the tabs, so the one open at this moment decides between the automatic
    // import and the chosen files.
    model_.AutoTab = Tabs->currentWidget() == AutoTab;
    if (!model_.BOkClick())
        return false;
    accept();
    return true;
}

void TFimp::fillFileList()
{
    Path->SetMask(model_.Formats[static_cast<std::size_t>(model_.Current)].Mask);
    // The folder is set only when it differs, so an ordinary refresh does not send the panel to a
    // folder it already shows.
    if (Path->Folder() != model_.FileListFolder)
        Path->SetFolder(model_.FileListFolder);
}

// Needs a valid Current, since the mask and the format code are both looked up by it.
void TFimp::showModel()
{
    showing_ = true;
    FormatList->setCurrentRow(model_.Current);
    fillFileList();
    ChosenList->clear();
    for (const std::string &c : model_.Chosen)
        ChosenList->addTopLevelItem(new QTreeWidgetItem(QStringList{q(c)}));
    LMainFile->setText("Main file: " + q(model_.MainFileLabel()));
    LMainFile->setVisible(model_.Code() == 3);
    const bool autoShown = model_.AutoTabShown();
    Tabs->setTabVisible(Tabs->indexOf(AutoTab), autoShown);
    EStart->setText(q(model_.StartPage));
    SLevels->setValue(model_.Levels);
    AutoList->clear();
    for (const std::string &p : model_.PageList)
        AutoList->addItem(q(p));
    LCount->setText(QString("(%1)").arg(model_.PageList.size()));
    CGif->setChecked(model_.Options.AllToGif);
    CSplit->setChecked(model_.Options.SplitByHeadings);
    CSkipTables->setChecked(model_.Options.SkipTables);
    CCommon->setChecked(model_.Options.CommonSummary);
    SParagraphs->setValue(model_.Options.ParagraphsPerPage);
    SLevel->setValue(model_.Options.MaxHeadingLevel);
    CBackground->setChecked(model_.UseBackground);
    Progress->setVisible(model_.ProgressVisible);
    showing_ = false;
}

void TFimp::takeControls()
{
    model_.FileListFolder = Path->Folder();
    // The panel's folder is also stored as an option of the current format, so it is kept along
    // with the check boxes and limits.
    model_.Options.Folder = model_.FileListFolder;
    model_.Selected = Path->SelectedFiles();
    model_.StartPage = EStart->text().toStdString();
    model_.Levels = SLevels->value();
    model_.Options.AllToGif = CGif->isChecked();
    model_.Options.SplitByHeadings = CSplit->isChecked();
    model_.Options.SkipTables = CSkipTables->isChecked();
    model_.Options.CommonSummary = CCommon->isChecked();
    model_.Options.ParagraphsPerPage = SParagraphs->value();
    model_.Options.MaxHeadingLevel = SLevel->value();
}

void TFimp::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == FileList || !droppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void TFimp::dropEvent(QDropEvent *event)
{
    // A drag that began in the dialog's own file list counts only over the chosen list; dropped
    // elsewhere it changes nothing. It uses the panel's selection rather than the dragged data.
    if (event->source() == FileList) {
        // Files dragged from the file list onto the chosen files join them.
        if (ChosenList->rect().contains(ChosenList->mapFrom(this, event->position().toPoint()))) {
            takeControls();
            model_.AddSelected();
            showModel();
            event->acceptProposedAction();
        }
        return;
    }
    const std::vector<std::string> files = droppedFiles(event->mimeData());
    if (files.empty())
        return;
    takeControls();
    model_.DropFiles(files);
    showModel();
    event->acceptProposedAction();
}

void TFimp::RedetectWordClick()
{
    takeControls();
    // False leaves the dialog open. On true it closes with the accepted result, without running an
    // import.
    if (!model_.RedetectWordProcessor())
        return;
    hide();
    accept();
}

void TFimp::showReport(const std::vector<std::string> &lines)
{
    TFErr report(this);
    QStringList text;
    for (const std::string &line : lines)
        text << plat::toQString(line);
    report.Memo2->setPlainText(text.join('\n'));
    // Hands on the help handler, so F1 can work in the report window too.
    report.ShowDialogHelp = ShowDialogHelp;
    RunModal ? RunModal(report) : report.exec();
}

void TFimp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (ShowDialogHelp)
            ShowDialogHelp();
        // F1 is consumed even with no help handler set, so it never reaches the base class.
        return;
    }
    // Del (no shift) removes the selected chosen files or pages of the automatic list.
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & Qt::ShiftModifier)) {
        if (ChosenList->hasFocus()) {
            // Goes through the button, so the key and the click share one removal path.
            BDelete->click();
            return;
        }
        if (AutoList->hasFocus()) {
            takeControls();
            std::vector<std::size_t> rows;
            for (const QModelIndex &index : AutoList->selectionModel()->selectedRows())
                rows.push_back(static_cast<std::size_t>(index.row()));
            // Sorting through reverse iterators puts the highest row first, so each erase leaves
            // the rows still to come in place. With rows 1 and 3 selected, 3 goes first and 1
            // still names the same page; the other way round, 3 would hit the page after it.
            std::sort(rows.rbegin(), rows.rend());
            for (const std::size_t row : rows)
                if (row < model_.PageList.size())
                    model_.PageList.erase(model_.PageList.begin() + static_cast<std::ptrdiff_t>(row));
            showModel();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TFimp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placement is restored on the first show only; a later show keeps where the user left the
    // window.
    if (placed_)
        return;
    placed_ = true;
    // The position only, and where the file panel ends.
    if (const auto place = ReadFormPlace(FormName))
        move(place->topLeft());
    // With no stored width the splitter keeps its own layout. A stored 200 in a splitter 700 wide
    // gives 200 and 500; a stored 800 would give -100 for the second pane, which max raises to 1.
    if (const int panel = ReadFormValue(FormName, "PanelWidth").value_or(0); panel > 0)
        Splitter->setSizes({panel, std::max(1, Splitter->width() - panel)});
}

void TFimp::hideEvent(QHideEvent *event)
{
    WriteFormPlace(FormName, geometry());
    // value(0) gives 0 when there are no sizes, and showEvent ignores a stored 0.
    WriteFormValue(FormName, "PanelWidth", Splitter->sizes().value(0));
    QDialog::hideEvent(event);
}
