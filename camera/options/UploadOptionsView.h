// "Upload Settings" on screen: the upload page's four tabs as a thin view over camera/options/UploadOptions, opening
// the schedule editor, dial-up settings, local save and cycler dialogs and the setup wizard through the
// dialog's hooks.
#pragma once

#include "camera/options/OptionsView.h"
#include "camera/options/UploadDialogsView.h"
#include "camera/options/UploadOptions.h"

class QComboBox;
class QGroupBox;

namespace cam {

class TUploadOptionsFrm : public TBaseOptions {
public:
    explicit TUploadOptionsFrm(QWidget *parent = nullptr);
    TOptionPage &PageModel() override { return model_; }
    TUploadOptions &Model() { return model_; }
    void LoadPage() override;

    // The modal dialogs it opens run through these in tests; unset: exec().
    std::function<int(TStillFrameOptionsFrm &)> RunLocalSave;
    std::function<int(TCameraCyclerFrm &)> RunCycler;

    QTabWidget *TabControl = nullptr;
    QCheckBox *chkFTPUploadEnable = nullptr;
    QRadioButton *optFTPEasyUpload = nullptr;
    QRadioButton *optFTPCustomUpload = nullptr;
    QGroupBox *grpEasyFTP = nullptr;
    TNumberBox *txtFTPUploadInterval = nullptr;
    QGroupBox *grpCustomFTP = nullptr;
    QPushButton *btnSchedule = nullptr;
    QCheckBox *chkCameraCycler = nullptr;
    QPushButton *btnCycler = nullptr;
    QCheckBox *chkFTPThumbnail = nullptr;
    TNumberBox *txtFTPThumbnailWidth = nullptr;
    TNumberBox *txtFTPThumbnailHeight = nullptr;
    QCheckBox *chkLocalSaveOnUpload = nullptr;
    QPushButton *btnOptions = nullptr;
    QCheckBox *chkFTPSaveCache = nullptr;
    QComboBox *cbFTPServerList = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnDelete = nullptr;
    QLineEdit *txtFTPServer = nullptr;
    QLineEdit *txtFTPDirectory = nullptr;
    QLineEdit *txtFTPUserName = nullptr;
    QLineEdit *txtFTPPassword = nullptr;
    QLineEdit *txtFTPFileName = nullptr;
    QCheckBox *chkFTPRename = nullptr;
    QCheckBox *chkFTPRequireEncryption = nullptr;
    TNumberBox *txtFTPTimeout = nullptr;
    QLineEdit *txtFTPPort = nullptr;
    QLineEdit *txtFTPCAFile = nullptr;
    QPushButton *btnFTPCAFile = nullptr;
    QLineEdit *txtFTPCertificate = nullptr;
    QPushButton *btnForgetCertificate = nullptr;
    QPushButton *btnVastoWiz = nullptr;
    QRadioButton *optLan = nullptr;
    QRadioButton *optDialup = nullptr;
    QPushButton *btnDialSettings = nullptr;
    QCheckBox *chkProxyServer = nullptr;
    QLineEdit *txtProxyServer = nullptr;
    QLineEdit *txtLocalIPPort = nullptr;
    QLineEdit *txtIPLookupHost = nullptr;
    QPushButton *btnIPLookUp = nullptr;
    QLineEdit *txtFastCamUrl = nullptr;

    // The boxes from the model's state (handlers off meanwhile).
    void ShowState();
    void ShowServer();
    void LookUp();

private:
    // What the controls do: each tells the model and shows its answer.
    void ConnectHandlers();
    TUploadOptions model_;
};

} // namespace cam
