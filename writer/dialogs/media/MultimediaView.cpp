/*
 * Runs the multimedia dialog's window over its model. Prepare has the model read its state and
 * picks the visible tabs, showModel and showGrid copy the model into the controls, and
 * takeControls copies the current tab's controls back. The file button, the prototype tree and OK
 * call takeControls before they act on the model, so what was typed is not lost. While controls
 * are being filled, loading_ keeps the tree's selection signal from passing for the user's choice.
 * RunMultimediaDialog builds the window, prepares it, runs it modally and hands back the result
 * and a newly made object.
 */
#include "writer/dialogs/media/MultimediaView.h"

#include "document/uVekorderedTreeView.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/ImageView.h"
#include "foundation/PropListStream.h"
#include "foundation/u3propListView.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"
#include "writer/dialogs/parts/DialogControls.h"

#include "ui_MultimediaView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

using namespace media;
using namespace dialogbits;

TFmultimedia::TFmultimedia(TVekset &document, TMultimediaHost host, TVekoggetto *object, QWidget *parent)
    : QDialog(parent), Model(document), ui_(std::make_unique<Ui::TFmultimedia>())
{
    new TDialogHelpKey(this);
    KeepPlace(this, "Fmultimedia", true);
    // The host goes into the model before the HTML panel is joined below, because that call reads
    // PickReference from Model.Host; the parameter itself is spent after the move.
    Model.Host = std::move(host);
    Model.Object = object;
    ui_->setupUi(this);
    Tabs = ui_->Tabs;
    MediaTab = ui_->MediaTab, CustomTab = ui_->CustomTab;
    BFile = ui_->BFile, BPlay = ui_->BPlay, BPause = ui_->BPause, BStop = ui_->BStop;
    BImage = ui_->BImage, BNoImage = ui_->BNoImage;
    SizePanel = ui_->SizePanel;
    EWidth = ui_->EWidth, EHeight = ui_->EHeight, ELoops = ui_->ELoops;
    CBpercent = ui_->CBpercent, CBinfinite = ui_->CBinfinite;
    ImageName = ui_->ImageName;
    ImagePreview = ui_->ImagePreview;
    Html = ui_->Html;
    LibraryPanel = ui_->LibraryPanel;
    Grid = ui_->Grid;
    CBpreview = ui_->CBpreview;
    PreviewPage = ui_->PreviewPage;
    BEditFile = ui_->BEditFile;
    PreviewPicture = ui_->PreviewPicture;
    CustomSize = ui_->CustomSize;
    ECustomSize = ui_->ECustomSize;
    CBcustomPercent = ui_->CBcustomPercent;
    BLibrary = ui_->BLibrary, BOk = ui_->BOk, BCancel = ui_->BCancel;
    // The radio buttons' ids are the model's choices.
    RGkind = NumberedGroup(ui_->kindBox, {ui_->KindAudio, ui_->KindVideo});
    // Position in these lists matters: showModel looks the buttons up by 0 and 1, and takeControls
    // takes id 1 as video in one group and as ActionKind 1 in the other.
    RGaction = NumberedGroup(ui_->actionBox, {ui_->ActionButtons, ui_->ActionCycle});
    ImagePreview->SetStretch(true);
    Html->JoinHost(&document, Model.Host.PickReference);
    Html->Model().Confirm = true;
    Html->SetMask("*.ogg_txt;*.jav_txt;*.ocx_txt");
    Html->SetCanIns(true, true, true);
    Html->SetCaption("Insert code for the object. You can use references to any object internal to the hypertext.");
    Prototypes = new TVekorderedTreeView(Model.PrototypeTree, LibraryPanel);
    ui_->left->insertWidget(0, Prototypes, 1);
    // Made after the form, the tree takes its place in the Tab order: before the library button.
    QWidget *before = BLibrary->previousInFocusChain();
    // Skips widgets that Tab does not stop at. The focus chain is a ring, so the test against the
    // dialog itself is what ends the walk when no such widget is found.
    while (before != this && !(before->focusPolicy() & Qt::TabFocus))
        before = before->previousInFocusChain();
    QWidget::setTabOrder(before, Prototypes);
    Grid->SetKind(pgPropEdit);
    // An instance's values are the book's text: shown in its code page, and a letter it lacks refused as typed.
    Grid->SetCodePage(CodePageOf(&document));
    keptText::Watch(Grid->EditBox(), keptText::CodePageOfDocument(&document), "The property's value");
    PreviewPage->ShowNested = false;
    PreviewPage->SetReadOnly(true);
    PreviewPage->SetSaveOnExit(false);
    PreviewPage->SetLinkedVekset(&document);

    connect(BFile, &QPushButton::clicked, this, [this] {
        takeControls();
        // A nonzero result means the file belongs to another command (GIF or Flash), so the dialog
        // ends with that code. Zero keeps it open and the controls are refreshed.
        if (const int result = Model.ChooseFile()) {
            done(result);
            return;
        }
        showModel();
    });
    connect(BPlay, &QPushButton::clicked, this, [this] {
        if (TMediaPlayer *p = Model.Player()) {
            try {
                p->Play(1);
            } catch (const TMediaError &) {
                // Nothing loaded: the button does nothing.
            }
        }
    });
    connect(BPause, &QPushButton::clicked, this, [this] {
        if (TMediaPlayer *p = Model.Player())
            p->Stop();
    });
    connect(BStop, &QPushButton::clicked, this, [this] {
        if (TMediaPlayer *p = Model.Player())
            p->Rewind();
    });
    // idClicked comes only from the user's click, not from setChecked, so showModel has to set the
    // panel's visibility itself.
    connect(RGkind, &QButtonGroup::idClicked, this, [this](int id) {
        Model.Video = id == 1;
        SizePanel->setVisible(Model.Video);
    });
    // toggled is sent only when the state changes; showModel therefore also sets the enabled state
    // directly, for the case where the box already had the right value.
    connect(CBinfinite, &QCheckBox::toggled, this, [this](bool on) { ELoops->setEnabled(!on); });
    connect(BImage, &QPushButton::clicked, this, [this] {
        Model.ChooseAltPicture();
        showModel();
    });
    connect(BNoImage, &QPushButton::clicked, this, [this] {
        Model.NoImage();
        showModel();
    });
    connect(Prototypes, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // Rebuilding the tree in showModel can move the current item, and clearing it gives a null
        // one; neither is a choice of prototype.
        if (loading_ || !item)
            return;
        TVekoggetto *prototype = Model.PrototypeTree.ObjectOf(TVekorderedTreeView::NodeOf(item));
        if (!prototype || prototype->Kind != custom)
            return;
        // Must run while Model.Prototype is still the old one, because the grid still holds that
        // prototype's values. SelectPrototype then changes the model and showGrid loads the new
        // rows.
        takeControls();
        Model.SelectPrototype(prototype);
        showGrid();
    });
    Grid->OnGetName = [this](QObject *, const std::string &value, std::string &name) { name = Model.ValueName(value); };
    Grid->OnEdit = [this](QObject *, TProp &prop) {
        // No value means the choice was cancelled or the row has no chooser, and the row keeps its
        // old text.
        if (auto value = Model.EditValue(prop.Kind, prop.Value))
            prop.Value = *value;
        showRowPreview(&prop);
    };
    Grid->OnShowObj = [this](QObject *, TProp &prop) { showRowPreview(&prop); };
    // With no row selected the index is -1; showRowPreview accepts a null row and hides the
    // previews.
    connect(Grid, &QListWidget::currentRowChanged, this, [this](int row) { showRowPreview(Grid->PropAt(row)); });
    connect(CBpreview, &QCheckBox::toggled, this, [this](bool on) {
        Model.Preview = on;
        showRowPreview(Grid->PropAt(Grid->currentRow()));
    });
    connect(BEditFile, &QPushButton::clicked, this, [this] {
        if (editedFile_ && Model.Host.EditFile)
            Model.Host.EditFile(*editedFile_);
    });
    connect(BLibrary, &QPushButton::clicked, this, [this] {
        if (!Model.Host.Library)
            return;
        // The chooser starts beside the library now open; a library without a file name leaves the
        // folder empty.
        const std::string current = Model.Host.Library->VekFileName();
        const std::string folder = current.empty() ? std::string() : fs::path(current).parent_path().string();
        const auto files = plat::prompter().files(
            {plat::FileRequest::Kind::Open, "Library", "Prototypes Libraries (*.cus)|*.cus;", folder, "", "cus"});
        // A cancelled chooser gives an empty list. In that case, or when loading fails, the stored
        // option and the selected prototype are not touched here.
        if (files.empty() || !Model.Host.Library->LoadFromFile(files.front()))
            return;
        WriteOption("DefaultLib", files.front());
        // The selection referred to the library's former content, so it is dropped before the tree
        // is reloaded and drawn.
        Model.SelectPrototype(nullptr);
        Model.ReloadPrototypeTree();
        showModel();
    });
    connect(BOk, &QPushButton::clicked, this, [this] {
        takeControls();
        // When the model refuses, for example a custom component with no prototype chosen, the
        // dialog stays open.
        if (Model.Ok())
            done(kResultOk);
    });
    connect(BCancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });
}

