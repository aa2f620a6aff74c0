/*
 * Builds the upload settings page and ties its controls to model_, which holds the settings being
 * edited. The constructor creates and connects the widgets; LoadPage then fills them from the
 * model, with ShowServer filling what belongs to the selected server and ShowState what depends on
 * the chosen modes. Edits travel the other way: a handler hands the new value to the model, and a
 * Show method then displays what the model made of it. ShowServer and ShowState raise filling_
 * while they write to the controls, so that handlers which test Filling() do not take those writes
 * for the user's edits.
 */
#include "camera/UploadOptionsView.h"
#include "camera/Passwords.h"

#include "camera/FormUtilsView.h"
#include "camera/FtpServerList.h"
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

namespace {

// Adds a captioned row to the form and returns its edit field. The buddy is set by hand because
// addRow makes one only when it is given the caption as a string; without it the "&" in the
// caption would be drawn instead of marking a shortcut key.
QLineEdit *LabelledEdit(QFormLayout *form, const char *caption, const char *name)
{
    auto *edit = Named(new QLineEdit, name);
    auto *label = new QLabel(caption);
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

} // namespace

// Only creates and connects the controls; the settings are not shown until LoadPage runs. The
// layouts give the widgets their parents, so none of them needs deleting here.
TUploadOptionsFrm::TUploadOptionsFrm(QWidget *parent) : TBaseOptions(parent)
{
    setObjectName("UploadOptionsFrm");
    setMinimumSize(460, 400);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Heading("The <b><font color=maroon>Upload Settings</font></b> upload your captured images to "
                              "your web server, automatically at set intervals or with a single button."));
    TabControl = Named(new QTabWidget, "TabControl");
    layout->addWidget(TabControl, 1);

    // FTP Upload.
    auto *upload = new QWidget;
    auto *u = new QVBoxLayout(upload);
    // The number passed to Named as its third argument is what the handlers read back with Tag to
    // tell the model which box or button was used.
    chkFTPUploadEnable = Named(new QCheckBox("Use FT&P Upload"), "chkFTPUploadEnable", TUploadOptions::bUpload);
    // Starting from the box's own font keeps its family and size and changes the weight alone; the
    // same font is used again for the cycler box.
    QFont bold = chkFTPUploadEnable->font();
    bold.setBold(true);
    chkFTPUploadEnable->setFont(bold);
    u->addWidget(chkFTPUploadEnable);
    // The tags 0 and 1 of this pair are the values of FTPUploadType. Both buttons end up with the
    // same parent, which makes them exclude each other; the group boxes hold only the options of
    // each type, so the buttons must stay outside them.
    optFTPEasyUpload = Named(new QRadioButton("&Easy FTP Upload"), "optFTPEasyUpload", 0);
    grpEasyFTP = Named(new QGroupBox, "grpEasyFTP");
    auto *easy = new QHBoxLayout(grpEasyFTP);
    txtFTPUploadInterval = new TNumberBox("txtFTPUploadInterval", TUploadOptions::IntervalRange, 5);
    auto *seconds = new QLabel("seco&nds.");
    // The buddy is the inner Edit of the number box, so the shortcut key puts the focus where the
    // number is typed.
    seconds->setBuddy(txtFTPUploadInterval->Edit);
    easy->addWidget(new QLabel("Capture a picture and upload it every:"));
    easy->addWidget(txtFTPUploadInterval);
    easy->addWidget(seconds);
    easy->addStretch();
    optFTPCustomUpload = Named(new QRadioButton("&Custom FTP Upload"), "optFTPCustomUpload", 1);
    grpCustomFTP = Named(new QGroupBox, "grpCustomFTP");
    auto *custom = new QHBoxLayout(grpCustomFTP);
    btnSchedule = Named(new QPushButton("Op&tions"), "btnSchedule");
    custom->addWidget(new QLabel("Custom timer: <b>For Advanced Users</b>"));
    custom->addWidget(btnSchedule);
    u->addWidget(optFTPEasyUpload);
    u->addWidget(grpEasyFTP);
    u->addWidget(optFTPCustomUpload);
    u->addWidget(grpCustomFTP);
    auto *cycler = new QHBoxLayout;
    chkCameraCycler = Named(new QCheckBox("Use C&amera Cycler"), "chkCameraCycler", TUploadOptions::bCycler);
    chkCameraCycler->setFont(bold);
    btnCycler = Named(new QPushButton("&Settings"), "btnCycler");
    cycler->addWidget(chkCameraCycler);
    cycler->addWidget(btnCycler);
    cycler->addStretch();
    u->addLayout(cycler);
    chkFTPThumbnail = Named(new QCheckBox("Also upload a thu&mbnail of the captured image"), "chkFTPThumbnail",
                            TUploadOptions::bThumbnail);
    u->addWidget(chkFTPThumbnail);
    auto *thumb = new QHBoxLayout;
    txtFTPThumbnailWidth = new TNumberBox("txtFTPThumbnailWidth", TUploadOptions::ThumbRange, 3);
    txtFTPThumbnailHeight = new TNumberBox("txtFTPThumbnailHeight", TUploadOptions::ThumbRange, 3);
    thumb->addSpacing(20);
    auto *widthLabel = new QLabel("&Width:");
    widthLabel->setBuddy(txtFTPThumbnailWidth->Edit);
    auto *heightLabel = new QLabel("&Height:");
    heightLabel->setBuddy(txtFTPThumbnailHeight->Edit);
    thumb->addWidget(widthLabel);
    thumb->addWidget(txtFTPThumbnailWidth);
    thumb->addWidget(heightLabel);
    thumb->addWidget(txtFTPThumbnailHeight);
    thumb->addStretch();
    u->addLayout(thumb);
    auto *local = new QHBoxLayout;
    chkLocalSaveOnUpload = Named(new QCheckBox("Also sa&ve captured images locally (ie: your hard drive, a network "
                                               "drive, etc.)"),
                                 "chkLocalSaveOnUpload", TUploadOptions::bLocalSave);
    btnOptions = Named(new QPushButton("&Options"), "btnOptions");
    local->addWidget(chkLocalSaveOnUpload, 1);
    local->addWidget(btnOptions);
    u->addLayout(local);
    chkFTPSaveCache =
        Named(new QCheckBox("Save the &last 5 images on my website"), "chkFTPSaveCache", TUploadOptions::bCache);
    u->addWidget(chkFTPSaveCache);
    u->addStretch();
    TabControl->addTab(upload, "FTP Upload");

