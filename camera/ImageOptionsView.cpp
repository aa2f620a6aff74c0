/*
 * Shows and edits the capture settings page, and shows a single picture in a small viewer dialog.
 * The page's constructor builds the tabs and wires the widgets to model_, which holds the profile;
 * LoadPage loads the model and copies its values into the widgets. Edits go the other way through
 * the model's setters, and handlers that test Filling() ignore changes made by code. Device
 * dialogs and the preview grab come from the hooks of ParentDlg(). Preview has the model draw the
 * caption and borrows the viewer, stripped of its tabs and buttons, to show the result.
 */
#include "camera/ImageOptionsView.h"

#include "camera/FormUtilsView.h"
#include "camera/ImagXUtils.h"
#include "foundation/ColorIdents.h"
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

namespace cam {

// The viewer.

TThumbViewerFrm::TThumbViewerFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("ThumbViewerFrm");
    setWindowTitle("Image Properties");
    auto *layout = new QVBoxLayout(this);
    TabControl = Named(new QTabWidget, "TabControl");
    auto *info = new QWidget;
    auto *form = new QFormLayout(info);
    lblFileName = Named(new QLabel, "lblFileName");
    lblFileSize = Named(new QLabel, "lblFileSize");
    lblDimensions = Named(new QLabel, "lblDimensions");
    form->addRow("Filename:", lblFileName);
    form->addRow("File Size:", lblFileSize);
    form->addRow("Dimensions:", lblDimensions);
    TabControl->addTab(info, "Image");
    layout->addWidget(TabControl);
    ScrollBox = Named(new QScrollArea, "ScrollBox");
    ScrollBox->setAlignment(Qt::AlignCenter);
    imgX = Named(new QLabel, "imgX");
    // setWidget hands the label over to the scroll area, which centres a picture smaller than
    // itself and scrolls a larger one.
    ScrollBox->setWidget(imgX);
    layout->addWidget(ScrollBox, 1);
    auto *buttons = new QHBoxLayout;
    btnCopy = Named(new QPushButton("&Copy To Clipboard"), "btnCopy");
    btnOk = Named(new QPushButton("OK"), "btnOk");
    btnOk->setDefault(true);
    buttons->addWidget(btnCopy);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCopy, &QPushButton::clicked, this, [this] { Copy(); });
}

// Keeps the picture and its name for Copy, then fills the label and the three texts. The picture
// need not come from disk: Preview passes one it has just had drawn, with an empty name.
void TThumbViewerFrm::SetPicture(const QImage &picture, const std::string &fileName)
{
    picture_ = picture;
    fileName_ = fileName;
    imgX->setPixmap(QPixmap::fromImage(picture));
    // A scroll area does not resize its widget unless told to, so the label has to take the
    // picture's size itself; otherwise it would keep its earlier one.
    imgX->resize(picture.size());
    const QFileInfo file(QString::fromStdString(fileName));
    // A name with no file behind it counts as 0 bytes, while the dimensions still come from the
    // picture.
    const TViewerTexts texts =
        ViewerTexts(fileName, file.exists() ? file.size() : 0, picture.width(), picture.height());
    lblFileName->setText(QText(texts.FileName));
    lblFileSize->setText(QText(texts.FileSize));
    lblDimensions->setText(QText(texts.Dimensions));
}

// Returns false when Qt cannot read the file as an image, and then leaves the picture, the name
// and the texts as they were.
bool TThumbViewerFrm::Load(const std::string &fileName)
{
    const QImage picture(QString::fromStdString(fileName));
    if (picture.isNull())
        return false;
    SetPicture(picture, fileName);
    return true;
}

void TThumbViewerFrm::Copy()
{
    bool copied = false;
    if (!picture_.isNull()) {
        QApplication::clipboard()->setImage(picture_);
        // Reading the clipboard back tells whether the copy arrived; only width and height are
        // compared. With no picture the flag stays false, and the message still appears.
        copied = QApplication::clipboard()->image().size() == picture_.size();
    }
    plat::prompter().message({"", CopiedText(copied, fileName_), plat::MsgIcon::Information, plat::MsgButtons::Ok});
}

// The image page.