TFmultimedia::~TFmultimedia()
{
    // The child widgets are destroyed by the base class after Model is gone, so they let go of the
    // picture, the page and the document here, ahead of Model.Close.
    ImagePreview->SetPicture(TPicture());
    PreviewPage->SetMainPageNumber(-1);
    PreviewPage->SetLinkedVekset(nullptr);
    Model.Close();
}

// Has to be called after the constructor and before the dialog is run, as RunMultimediaDialog
// does; the constructor only wires the controls.
void TFmultimedia::Prepare()
{
    Model.Show();
    setWindowTitle(plat::toQString(Model.Caption));
    auto offered = [this](TMediaTab tab) {
        return std::find(Model.Tabs.begin(), Model.Tabs.end(), tab) != Model.Tabs.end();
    };
    Tabs->setTabVisible(0, offered(TMediaTab::Multimedia));
    Tabs->setTabVisible(1, offered(TMediaTab::Generic));
    Tabs->setTabVisible(2, offered(TMediaTab::Custom));
    // Relies on the values of TMediaTab matching the tab positions 0, 1 and 2 used above;
    // takeControls maps the index back the same way.
    Tabs->setCurrentIndex(static_cast<int>(Model.Active));
    // Only an existing generic object has code to load. The code is wrapped in the panel's stream
    // format, which takeControls unwraps again with ReadStream.
    if (Model.Object && Model.Active == TMediaTab::Generic) {
        const std::string stream = wrapper::WriteStream(Model.Code);
        plat::MemoryStream in(stream);
        Html->LoadFromStream(&in);
        Html->SetSizeX(Model.Width);
        Html->SetSizeY(Model.Height);
        Html->SetPercent(Model.Percent);
        Html->Model().SetMainObject(Model.MainObject);
    }
    LibraryPanel->setVisible(Model.TreeShown);
    // Comes before showModel, whose Rebuild draws the widget from Model.PrototypeTree.
    if (Model.TreeShown)
        Model.ReloadPrototypeTree();
    showModel();
}