    // Basic Settings.
    auto *basic = new QWidget;
    auto *b = new QFormLayout(basic);
    auto *servers = new QHBoxLayout;
    cbFTPServerList = Named(new QComboBox, "cbFTPServerList");
    btnNew = Named(new QPushButton("Ne&w"), "btnNew");
    btnDelete = Named(new QPushButton("D&elete"), "btnDelete");
    servers->addWidget(cbFTPServerList, 1);
    servers->addWidget(btnNew);
    servers->addWidget(btnDelete);
    // A row of several controls gets no buddy from the form: the label is given the list, or its "&" would show.
    auto *serversLabel = new QLabel("&Current Servers");
    serversLabel->setBuddy(cbFTPServerList);
    b->addRow(serversLabel, servers);
    txtFTPServer = LabelledEdit(b, "&Server name or website address:", "txtFTPServer");
    txtFTPServer->setPlaceholderText("ftp.example.com");
    txtFTPDirectory = LabelledEdit(b, "&Folder on your website to upload to: (eg: html/webcam)", "txtFTPDirectory");
    txtFTPUserName = LabelledEdit(b, "&Username", "txtFTPUserName");
    txtFTPPassword = LabelledEdit(b, "&Password", "txtFTPPassword");
    // The mode hides the characters on the screen only: text() still returns the plain password,
    // and that is what the model receives when the field is left.
    txtFTPPassword->setEchoMode(QLineEdit::Password);
    txtFTPFileName = LabelledEdit(b, "&Name of image on website", "txtFTPFileName");
    chkFTPRename = Named(new QCheckBox("FTP &Rename"), "chkFTPRename", TUploadOptions::bRename);
    chkFTPRename->setToolTip("Creates a temp file on the server and renames it to the above \"Name of image on "
                             "website\" at the last second");
    b->addRow(chkFTPRename);
    chkFTPRequireEncryption = Named(new QCheckBox("Re&quire an encrypted connection (TLS)"), "chkFTPRequireEncryption",
                                    TUploadOptions::bRequireEncryption);
    chkFTPRequireEncryption->setToolTip("Never sends the user name and password to this server unless the "
                                        "connection is encrypted");
    b->addRow(chkFTPRequireEncryption);
    txtFTPTimeout = new TNumberBox("txtFTPTimeout", TUploadOptions::TimeoutRange, 3);
    // With a string caption and a single widget as the field, the form makes the label and its
    // buddy itself, unlike the servers row above.
    b->addRow("&Timeout (secs.)", txtFTPTimeout);
    txtFTPPort = LabelledEdit(b, "P&ort # (21 is default)", "txtFTPPort");
    btnVastoWiz = Named(new QPushButton("Launch FTP Setup Wi&zard"), "btnVastoWiz");
    b->addRow(btnVastoWiz);
    TabControl->addTab(basic, "Basic Settings");

