/*
 * Wires the widgets of the insert-image window to its model, in both directions. A user's action
 * runs a handler that writes the choice into the model and then calls refresh, which copies the
 * model's state back into the previews and controls. One shared flag, filling_, is set while the
 * code itself changes widgets, so that the handlers checking it don't take those changes for the
 * user's. Prepare has to run after the model's inputs are set and before the window is shown.
 * RunInsertImage keeps that order, and the picture picker at the end goes through it.
 */
#include "writer/dialogs/pictures/InsertImageView.h"

#include "writer/dialogs/pictures/PictureViewParts.h"

#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/ImageView.h"
#include "platform/Prompter.h"
#include "textbox/KeptText.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/parts/PagesViewKit.h"

#include "ui_InsertImageView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// A "..." button only as wide as its dots.
void fitDots(QPushButton *button)
{
    // The width of the dots in the button's own font plus 24 pixels for its frame, so the limit
    // follows the font in use.
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance("...") + 24);
}

// Every picture file Qt reads, and the metafiles documents keep as they are.
QStringList pictureFilePatterns()
{
    // The two metafile patterns are put in by hand; the loop below adds whatever the installed Qt
    // image plugins report, so a format "png" becomes "*.png".
    QStringList patterns{"*.wmf", "*.emf"};
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << "*." + QString::fromLatin1(format);
    return patterns;
}

} // namespace

