// The clipboard picture window over its model (ClipboardPictureModel.h), and the image editing window over its
// model (ImageEditModel.h), which opens the first for a bitmap an outside program wrote. Their forms are
// ClipboardPictureView.ui and ImageEditView.ui.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/pictures/ClipboardPictureModel.h"
#include "writer/dialogs/pictures/ImageEditModel.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QWidget;
class TImage;

class TFimgFromClip : public QDialog {
public:
    explicit TFimgFromClip(TFimgFromClipModel &model, QWidget *parent = nullptr);
    TFimgFromClipModel &Model;

    QTabWidget *Tabs;
    QWidget *FormatBar, *ConversionBar, *ImportPanel;
    QRadioButton *Emf, *Wmf, *Bitmap, *AsGif, *AsJpg;
    QLabel *Bytes, *FromLabel, *ToLabel;
    QCheckBox *Transparent;
    QSpinBox *Quality;
    TImage *SourcePreview, *ConvertedPreview;
    QPushButton *BOk, *BCancel;

    void Prepare();

protected:
    void done(int result) override;

private:
    void refresh();
    bool filling_ = false;
};

// Runs the dialog modally for the model; 1 after OK, 2 after Cancel.
int RunClipboardPicture(TFimgFromClipModel &model, QWidget *parent = nullptr, const TRunModal &runModal = {});
// A bitmap an outside program wrote, converted in the clipboard picture window: the converted file, empty when
// the author cancelled.
std::string ConvertWrittenBitmap(TVekset &document, const std::string &bitmap, QWidget *parent = nullptr,
                                 const TRunModal &runModal = {});

class TFeditImg : public QDialog {
public:
    explicit TFeditImg(TFeditImgModel &model, QWidget *parent = nullptr);
    // The model may outlive the window: it lets go of the window's handlers.
    ~TFeditImg() override;
    TFeditImgModel &Model;

    QWidget *EditScope;
    QRadioButton *ThisImage, *EveryUse;
    QPushButton *BOk, *BCancel, *BOptions, *BApply;
    QLabel *Status;
    QTimer *AutoStart;
    // The program options on their extensions tab, lent by the window. Unset: "&Options..." does nothing.
    std::function<void()> ShowOptions;

    void Prepare();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void refresh();
    // Whether the window put in the model's bitmap conversion itself (the caller lent none).
    bool ownConversion_ = false;
};

// Runs the dialog modally for the model; the dialog's result (1 OK, 2 Cancel).
int RunImageEdit(TFeditImgModel &model, QWidget *parent = nullptr, const TRunModal &runModal = {});