TImageOptionsFrm::TImageOptionsFrm(QWidget *parent) : TBaseOptions(parent)
{
    setObjectName("ImageOptionsFrm");
    setMinimumSize(580, 430);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Heading("The <b><font color=maroon>Image Settings</font></b> display the settings for "
                              "captured images or video files."));
    TabControl = Named(new QTabWidget, "TabControl");
    layout->addWidget(TabControl, 1);

    // Caption.
    auto *caption = new QWidget;
    auto *c = new QGridLayout(caption);
    chkUseCaption = Named(new QCheckBox("&Enable Caption"), "chkUseCaption", TImageOptions::bUseCaption);
    QFont bold = chkUseCaption->font();
    bold.setBold(true);
    chkUseCaption->setFont(bold);
    c->addWidget(chkUseCaption, 0, 0, 1, 2);
    mmoCaption = Named(new QPlainTextEdit, "mmoCaption");
    mmoCaption->setMaximumHeight(60);
    c->addWidget(Buddy("&Caption Text", mmoCaption), 1, 0);
    c->addWidget(mmoCaption, 2, 0, 1, 2);
    auto *place = new QHBoxLayout;
    txtCaptionLeft = new TNumberBox("txtCaptionLeft", TImageOptions::RangeOf(TImageOptions::eLeft), 3);
    txtCaptionTop = new TNumberBox("txtCaptionTop", TImageOptions::RangeOf(TImageOptions::eTop), 3);
    place->addWidget(Buddy("&Left:", txtCaptionLeft->Edit));
    place->addWidget(txtCaptionLeft);
    place->addWidget(Buddy("&Top:", txtCaptionTop->Edit));
    place->addWidget(txtCaptionTop);
    chkCaptionTransparent = Named(new QCheckBox("Transparent"), "chkCaptionTransparent", TImageOptions::bTransparent);
    place->addWidget(chkCaptionTransparent);
    place->addStretch();
    c->addLayout(place, 3, 0, 1, 2);
    grpCaptionTimeStamp = Named(new QGroupBox("Time Stamp Caption"), "grpCaptionTimeStamp");
    auto *stamp = new QVBoxLayout(grpCaptionTimeStamp);
    // The buttons get no text here; LoadPage fills it in from the model's TimeStampItems.
    for (int i = 0; i < 3; ++i) {
        optTimeStamp[i] = Named(new QRadioButton, "optTimeStamp", i);
        stamp->addWidget(optTimeStamp[i]);
    }
    c->addWidget(grpCaptionTimeStamp, 4, 0);
    auto *look = new QGroupBox("Caption Color && Font");
    auto *l = new QVBoxLayout(look);
    btnFont = Named(new QPushButton("&Font"), "btnFont");
    btnBgColor = Named(new QPushButton("&Background Color"), "btnBgColor");
    lblSample = Named(new QLabel("Sample Caption"), "lblSample");
    lblSample->setAutoFillBackground(true);
    l->addWidget(btnFont);
    l->addWidget(btnBgColor);
    l->addWidget(lblSample);
    c->addWidget(look, 4, 1);
    btnPreview = Named(new QPushButton("&Preview"), "btnPreview");
    c->addWidget(btnPreview, 5, 1);
    TabControl->addTab(caption, "Caption");

    // Capture settings.
    auto *capture = new QWidget;
    auto *cs = new QVBoxLayout(capture);
    chkCaptureAlert =
        Named(new QCheckBox("Display a &Prompt Prior to Capture"), "chkCaptureAlert", TImageOptions::bAlert);
    chkCaptureStatus =
        Named(new QCheckBox("Display Capture &Status in Status Bar"), "chkCaptureStatus", TImageOptions::bStatus);
    cs->addWidget(chkCaptureAlert);
    cs->addWidget(new QLabel("(Turn this off while you are away: VerEda waits for your answer.)"));
    cs->addWidget(chkCaptureStatus);
    cs->addWidget(new QLabel("(A blue message in the status bar.)"));
    auto *rate = new QHBoxLayout;
    txtPreviewRate = new TNumberBox("txtPreviewRate", TImageOptions::RangeOf(TImageOptions::ePreviewRate), 2);
    rate->addWidget(Buddy("Preview &Rate (frames/sec)", txtPreviewRate->Edit));
    rate->addWidget(txtPreviewRate);
    cs->addLayout(rate);
    cs->addStretch();
    TabControl->addTab(capture, "Capture Settings");

    // Still frame.
    auto *still = new QWidget;
    auto *sf = new QGridLayout(still);
    txtGrabFileName = Named(new QLineEdit, "txtGrabFileName");
    sf->addWidget(Buddy("Local &Filename (saved to local hard disk)", txtGrabFileName), 0, 0, 1, 2);
    sf->addWidget(txtGrabFileName, 1, 0, 1, 2);
    txtGrabFolder = Named(new QLineEdit, "txtGrabFolder");
    btnBrowse = Named(new QPushButton("..."), "btnBrowse");
    btnBrowse->setFixedWidth(28);
    sf->addWidget(Buddy("&Local Folder", txtGrabFolder), 2, 0, 1, 2);
    sf->addWidget(txtGrabFolder, 3, 0);
    sf->addWidget(btnBrowse, 3, 1);
    auto *method = new QGroupBox("File Naming Method");
    auto *m = new QGridLayout(method);
    // The position in this list is the value of IncrementMethod: LoadPage checks button i when the
    // profile holds i, and the toggled handler passes i to SetMethod.
    const char *methods[] = {"&Time Based", "&Increment Names", "&Rolling Names"};
    for (int i = 0; i < 3; ++i) {
        optIncrementMethod[i] = Named(new QRadioButton(methods[i]), "optIncrementMethod", i);
        m->addWidget(optIncrementMethod[i], i, 0);
    }
    txtIncrementIndex = new TNumberBox("txtIncrementIndex", TImageOptions::RangeOf(TImageOptions::eIndex), 4);
    txtIncrementFileCount = new TNumberBox("txtIncrementFileCount", TImageOptions::RangeOf(TImageOptions::eCount), 4);
    m->addWidget(Buddy("I&ndex", txtIncrementIndex->Edit), 0, 1);
    m->addWidget(txtIncrementIndex, 0, 2);
    m->addWidget(Buddy("File &Count", txtIncrementFileCount->Edit), 1, 1);
    m->addWidget(txtIncrementFileCount, 1, 2);
    sf->addWidget(method, 4, 0, 1, 2);
    sf->setRowStretch(5, 1);
    TabControl->addTab(still, "Still Frame");

    // Movies.
    auto *avi = new QWidget;
    auto *av = new QFormLayout(avi);
    txtStreamFile = Named(new QLineEdit, "txtStreamFile");
    av->addRow("AVI file name (saved to the grab folder)", txtStreamFile);
    txtTimeLimit = new TNumberBox("txtTimeLimit", TImageOptions::RangeOf(TImageOptions::eTimeLimit), 5);
    av->addRow(Buddy("&Time limit (secs)", txtTimeLimit->Edit), txtTimeLimit);
    av->addRow(new QLabel("(0 means no limit)"));
    txtFrameRate = new TNumberBox("txtFrameRate", TImageOptions::RangeOf(TImageOptions::eFrameRate), 2);
    av->addRow(Buddy("&Frame Rate (fps)", txtFrameRate->Edit), txtFrameRate);
    av->addRow(new QLabel("(15 frames per second is the default)"));
    chkCaptureAudio = Named(new QCheckBox("Capture &Audio"), "chkCaptureAudio", TImageOptions::bAudio);
    av->addRow(chkCaptureAudio);
    TabControl->addTab(avi, "AVI Video");

    // Image adjustment.
    auto *adjust = new QWidget;
    auto *ad = new QGridLayout(adjust);
    // Builds one labelled slider and returns it, handing out its value label through the
    // reference. Each call fills three grid rows, for caption, slider and scale: the first starts
    // at row 0, the second at row 3, and the reset button follows in row 6.
    auto track = [&](const char *caption, const char *name, int tag, QLabel *&value, int row) {
        auto *slider = Named(new QSlider(Qt::Horizontal), name, tag);
        slider->setRange(1, 50);
        slider->setPageStep(5);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(5);
        value = new QLabel;
        ad->addWidget(Buddy(caption, slider), row, 0, 1, 2);
        ad->addWidget(slider, row + 1, 0);
        ad->addWidget(value, row + 1, 1);
        ad->addWidget(new QLabel("0                                  25                                  50"), row + 2,
                      0);
        // Capturing value copies the pointer as it is now, so the label has to be created before
        // this line. The copy stays good after track has returned.
        connect(slider, &QSlider::valueChanged, this, [this, slider, tag, value](int position) {
            // SetTrack takes the new position and returns the label's text. While Filling() is
            // true neither happens, so code that moves a slider then must set the label too.
            if (!Filling())
                value->setText(QText(model_.SetTrack(tag, position)));
            (void)slider;
        });
        return slider;
    };
    trkSaveJPGChromFactor = track("JPG &Chrominance Factor (Color)", "trkSaveJPGChromFactor", 0, lblChromValue, 0);
    trkSaveJPGLumFactor = track("JPG L&uminance Factor (Brightness)", "trkSaveJPGLumFactor", 1, lblLumValue, 3);
    btnDefaults = Named(new QPushButton("&Reset"), "btnDefaults", 1);
    ad->addWidget(btnDefaults, 6, 1);
    chkSaveJPGProgressive = Named(new QCheckBox("Progressive JPG (Note: not all browsers support Progressive JPG)"),
                                  "chkSaveJPGProgressive", TImageOptions::bProgressive);
    ad->addWidget(chkSaveJPGProgressive, 7, 0, 1, 2);
    ad->setRowStretch(8, 1);
    TabControl->addTab(adjust, "Image Adjustment");

    // Device.
    auto *device = new QWidget;
    auto *dv = new QVBoxLayout(device);
    dv->addWidget(new QLabel("Not all devices offer all dialogs."));
    // Each button opens the dialog its caption names.
    const std::tuple<QPushButton **, const char *, const char *, int> buttons[] = {
        {&btnDlgVideoDisplay, "Video &Display", "btnDlgVideoDisplay", 1},
        {&btnDlgVideoFormat, "Video &Format", "btnDlgVideoFormat", 0},
        {&btnDlgVideoSource, "Video &Source", "btnDlgVideoSource", 2},
        {&btnDlgVideoCompression, "Video &Compression", "btnDlgVideoCompression", 3}};
    // slot is the address of a member pointer, so the assignment in the loop fills
    // btnDlgVideoDisplay and the others. The last number is the dialog kind, not the position:
    // Display is listed first but has kind 1, and Format has kind 0.
    for (const auto &[slot, text, name, kind] : buttons) {
        *slot = Named(new QPushButton(text), name, kind);
        dv->addWidget(*slot);
        // C++17 does not let a lambda capture a structured binding by its plain name, hence kind =
        // kind. The copy also outlives the array, which is gone when the constructor ends.
        connect(*slot, &QPushButton::clicked, this, [this, kind = kind] {
            // Qt stacks override cursors, so each one set needs its own restore; this pair
            // encloses the whole device call.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const TOptionsHooks &hooks = ParentDlg()->Hooks;
            TImageOptions::DeviceDialog(kind, hooks.ShowVideoDialog, hooks.LogEvent);
            QApplication::restoreOverrideCursor();
            setFocus();
        });
    }
    dv->addStretch();
    TabControl->addTab(device, "Device");

    // Handlers.
    for (int i = 0; i < 3; ++i) {
        // A click toggles two buttons, the old one off and the new one on. Testing on lets only
        // the new choice reach the model: going from 0 to 2 calls SetTimeStamp(2) once.
        connect(optTimeStamp[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !Filling())
                model_.SetTimeStamp(i);
        });
        connect(optIncrementMethod[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !Filling())
                model_.SetMethod(i);
        });
    }
    // One handler serves all the number boxes: the tag, copied into each lambda, tells Leave which
    // setting the text belongs to.
    for (auto [box, tag] :
         {std::pair{txtCaptionLeft, int(TImageOptions::eLeft)}, std::pair{txtCaptionTop, int(TImageOptions::eTop)},
          std::pair{txtPreviewRate, int(TImageOptions::ePreviewRate)},
          std::pair{txtTimeLimit, int(TImageOptions::eTimeLimit)},
          std::pair{txtFrameRate, int(TImageOptions::eFrameRate)},
          std::pair{txtIncrementIndex, int(TImageOptions::eIndex)},
          std::pair{txtIncrementFileCount, int(TImageOptions::eCount)}})
        Watch(box, [this, tag](const std::string &now) { return model_.Leave(tag, now); });
    for (auto [edit, tag] : {std::pair{txtStreamFile, int(TImageOptions::eStreamFile)},
                             std::pair{txtGrabFolder, int(TImageOptions::eGrabFolder)},
                             std::pair{txtGrabFileName, int(TImageOptions::eGrabFileName)}})
        Watch(edit, [this, tag](const std::string &now) { return model_.Leave(tag, now); });
    Watch(mmoCaption, [this](const std::string &now) { return model_.Leave(TImageOptions::eCaption, now); });
    // Resets the model first, then brings the widgets into line. With filling_ set the slider
    // handlers do not write the defaults back as edits, which is also why the two value labels are
    // set here by hand.
    connect(btnDefaults, &QPushButton::clicked, this, [this] {
        model_.Reset();
        filling_ = true;
        trkSaveJPGChromFactor->setValue(kDefaultChromFactor);
        trkSaveJPGLumFactor->setValue(kDefaultLumFactor);
        lblChromValue->setText(QText(TImageOptions::ValueText(kDefaultChromFactor)));
        lblLumValue->setText(QText(TImageOptions::ValueText(kDefaultLumFactor)));
        chkSaveJPGProgressive->setChecked(false);
        filling_ = false;
    });
    // The dialog starts from the sample's font, which ShowSample takes from the profile. Cancel
    // leaves the profile untouched.
    connect(btnFont, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, lblSample->font(), this);
        if (!ok)
            return;
        // Starting from a copy keeps the fields that are not set below, such as the text colour.
        TProfileFont chosen = model_.Profile().CaptionFont;
        chosen.Name = EngineText(font.family());
        // pixelSize() is -1 for a font set in points, and QFontInfo then gives the size really
        // used. The sign follows the Windows convention, where a negative height means the
        // character height: 16 pixels are stored as -16.
        chosen.Height = -(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize());
        chosen.Style = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
        model_.SetFont(chosen);
        ShowSample();
    });
    connect(btnBgColor, &QPushButton::clicked, this, [this] {
        const auto color = plat::prompter().color({"", static_cast<std::uint32_t>(model_.Profile().CaptionBgColor)});
        // Without a chosen colour SetColor is not called at all, and the sample is redrawn only
        // when SetColor returns true.
        if (color && model_.SetColor(static_cast<TColor>(*color)))
            ShowSample();
    });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        // An empty result leaves the folder edit as it is.
        if (const auto shown = model_.Browse(0))
            txtGrabFolder->setText(QText(*shown));
    });
    connect(btnPreview, &QPushButton::clicked, this, [this] { Preview(); });
}