// Fills the controls of the multimedia and custom tabs whatever tab is active, so edits not yet
// taken into the model are overwritten.
void TFmultimedia::showModel()
{
    loading_ = true;
    BFile->setText(Model.FileCaption.empty() ? QStringLiteral("choose file...") : plat::toQString(Model.FileCaption));
    RGkind->button(Model.Video ? 1 : 0)->setChecked(true);
    SizePanel->setVisible(Model.Video);
    EWidth->setValue(Model.Width);
    EHeight->setValue(Model.Height);
    CBpercent->setChecked(Model.Percent);
    RGaction->button(Model.ActionKind == 1 ? 1 : 0)->setChecked(true);
    CBinfinite->setChecked(Model.Infinite);
    // A negative count, such as the -1 stored for endless play, appears as 0.
    ELoops->setValue(Model.Loops < 0 ? 0 : Model.Loops);
    ELoops->setEnabled(!Model.Infinite);
    TVekoggetto *picture = Model.AltPicture.get();
    ImageName->setText(picture ? DisplayText(*picture) : QStringLiteral("(none)"));
    TPicture shown;
    // With no picture, or one that cannot be loaded, the empty TPicture replaces whatever was
    // shown before.
    if (picture)
        if (auto loaded = ObjectPicture(*picture))
            shown = *loaded;
    ImagePreview->SetPicture(shown);
    CBpreview->setChecked(Model.Preview);
    // One number stands for both sides of a custom component and is at least 1, so a width of 0
    // shows as 1.
    ECustomSize->setValue(std::max(1, Model.Width));
    CBcustomPercent->setChecked(Model.Percent);
    Prototypes->Rebuild();
    loading_ = false;
    showGrid();
}

