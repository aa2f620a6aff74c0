#include "writer/dialogs/media/MultimediaView.h"

#include "document/uVekorderedTreeView.h"
#include "document/uVekpicture.h"
#include "foundation/ImageView.h"
#include "foundation/PropListStream.h"
#include "foundation/u3propListView.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "writer/dialogs/panels/RawHtmlPanel.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"
#include "writer/dialogs/parts/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

using namespace media;
using namespace dialogbits;

TFmultimedia::TFmultimedia(TVekset &document, TMultimediaHost host, TVekoggetto *object, QWidget *parent)
    : QDialog(parent), Model(document)
{
    new TDialogHelpKey(this);
    KeepPlace(this, "Fmultimedia", true);
    Model.Host = std::move(host);
    Model.Object = object;
    setMinimumSize(627, 447);
    auto *layout = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    layout->addWidget(Tabs);

    MediaTab = new QWidget(Tabs);
    auto *ml = new QVBoxLayout(MediaTab);
    auto *fileRow = new QHBoxLayout;
    BFile = new QPushButton(QStringLiteral("choose file..."), MediaTab);
    BPlay = new QPushButton(QStringLiteral("Play"), MediaTab);
    BPause = new QPushButton(QStringLiteral("Pause"), MediaTab);
    BStop = new QPushButton(QStringLiteral("Stop"), MediaTab);
    fileRow->addWidget(BFile, 1);
    fileRow->addWidget(BPlay);
    fileRow->addWidget(BPause);
    fileRow->addWidget(BStop);
    ml->addLayout(fileRow);
    auto *kindBox = new QGroupBox(QStringLiteral("Media kind:"), MediaTab);
    auto *kl = new QHBoxLayout(kindBox);
    RGkind = RadioGroup(kindBox, kl, {"Audio", "Video"});
    SizePanel = new QWidget(kindBox);
    auto *sl = new QHBoxLayout(SizePanel);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(new QLabel(QStringLiteral("Size (X,Y):"), SizePanel));
    EWidth = SpinBox(SizePanel, 0, 10000);
    EHeight = SpinBox(SizePanel, 0, 10000);
    CBpercent = new QCheckBox(QStringLiteral("%"), SizePanel);
    sl->addWidget(EWidth);
    sl->addWidget(EHeight);
    sl->addWidget(CBpercent);
    kl->addWidget(SizePanel);
    kl->addStretch();
    ml->addWidget(kindBox);
    auto *actionBox = new QGroupBox(QStringLiteral("Action kind:"), MediaTab);
    auto *al = new QHBoxLayout(actionBox);
    RGaction = RadioGroup(actionBox, al, {"Visualizza pulsanti", "Azione ciclica"});
    al->addStretch();
    ml->addWidget(actionBox);
    auto *loopRow = new QHBoxLayout;
    loopRow->addWidget(new QLabel(QStringLiteral("Loops:"), MediaTab));
    ELoops = SpinBox(MediaTab, 0, 32767);
    CBinfinite = new QCheckBox(QStringLiteral("Infinite loop"), MediaTab);
    loopRow->addWidget(ELoops);
    loopRow->addWidget(CBinfinite);
    loopRow->addStretch();
    ml->addLayout(loopRow);
    auto *imageBox = new QGroupBox(QStringLiteral("Alternative image:"), MediaTab);
    auto *il = new QHBoxLayout(imageBox);
    ImagePreview = new TImage(imageBox);
    ImagePreview->setFixedSize(96, 72);
    ImagePreview->SetStretch(true);
    ImageName = new QLabel(imageBox);
    BImage = new QPushButton(QStringLiteral("browse image..."), imageBox);
    BNoImage = new QPushButton(QStringLiteral("No image"), imageBox);
    il->addWidget(ImagePreview);
    il->addWidget(ImageName, 1);
    il->addWidget(BImage);
    il->addWidget(BNoImage);
    ml->addWidget(imageBox);
    ml->addStretch();
    Tabs->addTab(MediaTab, QStringLiteral("Multimedia object"));

    Html = new TWrapperPanel(Tabs);
    Html->JoinHost(&document, Model.Host.PickReference);
    Html->Model().Confirm = true;
    Html->SetMask("*.ogg_txt;*.jav_txt;*.ocx_txt");
    Html->SetCanIns(true, true, true);
    Html->SetCaption("Insert code for the object. You can use references to any object internal to the hypertext.");
    Tabs->addTab(Html, QStringLiteral("Generic object (Java / ActiveX)"));

    CustomTab = new QWidget(Tabs);
    auto *cl = new QHBoxLayout(CustomTab);
    LibraryPanel = new QWidget(CustomTab);
    auto *left = new QVBoxLayout(LibraryPanel);
    left->setContentsMargins(0, 0, 0, 0);
    Prototypes = new TVekorderedTreeView(Model.PrototypeTree, LibraryPanel);
    left->addWidget(Prototypes, 1);
    auto *libRow = new QHBoxLayout;
    libRow->addWidget(new QLabel(QStringLiteral("Library"), LibraryPanel));
    BLibrary = new QPushButton(QStringLiteral("..."), LibraryPanel);
    libRow->addWidget(BLibrary);
    libRow->addStretch();
    left->addLayout(libRow);
    cl->addWidget(LibraryPanel, 1);
    auto *right = new QVBoxLayout;
    Grid = new TOxPropList(CustomTab);
    Grid->SetKind(pgPropEdit);
    right->addWidget(Grid, 1);
    CustomSize = new QWidget(CustomTab);
    auto *csl = new QHBoxLayout(CustomSize);
    csl->setContentsMargins(0, 0, 0, 0);
    csl->addWidget(new QLabel(QStringLiteral("Size:"), CustomSize));
    ECustomSize = SpinBox(CustomSize, 1, 10000);
    CBcustomPercent = new QCheckBox(QStringLiteral("%"), CustomSize);
    csl->addWidget(ECustomSize);
    csl->addWidget(CBcustomPercent);
    csl->addStretch();
    right->addWidget(CustomSize);
    CBpreview = new QCheckBox(QStringLiteral("Preview"), CustomTab);
    right->addWidget(CBpreview);
    cl->addLayout(right, 2);
    auto *preview = new QVBoxLayout;
    PreviewPage = new TVekCustomFrameSet(CustomTab);
    PreviewPage->ShowNested = false;
    PreviewPage->SetReadOnly(true);
    PreviewPage->SetSaveOnExit(false);
    PreviewPage->setMinimumSize(180, 150);
    PreviewPage->SetLinkedVekset(&document);
    BEditFile = new QPushButton(QStringLiteral("Edit file..."), CustomTab);
    PreviewPicture = new TImage(CustomTab);
    PreviewPicture->setMinimumSize(180, 150);
    preview->addWidget(PreviewPage, 1);
    preview->addWidget(PreviewPicture, 1);
    preview->addWidget(BEditFile);
    preview->addStretch();
    cl->addLayout(preview, 2);
    Tabs->addTab(CustomTab, QStringLiteral("Custom"));

    OkCancelRow(this, layout, BOk, BCancel);

    connect(BFile, &QPushButton::clicked, this, [this] {
        takeControls();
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
    connect(RGkind, &QButtonGroup::idClicked, this, [this](int id) {
        Model.Video = id == 1;
        SizePanel->setVisible(Model.Video);
    });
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
        if (loading_ || !item)
            return;
        TVekoggetto *prototype = Model.PrototypeTree.ObjectOf(TVekorderedTreeView::NodeOf(item));
        if (!prototype || prototype->Kind != custom)
            return;
        takeControls();
        Model.SelectPrototype(prototype);
        showGrid();
    });
    Grid->OnGetName = [this](QObject *, const std::string &value, std::string &name) { name = Model.ValueName(value); };
    Grid->OnEdit = [this](QObject *, TProp &prop) {
        if (auto value = Model.EditValue(prop.Kind, prop.Value))
            prop.Value = *value;
        showRowPreview(&prop);
    };
    Grid->OnShowObj = [this](QObject *, TProp &prop) { showRowPreview(&prop); };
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
        const std::string current = Model.Host.Library->VekFileName();
        const std::string folder = current.empty() ? std::string() : fs::path(current).parent_path().string();
        const auto files = plat::prompter().files(
            {plat::FileRequest::Kind::Open, "Library", "Prototypes Libraries (*.cus)|*.cus;", folder, "", "cus"});
        if (files.empty() || !Model.Host.Library->LoadFromFile(files.front()))
            return;
        WriteOption("DefaultLib", files.front());
        Model.SelectPrototype(nullptr);
        Model.ReloadPrototypeTree();
        showModel();
    });
    connect(BOk, &QPushButton::clicked, this, [this] {
        takeControls();
        if (Model.Ok())
            done(kResultOk);
    });
    connect(BCancel, &QPushButton::clicked, this, [this] { done(kResultCancel); });
}