// The model is held by reference and has to outlive the window. The public widget pointers are
// copies of those in ui_, valid only after setupUi has run.
TFimmagini::TFimmagini(TFimmaginiModel &model, QWidget *parent)
    : QDialog(parent), Model(model), ui_(std::make_unique<Ui::TFimmagini>())
{
    ui_->setupUi(this);
    Tabs = ui_->Tabs;
    TSinterno = ui_->TSinterno, TSfile = ui_->TSfile, TSaltroIpertesto = ui_->TSaltroIpertesto;
    AlbumList = ui_->AlbumList, FileList = ui_->FileList, OtherFiles = ui_->OtherFiles, OtherList = ui_->OtherList;
    Folder = ui_->Folder, OtherFolder = ui_->OtherFolder;
    Count = ui_->Count, FromLabel = ui_->FromLabel, ToLabel = ui_->ToLabel;
    AlbumTransparent = ui_->AlbumTransparent, DiskTransparent = ui_->DiskTransparent;
    Stretch = ui_->Stretch, ClipArtBox = ui_->ClipArtBox;
    BClipArt = ui_->BClipArt, BFindPicture = ui_->BFindPicture, BFindHypertext = ui_->BFindHypertext;
    ImportPanel = ui_->ImportPanel;
    AsGif = ui_->AsGif, AsJpg = ui_->AsJpg;
    Quality = ui_->Quality;
    AlbumPreview = ui_->AlbumPreview, DiskPreview = ui_->DiskPreview;
    ConvertedPreview = ui_->ConvertedPreview, OtherPreview = ui_->OtherPreview;
    BOk = ui_->BOk, BCancel = ui_->BCancel;
    for (QPushButton *dots : {BFindPicture, BFindHypertext})
        fitDots(dots);
    // The titles are saved before the tabs are cleared, because clear removes them along with the
    // tabs. The page widgets themselves survive it, so Prepare can add them again.
    for (int i = 0; i < Tabs->count(); ++i)
        tabTitles_[Tabs->widget(i)] = Tabs->tabText(i);
    Tabs->clear(); // Prepare shows the pages the model offers
    picture_views::ImportPanel importParts(ImportPanel, AsGif, AsJpg, Quality);

    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The model takes the choices first; when it finds nothing to take, the window stays open.
    connect(BOk, &QPushButton::clicked, this, [this] {
        if (Model.Ok())
            accept();
    });
    // Prepare clears and re-adds the tabs, which fires this signal too. Without the guard, that
    // would overwrite the active tab the model has just chosen.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int) {
        if (filling_)
            return;
        QWidget *page = Tabs->currentWidget();
        Model.SetActive(page == TSinterno ? TFimmaginiModel::Tab::Album
                        : page == TSfile  ? TFimmaginiModel::Tab::Disk
                                          : TFimmaginiModel::Tab::Other);
        refresh();
    });
    connect(AlbumList, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_)
            return;
        std::vector<int> rows;
        for (const QModelIndex &i : AlbumList->selectionModel()->selectedRows())
            rows.push_back(i.row());
        // Qt need not report the selected rows in list order. Clicking row 5 and then row 2 still
        // has to give 2, 5, so that the choices follow the list.
        std::sort(rows.begin(), rows.end());
        Model.SelectAlbum(rows);
        refresh();
    });
    // A double click goes through the OK button, so it follows the same path as a press and does
    // nothing while OK is not available.
    connect(AlbumList, &QListWidget::itemDoubleClicked, this, [this] {
        if (Model.OkEnabled())
            BOk->click();
    });
    // This signal fires for a change of an item's flags as well as of its text, so filling the
    // list must not count as renaming.
    connect(AlbumList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!filling_)
            renameAlbum(item);
    });
    connect(AlbumTransparent, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_) {
            Model.SetAlbumTransparent(on);
            refresh();
        }
    });
    connect(FileList, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_)
            return;
        std::vector<std::string> files;
        // The list shows bare file names; the absolute path travels in the item's user data.
        for (QListWidgetItem *item : FileList->selectedItems())
            files.push_back(item->data(Qt::UserRole).toString().toStdString());
        Model.SelectFiles(files);
        refresh();
    });
    // Enter in the path box goes to the path typed there instead of pressing OK, as leaving the box does.
    connect(Folder, &QLineEdit::editingFinished, this, [this] { GoToTypedPath(); });
    pagesview::searchOnEnter(Folder, [this] { GoToTypedPath(); });
    importParts.Join(this, Model, DiskTransparent, filling_, [this] { refresh(); });
    connect(OtherFolder, &QLineEdit::editingFinished, this,
            [this] { ListOtherFolder(OtherFolder->text().toStdString()); });
    connect(BFindPicture, &QPushButton::clicked, this, [this] { choosePictures(); });
    // The document found is listed among the others of its folder and selected there, and the
    // selection is what opens it.
    connect(BFindHypertext, &QPushButton::clicked, this, [this] {
        if (const std::string found = findFile(0); !found.empty())
            ListOtherFolder(QFileInfo(q(found)).absolutePath().toStdString(), found);
    });
    connect(BClipArt, &QPushButton::clicked, this, [this] { showClipArt(); });
    // Prepare sets this box from the stored option. The guard keeps that from listing the clip
    // art, or asking about a download, each time the window opens.
    connect(ClipArtBox, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        Model.ClipArt = on;
        if (on)
            showClipArt();
    });
    connect(OtherFiles, &QListWidget::itemSelectionChanged, this, [this] {
        const auto items = OtherFiles->selectedItems();
        // No selected file is passed on as an empty path. The codec is fetched only after this
        // call, because the names have to be decoded in the code page of the document now open.
        Model.OpenOther(items.isEmpty() ? std::string() : items.front()->data(Qt::UserRole).toString().toStdString());
        OtherList->clear();
        const plat::TextCodec codec = CodecOf(Model.OtherDocument());
        for (TVekoggetto *o : Model.OtherAlbum())
            OtherList->addItem(codec.Decode(o->DisplayName()));
        refresh();
    });
    connect(OtherList, &QListWidget::itemSelectionChanged, this, [this] {
        Model.OtherSelection.clear();
        for (const QModelIndex &i : OtherList->selectionModel()->selectedRows())
            Model.OtherSelection.push_back(i.row());
        // Sorted for the same reason as the album's rows: the choices follow the list, not the
        // order of the clicks.
        std::sort(Model.OtherSelection.begin(), Model.OtherSelection.end());
        refresh();
    });
    connect(OtherList, &QListWidget::itemDoubleClicked, this, [this] {
        if (Model.OkEnabled())
            BOk->click();
    });
    connect(Stretch, &QCheckBox::toggled, this, [this](bool on) {
        for (TImage *image : {AlbumPreview, DiskPreview, ConvertedPreview, OtherPreview})
            image->SetStretch(on);
    });
}

TFimmagini::~TFimmagini() = default;

// Model.Show comes first, since it settles the tabs, the active tab and the album selection read
// below. The flag stays set until the widgets match the model, so none of these changes is written
// back into it.
void TFimmagini::Prepare()
{
    filling_ = true;
    Model.Show();
    Tabs->clear();
    for (const TFimmaginiModel::Tab tab : Model.Tabs()) {
        switch (tab) {
        case TFimmaginiModel::Tab::Album: Tabs->addTab(TSinterno, tabTitles_[TSinterno]); break;
        case TFimmaginiModel::Tab::Disk: Tabs->addTab(TSfile, tabTitles_[TSfile]); break;
        case TFimmaginiModel::Tab::Other: Tabs->addTab(TSaltroIpertesto, tabTitles_[TSaltroIpertesto]); break;
        }
    }
    const auto mode = Model.MultiSelect() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    AlbumList->setSelectionMode(mode);
    FileList->setSelectionMode(mode);
    OtherList->setSelectionMode(mode);
    fillAlbum();
    // A folder set by the caller is kept; only an empty one is replaced.
    if (Model.ProgramFolder.empty())
        Model.ProgramFolder = QCoreApplication::applicationDirPath().toStdString();
    ClipArtBox->setChecked(Model.ClipArt);
    Tabs->setCurrentWidget(Model.Active == TFimmaginiModel::Tab::Album  ? TSinterno
                           : Model.Active == TFimmaginiModel::Tab::Disk ? TSfile
                                                                        : TSaltroIpertesto);
    filling_ = false;
    // A file to locate takes precedence over the remembered or clip-art folder: for "/a/b/c.png"
    // the tab opens "/a/b". With neither, the disk list is left alone.
    if (!Model.LocateFile.empty())
        OpenFolder(QFileInfo(q(Model.LocateFile)).absolutePath().toStdString());
    else if (const std::string start = Model.DiskStartFolder(); !start.empty())
        OpenFolder(start);
    refresh();
}

