#include "writer/dialogs/pictures/ClipboardPictureView.h"

#include "writer/dialogs/pictures/PictureViewParts.h"

#include "foundation/ImageView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TFimgFromClip::TFimgFromClip(TFimgFromClipModel &model, QWidget *parent) : QDialog(parent), Model(model)
{
    setWindowTitle("Insert image:");
    setMinimumSize(400, 300);
    Tabs = new QTabWidget(this);
    auto *page = new QWidget;

    FormatBar = new QWidget;
    Emf = new QRadioButton("EMF");
    Wmf = new QRadioButton("WMF");
    Bitmap = new QRadioButton("bitmap");
    auto *formats = new QButtonGroup(FormatBar);
    formats->addButton(Emf, 0);
    formats->addButton(Wmf, 1);
    formats->addButton(Bitmap, 2);
    Bytes = new QLabel;
    auto *formatLayout = new QHBoxLayout(FormatBar);
    formatLayout->addWidget(new QLabel("Choose format:"));
    formatLayout->addWidget(Emf);
    formatLayout->addWidget(Wmf);
    formatLayout->addWidget(Bitmap);
    formatLayout->addWidget(Bytes);
    formatLayout->addWidget(new QLabel("(warning: WMF / EMF not supported by many browsers!)"));

    ConversionBar = new QWidget;
    FromLabel = new QLabel;
    ToLabel = new QLabel;
    Transparent = new QCheckBox("Transparent");
    auto *conversion = new QHBoxLayout(ConversionBar);
    conversion->addWidget(FromLabel);
    conversion->addWidget(ToLabel);
    conversion->addWidget(Transparent);

    picture_views::ImportPanel importParts(this);
    ImportPanel = importParts.Panel;
    AsGif = importParts.AsGif;
    AsJpg = importParts.AsJpg;
    Quality = importParts.Quality;
    auto *import = new QHBoxLayout(ImportPanel);
    import->addWidget(new QLabel("Import as:"));
    import->addWidget(AsGif);
    import->addWidget(AsJpg);
    import->addWidget(new QLabel("Quality:"));
    import->addWidget(Quality);

    SourcePreview = new TImage;
    ConvertedPreview = new TImage;
    SourcePreview->setMinimumSize(160, 120);
    ConvertedPreview->setMinimumSize(160, 120);
    auto *grid = new QGridLayout(page);
    grid->addWidget(FormatBar, 0, 0, 1, 2);
    grid->addWidget(ConversionBar, 1, 0, 1, 2);
    grid->addWidget(ImportPanel, 2, 0, 1, 2);
    grid->addWidget(SourcePreview, 3, 0);
    grid->addWidget(ConvertedPreview, 3, 1);
    Tabs->addTab(page, "From clipboard");

    QHBoxLayout *buttons = picture_views::OkCancelRow(BOk, BCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addLayout(buttons);

    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BOk, &QPushButton::clicked, this, [this] {
        if (Model.Ok())
            accept();
    });
    connect(formats, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (filling_ || !on)
            return;
        Model.SetFormat(static_cast<TFimgFromClipModel::Format>(id));
        refresh();
    });
    importParts.Join(this, Model, Transparent, filling_, [this] { refresh(); });
}

void TFimgFromClip::Prepare()
{
    Model.Show();
    Tabs->setTabText(0, QString::fromStdString(Model.TabCaption()));
    refresh();
}

void TFimgFromClip::refresh()
{
    filling_ = true;
    FormatBar->setVisible(Model.FormatBarVisible());
    Emf->setEnabled(Model.EmfEnabled());
    Wmf->setEnabled(Model.WmfEnabled());
    Emf->setChecked(Model.Chosen == TFimgFromClipModel::Format::Emf);
    Wmf->setChecked(Model.Chosen == TFimgFromClipModel::Format::Wmf);
    Bitmap->setChecked(Model.Chosen == TFimgFromClipModel::Format::Bitmap);
    const bool bitmap = Model.ImportPanelVisible();
    ConversionBar->setVisible(bitmap);
    ImportPanel->setVisible(bitmap);
    Bytes->setVisible(!bitmap);
    Bytes->setText(QString("Bytes: %1").arg(Model.MetafileBytes()));
    // A large metafile is flagged on its own button.
    QRadioButton *chosen = Model.Chosen == TFimgFromClipModel::Format::Emf ? Emf : Wmf;
    for (QRadioButton *b : {Emf, Wmf})
        b->setStyleSheet(b == chosen && !bitmap && Model.MetafileLarge() ? "color: red" : "");
    picture_views::ImportPanel::Show(Model, AsGif, AsJpg, Quality);
    Transparent->setEnabled(Model.TransparentEnabled());
    Transparent->setChecked(Model.Transparent);
    FromLabel->setText(QString("From: %1").arg(Model.FromSize()));
    ToLabel->setText(QString("To: %1").arg(Model.ToSize()));
    SourcePreview->SetPicture(Model.Source());
    ConvertedPreview->SetPicture(Model.Converted());
    BOk->setEnabled(!Model.TempFile().empty());
    filling_ = false;
}