TFmultimedia::~TFmultimedia()
{
    ImagePreview->SetPicture(TPicture());
    PreviewPage->SetMainPageNumber(-1);
    PreviewPage->SetLinkedVekset(nullptr);
    Model.Close();
}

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
    Tabs->setCurrentIndex(static_cast<int>(Model.Active));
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
    if (Model.TreeShown)
        Model.ReloadPrototypeTree();
    showModel();
}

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
    ELoops->setValue(Model.Loops < 0 ? 0 : Model.Loops);
    ELoops->setEnabled(!Model.Infinite);
    TVekoggetto *picture = Model.AltPicture.get();
    ImageName->setText(picture ? plat::toQString(picture->DisplayName()) : QStringLiteral("(none)"));
    TPicture shown;
    if (picture)
        if (auto loaded = picture->Picture())
            shown = *loaded;
    ImagePreview->SetPicture(shown);
    CBpreview->setChecked(Model.Preview);
    ECustomSize->setValue(std::max(1, Model.Width));
    CBcustomPercent->setChecked(Model.Percent);
    Prototypes->Rebuild();
    loading_ = false;
    showGrid();
}

void TFmultimedia::showGrid()
{
    const bool was = loading_;
    loading_ = true;
    // The prototype's definitions, then the values kept for them.
    plat::MemoryStream definitions;
    WritePropertyListStream(definitions, Model.Definitions);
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

void TFmultimedia::showRowPreview(const TProp *prop)
{
    const auto shown = prop ? Model.PreviewOf(prop->Kind, prop->Value) : TFmultimediaModel::TRowPreview{};
    PreviewPage->SetMainPageNumber(shown.Page ? shown.Page->Number : -1);
    PreviewPage->setVisible(shown.Page != nullptr);
    editedFile_ = shown.File;
    BEditFile->setVisible(shown.File != nullptr);
    TPicture picture;
    if (shown.Picture)
        if (auto loaded = shown.Picture->Picture())
            picture = *loaded;
    PreviewPicture->SetPicture(picture);
    PreviewPicture->setVisible(shown.Picture != nullptr);
}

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
        if (Html->SaveToStream(stream) > 0 && stream) {
            Model.Code = wrapper::ReadStream(stream->data()).value_or(std::string());
            Model.CodeModified = true;
        }
        break;
    }
    case TMediaTab::Custom:
        if (Model.SizeShown) {
            Model.Width = Model.Height = ECustomSize->value();
            Model.Percent = CBcustomPercent->isChecked();
        }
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
    const int code = result == kResultOk || result == kResultGif || result == kResultFlash ? result : kResultCancel;
    if (created && code == kResultOk)
        *created = std::move(dialog.Model.Created);
    return code;
}
