/*
 * Runs three modal dialogs: one edits a document's paragraph styles, one brings styles in from
 * another hypertext, and one asks whether to redefine a style or reformat the selection. In each,
 * the widgets only pass input to a Model member and are filled again from it, so decisions and the
 * working copy live there. Filling a control raises the same signals as a user's edit, so the two
 * larger dialogs hold a flag (Loading or filling_) while they write to their controls. The Run
 * functions at the end build a dialog, set its model, run it and reduce the outcome to a small
 * integer.
 */
#include "writer/dialogs/styles/StyleDialogsView.h"

#include "document/VekObjects.h"
#include "document/uVekListView.h"
#include "foundation/FontcombView.h"
#include "foundation/OxFileViewsView.h"
#include "frames/uVekstyleView.h"
#include "platform/FormLayouts.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "writer/dialogs/parts/DialogControls.h"

#include "ui_StyleChoiceDialog.h"
#include "ui_StyleImportDialog.h"
#include "ui_StylesDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

using namespace styles;
using namespace dialogbits;

namespace {

// What a refused style name names.
constexpr const char *kNameHolder = "The style's name";

// Asks for one existing .vek file and returns its path, or an empty string when none was chosen;
// the Find button's handler takes the empty string as "leave everything as it was".
std::string defaultChooser()
{
    const auto files = plat::prompter().files(
        {plat::FileRequest::Kind::Open, "Search file...", "Hypertext (*.vek)|*.vek", "", "", "vek"});
    return files.empty() ? std::string() : files.front();
}

// The form measured again now that it holds its captions (the generated form sets them after laying its widgets
// out). The window takes its opening size from this measure, made while the style panel is still shown, as the
// form built in code did.
void measureWithCaptions(QDialog &dialog)
{
    for (QWidget *w : dialog.findChildren<QWidget *>())
        w->updateGeometry();
    plat::RefreshFormLayouts(&dialog);
    // Both results are dropped: the calls make the layout work out its sizes now, before the
    // constructor hides PanelStiliAI, because a layout leaves hidden widgets out of its measure.
    dialog.layout()->totalMinimumSize();
    dialog.layout()->totalSizeHint();
}

} // namespace

// ---- TFimpStili

