/*
 * Binds the widgets of the upload page to its model. The constructor takes the widgets from the
 * generated form, tags them with the option or choice they stand for and connects them; from then
 * on a user's action calls the model, and ShowState or ShowServer paints the result back. Painting
 * fires the same signals as a user does, so filling_ is raised meanwhile and the handlers that
 * store values check Filling() first. LoadPage fills the whole page and connects the check boxes
 * last. Dialogs and services of the program are reached through the hooks of the parent dialog.
 */
#include "camera/options/UploadOptionsView.h"
#include "camera/profiles/Passwords.h"
#include "ui_UploadOptionsView.h"

#include "camera/profiles/FormUtilsView.h"
#include "camera/profiles/FtpServerList.h"
#include "platform/HookSlots.h"
#include "platform/Win1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cam {

// The ui object lives only as long as this constructor, while the widgets belong to the page, so
// their pointers are copied into members. Tags are set before ConnectHandlers, which also needs
// the members filled.
TUploadOptionsFrm::TUploadOptionsFrm(QWidget *parent) : TBaseOptions(parent)
{
    Ui::UploadOptionsFrm ui;
    ui.setupUi(this);
    ui.pageLayout->insertWidget(0, Heading("The <b><font color=maroon>Upload Settings</font></b> upload your captured "
                                           "images to your web server, automatically at set intervals or with a "
                                           "single button."));
    TabControl = ui.TabControl;
    chkFTPUploadEnable = ui.chkFTPUploadEnable;
    optFTPEasyUpload = ui.optFTPEasyUpload;
    optFTPCustomUpload = ui.optFTPCustomUpload;
    grpEasyFTP = ui.grpEasyFTP;
    txtFTPUploadInterval = ui.txtFTPUploadInterval;
    grpCustomFTP = ui.grpCustomFTP;
    btnSchedule = ui.btnSchedule;
    chkCameraCycler = ui.chkCameraCycler;
    btnCycler = ui.btnCycler;
    chkFTPThumbnail = ui.chkFTPThumbnail;
    txtFTPThumbnailWidth = ui.txtFTPThumbnailWidth;
    txtFTPThumbnailHeight = ui.txtFTPThumbnailHeight;
    chkLocalSaveOnUpload = ui.chkLocalSaveOnUpload;
    btnOptions = ui.btnOptions;
    chkFTPSaveCache = ui.chkFTPSaveCache;
    cbFTPServerList = ui.cbFTPServerList;
    btnNew = ui.btnNew;
    btnDelete = ui.btnDelete;
    txtFTPServer = ui.txtFTPServer;
    txtFTPDirectory = ui.txtFTPDirectory;
    txtFTPUserName = ui.txtFTPUserName;
    txtFTPPassword = ui.txtFTPPassword;
    txtFTPFileName = ui.txtFTPFileName;
    chkFTPRename = ui.chkFTPRename;
    chkFTPRequireEncryption = ui.chkFTPRequireEncryption;
    txtFTPTimeout = ui.txtFTPTimeout;
    txtFTPPort = ui.txtFTPPort;
    txtFTPCAFile = ui.txtFTPCAFile;
    btnFTPCAFile = ui.btnFTPCAFile;
    txtFTPCertificate = ui.txtFTPCertificate;
    btnForgetCertificate = ui.btnForgetCertificate;
    btnVastoWiz = ui.btnVastoWiz;
    optLan = ui.optLan;
    optDialup = ui.optDialup;
    btnDialSettings = ui.btnDialSettings;
    chkProxyServer = ui.chkProxyServer;
    txtProxyServer = ui.txtProxyServer;
    txtLocalIPPort = ui.txtLocalIPPort;
    txtIPLookupHost = ui.txtIPLookupHost;
    btnIPLookUp = ui.btnIPLookUp;
    txtFastCamUrl = ui.txtFastCamUrl;

    // The option each control edits; the radio buttons carry their choice.
    const std::pair<QCheckBox *, int> boxes[] = {{chkFTPUploadEnable, TUploadOptions::bUpload},
                                                 {chkCameraCycler, TUploadOptions::bCycler},
                                                 {chkFTPThumbnail, TUploadOptions::bThumbnail},
                                                 {chkLocalSaveOnUpload, TUploadOptions::bLocalSave},
                                                 {chkFTPSaveCache, TUploadOptions::bCache},
                                                 {chkFTPRename, TUploadOptions::bRename},
                                                 {chkFTPRequireEncryption, TUploadOptions::bRequireEncryption},
                                                 {chkProxyServer, TUploadOptions::bProxy}};
    for (const auto &[box, tag] : boxes)
        SetTag(box, tag);
    // The tag holds the value stored in the profile, so 0 and 1 occur in both pairs. That causes
    // no mix-up, as each pair has its own handler in ConnectHandlers.
    for (auto [radio, choice] : {std::pair{optFTPEasyUpload, 0}, std::pair{optFTPCustomUpload, 1}, std::pair{optLan, 0},
                                 std::pair{optDialup, 1}})
        SetTag(radio, choice);
    // The number boxes: the range and digits they take, the label that leads to them and the option they edit.
    const std::tuple<TNumberBox *, TRange, int, QLabel *, int> numbers[] = {
        {txtFTPUploadInterval, TUploadOptions::IntervalRange, 5, ui.lblFTPUploadInterval, TUploadOptions::eInterval},
        {txtFTPThumbnailWidth, TUploadOptions::ThumbRange, 3, ui.lblFTPThumbnailWidth, TUploadOptions::eThumbWidth},
        {txtFTPThumbnailHeight, TUploadOptions::ThumbRange, 3, ui.lblFTPThumbnailHeight, TUploadOptions::eThumbHeight},
        {txtFTPTimeout, TUploadOptions::TimeoutRange, 3, nullptr, TUploadOptions::eTimeout}};
    // The tag is captured as a copy under its own name because a structured binding cannot be
    // captured directly before C++20. A copy is needed anyway, as the array is gone once the
    // constructor ends.
    for (const auto &[box, range, digits, label, tag] : numbers)
        Watch(box, range, digits, label, [this, tag = tag](const std::string &now) { return model_.Leave(tag, now); });

    ConnectHandlers();
}

