// The capture device's dialogs on screen: the choice of a default camera and the four video dialogs, thin views
// over the device names and TVideoSettings. InstallCaptureDialogs makes the capture commands use them.
#pragma once

#include "camera/capture/VideoDialogs.h"

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace cam {

// "Select a default camera": why it asks, the cameras, OK and Cancel.
class TDefaultCameraDlg : public QDialog {
public:
    TDefaultCameraDlg(const std::vector<std::string> &names, QWidget *parent = nullptr);
    // The camera chosen, -1 when none.
    int SelectedIndex() const;

    QLabel *lblExplain = nullptr;
    QListWidget *lbCameras = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

// The video dialog of the settings' kind. OK writes the controls back into the settings.
class TVideoSettingsDlg : public QDialog {
public:
    TVideoSettingsDlg(TVideoSettings &settings, QWidget *parent = nullptr);
    void accept() override;

    // Format.
    QComboBox *cbSize = nullptr;
    QSpinBox *seFrameRate = nullptr;
    // Display.
    QCheckBox *chkPreview = nullptr;
    QSpinBox *sePreviewRate = nullptr;
    QSpinBox *seScale = nullptr;
    QCheckBox *chkStretch = nullptr;
    // Source: one editor per setting, in the settings' order (a check box or a spin box).
    std::vector<QWidget *> SourceEditors;
    QPushButton *btnDefaults = nullptr;
    // Compression.
    QSpinBox *seLumFactor = nullptr;
    QSpinBox *seChromFactor = nullptr;
    QCheckBox *chkProgressive = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void ShowSourceValues();
    TVideoSettings &Settings;
};

// The capture commands' camera choice and video dialogs become these, modal over Parent; the video dialogs open by
// id.
void InstallCaptureDialogs(QWidget *parent);

} // namespace cam