// The disk selection is emptied before the listing, so no file chosen earlier stays chosen behind
// the new folder. Without a clip-art folder, both the list and the selection stay as they were.
void TFimmagini::showClipArt()
{
    if (const std::string folder = Model.OpenClipArt(); !folder.empty()) {
        Model.SelectFiles({});
        OpenFolder(folder);
    }
    refresh();
}

// The search window gets this window's RunModal, so a caller that replaces the modal loop controls
// the nested window too.
std::string TFimmagini::findFile(int fileKind)
{
    TFTrovaFile search(fileKind, this);
    if (RunModally(search, RunModal) != QDialog::Accepted)
        return {};
    return search.Model.FoundFile;
}

void TFimmagini::choosePictures()
{
    plat::FileRequest request;
    // The desktop dialog allows as many files as the disk list does, so a one-picture mode can't
    // bring back several. Cancelling returns no files and changes nothing.
    request.kind = FileList->selectionMode() == QAbstractItemView::SingleSelection ? plat::FileRequest::Kind::Open
                                                                                   : plat::FileRequest::Kind::OpenMany;
    request.title = "Choose pictures";
    request.filter = "Pictures|" + pictureFilePatterns().join(';').toStdString() + "|All files (*.*)|*.*";
    request.initialDir = Folder->text().toStdString();
    if (const std::vector<std::string> chosen = plat::prompter().files(request); !chosen.empty())
        LocatePictures(chosen);
}

void TFimmagini::LocatePictures(const std::vector<std::string> &files)
{
    if (files.empty())
        return;
    std::vector<std::string> selection;
    for (const std::string &file : files)
        selection.push_back(QFileInfo(q(file)).absoluteFilePath().toStdString());
    // The model gets the selection before the folder is listed, because OpenFolder marks the files
    // it finds there. The paths are made absolute to match the ones it compares. Only the first
    // file's folder is shown.
    Model.SelectFiles(selection);
    OpenFolder(QFileInfo(q(files.front())).absolutePath().toStdString());
    refresh();
}

// The wanted document is selected after the loop, when the list is complete; selecting it fires
// the handler that opens it in the model. Without a document, wanted is empty and equals no path,
// so nothing is selected.
void TFimmagini::ListOtherFolder(const std::string &folder, const std::string &document)
{
    OtherFolder->setText(q(folder));
    OtherFiles->clear();
    const QString wanted = document.empty() ? QString() : QFileInfo(q(document)).absoluteFilePath();
    QListWidgetItem *found = nullptr;
    const QDir dir(q(folder));
    for (const QFileInfo &f : dir.entryInfoList({"*.vek"}, QDir::Files, QDir::Name)) {
        auto *item = new QListWidgetItem(f.fileName(), OtherFiles);
        item->setData(Qt::UserRole, f.absoluteFilePath());
        if (f.absoluteFilePath() == wanted)
            found = item;
    }
    if (found)
        OtherFiles->setCurrentItem(found);
}

// A picture's title typed over in the album list, in the book's code page; refused, the list shows it as it was.
void TFimmagini::renameAlbum(QListWidgetItem *item)
{
    if (const std::optional<std::string> title =
            keptText::Take(CodecOf(&Model.Document()), item->text(), "The picture's name"))
        Model.RenameAlbum(AlbumList->row(item), *title);
    else
        QTimer::singleShot(0, this, [this] { refresh(); });
}