// Connects everything but the check boxes, whose clicks LoadPage attaches. It runs once, from the
// constructor, so loading the page again does not double these connections.
void TUploadOptionsFrm::ConnectHandlers()
{
    for (QRadioButton *r : {optFTPEasyUpload, optFTPCustomUpload})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            // A change of choice fires toggled twice, once for the button going off and once for
            // the one going on; only the latter carries the new choice.
            if (on && !Filling()) {
                model_.SetUploadType(Tag(r));
                ShowState();
            }
        });
    for (QRadioButton *r : {optLan, optDialup})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on && !Filling()) {
                model_.SetConnection(Tag(r));
                ShowState();
            }
        });
    const std::pair<QLineEdit *, int> edits[] = {
        {txtFTPServer, TUploadOptions::eServer},       {txtFTPUserName, TUploadOptions::eUserName},
        {txtFTPPassword, TUploadOptions::ePassword},   {txtFTPDirectory, TUploadOptions::eDirectory},
        {txtFTPFileName, TUploadOptions::eFileName},   {txtFTPPort, TUploadOptions::ePort},
        {txtProxyServer, TUploadOptions::eProxy},      {txtLocalIPPort, TUploadOptions::eLocalPort},
        {txtIPLookupHost, TUploadOptions::eLookupHost}, {txtFTPCAFile, TUploadOptions::eCaFile}};
    for (const auto &[edit, tag] : edits)
        Watch(edit, [this, tag = tag](const std::string &now) {
            const TLeave leave = model_.Leave(tag, now);
            // Leaving a text box can change more than its own text: an emptied proxy address
            // unticks the proxy box, which shows only after this call.
            ShowState();
            return leave;
        });
    // textEdited fires for typing but not for setText, so filling the page does not come through
    // here. The address follows each keystroke, ":8" and then ":80", while the port itself is
    // stored only when the box is left.
    connect(txtLocalIPPort, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.UpdateFastCamUrl(EngineText(text));
        txtFastCamUrl->setText(QText(model_.FastCamUrl));
    });
    connect(cbFTPServerList, &QComboBox::currentIndexChanged, this, [this](int) {
        // ShowServer empties and refills this list, which moves the index several times; without
        // this check each move would select a server in the model.
        if (Filling())
            return;
        model_.SelectServer(EngineText(cbFTPServerList->currentText()));
        ShowServer();
    });
    connect(btnNew, &QPushButton::clicked, this, [this] {
        if (model_.NewServer())
            ShowServer();
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        if (model_.DeleteServer())
            ShowServer();
    });
    connect(btnSchedule, &QPushButton::clicked, this, [this] {
        if (plat::CallSlot("TOptionsHooks::EditSchedule", ParentDlg()->Hooks.EditSchedule, model_.Profile().TimersList))
            model_.Modified = true;
    });
    connect(btnDialSettings, &QPushButton::clicked, this, [this] {
        if (plat::CallSlot("TOptionsHooks::DialSettings", ParentDlg()->Hooks.DialSettings, model_.Profile()))
            model_.Modified = true;
        // The dial-up dialog works on the whole profile and may have changed what the upload box
        // depends on, so the box is worked out again whatever the dialog answered.
        model_.UploadBox = !model_.Profile().RasEnabled && model_.Profile().FTPUploadEnable;
        ShowState();
    });
    connect(btnOptions, &QPushButton::clicked, this, [this] {
        if (EditLocalSave(model_.Profile(), this, RunLocalSave))
            model_.Modified = true;
    });
    connect(btnCycler, &QPushButton::clicked, this, [this] {
        TOptionsHooks &hooks = ParentDlg()->Hooks;
        const std::vector<std::string> devices = plat::CallSlot("TOptionsHooks::DeviceNames", hooks.DeviceNames);
        int defaultCamera = -1;
        if (hooks.DefaultCamera)
            defaultCamera = hooks.DefaultCamera();
        else
            plat::ReportEmptyHook("TOptionsHooks::DefaultCamera");
        if (EditCameraCycler(model_.Profile(), devices, defaultCamera, model_.ServerNames, model_.SelectedServer, this,
                             RunCycler))
            model_.Modified = true;
        // The cycler is on exactly when its list has entries, whichever way the dialog was closed:
        // emptying the list unticks the box, and adding a first entry ticks it and forces upload
        // on.
        model_.SetBox(TUploadOptions::bCycler, !model_.Profile().CamCyclerList.empty());
        ShowState();
    });
    connect(btnVastoWiz, &QPushButton::clicked, this, [this] {
        bool lan = true;
        std::string camera;
        const auto &wizard = ParentDlg()->Hooks.SetupWizard;
        if (!plat::CallSlot("TOptionsHooks::SetupWizard", wizard, model_.Profile(), lan, camera))
            return;
        TUserProfile &p = model_.Profile();
        // The wizard wrote straight into the profile, so the model rereads it. ServerNames has to
        // be fresh before SelectServer looks for the wizard's server in it.
        model_.Load();
        model_.SelectServer(p.FTPDefaultServer);
        // Set before LoadPage, whose own Load derives the state of the dial-up settings button
        // from it.
        p.ConnectionType = lan ? 0 : 1;
        if (!camera.empty())
            p.DeviceName = camera;
        model_.Modified = true;
        // LoadPage sets several controls before ShowServer raises the flag, so the flag is raised
        // around the whole call.
        filling_ = true;
        LoadPage();
        filling_ = false;
    });
    connect(btnIPLookUp, &QPushButton::clicked, this, [this] { LookUp(); });
    connect(btnFTPCAFile, &QPushButton::clicked, this, [this] {
        if (model_.ChooseCaFile())
            ShowServer();
    });
    connect(btnForgetCertificate, &QPushButton::clicked, this, [this] {
        model_.ForgetCertificate();
        ShowServer();
    });
}