    // Advanced Settings.
    auto *advanced = new QWidget;
    auto *a = new QVBoxLayout(advanced);
    // These tags are the values of ConnectionType: 0 for the network, 1 for the modem. The pair
    // has its own parent page, so it does not interfere with the upload type buttons.
    optLan = Named(new QRadioButton("Connect to the Internet using a Local Area &Network"), "optLan", 0);
    a->addWidget(optLan);
    auto *lanNote = new QLabel("A local area network includes always on connections, such as, Cable Modems, DSL, "
                               "ISDN, high-speed access connections, etc...");
    lanNote->setWordWrap(true);
    lanNote->setIndent(20);
    a->addWidget(lanNote);
    auto *dial = new QHBoxLayout;
    optDialup = Named(new QRadioButton("Connect to the Internet using a &Modem"), "optDialup", 1);
    btnDialSettings = Named(new QPushButton("&Settings"), "btnDialSettings");
    dial->addWidget(optDialup, 1);
    dial->addWidget(btnDialSettings);
    a->addLayout(dial);
    chkProxyServer = Named(new QCheckBox("Use this Pro&xy Server:"), "chkProxyServer", TUploadOptions::bProxy);
    txtProxyServer = Named(new QLineEdit, "txtProxyServer");
    auto *proxy = new QHBoxLayout;
    proxy->addWidget(chkProxyServer);
    proxy->addWidget(txtProxyServer, 1);
    a->addLayout(proxy);
    a->addWidget(new QLabel("(Leave it blank when in doubt.)"));
    a->addStretch();
    TabControl->addTab(advanced, "Advanced Settings");

    // The local web server.
    auto *fast = new QWidget;
    auto *f = new QFormLayout(fast);
    auto *fastNote = new QLabel("Dara Dad turns VerEda into a local web server: every visitor of your computer's "
                                "Internet address and local port (8080 by default) gets a newly captured picture. "
                                "Users behind firewalls or proxies may not be able to use it.");
    fastNote->setWordWrap(true);
    f->addRow(fastNote);
    txtLocalIPPort = LabelledEdit(f, "Local &Port:", "txtLocalIPPort");
    txtIPLookupHost = LabelledEdit(f, "Address look-up &service:", "txtIPLookupHost");
    txtIPLookupHost->setPlaceholderText("http://host - empty: no look-up");
    btnIPLookUp = Named(new QPushButton("&Look Up IP Address"), "btnIPLookUp");
    f->addRow(new QLabel("Click this button to see if Dara Dad will work on your computer."), btnIPLookUp);
    txtFastCamUrl = LabelledEdit(f, "Dara Dad I&mage Source Location", "txtFastCamUrl");
    // The model composes this text; the user can select and copy it but not change it, so the
    // field has no entry in the table of watched edits below.
    txtFastCamUrl->setReadOnly(true);
    TabControl->addTab(fast, "Dara Dad Settings");

