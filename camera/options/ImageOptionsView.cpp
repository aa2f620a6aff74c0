/*
 * Ties the widgets of the picture viewer and the image page to the model in TImageOptions. The
 * page's constructor tags the controls and connects them, LoadPage fills them from the working
 * copy, and from then on each edit goes to the model under its tag. Code that sets widgets itself
 * must not look like a user's edit, so the handlers of sliders, radio buttons and check boxes do
 * nothing while Filling() is true. Preview lets the model draw the caption and shows the result in
 * a stripped-down viewer.
 */
#include "camera/options/ImageOptionsView.h"
#include "ui_ImageOptionsView.h"
#include "ui_ThumbViewerView.h"

#include "camera/profiles/FormUtilsView.h"
#include "camera/profiles/ImagXUtils.h"
#include "camera/profiles/ProfileText.h"
#include "foundation/ColorIdents.h"
#include "platform/HookSlots.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

namespace cam {

// The viewer.

TThumbViewerFrm::TThumbViewerFrm(QWidget *parent) : QDialog(parent)
{
    // The form object lives just for this constructor. The widgets belong to the dialog and
    // outlast it, so their pointers are copied into the members here.
    Ui::ThumbViewerFrm ui;
    ui.setupUi(this);
    TabControl = ui.TabControl;
    lblFileName = ui.lblFileName;
    lblFileSize = ui.lblFileSize;
    lblDimensions = ui.lblDimensions;
    ScrollBox = ui.ScrollBox;
    imgX = ui.imgX;
    btnCopy = ui.btnCopy;
    btnOk = ui.btnOk;
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCopy, &QPushButton::clicked, this, [this] { Copy(); });
}

void TThumbViewerFrm::SetPicture(const QImage &picture, const std::string &fileName)
{
    // Kept beside the label's pixmap because Copy and Picture() need the image itself.
    picture_ = picture;
    fileName_ = fileName;
    imgX->setPixmap(QPixmap::fromImage(picture));
    // setPixmap does not resize a label by itself. Preview relies on this size too, once it has
    // taken the label out of the scroll box.
    imgX->resize(picture.size());
    // A picture without a file, such as the caption preview with its empty name, gets the size "0
    // bytes".
    const QFileInfo file(QString::fromStdString(fileName));
    const TViewerTexts texts =
        ViewerTexts(fileName, file.exists() ? file.size() : 0, picture.width(), picture.height());
    lblFileName->setText(QText(texts.FileName));
    lblFileSize->setText(QText(texts.FileSize));
    lblDimensions->setText(QText(texts.Dimensions));
}

bool TThumbViewerFrm::Load(const std::string &fileName)
{
    const QImage picture(QString::fromStdString(fileName));
    // Checked before SetPicture, so a file that cannot be read leaves the previous picture and
    // labels in place.
    if (picture.isNull())
        return false;
    SetPicture(picture, fileName);
    return true;
}

void TThumbViewerFrm::Copy()
{
    // Stays false for an empty picture, which leaves the clipboard alone and ends in the failure
    // text.
    bool copied = false;
    if (!picture_.isNull()) {
        QApplication::clipboard()->setImage(picture_);
        // setImage reports no result, so the clipboard is read back. Equal dimensions count as
        // success; the pixels are not compared.
        copied = QApplication::clipboard()->image().size() == picture_.size();
    }
    plat::prompter().message({"", CopiedText(copied, fileName_), plat::MsgIcon::Information, plat::MsgButtons::Ok});
}

// The image page.