TFimpStili::TFimpStili(TVekset &target, QWidget *parent) : QDialog(parent), Model(target)
{
    new TDialogHelpKey(this);
    KeepPlace(this, "FimpStili", true);
    // The Ui struct dies with the constructor, but the widgets belong to the dialog, so the
    // pointers copied into members below stay good.
    Ui::StyleImport ui;
    ui.setupUi(this);
    measureWithCaptions(*this);
    setWindowTitle(QString::fromLatin1(TFimpStiliModel::kCaption));
    EditFileAI = ui.EditFileAI;
    CercaFileAI = ui.CercaFileAI;
    BTrovaFile = ui.BTrovaFile;
    BFileGoBack = ui.BFileGoBack;
    FileViewButtons = {ui.FileViewBig, ui.FileViewSmall, ui.FileViewList};
    NumberedGroup(ui.otherHypertext, {ui.FileViewBig, ui.FileViewSmall, ui.FileViewList});
    OxFileComboBoxAI = ui.OxFileComboBoxAI;
    FileListAI = ui.FileListAI;
    FileListAI->SetOptions(flSeeDir | flSeeFiles | flSeeReadOnly);
    // The folder box and the file list are linked in both directions, so each is told about the
    // other.
    FileListAI->SetLinkedCombo(OxFileComboBoxAI);
    OxFileComboBoxAI->SetLinkedFileList(FileListAI);
    PanelStiliAI = ui.PanelStiliAI;
    StyleViewButtons = {ui.StyleViewBig, ui.StyleViewSmall, ui.StyleViewList};
    NumberedGroup(PanelStiliAI, {ui.StyleViewBig, ui.StyleViewSmall, ui.StyleViewList});
    Btutti = ui.Btutti;
    VekListViewAI = ui.VekListViewAI;
    VekstyleView1 = ui.VekstyleView1;
    BOk = ui.BOk;
    BCancel = ui.BCancel;
    // Set first so that there is a chooser from the start; RunStyleImportDialog replaces it only
    // when its caller supplies one.
    ChooseFile = defaultChooser;
    RefreshCount = new QLabel(this);
    RefreshCount->hide();

    PanelStiliAI->hide();
    VekstyleView1->NewStyle();
    // OK stays off until UpdateStyleList asks the model, which happens on each selection, tick or
    // search.
    BOk->setEnabled(false);
    fileViewStyle(2);
    FileViewButtons[2]->setChecked(true);
    StyleViewButtons[1]->setChecked(true);
    // The list starts in the open document's folder.
    std::error_code ec;
    const std::filesystem::path own = std::filesystem::path(target.VekFileName()).parent_path();
    // A document with no folder in its name, or whose folder is gone, starts the list in the home
    // folder. The error_code overload makes a failed check count as "not a directory" instead of
    // throwing.
    FileListAI->SetDirectory(!own.empty() && std::filesystem::is_directory(own, ec) ? own.string()
                                                                                    : QDir::homePath().toStdString());

    connect(CercaFileAI, &QPushButton::clicked, this, &TFimpStili::Search);
    connect(EditFileAI, &QLineEdit::returnPressed, this, &TFimpStili::Search);
    connect(BTrovaFile, &QPushButton::clicked, this, [this] {
        const std::string path = ChooseFile ? ChooseFile() : std::string();
        if (path.empty())
            return;
        EditFileAI->setText(QString::fromStdString(path));
        Search();
    });
    connect(BFileGoBack, &QPushButton::clicked, this, [this] { FileListAI->GoUp(); });
    // One loop serves both button rows because each holds three buttons in the same order: 0 big
    // icons, 1 small icons, 2 list.
    for (std::size_t i = 0; i < FileViewButtons.size(); ++i) {
        connect(FileViewButtons[i], &QToolButton::clicked, this, [this, i] { fileViewStyle(static_cast<int>(i)); });
        connect(StyleViewButtons[i], &QToolButton::clicked, this, [this, i] {
            VekListViewAI->setViewMode(i == 0 ? QListView::IconMode : QListView::ListMode);
            const int side = i == 0 ? 32 : 16;
            VekListViewAI->setIconSize(QSize(side, side));
        });
    }
    // Search moves the folder and the selection with filling_ set, so this handler and the next
    // stay quiet until it refreshes once at its end.
    connect(FileListAI, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!filling_)
            UpdateStyleList();
    });
    FileListAI->OnDirectoryChanged = [this](QObject *) {
        if (!filling_)
            UpdateStyleList();
    };
    connect(Btutti, &QPushButton::toggled, this, [this](bool on) {
        // The ticks are changed in the model only; UpdateStyleList then finds the same file loaded
        // and copies Ticked to the check boxes.
        Model.SetAll(on);
        UpdateStyleList();
    });
    connect(VekListViewAI, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // setCheckState raises itemChanged, so without this test the refresh would call itself
        // again for the boxes it is filling.
        if (filling_)
            return;
        const int row = VekListViewAI->row(item);
        // Row i of the list, Styles()[i] and Ticked[i] stand for the same style, so the row is
        // checked against Ticked before it is used as an index.
        if (row >= 0 && row < static_cast<int>(Model.Ticked.size()))
            Model.Ticked[static_cast<std::size_t>(row)] = item->checkState() == Qt::Checked;
        UpdateStyleList();
    });
    connect(VekListViewAI, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_)
            UpdateStyleList();
    });
    auto ok = [this] {
        // Return in the field searches; the dialog stays.
        if (focusWidget() == EditFileAI) {
            Search();
            return;
        }
        if (!BOk->isEnabled())
            return;
        // The model does its OK work before accept() closes the window; the double click below
        // does the same and is likewise ignored while OK is off.
        Model.Ok();
        accept();
    };
    connect(BOk, &QPushButton::clicked, this, ok);
    connect(VekListViewAI, &QListWidget::itemDoubleClicked, this, [this] {
        if (!BOk->isEnabled())
            return;
        Model.Ok();
        accept();
    });
    connect(BCancel, &QPushButton::clicked, this, [this] {
        Model.ModalResult = 2;
        reject();
    });
}