    // Handlers.
    for (QRadioButton *r : {optFTPEasyUpload, optFTPCustomUpload})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            // A switch makes both buttons of a pair emit toggled, one with false and one with
            // true. Testing "on" lets just the new choice through: going from easy to custom calls
            // SetUploadType(1) once and never SetUploadType(0).
            if (on && !Filling()) {
                model_.SetUploadType(Tag(r));
                ShowState();
            }
        });
    for (QRadioButton *r : {optLan, optDialup})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            // Same test as for the upload type; the ShowState that follows also brings
            // btnDialSettings in line with the new connection.
            if (on && !Filling()) {
                model_.SetConnection(Tag(r));
                ShowState();
            }
        });
    // Pairs each field with the tag by which model_.Leave knows which setting the text belongs to.
    // A new editable field needs a line here, or its text never reaches the model this way.
    const std::pair<QLineEdit *, int> edits[] = {
        {txtFTPServer, TUploadOptions::eServer},       {txtFTPUserName, TUploadOptions::eUserName},
        {txtFTPPassword, TUploadOptions::ePassword},   {txtFTPDirectory, TUploadOptions::eDirectory},
        {txtFTPFileName, TUploadOptions::eFileName},   {txtFTPPort, TUploadOptions::ePort},
        {txtProxyServer, TUploadOptions::eProxy},      {txtLocalIPPort, TUploadOptions::eLocalPort},
        {txtIPLookupHost, TUploadOptions::eLookupHost}};
    // The tag is copied into the lambda under its own name, since a structured binding cannot be
    // captured plainly before C++20, and a reference to it would dangle once the constructor has
    // returned.
    for (const auto &[edit, tag] : edits)
        Watch(edit, [this, tag = tag](const std::string &now) {
            // The page is refreshed before the verdict goes back to Watch, so controls that depend
            // on this text already match the model by then.
            const TLeave leave = model_.Leave(tag, now);
            ShowState();
            return leave;
        });
    const std::pair<TNumberBox *, int> numbers[] = {{txtFTPTimeout, TUploadOptions::eTimeout},
                                                    {txtFTPThumbnailHeight, TUploadOptions::eThumbHeight},
                                                    {txtFTPThumbnailWidth, TUploadOptions::eThumbWidth},
                                                    {txtFTPUploadInterval, TUploadOptions::eInterval}};
    for (const auto &[box, tag] : numbers)
        Watch(box, [this, tag = tag](const std::string &now) { return model_.Leave(tag, now); });
    // textEdited comes from typing alone, not from setText, so filling the page does not arrive
    // here and no Filling() test is needed. The shown address follows each keystroke, while the
    // port itself is handed over through Leave.
    connect(txtLocalIPPort, &QLineEdit::textEdited, this, [this](const QString &text) {
        model_.UpdateFastCamUrl(EngineText(text));
        txtFastCamUrl->setText(QText(model_.FastCamUrl));
    });
    // clear, addItem and setCurrentIndex in ShowServer can all emit this signal. Without the test,
    // rebuilding the list would select servers halfway through and call ShowServer again from
    // within itself.
    connect(cbFTPServerList, &QComboBox::currentIndexChanged, this, [this](int) {
        if (Filling())
            return;
        model_.SelectServer(EngineText(cbFTPServerList->currentText()));
        ShowServer();
    });
    // Both buttons redraw only when the model reports a change; on false the list and the fields
    // stay as they are.
    connect(btnNew, &QPushButton::clicked, this, [this] {
        if (model_.NewServer())
            ShowServer();
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        if (model_.DeleteServer())
            ShowServer();
    });
    connect(btnSchedule, &QPushButton::clicked, this, [this] {
        // Hooks are optional: with none set the button does nothing. A hook's true result is what
        // marks the settings as modified.
        const auto &hook = ParentDlg()->Hooks.EditSchedule;
        if (hook && hook(model_.Profile().TimersList))
            model_.Modified = true;
    });
    connect(btnDialSettings, &QPushButton::clicked, this, [this] {
        const auto &hook = ParentDlg()->Hooks.DialSettings;
        if (hook && hook(model_.Profile()))
            model_.Modified = true;
        // Worked out again even if the hook is absent or returned false. The box shows a tick only
        // with RasEnabled off and FTPUploadEnable on: if both are on, it is shown clear while the
        // profile keeps FTPUploadEnable.
        model_.UploadBox = !model_.Profile().RasEnabled && model_.Profile().FTPUploadEnable;
        ShowState();
    });
    connect(btnOptions, &QPushButton::clicked, this, [this] {
        if (EditLocalSave(model_.Profile(), this, RunLocalSave))
            model_.Modified = true;
    });
    connect(btnCycler, &QPushButton::clicked, this, [this] {
        TOptionsHooks &hooks = ParentDlg()->Hooks;
        // Without the hooks the dialog still opens, with an empty device list and -1 as the
        // default camera.
        const std::vector<std::string> devices = hooks.DeviceNames ? hooks.DeviceNames() : std::vector<std::string>{};
        if (EditCameraCycler(model_.Profile(), devices, hooks.DefaultCamera ? hooks.DefaultCamera() : -1,
                             model_.ServerNames, model_.SelectedServer, this, RunCycler))
            model_.Modified = true;
        // The box follows the list and not the dialog's result: it is switched on when the list
        // has entries and off when the last one is gone, even if the dialog reported no change.
        model_.SetBox(TUploadOptions::bCycler, !model_.Profile().CamCyclerList.empty());
        ShowState();
    });
    connect(btnVastoWiz, &QPushButton::clicked, this, [this] {
        const auto &hook = ParentDlg()->Hooks.SetupWizard;
        // Results of the hook. Left as they are, they mean ConnectionType 0 and a DeviceName that
        // is not touched.
        bool lan = true;
        std::string camera;
        if (!hook || !hook(model_.Profile(), lan, camera))
            return;
        TUserProfile &p = model_.Profile();
        // The hook worked on the profile, so the model has to take it in again before the
        // profile's default server can be selected in it.
        model_.Load();
        model_.SelectServer(p.FTPDefaultServer);
        p.ConnectionType = lan ? 0 : 1;
        if (!camera.empty())
            p.DeviceName = camera;
        model_.Modified = true;
        // LoadPage does not raise filling_ itself, so it is raised here around the whole reload.
        // ShowServer and ShowState put back the value they found, which keeps it raised until
        // LoadPage has returned.
        filling_ = true;
        LoadPage();
        filling_ = false;
    });
    connect(btnIPLookUp, &QPushButton::clicked, this, [this] { LookUp(); });
}