TImageOptionsFrm::TImageOptionsFrm(QWidget *parent) : TBaseOptions(parent)
{
    Ui::ImageOptionsFrm ui;
    ui.setupUi(this);
    ui.pageLayout->insertWidget(0, Heading("The <b><font color=maroon>Image Settings</font></b> display the settings "
                                           "for captured images or video files."));
    TabControl = ui.TabControl;
    chkUseCaption = ui.chkUseCaption;
    mmoCaption = ui.mmoCaption;
    txtCaptionLeft = ui.txtCaptionLeft;
    txtCaptionTop = ui.txtCaptionTop;
    chkCaptionTransparent = ui.chkCaptionTransparent;
    grpCaptionTimeStamp = ui.grpCaptionTimeStamp;
    btnFont = ui.btnFont;
    btnBgColor = ui.btnBgColor;
    lblSample = ui.lblSample;
    btnPreview = ui.btnPreview;
    chkCaptureAlert = ui.chkCaptureAlert;
    chkCaptureStatus = ui.chkCaptureStatus;
    txtPreviewRate = ui.txtPreviewRate;
    txtGrabFileName = ui.txtGrabFileName;
    txtGrabFolder = ui.txtGrabFolder;
    btnBrowse = ui.btnBrowse;
    txtIncrementIndex = ui.txtIncrementIndex;
    txtIncrementFileCount = ui.txtIncrementFileCount;
    txtStreamFile = ui.txtStreamFile;
    txtTimeLimit = ui.txtTimeLimit;
    txtFrameRate = ui.txtFrameRate;
    chkCaptureAudio = ui.chkCaptureAudio;
    trkSaveJPGChromFactor = ui.trkSaveJPGChromFactor;
    trkSaveJPGLumFactor = ui.trkSaveJPGLumFactor;
    lblChromValue = ui.lblChromValue;
    lblLumValue = ui.lblLumValue;
    btnDefaults = ui.btnDefaults;
    chkSaveJPGProgressive = ui.chkSaveJPGProgressive;
    btnDlgVideoDisplay = ui.btnDlgVideoDisplay;
    btnDlgVideoFormat = ui.btnDlgVideoFormat;
    btnDlgVideoSource = ui.btnDlgVideoSource;
    btnDlgVideoCompression = ui.btnDlgVideoCompression;
    // The order matters: a button's place in its array is the number stored in CaptionTimeStamp or
    // IncrementMethod, and LoadPage compares against the same index.
    const std::array stamps{ui.optTimeStamp0, ui.optTimeStamp1, ui.optTimeStamp2};
    const std::array methods{ui.optIncrementMethod0, ui.optIncrementMethod1, ui.optIncrementMethod2};
    for (int i = 0; i < 3; ++i) {
        SetTag(optTimeStamp[i] = stamps[static_cast<std::size_t>(i)], i);
        SetTag(optIncrementMethod[i] = methods[static_cast<std::size_t>(i)], i);
        // A change of choice toggles two buttons, the old one off and the new one on. Testing "on"
        // stores the new number once and ignores the button that went off.
        connect(optTimeStamp[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !Filling())
                model_.SetTimeStamp(i);
        });
        connect(optIncrementMethod[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !Filling())
                model_.SetMethod(i);
        });
    }

    // The option each control edits.
    for (auto [box, tag] :
         {std::pair{chkUseCaption, TImageOptions::bUseCaption},
          std::pair{chkCaptionTransparent, TImageOptions::bTransparent},
          std::pair{chkCaptureAlert, TImageOptions::bAlert}, std::pair{chkCaptureStatus, TImageOptions::bStatus},
          std::pair{chkCaptureAudio, TImageOptions::bAudio},
          std::pair{chkSaveJPGProgressive, TImageOptions::bProgressive}})
        SetTag(box, tag);
    // The number boxes: the option, the digits they take and the label that leads to them.
    const std::tuple<TNumberBox *, int, int, QLabel *> numbers[] = {
        {txtCaptionLeft, TImageOptions::eLeft, 3, ui.lblCaptionLeft},
        {txtCaptionTop, TImageOptions::eTop, 3, ui.lblCaptionTop},
        {txtPreviewRate, TImageOptions::ePreviewRate, 2, ui.lblPreviewRate},
        {txtTimeLimit, TImageOptions::eTimeLimit, 5, ui.lblTimeLimit},
        {txtFrameRate, TImageOptions::eFrameRate, 2, ui.lblFrameRate},
        {txtIncrementIndex, TImageOptions::eIndex, 4, ui.lblIncrementIndex},
        {txtIncrementFileCount, TImageOptions::eCount, 4, ui.lblIncrementFileCount}};
    // The tag picks both the range given to the box and the option Leave writes, so the box and
    // the model work with the same limits. It is captured by value because the loop variable is
    // gone by the time the handler runs.
    for (const auto &[box, tag, digits, label] : numbers)
        Watch(box, TImageOptions::RangeOf(tag), digits, label,
              [this, tag = tag](const std::string &now) { return model_.Leave(tag, now); });

    // The sliders show their value beside them.
    for (auto [slider, tag, value] :
         {std::tuple{trkSaveJPGChromFactor, 0, lblChromValue}, std::tuple{trkSaveJPGLumFactor, 1, lblLumValue}}) {
        SetTag(slider, tag);
        // valueChanged also fires when code calls setValue. Without the Filling() test, loading
        // the page would run SetTrack and mark the settings as modified.
        connect(slider, &QSlider::valueChanged, this, [this, tag = tag, value = value](int position) {
            if (!Filling())
                value->setText(QText(model_.SetTrack(tag, position)));
        });
    }
    SetTag(btnDefaults, 1);

    // Each device button opens the dialog its caption names.
    for (auto [button, kind] : {std::pair{btnDlgVideoDisplay, 1}, std::pair{btnDlgVideoFormat, 0},
                                std::pair{btnDlgVideoSource, 2}, std::pair{btnDlgVideoCompression, 3}}) {
        // The click handler carries its own copy of the kind; the tag is for LoadPage, which uses
        // it to ask whether this dialog can be shown.
        SetTag(button, kind);
        connect(button, &QPushButton::clicked, this, [this, kind = kind] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Looked up at each click rather than in the constructor, so hooks set after the page
            // was built are still used.
            const TOptionsHooks &hooks = ParentDlg()->Hooks;
            TImageOptions::DeviceDialog(kind, hooks.ShowVideoDialog, hooks.LogEvent);
            // Override cursors form a stack, so each setOverrideCursor needs exactly one restore.
            QApplication::restoreOverrideCursor();
            setFocus();
        });
    }

    // Handlers.
    for (auto [edit, tag] : {std::pair{txtStreamFile, int(TImageOptions::eStreamFile)},
                             std::pair{txtGrabFolder, int(TImageOptions::eGrabFolder)},
                             std::pair{txtGrabFileName, int(TImageOptions::eGrabFileName)}}) {
        SetLocalNameBox(edit);
        // Unlike the number boxes, these edits are watched without a range; Leave decides what is
        // stored and what the box shows afterwards.
        Watch(edit, [this, tag = tag](const std::string &now) { return model_.Leave(tag, now); });
    }
    Watch(mmoCaption, [this](const std::string &now) { return model_.Leave(TImageOptions::eCaption, now); });
    connect(btnDefaults, &QPushButton::clicked, this, [this] {
        // The model is reset first; the lines below just bring the widgets into step with it.
        model_.Reset();
        // Keeps the sliders' handlers from sending the same values to the model again. Those
        // handlers also write the value labels, which is why the labels are set by hand here.
        filling_ = true;
        trkSaveJPGChromFactor->setValue(kDefaultChromFactor);
        trkSaveJPGLumFactor->setValue(kDefaultLumFactor);
        lblChromValue->setText(QText(TImageOptions::ValueText(kDefaultChromFactor)));
        lblLumValue->setText(QText(TImageOptions::ValueText(kDefaultLumFactor)));
        chkSaveJPGProgressive->setChecked(false);
        filling_ = false;
    });
    connect(btnFont, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, lblSample->font(), this);
        if (!ok)
            return;
        // Starts from the stored font so that what the font dialog does not return, such as the
        // text colour, is kept.
        TProfileFont chosen = model_.Profile().CaptionFont;
        // The profile stores the family name in its own code page. A name with letters missing
        // there is refused before anything is written, so the old font stays complete.
        const plat::CodePageText name = ProfileBytes(font.family());
        if (!name.ok()) {
            ShowLettersRefused(name.lacking, "The font was not changed.");
            return;
        }
        chosen.Name = name.bytes;
        // pixelSize() is -1 for a font sized in points; QFontInfo then tells the pixels it really
        // takes. The height is stored as a negative number, so 16 pixels become -16.
        chosen.Height = -(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize());
        chosen.Style = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
        model_.SetFont(chosen);
        ShowSample();
    });
    connect(btnBgColor, &QPushButton::clicked, this, [this] {
        const auto color = plat::prompter().color({"", static_cast<std::uint32_t>(model_.Profile().CaptionBgColor)});
        // The sample is redrawn just for a real change: Cancel gives no colour, and SetColor
        // returns false for the one already set.
        if (color && model_.SetColor(static_cast<TColor>(*color)))
            ShowSample();
    });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        // Browse has already stored the folder, so the box merely follows it. Cancel leaves the
        // box as it was.
        if (const auto shown = model_.Browse(0))
            txtGrabFolder->setText(LocalNameText(*shown));
    });
    connect(btnPreview, &QPushButton::clicked, this, [this] { Preview(); });
}