void TFmultimedia::showGrid()
{
    // The former value is restored at the end instead of false, so a caller that is itself loading
    // stays guarded.
    const bool was = loading_;
    loading_ = true;
    // The prototype's definitions, then the values kept for them.
    plat::MemoryStream definitions;
    WritePropertyListStream(definitions, Model.Definitions);
    // Writing leaves the position at the end; without going back to the start the grid would read
    // nothing.
    definitions.setPosition(0);
    Grid->LoadDefinitions(definitions);
    plat::MemoryStream values;
    WritePropertyListStream(values, Model.Values);
    values.setPosition(0);
    Grid->LoadValues(values);
    Grid->PlaceEditor(false);
    CustomSize->setVisible(Model.SizeShown);
    loading_ = was;
    showRowPreview(Grid->PropAt(Grid->currentRow()));
}

// Shows at most what PreviewOf returns for the row. A null row gives an empty result, which clears
// all three previews and editedFile_, the object that the edit button opens.
void TFmultimedia::showRowPreview(const TProp *prop)
{
    const auto shown = prop ? Model.PreviewOf(prop->Kind, prop->Value) : TFmultimediaModel::TRowPreview{};
    PreviewPage->SetMainPageNumber(shown.Page ? shown.Page->Number : -1);
    PreviewPage->setVisible(shown.Page != nullptr);
    editedFile_ = shown.File;
    BEditFile->setVisible(shown.File != nullptr);
    TPicture picture;
    if (shown.Picture)
        if (auto loaded = ObjectPicture(*shown.Picture))
            picture = *loaded;
    PreviewPicture->SetPicture(picture);
    PreviewPicture->setVisible(shown.Picture != nullptr);
}

// Reads the current tab only. The three tabs share Width, Height and Percent in the model, so
// reading the others too would let a hidden tab overwrite the visible one's size.
void TFmultimedia::takeControls()
{
    const int tab = Tabs->currentIndex();
    Model.Active = tab == 1 ? TMediaTab::Generic : tab == 2 ? TMediaTab::Custom : TMediaTab::Multimedia;
    Model.Preview = CBpreview->isChecked();
    switch (Model.Active) {
    case TMediaTab::Multimedia:
        Model.Video = RGkind->checkedId() == 1;
        Model.Width = EWidth->value();
        Model.Height = EHeight->value();
        Model.Percent = CBpercent->isChecked();
        Model.ActionKind = RGaction->checkedId() == 1 ? 1 : 0;
        Model.Infinite = CBinfinite->isChecked();
        Model.Loops = ELoops->value();
        break;
    case TMediaTab::Generic: {
        Model.Width = Html->GetSizeX();
        Model.Height = Html->GetSizeY();
        Model.Percent = Html->IsPercent();
        Model.MainObject = Html->Model().MainObject();
        std::unique_ptr<plat::MemoryStream> stream;
        // Without a saved stream the model keeps its code and CodeModified stays as it was; a
        // stream that ReadStream cannot parse gives empty code.
        if (Html->SaveToStream(stream) > 0 && stream) {
            Model.Code = wrapper::ReadStream(stream->data()).value_or(std::string());
            Model.CodeModified = true;
        }
        break;
    }
    case TMediaTab::Custom:
        if (Model.SizeShown) {
            // The single size sets both sides: 48 gives 48 by 48. When the size is not offered,
            // the model's width and height are left alone.
            Model.Width = Model.Height = ECustomSize->value();
            Model.Percent = CBcustomPercent->isChecked();
        }
        // With no prototype the model's values are kept, not replaced by the grid's.
        if (Model.Prototype) {
            plat::MemoryStream values;
            Grid->SaveValues(values);
            Model.Values.clear();
            for (auto &e : ReadPropertyList(values.data()))
                Model.Values.emplace_back(std::move(e.Name), std::move(e.Text));
        }
        break;
    }
}

int RunMultimediaDialog(TVekset &document, TVekoggetto *object, TMultimediaHost host,
                        std::unique_ptr<TVekoggetto> *created, QWidget *parent, const TRunModal &runModal)
{
    TFmultimedia dialog(document, std::move(host), object, parent);
    dialog.Prepare();
    const int result = RunModally(dialog, runModal);
    // Closing the window by Esc or its frame gives Qt's own result of 0, which is reported as
    // Cancel like any other unknown code.
    const int code = result == kResultOk || result == kResultGif || result == kResultFlash ? result : kResultCancel;
    // Moved out before the dialog and its model are destroyed on return. After editing an existing
    // object Created is empty, so the caller's pointer becomes null.
    if (created && code == kResultOk)
        *created = std::move(dialog.Model.Created);
    return code;
}