// Needs filling_ set by the caller: making an item editable and selecting rows both fire signals
// whose handlers would otherwise rename pictures or replace the selection being read here. The
// selected rows must be valid indexes into the album just listed.
void TFimmagini::fillAlbum()
{
    AlbumList->clear();
    const plat::TextCodec codec = CodecOf(&Model.Document());
    for (TVekoggetto *o : Model.Album()) {
        auto *item = new QListWidgetItem(codec.Decode(o->DisplayName()), AlbumList);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    for (int row : Model.AlbumSelection)
        AlbumList->item(row)->setSelected(true);
    Count->setText(QString("N°: %1").arg(Model.Album().size()));
}

// Whatever is not an existing file is treated as a folder, so a mistyped path gives an empty list.
// An empty box stands for the working directory, as QDir defines it.
void TFimmagini::GoToTypedPath()
{
    const QFileInfo typed(Folder->text().trimmed());
    if (typed.isFile())
        LocatePictures({typed.absoluteFilePath().toStdString()});
    else
        OpenFolder(Folder->text().trimmed().toStdString());
    refresh();
}

void TFimmagini::OpenFolder(const std::string &folder)
{
    // The old value is restored at the end instead of plain false, so a caller that is itself
    // filling the window stays guarded.
    const bool wasFilling = std::exchange(filling_, true);
    Model.DiskFolder = folder;
    Folder->setText(q(folder));
    FileList->clear();
    QDir dir(q(folder));
    dir.setNameFilters(pictureFilePatterns());
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        auto *item = new QListWidgetItem(f.fileName(), FileList);
        item->setData(Qt::UserRole, f.absoluteFilePath());
        // Marks the files the model already holds as selected, by exact comparison of absolute
        // paths. The model's selection is not changed here, so a caller wanting another one sets
        // it first.
        if (std::find(Model.DiskSelection.begin(), Model.DiskSelection.end(), f.absoluteFilePath().toStdString()) !=
            Model.DiskSelection.end())
            item->setSelected(true);
    }
    filling_ = wasFilling;
}

// Copies from the model to the widgets only, under the flag because setting controls fires their
// signals. It can be called at any time, also from within another fill.
void TFimmagini::refresh()
{
    const bool wasFilling = std::exchange(filling_, true);
    TPicture shown;
    // A preview needs exactly one selected picture; with none or several, the empty picture clears
    // it.
    if (Model.AlbumSelection.size() == 1)
        if (auto picture = ObjectPicture(*Model.Album()[static_cast<std::size_t>(Model.AlbumSelection.front())]))
            shown = *picture;
    AlbumPreview->SetPicture(shown);
    AlbumTransparent->setEnabled(Model.AlbumTransparentEnabled());
    DiskPreview->SetPicture(Model.Preview());
    ImportPanel->setVisible(Model.ImportPanelVisible());
    picture_views::ImportPanel::Show(Model, AsGif, AsJpg, Quality);
    DiskTransparent->setEnabled(Model.TransparentEnabled());
    FromLabel->setText(QString("From: %1").arg(Model.FromSize()));
    ToLabel->setText(QString("To: %1").arg(Model.ToSize()));
    // This preview is filled only while the import panel is visible, and cleared otherwise so that
    // no earlier conversion remains on show.
    ConvertedPreview->SetPicture(Model.ImportPanelVisible() ? Model.Preview() : TPicture());
    TPicture other;
    if (Model.OtherSelection.size() == 1)
        if (auto picture = ObjectPicture(*Model.OtherAlbum()[static_cast<std::size_t>(Model.OtherSelection.front())]))
            other = *picture;
    OtherPreview->SetPicture(other);
    BOk->setEnabled(Model.OkEnabled());
    filling_ = wasFilling;
}

// OK, Cancel and Escape all end here, so the model is closed whichever way the window goes. After
// OK the results have already been taken, since Model.Ok runs before accept.
void TFimmagini::done(int result)
{
    Model.Close();
    QDialog::done(result);
}

// The window lives only for this call; what the caller reads afterwards is in the model, which it
// owns.
int RunInsertImage(TFimmaginiModel &model, QWidget *parent, const TRunModal &runModal)
{
    TFimmagini window(model, parent);
    window.RunModal = runModal;
    window.Prepare();
    return RunModally(window, runModal) == QDialog::Accepted ? 1 : 2;
}

TPicturePicker::Choice TDialogPicturePicker::Pick(TVekoggetto *current)
{
    TFimmaginiModel model(document_);
    model.Mode = TFimmaginiModel::ChooseOne;
    // Only a registered picture can be preselected; for none or an unregistered one the dialog
    // starts without a start image.
    model.StartImage = current && current->Registered ? current->Id() : NoObject;
    Choice choice;
    if (RunInsertImage(model, parent_, RunModal) != 1 || !model.ResultImage)
        return choice;
    choice.Ok = true;
    // A registered picture is passed on by pointer. An unregistered one is taken out of the
    // result, because the model holding it is local and ends with this call.
    if (model.ResultImage.IsRegistered())
        choice.Registered = model.ResultImage.get();
    else
        choice.Unregistered = model.ResultImage.Take();
    return choice;
}
