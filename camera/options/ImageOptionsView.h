// "Image Settings" on screen and the picture viewer "Image Properties": thin views over camera/options/ImageOptions.
// The page's device buttons, font, colour and caption preview go through the options dialog's hooks and the
// Prompter.
#pragma once

#include "camera/options/ImageOptions.h"
#include "camera/options/OptionsView.h"

class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class QScrollArea;
class QSlider;

namespace cam {

// The picture viewer "Image Properties": file name, size and dimensions of a picture, and a copy to the
// clipboard; the caption preview and the gallery's "View Image" both show their picture in it.
class TThumbViewerFrm : public QDialog {
public:
    explicit TThumbViewerFrm(QWidget *parent = nullptr);
    // The picture and the file it came from (empty: none).
    void SetPicture(const QImage &picture, const std::string &fileName);
    // A picture file; False when it holds no picture that can be read.
    bool Load(const std::string &fileName);
    void Copy();
    QImage Picture() const { return picture_; }

    QPushButton *btnOk = nullptr;
    QTabWidget *TabControl = nullptr;
    QLabel *lblFileName = nullptr;
    QLabel *lblFileSize = nullptr;
    QLabel *lblDimensions = nullptr;
    QScrollArea *ScrollBox = nullptr;
    QLabel *imgX = nullptr;
    QPushButton *btnCopy = nullptr;

private:
    QImage picture_;
    std::string fileName_;
};

class TImageOptionsFrm : public TBaseOptions {
public:
    explicit TImageOptionsFrm(QWidget *parent = nullptr);
    TOptionPage &PageModel() override { return model_; }
    TImageOptions &Model() { return model_; }
    void LoadPage() override;
    // The caption preview; Run replaces the viewer's modal showing in tests.
    void Preview();
    std::function<int(TThumbViewerFrm &)> RunViewer;

    QTabWidget *TabControl = nullptr;
    QCheckBox *chkUseCaption = nullptr;
    QPlainTextEdit *mmoCaption = nullptr;
    TNumberBox *txtCaptionLeft = nullptr;
    TNumberBox *txtCaptionTop = nullptr;
    QGroupBox *grpCaptionTimeStamp = nullptr;
    QRadioButton *optTimeStamp[3] = {};
    QCheckBox *chkCaptionTransparent = nullptr;
    QPushButton *btnFont = nullptr;
    QPushButton *btnBgColor = nullptr;
    QLabel *lblSample = nullptr;
    QPushButton *btnPreview = nullptr;
    QCheckBox *chkCaptureAlert = nullptr;
    QCheckBox *chkCaptureStatus = nullptr;
    TNumberBox *txtPreviewRate = nullptr;
    QLineEdit *txtGrabFileName = nullptr;
    QLineEdit *txtGrabFolder = nullptr;
    QPushButton *btnBrowse = nullptr;
    QRadioButton *optIncrementMethod[3] = {};
    TNumberBox *txtIncrementIndex = nullptr;
    TNumberBox *txtIncrementFileCount = nullptr;
    QLineEdit *txtStreamFile = nullptr;
    TNumberBox *txtTimeLimit = nullptr;
    TNumberBox *txtFrameRate = nullptr;
    QCheckBox *chkCaptureAudio = nullptr;
    QSlider *trkSaveJPGChromFactor = nullptr;
    QSlider *trkSaveJPGLumFactor = nullptr;
    QLabel *lblChromValue = nullptr;
    QLabel *lblLumValue = nullptr;
    QPushButton *btnDefaults = nullptr;
    QCheckBox *chkSaveJPGProgressive = nullptr;
    QPushButton *btnDlgVideoDisplay = nullptr;
    QPushButton *btnDlgVideoFormat = nullptr;
    QPushButton *btnDlgVideoSource = nullptr;
    QPushButton *btnDlgVideoCompression = nullptr;

private:
    void ShowSample();
    TImageOptions model_;
};

} // namespace cam