// Style 0 uses 32-pixel icons, 1 and 2 use 16. Only style 2 shows the header and the columns after
// the name, so going from 2 to 1 hides both and keeps the icon size.
void TFimpStili::fileViewStyle(int style)
{
    const int side = style == 0 ? 32 : 16;
    FileListAI->setIconSize(QSize(side, side));
    for (int column = 1; column < FileListAI->columnCount(); ++column)
        FileListAI->setColumnHidden(column, style != 2);
    FileListAI->setHeaderHidden(style != 2);
}

// Takes what was typed as a folder and a name, moves the file list to that folder, selects the
// matching row and then refreshes the styles once.
void TFimpStili::Search()
{
    // A path is UTF-8, as the file list names its files.
    const auto typed = TFimpStiliModel::SplitTyped(EditFileAI->text().toStdString());
    filling_ = true;
    // The list names its folder with a closing separator.
    std::string shown = FileListAI->Directory();
    // The separator is cut before comparing, so "/books/" in the list equals a typed "/books" and
    // the folder is not read again. A lone "/" is kept, since cutting it would leave nothing.
    if (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    // When the typed text has no folder part, the name is looked up in the folder already shown.
    if (!typed.Folder.empty() && typed.Folder != shown)
        FileListAI->SetDirectory(typed.Folder);
    std::vector<std::string> captions;
    for (int i = 0; i < FileListAI->topLevelItemCount(); ++i)
        captions.push_back(FileListAI->topLevelItem(i)->text(0).toStdString());
    // Captions are gathered in row order, after any change of folder, so the index found is also
    // the top-level row; a negative one means no match.
    const int found = TFimpStiliModel::FindCaption(captions, typed.Name);
    if (found >= 0) {
        FileListAI->setCurrentItem(FileListAI->topLevelItem(found));
        FileListAI->scrollToItem(FileListAI->topLevelItem(found));
    } else {
        // A name the folder does not hold: the file selected before no longer stands for what was typed.
        FileListAI->clearSelection();
    }
    filling_ = false;
    UpdateStyleList();
}

void TFimpStili::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when the window is restored
    // after being minimised; resetting then would hide the panel in the middle of the work.
    if (event->spontaneous())
        return;
    refreshes_ = 0;
    VekstyleView1->NewStyle();
    PanelStiliAI->hide();
}