// Starts the look-up and returns; the outcome arrives through done, either at once or later. The
// button stays disabled in between, so it cannot start a second look-up before the first has
// ended.
void TUploadOptionsFrm::LookUp()
{
    btnIPLookUp->setEnabled(false);
    model_.LookupStarted();
    txtFastCamUrl->setText(QText(model_.FastCamUrl));
    const auto &hook = ParentDlg()->Hooks.LookUpIP;
    // The hook may keep done for longer than the page lives. The QPointer turns null when the page
    // is destroyed, and done then returns without touching it.
    QPointer<TUploadOptionsFrm> self(this);
    auto done = [self](const std::string &error) {
        if (!self)
            return;
        // The port is read when the answer arrives and not when the look-up began, so a port typed
        // in the meantime is the one used.
        self->model_.LookupDone(EngineText(self->txtLocalIPPort->text()), error);
        self->txtFastCamUrl->setText(QText(self->model_.FastCamUrl));
        self->btnIPLookUp->setEnabled(true);
    };
    // Without a hook the error takes the same path as a real answer, which also enables the button
    // again.
    if (hook)
        hook(Trimmed(EngineText(txtIPLookupHost->text())), done);
    else
        done("no look-up service is set");
}

// Shows the boxes, the chosen modes and which controls are usable, all as the model has them; it
// stores nothing. An FTPUploadType other than 1 is shown as easy, and a ConnectionType other than
// 1 as the network.
void TUploadOptionsFrm::ShowState()
{
    // The old value is put back at the end instead of false, because this also runs inside a
    // reload that has raised filling_ already and still needs it.
    const bool wasFilling = filling_;
    filling_ = true;
    const TUserProfile &p = model_.Profile();
    const auto &c = model_.Controls;
    // The tick comes from UploadBox and not from the profile's FTPUploadEnable, as the two can
    // differ after the dial settings have been used.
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

// Rebuilds the server list and the fields of the selected server, and is therefore called whenever
// the selection or the list changes. It ends with ShowState, so callers need not call that as
// well.
void TUploadOptionsFrm::ShowServer()
{
    const bool wasFilling = filling_;
    filling_ = true;
    const TUserProfile &p = model_.Profile();
    cbFTPServerList->clear();
    for (const std::string &name : model_.ServerNames)
        cbFTPServerList->addItem(QText(name));
    // SelectedServer counts in the order of ServerNames, the order in which the items were just
    // added. It has to be set after the loop, since adding the first item to an empty box selects
    // that item.
    cbFTPServerList->setCurrentIndex(model_.SelectedServer);
    txtFTPServer->setText(QText(p.FTPServer()));
    txtFTPUserName->setText(QText(p.FTPUserName()));
    // The profile holds scrambled text or a keyring marker, never what should be shown. If the
    // keyring entry cannot be read, the field comes up empty and the reason goes to the events
    // list, again on each refresh.
    txtFTPPassword->setText(QText(RecallPassword(p.FTPPassword())));
    txtFTPDirectory->setText(QText(p.FTPDirectory()));
    txtFTPPort->setText(QText(p.FTPPort()));
    txtFTPFileName->setText(QText(FileNamePart(p.FTPFileName())));
    txtProxyServer->setText(QText(p.ProxyServer()));
    chkFTPRename->setChecked(p.FTPRename());
    chkFTPRequireEncryption->setChecked(p.FTPRequireEncryption());
    filling_ = wasFilling;
    ShowState();
}

// Reads the settings into the model and fills every tab from it. It can run again on a page
// already in use, as it does after the setup wizard.
void TUploadOptionsFrm::LoadPage()
{
    // The click handlers come off before the boxes are set and go back on at the end. Otherwise
    // setting a box could be stored as a click, and each reload would add one more handler to
    // every box.
    DetachCheckBoxClicks(this);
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
        // ShowState sets boxes while these handlers are attached, so its own ticks must be turned
        // away here.
        if (Filling())
            return;
        model_.SetBox(Tag(box), box->isChecked());
        ShowState();
    });
}

} // namespace cam