void TFimgFromClip::done(int result)
{
    Model.Close();
    QDialog::done(result);
}

int RunClipboardPicture(TFimgFromClipModel &model, QWidget *parent, const TRunModal &runModal)
{
    TFimgFromClip window(model, parent);
    window.Prepare();
    return RunModally(window, runModal) == QDialog::Accepted ? 1 : 2;
}

// ---- the image editing window

TFeditImg::TFeditImg(TFeditImgModel &model, QWidget *parent) : QDialog(parent), Model(model)
{
    EditScope = new QWidget;
    ThisImage = new QRadioButton("this image");
    EveryUse = new QRadioButton("this image each time appears in the hypertext");
    auto *scope = new QVBoxLayout(EditScope);
    scope->addWidget(new QLabel("Edit:"));
    scope->addWidget(ThisImage);
    scope->addWidget(EveryUse);
    Status = new QLabel;
    BOk = new QPushButton("&Ok");
    BOk->setDefault(true);
    BCancel = new QPushButton("&Cancel");
    BOptions = new QPushButton("&Options...");
    BApply = new QPushButton("A&pply");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BOptions);
    buttons->addStretch();
    buttons->addWidget(BApply);
    buttons->addWidget(BOk);
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(EditScope);
    layout->addWidget(Status);
    layout->addLayout(buttons);
    AutoStart = new QTimer(this);
    AutoStart->setSingleShot(true);
    AutoStart->setInterval(200);

    // The model closes the window: when the program ended, after Apply and after Cancel.
    Model.Closed = [this](int result) { QDialog::done(result); };
    // A bitmap the program wrote is converted in the clipboard picture window (unless the caller lent its own way).
    ownConversion_ = !Model.ConvertBitmap;
    if (ownConversion_)
        Model.ConvertBitmap = [this](const std::string &bitmap) {
            return ConvertWrittenBitmap(Model.Document(), bitmap, this);
        };
    connect(BOk, &QPushButton::clicked, this, [this] {
        ThisImage->isChecked() ? Model.EditScope = TFeditImgModel::ThisPicture
                               : Model.EditScope = TFeditImgModel::EveryUse;
        Model.Start(this);
        refresh();
    });
    connect(AutoStart, &QTimer::timeout, BOk, &QPushButton::click);
    connect(BApply, &QPushButton::clicked, this, [this] { Model.Apply(); });
    connect(BCancel, &QPushButton::clicked, this, [this] { Model.Cancel(); });
    connect(BOptions, &QPushButton::clicked, this, [this] {
        if (ShowOptions)
            ShowOptions();
    });
}

TFeditImg::~TFeditImg()
{
    Model.Closed = nullptr;
    if (ownConversion_)
        Model.ConvertBitmap = nullptr;
}

void TFeditImg::Prepare()
{
    setWindowTitle(QString::fromStdString(Model.Caption()));
    BOptions->setVisible(Model.OptionsVisible());
    EditScope->setVisible(Model.ScopeVisible());
    (Model.EditScope == TFeditImgModel::ThisPicture ? ThisImage : EveryUse)->setChecked(true);
    refresh();
}

void TFeditImg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (Model.StartsByItself() && !Model.Running() && Model.Result == 0)
        AutoStart->start();
}

void TFeditImg::reject()
{
    // Escape and the window's close button cancel as the button does (an edit that runs is aborted).
    Model.Cancel();
}

void TFeditImg::refresh()
{
    const bool running = Model.Running();
    BOk->setEnabled(!running);
    BOptions->setEnabled(!running);
    EditScope->setEnabled(!running);
    BApply->setEnabled(Model.ApplyEnabled());
    Status->setText(QString::fromStdString(Model.Status));
}

std::string ConvertWrittenBitmap(TVekset &document, const std::string &bitmap, QWidget *parent,
                                 const TRunModal &runModal)
{
    TFimgFromClipModel clip(document);
    clip.SourceFile = bitmap;
    return RunClipboardPicture(clip, parent, runModal) == 1 ? clip.SourceFile : std::string();
}

int RunImageEdit(TFeditImgModel &model, QWidget *parent, const TRunModal &runModal)
{
    TFeditImg window(model, parent);
    window.ShowOptions = model.ShowOptions;
    window.Prepare();
    const int result = RunModally(window, runModal);
    return result == 0 ? 2 : result;
}