// The one place that brings the import dialog in line with its model: selected file to field,
// field to model, then the style rows, the panel, the preview and the OK button. Other handlers
// change one thing and call this.
void TFimpStili::UpdateStyleList()
{
    // The old value is shown and then raised, so the first refresh after opening reads 0.
    RefreshCount->setText(QString::number(refreshes_++));
    const QList<QTreeWidgetItem *> selected = FileListAI->selectedItems();
    if (!selected.isEmpty())
        if (const std::string file = FileListAI->GetItemFileName(selected.front()); !file.empty())
            EditFileAI->setText(QString::fromStdString(file));
    const std::string path = EditFileAI->text().toStdString();
    const std::string before = Model.LoadedFile();
    // The path comes from the field and not from the list, so a typed file works with nothing
    // selected in the list.
    Model.SelectFile(path);
    // Rows are rebuilt only when another file was loaded. Otherwise just the check marks are
    // rewritten, which keeps the current row and with it the previewed style.
    if (Model.LoadedFile() != before) {
        filling_ = true;
        VekListViewAI->clear();
        for (std::size_t i = 0; i < Model.Styles().size(); ++i) {
            // The other hypertext's names, read in its own code page; a name this one cannot hold is listed with its
            // letters, greyed, and cannot be ticked.
            auto *item = new QListWidgetItem(Model.Line(i), VekListViewAI);
            if (Model.Importable(i)) {
                // The check state is set here only for styles that can be imported; the others get
                // none, so no box is drawn for them.
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            } else {
                item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
                item->setToolTip(QString::fromStdString(Model.WhyNotImported(i)));
            }
        }
        filling_ = false;
    } else {
        filling_ = true;
        for (int i = 0; i < VekListViewAI->count() && i < static_cast<int>(Model.Ticked.size()); ++i)
            if (Model.Importable(static_cast<std::size_t>(i)))
                VekListViewAI->item(i)->setCheckState(Model.Ticked[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                                                : Qt::Unchecked);
        filling_ = false;
    }
    PanelStiliAI->setVisible(Model.PanelShown());
    // clear() leaves no current row, so after a new file is loaded currentRow() is -1 and the
    // preview shows a blank style until a row is picked.
    const int row = VekListViewAI->currentRow();
    if (Model.PanelShown() && row >= 0 && row < static_cast<int>(Model.Styles().size()))
        VekstyleView1->SetStyle(*Model.Styles()[static_cast<std::size_t>(row)]);
    else
        VekstyleView1->NewStyle();
    BOk->setEnabled(Model.OkEnabled());
}

// ---- TFstili

TFstili::TFstili(TVekset &document, QWidget *parent)
    : QDialog(parent), Model(document), ui_(std::make_unique<Ui::TFstili>())
{
    new TDialogHelpKey(this);
    KeepPlace(this, "Fstili", true);
    Loading = true; // filling the controls below must not edit the working copy
    ui_->setupUi(this);
    bindForm();
    Vekstili->SetObjects(stileParagrafo);
    Vekstili->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int column = 1; column < Vekstili->columnCount(); ++column)
        Vekstili->hideColumn(column);
    // A name that Take refuses leaves the style as it was. After a rename the model is told, and
    // the controls are filled again only if the renamed style is the one being edited.
    Vekstili->RenameObject = [this](TVekset &document, TVekoggetto &style, const QString &typed) {
        const std::optional<std::string> name = keptText::Take(CodecOf(&document), typed, kNameHolder);
        if (!name)
            return;
        RenameListedObject(document, style, *name);
        Model.StyleRenamed(style);
        if (&style == Model.StyleToEdit)
            ShowStyle();
    };
    // The list never deletes by itself: the Delete key asks as the delete button does.
    Vekstili->OnDel = [this](ObjectId) {
        deleteSelected();
        return false;
    };
    Enome->setMaxLength(static_cast<int>(TFstiliModel::kNameLength));
    // A style's name is the book's text: an edit bringing in a letter its code page lacks is undone and refused
    // before the name below takes it.
    keptText::Watch(Enome, keptText::CodePageOfDocument(&document), kNameHolder);
    // Both controls are hidden but still carry the link size. ShowStyle puts a size of 14 into
    // them and takeLink reads 14 back, so making links bold does not lose it.
    ELinkSize->hide();
    cbLkSiz->hide();

    // Redraws the preview from the working copy whenever the model raises it; handlers that switch
    // to another style call SetStyle themselves.
    Model.OnStyleChanged = [this] { VekstyleView1->SetStyle(Model.Working()); };

    connect(Enome, &QLineEdit::textEdited, this, [this] {
        if (Loading)
            return;
        // The model takes bytes in the document's code page, so text that cannot be encoded is not
        // passed on and the model keeps its last name.
        if (plat::CodePageText typed = CodecOf(&Model.Document()).Encode(Enome->text()); typed.ok())
            Model.SetName(typed.bytes);
    });
    // A font chosen in the list, or Return in the box.
    FontName->OnClick = [this](QObject *) {
        // The name is cut to the length a style can store.
        if (!Loading)
            Model.SetFontName(FontName->FontName().substr(0, vek::Style::FontNameMax));
    };
    connect(FontSize, &QSpinBox::valueChanged, this, [this] { takeText(); });
    for (QToolButton *b : {BoldButton, ItalicButton, UndButton})
        connect(b, &QToolButton::toggled, this, [this] { takeText(); });
    for (QToolButton *b : {BoldLink, ItalicLink, UndLink})
        connect(b, &QToolButton::toggled, this, [this] { takeLink(); });
    // The colour dialog on the box's colour; on OK the box shows the chosen one.
    const auto customColour = [](TFColorComboBox *box) {
        // Gives true only when a colour was chosen, so a cancelled colour dialog changes neither
        // the box nor the style.
        if (auto c = plat::prompter().color({"Custom color", static_cast<std::uint32_t>(box->ColorValue())})) {
            box->SetColorValue(static_cast<TColor>(*c));
            return true;
        }
        return false;
    };
    for (TFColorComboBox *box : {FontColor, LinkColor}) {
        // A colour chosen in the list (also "Custom", after the colour dialog), or Return in the box.
        box->OnClick = [this, box](QObject *) { box == LinkColor ? takeLink() : takeText(); };
        // The answer can be ignored here because OnClick follows and takes the colour; the two
        // buttons below have no such follow-up and take it themselves.
        box->OnCustomColor = [customColour, box](QObject *) { customColour(box); };
    }
    connect(BcustomFC, &QPushButton::clicked, this, [this, customColour] {
        if (customColour(FontColor))
            takeText();
    });
    connect(BcustomLC, &QPushButton::clicked, this, [this, customColour] {
        if (customColour(LinkColor))
            takeLink();
    });
    // "Apply": the link size follows the font size, or links keep the text size.
    connect(cbLkSiz, &QCheckBox::toggled, this, [this](bool on) {
        if (Loading)
            return;
        Model.SetLinkSizeApplied(on);
        // Whether the size box is enabled and what it shows both depend on this choice, so the
        // controls are filled again from the working copy.
        ShowStyle();
    });
    connect(ELinkSize, &QSpinBox::valueChanged, this, [this] { takeLink(); });
    connect(Alignment, &QButtonGroup::idClicked, this, [this](int id) {
        if (!Loading)
            Model.SetAlignment(id);
    });
    connect(RGnumb, &QButtonGroup::idClicked, this, [this](int id) {
        if (!Loading)
            Model.SetBullet(id == 1);
    });
    connect(RGmis, &QButtonGroup::idClicked, this, [this](int id) {
        if (Loading)
            return;
        Model.SetUnit(id);
        // The lengths must be read again after the unit changes, or the boxes would show numbers
        // of the old unit under the new one.
        ShowStyle();
    });
    for (QDoubleSpinBox *box : Lengths)
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            // Each change sends all the lengths together. While ShowStyle fills the boxes one by
            // one, an unguarded handler would send the new first value along with the old
            // remaining ones.
            if (Loading)
                return;
            std::array<double, kLengthCount> values{};
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = Lengths[i]->value();
            Model.SetLengths(values);
        });
    connect(CBint, &QCheckBox::toggled, this, [this](bool on) {
        if (Loading)
            return;
        Model.SetInterline(on);
        ShowStyle();
    });
    connect(Vekstili, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // A row change is ignored while a caption is being edited, so the style under edit is not
        // swapped halfway through.
        if (Loading || !item || Vekstili->CaptionEditor())
            return;
        const auto id = static_cast<ObjectId>(item->data(0, Qt::UserRole).toLongLong());
        // The row holds an object id, not a pointer, so the style is looked up afresh; one that no
        // longer exists or is of another kind is passed over.
        TVekoggetto *chosen = Model.Document().Objects().ObjectById(id);
        if (!chosen || chosen->Kind != stileParagrafo)
            return;
        Model.ChooseStyle(chosen);
        VekstyleView1->SetStyle(Model.Working());
        ShowStyle();
    });
    connect(BCanc, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(BImportaSt, &QPushButton::clicked, this, [this] {
        // The import dialog runs under the same modal runner as this one; any result but 1 leaves
        // the list alone.
        if (RunStyleImportDialog(Model.Document(), ChooseImportFile, this, RunModal) != 1)
            return;
        fillList();
        if (Vekstili->topLevelItemCount() > 0) {
            Loading = true;
            Vekstili->setCurrentItem(Vekstili->topLevelItem(0));
            Loading = false;
        }
        VekstyleView1->SetStyle(Model.Working());
    });
    connect(BOk, &QPushButton::clicked, this, [this] {
        // Tested before Model.Ok(), because done() also refuses to close while a caption is open,
        // and the model would then have finished with the dialog still up. Cancel keeps the same
        // order.
        if (EndCaptionEditing())
            return;
        Model.Ok();
        accept();
    });
    connect(BCancel, &QPushButton::clicked, this, [this] {
        if (EndCaptionEditing())
            return;
        Model.Cancel();
        reject();
    });
    Loading = false;
}