void TImageOptionsFrm::ShowSample()
{
    const TUserProfile &p = model_.Profile();
    lblSample->setFont(CaptionQFont(p.CaptionFont));
    // palette() returns a read-only reference, so the two colours are changed in a copy that is
    // then set back. The other colour roles keep their values.
    QPalette palette = lblSample->palette();
    palette.setColor(QPalette::Window, ToQColor(p.CaptionBgColor));
    palette.setColor(QPalette::WindowText, ToQColor(p.CaptionFont.Color));
    lblSample->setPalette(palette);
}

void TImageOptionsFrm::LoadPage()
{
    // Check box clicks are detached while the boxes are filled and attached again at the end.
    // Sliders and radio buttons stay connected and depend on Filling() instead.
    DetachCheckBoxClicks(this);
    // Must precede the reads below, since it puts defaults in place of missing values.
    model_.Load();
    const TUserProfile &p = model_.Profile();
    trkSaveJPGChromFactor->setValue(p.SaveJPGChromFactor);
    trkSaveJPGLumFactor->setValue(p.SaveJPGLumFactor);
    // Read back from the slider, which limits values to its own range, so the label matches the
    // slider's position even if the stored factor lies outside.
    lblChromValue->setText(QText(TImageOptions::ValueText(trkSaveJPGChromFactor->value())));
    lblLumValue->setText(QText(TImageOptions::ValueText(trkSaveJPGLumFactor->value())));
    chkSaveJPGProgressive->setChecked(p.SaveJPGProgressive);
    // Qt separates lines of plain text with a single line feed, while the stored caption may hold
    // carriage return and line feed pairs.
    mmoCaption->setPlainText(QText(p.Caption).replace("\r\n", "\n"));
    txtCaptionLeft->SetPosition(p.CaptionLeft);
    txtCaptionTop->SetPosition(p.CaptionTop);
    chkUseCaption->setChecked(p.UseCaption);
    // A preview makes sense just with the caption switched on. The click handler at the end keeps
    // this rule while the page is open.
    btnPreview->setEnabled(p.UseCaption);
    chkCaptionTransparent->setChecked(p.CaptionTransparent);
    ShowSample();
    const auto items = model_.TimeStampItems();
    for (int i = 0; i < 3; ++i) {
        optTimeStamp[i]->setText(QText(items[static_cast<std::size_t>(i)]));
        // The stored number is the button's index: 1 checks the long date, 2 the short one.
        optTimeStamp[i]->setChecked(p.CaptionTimeStamp == i);
    }
    chkCaptureAlert->setChecked(p.CaptureAlert);
    chkCaptureStatus->setChecked(p.CaptureStatus);
    txtPreviewRate->SetPosition(p.PreviewRate);
    txtGrabFolder->setText(LocalNameText(model_.GrabFolderShown()));
    // The box shows the name without any folder part; the profile's own value is not changed by
    // this.
    txtGrabFileName->setText(LocalNameText(FileNamePart(p.GrabFileName)));
    for (int i = 0; i < 3; ++i)
        optIncrementMethod[i]->setChecked(p.IncrementMethod == i);
    txtIncrementIndex->SetPosition(p.IncrementIndex);
    txtIncrementFileCount->SetPosition(p.IncrementFileCount);
    txtFrameRate->SetPosition(p.FrameRate);
    txtStreamFile->setText(LocalNameText(FileNamePart(p.StreamFile)));
    txtTimeLimit->SetPosition(p.TimeLimit);
    chkCaptureAudio->setChecked(p.CaptureAudio);
    const auto &can = ParentDlg()->Hooks.CanShowVideoDialog;
    // Without a hook to ask, all four buttons stay enabled. Otherwise the hook is asked with each
    // button's kind, 0 for the format dialog.
    for (QPushButton *b : {btnDlgVideoDisplay, btnDlgVideoFormat, btnDlgVideoSource, btnDlgVideoCompression})
        b->setEnabled(!can || can(Tag(b)));
    // One handler serves all the boxes, and SetBox finds the flag by the box's tag.
    AttachCheckBoxClicks(this, [this](QCheckBox *box) {
        if (Filling())
            return;
        model_.SetBox(Tag(box), box->isChecked());
        if (box == chkUseCaption)
            btnPreview->setEnabled(box->isChecked());
    });
}