// Starts the look-up and leaves the answer to a callback, which may come at once or much later.
// The button stays disabled until then, so a second look-up cannot be started from it.
void TUploadOptionsFrm::LookUp()
{
    btnIPLookUp->setEnabled(false);
    model_.LookupStarted();
    txtFastCamUrl->setText(QText(model_.FastCamUrl));
    const auto &hook = ParentDlg()->Hooks.LookUpIP;
    // The page may be gone when the answer comes. QPointer turns null when the widget is
    // destroyed, and the callback then does nothing, where a captured this would dangle.
    QPointer<TUploadOptionsFrm> self(this);
    auto done = [self](const std::string &error) {
        if (!self)
            return;
        // The port is read when the answer arrives, so an edit made while waiting is in the
        // address shown.
        self->model_.LookupDone(EngineText(self->txtLocalIPPort->text()), error);
        self->txtFastCamUrl->setText(QText(self->model_.FastCamUrl));
        self->btnIPLookUp->setEnabled(true);
    };
    if (hook) {
        hook(Trimmed(EngineText(txtIPLookupHost->text())), done);
    } else {
        plat::ReportEmptyHook("TOptionsHooks::LookUpIP");
        // Ends through the same callback as a failed look-up, so the reason is told, the waiting
        // text goes and the button is enabled again.
        done("no look-up service is set");
    }
}