// Paints the sample from the model's profile, so it has to run after a font or colour has been
// stored there. The background colour shows because the constructor turned on autoFillBackground
// for the label.
void TImageOptionsFrm::ShowSample()
{
    const TUserProfile &p = model_.Profile();
    lblSample->setFont(CaptionQFont(p.CaptionFont));
    QPalette palette = lblSample->palette();
    palette.setColor(QPalette::Window, ToQColor(p.CaptionBgColor));
    palette.setColor(QPalette::WindowText, ToQColor(p.CaptionFont.Color));
    lblSample->setPalette(palette);
}

// Refills the page from the model. Check box clicks are detached first and attached again last, so
// that their handler is not in place while the boxes are being set, nor attached twice after a
// second call.
void TImageOptionsFrm::LoadPage()
{
    DetachCheckBoxClicks(this);
    // Comes before the widgets are filled, since the lines below read the profile it leaves in the
    // model.
    model_.Load();
    const TUserProfile &p = model_.Profile();
    trkSaveJPGChromFactor->setValue(p.SaveJPGChromFactor);
    trkSaveJPGLumFactor->setValue(p.SaveJPGLumFactor);
    // The texts come from the sliders and not from the profile, because a slider clamps to its
    // range of 1 to 50: a stored 80 moves it to 50, and the label then agrees with it.
    lblChromValue->setText(QText(TImageOptions::ValueText(trkSaveJPGChromFactor->value())));
    lblLumValue->setText(QText(TImageOptions::ValueText(trkSaveJPGLumFactor->value())));
    chkSaveJPGProgressive->setChecked(p.SaveJPGProgressive);
    // Line ends go from CR LF to a bare LF, so that no carriage returns end up in the editor's
    // text.
    mmoCaption->setPlainText(QText(p.Caption).replace("\r\n", "\n"));
    txtCaptionLeft->SetPosition(p.CaptionLeft);
    txtCaptionTop->SetPosition(p.CaptionTop);
    chkUseCaption->setChecked(p.UseCaption);
    btnPreview->setEnabled(p.UseCaption);
    chkCaptionTransparent->setChecked(p.CaptionTransparent);
    ShowSample();
    const auto items = model_.TimeStampItems();
    for (int i = 0; i < 3; ++i) {
        optTimeStamp[i]->setText(QText(items[static_cast<std::size_t>(i)]));
        // Qt ignores a false given to the button that is on in an exclusive group; that button
        // goes off when the matching one is checked. The order of the loop therefore does not
        // matter.
        optTimeStamp[i]->setChecked(p.CaptionTimeStamp == i);
    }
    chkCaptureAlert->setChecked(p.CaptureAlert);
    chkCaptureStatus->setChecked(p.CaptureStatus);
    txtPreviewRate->SetPosition(p.PreviewRate);
    txtGrabFolder->setText(QText(model_.GrabFolderShown()));
    // The edit shows the name without its folder, which has an edit of its own.
    txtGrabFileName->setText(QText(FileNamePart(p.GrabFileName)));
    for (int i = 0; i < 3; ++i)
        optIncrementMethod[i]->setChecked(p.IncrementMethod == i);
    txtIncrementIndex->SetPosition(p.IncrementIndex);
    txtIncrementFileCount->SetPosition(p.IncrementFileCount);
    txtFrameRate->SetPosition(p.FrameRate);
    txtStreamFile->setText(QText(FileNamePart(p.StreamFile)));
    txtTimeLimit->SetPosition(p.TimeLimit);
    chkCaptureAudio->setChecked(p.CaptureAudio);
    // Without this hook every device button is enabled. With it, each is asked about by its dialog
    // kind, the number it was given as its tag.
    const auto &can = ParentDlg()->Hooks.CanShowVideoDialog;
    for (QPushButton *b : {btnDlgVideoDisplay, btnDlgVideoFormat, btnDlgVideoSource, btnDlgVideoCompression})
        b->setEnabled(!can || can(Tag(b)));
    // One handler serves the check boxes, and Tag(box) tells the model which setting to change.
    // The caption box also switches the preview button, to match the state set while filling.
    AttachCheckBoxClicks(this, [this](QCheckBox *box) {
        if (Filling())
            return;
        model_.SetBox(Tag(box), box->isChecked());
        if (box == chkUseCaption)
            btnPreview->setEnabled(box->isChecked());
    });
}