TFstili::~TFstili() = default;

// Copies the form's widgets into the members the rest of the class uses, so it must run after
// setupUi and before anything touches those members.
void TFstili::bindForm()
{
    PanelStili = ui_->PanelStili, PanelStile = ui_->PanelStile;
    Vekstili = ui_->Vekstili;
    BImportaSt = ui_->BImportaSt, BCanc = ui_->BCanc;
    Enome = ui_->Enome;
    Note = ui_->Note;
    Tabs = ui_->Tabs;
    FontName = ui_->FontName;
    FontSize = ui_->FontSize;
    FontColor = ui_->FontColor, LinkColor = ui_->LinkColor;
    BcustomFC = ui_->BcustomFC, BcustomLC = ui_->BcustomLC;
    BoldButton = ui_->BoldButton, ItalicButton = ui_->ItalicButton, UndButton = ui_->UndButton;
    BoldLink = ui_->BoldLink, ItalicLink = ui_->ItalicLink, UndLink = ui_->UndLink;
    // The order is the model's: box i shows and sends value i of Lengths() and SetLengths(), so
    // moving an entry would swap two measures without any error.
    Lengths = {ui_->LengthLeftMargin, ui_->LengthRightMargin, ui_->LengthSpaceBefore,
               ui_->LengthSpaceAfter, ui_->LengthLineHeight,  ui_->LengthFirstLine};
    CBint = ui_->CBint, cbLkSiz = ui_->cbLkSiz;
    ELinkSize = ui_->ELinkSize;
    VekstyleView1 = ui_->VekstyleView1;
    BOk = ui_->BOk, BCancel = ui_->BCancel;
    // The buttons' ids are the model's choices.
    Alignment =
        NumberedGroup(ui_->paragraphPage, {ui_->AlignLeft, ui_->AlignRight, ui_->AlignCenter, ui_->AlignJustify});
    RGnumb = NumberedGroup(ui_->listsPage, {ui_->ListNone, ui_->ListBullet});
    RGmis = NumberedGroup(ui_->unitsPage, {ui_->UnitCentimeters, ui_->UnitMillimeters, ui_->UnitInches, ui_->UnitPoints,
                                           ui_->UnitPica, ui_->UnitPixel});
}