void TUploadOptionsFrm::ShowState()
{
    // The earlier value is put back rather than false, because this also runs inside a larger
    // fill, as when LoadPage is called after the wizard; clearing the flag here would let the
    // handlers act on the rest of it.
    const bool wasFilling = filling_;
    filling_ = true;
    const TUserProfile &p = model_.Profile();
    const auto &c = model_.Controls;
    chkFTPUploadEnable->setChecked(model_.UploadBox);
    chkFTPUploadEnable->setEnabled(c.Upload);
    chkCameraCycler->setChecked(model_.CyclerBox);
    btnCycler->setEnabled(c.CyclerSettings);
    optFTPEasyUpload->setEnabled(c.TypeButtons);
    optFTPCustomUpload->setEnabled(c.TypeButtons);
    (p.FTPUploadType == 1 ? optFTPCustomUpload : optFTPEasyUpload)->setChecked(true);
    grpEasyFTP->setEnabled(c.Easy);
    grpCustomFTP->setEnabled(c.Custom);
    (p.ConnectionType == 1 ? optDialup : optLan)->setChecked(true);
    btnDialSettings->setEnabled(c.DialSettings);
    chkProxyServer->setChecked(model_.ProxyBox);
    filling_ = wasFilling;
}

// Rebuilds the server list and shows the selected server's settings. It ends with ShowState, so
// callers need only this one after the selection or a server's value has changed.
void TUploadOptionsFrm::ShowServer()
{
    const bool wasFilling = filling_;
    filling_ = true;
    const TUserProfile &p = model_.Profile();
    cbFTPServerList->clear();
    for (const std::string &name : model_.ServerNames)
        cbFTPServerList->addItem(QText(name));
    // An index of -1, when no server is selected, leaves the list box without a choice.
    cbFTPServerList->setCurrentIndex(model_.SelectedServer);
    txtFTPServer->setText(QText(p.FTPServer()));
    txtFTPUserName->setText(QText(p.FTPUserName()));
    // The profile holds the kept form of the password, so it goes through RecallPassword before it
    // is shown, the counterpart of KeepPassword in the model.
    txtFTPPassword->setText(QText(RecallPassword(p.FTPPassword())));
    txtFTPDirectory->setText(QText(p.FTPDirectory()));
    txtFTPPort->setText(QText(p.FTPPort()));
    txtFTPFileName->setText(QText(FileNamePart(p.FTPFileName())));
    txtProxyServer->setText(QText(p.ProxyServer()));
    chkFTPRename->setChecked(p.FTPRename());
    chkFTPRequireEncryption->setChecked(p.FTPRequireEncryption());
    txtFTPCAFile->setText(QText(CurrentServerValue(p, kCaFileKey)));
    const std::string trusted = CurrentServerValue(p, kCertificateKey);
    txtFTPCertificate->setText(QString::fromStdString(trusted));
    txtFTPCertificate->setCursorPosition(0); // the fingerprint from its start; the whole as the tip
    txtFTPCertificate->setToolTip(QString::fromStdString(trusted));
    btnForgetCertificate->setEnabled(!trusted.empty());
    filling_ = wasFilling;
    ShowState();
}

// Clicks are detached first and attached last, so the setChecked calls between them are not taken
// for the user's and a second load does not add a second handler.
void TUploadOptionsFrm::LoadPage()
{
    DetachCheckBoxClicks(this);
    // The model loads before any control is filled, since it may correct the upload type and
    // supply a missing image name.
    model_.Load();
    const TUserProfile &p = model_.Profile();
    txtFTPUploadInterval->SetPosition(p.FTPUploadInterval);
    chkLocalSaveOnUpload->setChecked(p.LocalSaveOnUpload);
    chkFTPSaveCache->setChecked(p.FTPSaveCache);
    chkFTPThumbnail->setChecked(p.FTPThumbnail);
    txtFTPThumbnailWidth->SetPosition(p.FTPThumbnailWidth);
    txtFTPThumbnailHeight->SetPosition(p.FTPThumbnailHeight);
    txtFTPTimeout->SetPosition(p.FTPTimeout);
    txtLocalIPPort->setText(QString::number(p.LocalIPPort));
    txtIPLookupHost->setText(QText(p.IPLookupHost));
    txtFastCamUrl->setText(QText(model_.FastCamUrl));
    ShowServer();
    // Boxes the model sets itself (the cycler forcing upload on) are shown again, never stored twice.
    AttachCheckBoxClicks(this, [this](QCheckBox *box) {
        if (Filling())
            return;
        model_.SetBox(Tag(box), box->isChecked());
        ShowState();
    });
}

} // namespace cam