void TImageOptionsFrm::Preview()
{
    const TOptionsHooks &hooks = ParentDlg()->Hooks;
    // The frame may be a null image; PreviewPicture then uses its blue picture instead.
    const QImage grabbed = plat::CallSlot("TOptionsHooks::GrabPreview", hooks.GrabPreview);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A local object without a parent: it must be shown modally, because it is destroyed when this
    // method returns.
    TThumbViewerFrm viewer;
    viewer.setWindowTitle("Caption Preview");
    viewer.TabControl->hide();
    viewer.btnOk->hide();
    viewer.btnCopy->hide();
    const QImage picture = model_.PreviewPicture(grabbed);
    viewer.SetPicture(picture, "");
    // The picture alone on the viewer at (8, 8), with a margin of 9 pixels around it.
    viewer.ScrollBox->takeWidget();
    viewer.ScrollBox->hide();
    // Makes the viewer the label's owner, so both are destroyed together. Changing the parent also
    // hides a widget, hence the show() below.
    viewer.imgX->setParent(&viewer);
    viewer.imgX->move(8, 8);
    viewer.imgX->show();
    // The blue 176 x 144 picture gives a window of 194 x 162.
    viewer.setFixedSize(picture.width() + 18, picture.height() + 18);
    // Restored before the viewer opens; otherwise the wait cursor would stay for as long as the
    // preview is on screen.
    QApplication::restoreOverrideCursor();
    if (RunViewer)
        RunViewer(viewer);
    else
        viewer.exec();
}

} // namespace cam