// Ends an open caption edit in the style list and tells whether there was one. Callers stop on
// true, so the first OK, Cancel or Return only finishes the name and a second one closes the
// dialog.
bool TFstili::EndCaptionEditing()
{
    if (!Vekstili->CaptionEditor())
        return false;
    Vekstili->FinishEditing(true);
    return true;
}

// accept(), reject(), Escape and the title bar's close all end up here, so this covers the ways
// out that do not pass through the two buttons.
void TFstili::done(int result)
{
    if (EndCaptionEditing())
        return;
    QDialog::done(result);
}

// Serves both the delete button and the Delete key. The model does the asking and deleting; if the
// question was not answered, nothing here changes.
void TFstili::deleteSelected()
{
    TVekoggetto *style = Vekstili->SelectedObject();
    if (!style)
        return;
    const auto deletion = Model.DeleteStyle(style);
    if (!deletion.Answered)
        return;
    // Removing the row and selecting another both raise currentItemChanged. With Loading set, that
    // handler does not choose a style in between, and the choice is made once below.
    Loading = true;
    if (deletion.Deleted && deletion.ChangedPages > 0)
        delete Vekstili->currentItem();
    // The first style is chosen then.
    TVekoggetto *first = Model.Document().Objects().GetObject(stileParagrafo, 0);
    if (first)
        Vekstili->SelectObjectId(first->Id());
    Loading = false;
    Model.ChooseStyle(first);
    VekstyleView1->SetStyle(Model.Working());
    ShowStyle();
}

