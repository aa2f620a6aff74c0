/*
 * Two modal windows laid over widget-free models: one turns a clipboard picture or a bitmap file
 * into a picture file, the other has a picture edited in an outside program. In the first, input
 * goes to the model, and a refresh then copies the model's state back into the widgets. The second
 * is closed by its model through a handler the window installs, and it opens the first to convert
 * a bitmap the program wrote. The Run functions build a window, prepare it, run it and reduce the
 * outcome to a result number.
 */
#include "writer/dialogs/pictures/ClipboardPictureView.h"

#include "writer/dialogs/pictures/PictureViewParts.h"

#include "foundation/ImageView.h"
#include "writer/dialogs/parts/DialogControls.h"

#include "ui_ClipboardPictureView.h"
#include "ui_ImageEditView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

TFimgFromClip::TFimgFromClip(TFimgFromClipModel &model, QWidget *parent) : QDialog(parent), Model(model)
{
    Ui::TFimgFromClip ui;
    ui.setupUi(this);
    Tabs = ui.Tabs;
    FormatBar = ui.FormatBar, ConversionBar = ui.ConversionBar, ImportPanel = ui.ImportPanel;
    Emf = ui.Emf, Wmf = ui.Wmf, Bitmap = ui.Bitmap, AsGif = ui.AsGif, AsJpg = ui.AsJpg;
    Bytes = ui.Bytes, FromLabel = ui.FromLabel, ToLabel = ui.ToLabel;
    Transparent = ui.Transparent;
    Quality = ui.Quality;
    SourcePreview = ui.SourcePreview, ConvertedPreview = ui.ConvertedPreview;
    BOk = ui.BOk, BCancel = ui.BCancel;
    // The toggle handler casts a button's id straight to Format, so this order must stay that of
    // the enum: Emf 0, Wmf 1, Bitmap 2.
    QButtonGroup *formats = dialogbits::NumberedGroup(FormatBar, {Emf, Wmf, Bitmap});
    picture_views::ImportPanel importParts(ImportPanel, AsGif, AsJpg, Quality);

    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BOk, &QPushButton::clicked, this, [this] {
        if (Model.Ok())
            accept();
    });
    connect(formats, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A switch toggles two buttons, the old one off and the new one on; only the second
        // counts. While refresh() sets the buttons, filling_ keeps its own changes from coming
        // back here as a choice.
        if (filling_ || !on)
            return;
        Model.SetFormat(static_cast<TFimgFromClipModel::Format>(id));
        refresh();
    });
    importParts.Join(this, Model, Transparent, filling_, [this] { refresh(); });
}

void TFimgFromClip::Prepare()
{
    // The model must choose the format and prepare the picture first, because refresh() only reads
    // what it finds there.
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
    // Red needs a metafile format and more than LargeMetafile bytes: 100000 stays plain, 100001 is
    // flagged. With Bitmap chosen, the fallback to Wmf above has no effect, since both styles are
    // then cleared.
    for (QRadioButton *b : {Emf, Wmf})
        b->setStyleSheet(b == chosen && !bitmap && Model.MetafileLarge() ? "color: red" : "");
    picture_views::ImportPanel::Show(Model, AsGif, AsJpg, Quality);
    Transparent->setEnabled(Model.TransparentEnabled());
    Transparent->setChecked(Model.Transparent);
    FromLabel->setText(QString("From: %1").arg(Model.FromSize()));
    ToLabel->setText(QString("To: %1").arg(Model.ToSize()));
    SourcePreview->SetPicture(Model.Source());
    ConvertedPreview->SetPicture(Model.Converted());
    // Without a prepared file there is nothing to hand over, so OK stays disabled.
    BOk->setEnabled(!Model.TempFile().empty());
    filling_ = false;
}

// Both accept() and reject() end here, so the temporary file is dealt with on either way out.
// After OK the model has already handed its file over, and Close() leaves that one alone.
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
    Ui::TFeditImg ui;
    ui.setupUi(this);
    EditScope = ui.EditScope;
    ThisImage = ui.ThisImage, EveryUse = ui.EveryUse;
    Status = ui.Status;
    BOk = ui.BOk, BCancel = ui.BCancel, BOptions = ui.BOptions, BApply = ui.BApply;
    AutoStart = new QTimer(this);
    AutoStart->setSingleShot(true);
    AutoStart->setInterval(200);

    // The model closes the window: when the program ended, after Apply and after Cancel.
    Model.Closed = [this](int result) { QDialog::done(result); };
    // A bitmap the program wrote is converted in the clipboard picture window (unless the caller lent its own way).
    ownConversion_ = !Model.ConvertBitmap;
    // The handlers put into the model capture this window, so the destructor has to take them out
    // again.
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
    // The automatic start goes through the button, so it takes the same path as a click. If the
    // user was quicker and the edit runs, the button is disabled and click() does nothing.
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
    // Only what the window installed is cleared; a conversion lent by the caller stays in the
    // model for its next use.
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
    // A window shown again during a run, or once a result is set, does not start the program a
    // second time. The 200 ms timer lets the window appear first.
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
    // The model lives only for this call. The converted file's name is copied into the return
    // value before the model's destructor runs Close().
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
    // QDialog's own rejected result is 0, which callers get as 2, the Cancel result.
    return result == 0 ? 2 : result;
}