// Has the caption drawn on a freshly grabbed frame and shows it in a viewer without tabs, buttons
// or scroll area. Without a grab hook the frame is a null image, and that is what PreviewPicture
// receives.
void TImageOptionsFrm::Preview()
{
    const TOptionsHooks &hooks = ParentDlg()->Hooks;
    const QImage grabbed = hooks.GrabPreview ? hooks.GrabPreview() : QImage();
    // The wait cursor goes up after the grab and comes down before the viewer opens, so it covers
    // only the drawing and not the time the user spends looking.
    QApplication::setOverrideCursor(Qt::WaitCursor);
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
    // takeWidget has left the label without a parent. Giving it to the viewer puts it back in a
    // window and under an owner that deletes it.
    viewer.imgX->setParent(&viewer);
    viewer.imgX->move(8, 8);
    // Changing the parent hides a widget in Qt, so it must be shown again.
    viewer.imgX->show();
    // A picture of 320 by 240 makes a window of 338 by 258, which the user cannot resize.
    viewer.setFixedSize(picture.width() + 18, picture.height() + 18);
    QApplication::restoreOverrideCursor();
    // RunViewer, when set, gets the finished viewer in place of the modal loop. The viewer is a
    // local variable, so it must not be kept after the call.
    if (RunViewer)
        RunViewer(viewer);
    else
        viewer.exec();
}

} // namespace cam