void TFstili::fillList()
{
    // The earlier value is put back rather than false, because Prepare calls this with Loading
    // already set and the import handler calls it with Loading clear.
    const bool was = Loading;
    Loading = true;
    Vekstili->SetLinkedVekset(&Model.Document());
    Vekstili->Reload();
    if (Model.StyleToEdit)
        Vekstili->SelectObjectId(Model.StyleToEdit->Id());
    Loading = was;
}

// Makes the dialog ready to show. The model's mode and styles must be set first, since Show()
// settles from them the caption and which panels appear. Returns false when Show() does, with the
// style's values not filled in.
bool TFstili::Prepare()
{
    Loading = true;
    Tabs->setCurrentIndex(0);
    const bool shown = Model.Show();
    setWindowTitle(plat::toQString(Model.Caption));
    PanelStili->setVisible(Model.ListShown);
    PanelStile->setVisible(!Model.ListShown);
    Note->setVisible(Model.NoteShown);
    if (Model.ListShown)
        fillList();
    Loading = false;
    if (!shown)
        return false;
    VekstyleView1->SetStyle(Model.Working());
    ShowStyle();
    (Model.ListShown ? static_cast<QWidget *>(Vekstili) : Enome)->setFocus();
    return true;
}

// Fills every editing control from the working copy. It always leaves Loading false, so a caller
// that still needs the guard afterwards must set it again.
void TFstili::ShowStyle()
{
    Loading = true;
    const vek::Style r(Model.Working());
    // With the list shown, the field has the working style's own name; otherwise it has the
    // model's NameBox text.
    keptText::Show(Enome, Model.ListShown ? Model.Working().DisplayName() : Model.NameBox);
    FontName->SetFontName(r.FontName());
    FontSize->setValue(r.Size());
    FontColor->SetColorValue(r.Color());
    const std::uint8_t bits = r.FontStyle();
    BoldButton->setChecked(bits & kBold);
    ItalicButton->setChecked(bits & kItalic);
    UndButton->setChecked(bits & kUnderline);
    // button() gives null for an id outside the group, so an unexpected alignment leaves the
    // earlier choice standing instead of crashing.
    if (QAbstractButton *b = Alignment->button(r.Alignment()))
        b->setChecked(true);
    // Any numbering other than 0 is shown as the bullet choice.
    RGnumb->button(r.Numbering() != 0 ? 1 : 0)->setChecked(true);
    if (QAbstractButton *b = RGmis->button(Model.Unit()))
        b->setChecked(true);
    const auto lengths = Model.Lengths();
    for (std::size_t i = 0; i < lengths.size(); ++i)
        Lengths[i]->setValue(lengths[i]);
    CBint->setChecked(Model.Interline());
    Lengths[LineHeight]->setEnabled(Model.Interline());
    const int linkSize = r.LinkSize();
    cbLkSiz->setChecked(linkSize != -1);
    ELinkSize->setEnabled(linkSize != -1);
    // A link size of -1 means that links keep the text size. With text at 12 and link size -1, the
    // box shows 12 but is disabled, and takeLink still sends -1 because cbLkSiz is unchecked.
    ELinkSize->setValue(linkSize == -1 ? r.Size() : linkSize);
    const std::uint8_t linkBits = r.LinkStyle();
    BoldLink->setChecked(linkBits & kBold);
    ItalicLink->setChecked(linkBits & kItalic);
    UndLink->setChecked(linkBits & kUnderline);
    LinkColor->SetColorValue(r.LinkColor());
    Loading = false;
}

// Sends size, style bits and colour together, read from the controls at that moment, so any one
// change carries the current state of the others. The Loading test keeps half-filled controls out
// of the model.
void TFstili::takeText()
{
    if (Loading)
        return;
    const std::uint8_t bits = (BoldButton->isChecked() ? kBold : 0) | (ItalicButton->isChecked() ? kItalic : 0) |
                              (UndButton->isChecked() ? kUnderline : 0);
    Model.SetTextAttributes(FontSize->value(), bits, static_cast<std::uint32_t>(FontColor->ColorValue()));
}

void TFstili::takeLink()
{
    if (Loading)
        return;
    const std::uint8_t bits = (BoldLink->isChecked() ? kBold : 0) | (ItalicLink->isChecked() ? kItalic : 0) |
                              (UndLink->isChecked() ? kUnderline : 0);
    // The unchecked box is what turns the shown size back into -1; sending the number instead
    // would fix the link size at the present text size.
    Model.SetLinkAttributes(cbLkSiz->isChecked() ? ELinkSize->value() : -1, bits,
                            static_cast<std::uint32_t>(LinkColor->ColorValue()));
}

// ---- TFstileRif

TFstileRif::TFstileRif(QWidget *parent) : QDialog(parent)
{
    new TDialogHelpKey(this);
    KeepPlace(this, "FstileRif", true);
    Ui::StyleChoice ui;
    ui.setupUi(this);
    setWindowTitle(QString::fromLatin1(TFstileRifModel::kCaption));
    Label1 = ui.Label1;
    RadioButton1 = ui.RadioButton1;
    RadioButton2 = ui.RadioButton2;
    Button1 = ui.Button1;
    Button2 = ui.Button2;
    connect(Button1, &QPushButton::clicked, this, [this] {
        Model.ModifyChecked = RadioButton1->isChecked();
        Model.ReformatChecked = RadioButton2->isChecked();
        // Ok() looks at ModifyChecked first and gives 1; in every other case it gives 3, even when
        // neither button is checked.
        Model.Ok();
        done(Model.Result);
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        Model.Cancel();
        done(Model.Result);
    });
}

// Call after the style name and code page are set: the label's bytes are decoded with that page,
// and the wrong one would show other letters.
void TFstileRif::Prepare()
{
    Label1->setText(plat::TextCodec(Model.CodePage).Decode(Model.Label1));
    RadioButton1->setFocus();
}

// ---- entries

int RunStylesDialog(TVekset &document, int mode, TVekoggetto *styleToEdit, TVekoggetto *prototype, TVekoggetto **result,
                    TStylesDialogHooks hooks, QWidget *parent, const TRunModal &runModal)
{
    TFstili dialog(document, parent);
    // The mode is forced into 0 to 2 before the cast, so -1 becomes 0 and 7 becomes 2 rather than
    // a value outside the enumeration.
    dialog.Model.Mode = static_cast<TFstiliModel::TMode>(std::clamp(mode, 0, 2));
    dialog.Model.StyleToEdit = styleToEdit;
    dialog.Model.PrototypeStyle = prototype;
    dialog.Model.OnModified = std::move(hooks.OnModified);
    dialog.Model.OnLeavePage = std::move(hooks.LeavePage);
    dialog.Model.OnShowPage = std::move(hooks.ShowPage);
    dialog.ChooseImportFile = std::move(hooks.ChooseImportFile);
    dialog.RunModal = runModal;
    // Comes after the fields above, because Prepare reads the mode and the styles from the model.
    dialog.Prepare();
    const int code = RunModally(dialog, runModal) == QDialog::Accepted ? 1 : 2;
    if (result)
        *result = code == 1 ? dialog.Model.StyleToEdit : nullptr;
    return code;
}

int RunStyleImportDialog(TVekset &document, THypertextChooser choose, QWidget *parent, const TRunModal &runModal)
{
    TFimpStili dialog(document, parent);
    // An empty chooser keeps the default one set by the constructor.
    if (choose)
        dialog.ChooseFile = std::move(choose);
    return RunModally(dialog, runModal) == QDialog::Accepted ? 1 : 2;
}

int RunStyleChoiceDialog(const std::string &name, int codePage, QWidget *parent, const TRunModal &runModal)
{
    TFstileRif dialog(parent);
    dialog.Model.SetStyleName(name);
    dialog.Model.CodePage = codePage;
    dialog.Prepare();
    // The raw code is kept here, not compared with QDialog::Accepted: that is 1, the same as
    // kModify, so kReformat (3) would be taken for a cancel.
    const int result = RunModally(dialog, runModal);
    // The title bar's close gives the dialog's reject, which counts as Cancel.
    return result == TFstileRifModel::kModify || result == TFstileRifModel::kReformat ? result
                                                                                      : TFstileRifModel::kCancel;
}
