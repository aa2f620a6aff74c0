/*
 * Lays out the setup wizard at fixed positions and leaves its decisions to wizard_, which keeps
 * the step, the entered values and the state of the buttons. The pages are all built hidden in the
 * constructor; the first showEvent has wizard_ prepare its values and FillFromWizard puts them on
 * the screen. From then on the signals copy each edit into wizard_, and a click on Next or Back
 * asks wizard_ for the new step, which ShowWizardPage and ShowButtons then display. Every way of
 * closing ends in done, where wizard_ can still refuse.
 */
#include "camera/VastoWizardView.h"

#include "camera/CaptureCommands.h"
#include "camera/MainWindowModel.h"
#include "platform/Shell.h"
#include "platform/Win1252.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace cam {

namespace {

constexpr QRect kWelcomePlace{136, 8, 377, 185};
// A page is moved to the corner of kWelcomePlace, so it spans x 136 to 513 in a dialog 517 wide
// and ends at y 308, just above the dividing line at 312.
constexpr QSize kPageSize{377, 300};

// The address goes into rich text twice, as link target and as visible text, so characters such as
// "&" have to be escaped.
QString Site()
{
    return QString::fromStdString(MakerWebSite()).toHtmlEscaped();
}

} // namespace

// Paints the side picture in code, so no image file is needed. Later shapes cover earlier ones,
// which makes the order of the drawing calls matter.
QPixmap WizardSidePicture(QSize size)
{
    // A new pixmap has undefined content; the gradient fills all of it, so it needs no clearing
    // first.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(24, 44, 96));
    sky.setColorAt(0.7, QColor(210, 120, 70));
    sky.setColorAt(1, QColor(60, 40, 40));
    p.fillRect(pixmap.rect(), sky);
    const int w = size.width();
    // The body is centred and the other shapes are placed relative to it. For 116 by 271 its
    // corner is at 58 - 34 = 24 and 135 - 22 = 113; the body itself keeps its 68 by 44 whatever
    // the size.
    const QRect body(w / 2 - 34, size.height() / 2 - 22, 68, 44);
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.setBrush(QColor(220, 220, 225));
    p.drawRoundedRect(body, 8, 8);
    p.setBrush(QColor(40, 60, 90));
    p.drawEllipse(body.center(), 15, 15);
    p.setBrush(QColor(140, 190, 240));
    p.drawEllipse(body.center(), 7, 7);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPoint(body.right() - 9, body.top() + 9), 3, 3);
    p.setPen(QPen(QColor(20, 20, 20), 3));
    p.drawLine(body.center().x(), body.bottom(), body.center().x(), body.bottom() + 40);
    p.drawLine(body.center().x() - 18, body.bottom() + 40, body.center().x() + 18, body.bottom() + 40);
    return pixmap;
}

TVastoWizardFrm::TVastoWizardFrm(TUserProfile &profile, int &firstRunMark, bool loginMode, QWidget *parent)
    : QDialog(parent), wizard_(profile, firstRunMark, loginMode)
{
    setObjectName("VastoWizardFrm");
    setWindowTitle(loginMode ? kLoginWizardCaption : kWizardCaption);
    // All positions below are absolute and no layout would adapt them, so the size must not
    // change.
    setFixedSize(517, 356);

    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(8, 8, 120, 275);
    imgSide = new QLabel(bevel);
    imgSide->setObjectName("imgSide");
    // Relative to the bevel: 2 pixels of frame on each side of 116 by 271 give its 120 by 275.
    imgSide->setGeometry(2, 2, 116, 271);
    imgSide->setPixmap(WizardSidePicture({116, 271}));

    // The target "next" is no address: like every link it goes through AnchorClicked, which can
    // press the Next button for it.
    lblWelcome = TextLabel(
        this, 0,
        "<h3>Welcome to the Setup Wizard</h3>"
        "<p>This wizard guides you step by step through VerEda's initial setup. You can change these settings "
        "later with <b>FTP Settings</b> in the Settings menu.</p>"
        "<p>Visit us at <a href=\"" +
            Site() + "\">" + Site() +
            "</a> for news and updates.</p>"
            "<p>Press the <a href=\"next\">Next</a> button to begin.</p>",
        kWelcomePlace);
    lblWelcome->setObjectName("lblWelcome");

    // pages_ is indexed by step, beginning at 1. Step 0 is the welcome text, which belongs to the
    // dialog itself and has no page.
    for (int step = 1; step <= kWizardLastStep; ++step) {
        auto *page = new QFrame(this);
        page->setObjectName(QString("Panel%1").arg(step));
        page->setFrameShape(QFrame::Panel);
        page->setFrameShadow(QFrame::Raised);
        page->setGeometry(QRect(QPoint(0, 0), kPageSize));
        // A page covers the welcome text it is shown over.
        page->setAutoFillBackground(true);
        page->hide();
        pages_[static_cast<std::size_t>(step)] = page;
    }

    QFrame *p1 = pages_[1];
    TextLabel(p1, 1,
              "<b>Server Name</b><br>The web or FTP address of your web server, without \"ftp://\" or "
              "\"http://\" in front. For example: <i>ftp.example.com</i>",
              {8, 8, 361, 60});
    txtFTPServer = Edit(p1, "txtFTPServer", {8, 72, 361, 24});
    // The second argument is the label's own tag, by which wizard_ tells the links apart. It is
    // not the page number: this is tag 2 on page 1, and both labels of page 2 have tag 3.
    TextLabel(p1, 2,
              "<b>Remote Directory</b><br>The folder on the server for your pictures: any folder under the "
              "server's root. For example: <i>/webcam</i><br>Some servers are <a href=\"case\">case "
              "sensitive</a>.",
              {8, 110, 361, 80});
    txtFTPDirectory = Edit(p1, "txtFTPDirectory", {8, 194, 361, 24});

    QFrame *p2 = pages_[2];
    TextLabel(p2, 3,
              "<b>Username</b><br>Usually the user name of your e-mail account. For example: <i>jsmith</i><br>"
              "Some servers use <a href=\"case\">case sensitive</a> user names.",
              {8, 8, 361, 70});
    txtFTPUserName = Edit(p2, "txtFTPUserName", {8, 82, 361, 24});
    TextLabel(p2, 3,
              "<b>Password</b><br>Usually the password of your e-mail account. For example: "
              "<i>s3cr3t</i>",
              {8, 120, 361, 50});
    txtFTPPassword = Edit(p2, "txtFTPPassword", {8, 174, 361, 24});
    txtFTPPassword->setEchoMode(QLineEdit::Password);

    QFrame *p3 = pages_[3];
    TextLabel(p3, 4,
              "<b>Which type of Internet connection do you use?</b><br>A local area network includes always on "
              "connections, such as, Cable Modems, DSL, ISDN, high-speed access connections, etc...",
              {8, 8, 361, 80});
    // Both buttons are children of p3, which makes them exclude each other.
    optLan = new QRadioButton("Connect to the Internet using a Local Area &Network", p3);
    optLan->setObjectName("optLan");
    optLan->setGeometry(8, 92, 361, 22);
    optLan->setChecked(true);
    TextLabel(p3, 4,
              "A traditional modem is one where you typically have to dial a specific Internet Service Provider. "
              "Connections generally are made manually and may be time limited. However, VerEda can automate "
              "this process for you by defining the dialup settings.",
              {8, 122, 361, 90});
    optDialup = new QRadioButton("Connect to the Internet using a &Modem", p3);
    optDialup->setObjectName("optDialup");
    optDialup->setGeometry(8, 216, 280, 22);
    btnDialSettings = new QPushButton("&Settings", p3);
    btnDialSettings->setObjectName("btnDialSettings");
    btnDialSettings->setGeometry(290, 214, 79, 26);
    // Matches the network choice ticked above; the button is of use only with the modem.
    btnDialSettings->setEnabled(false);

    QFrame *p4 = pages_[4];
    TextLabel(p4, 5,
              "<b>Choose your default camera</b><br>Only one camera can be used at a time: choose one that is "
              "connected and working.",
              {8, 8, 361, 60});
    auto *camerasLabel = new QLabel("Current Camera &Devices", p4);
    camerasLabel->setGeometry(8, 72, 361, 20);
    lbCameras = new QListWidget(p4);
    lbCameras->setObjectName("lbCameras");
    lbCameras->setGeometry(8, 94, 361, 110);
    camerasLabel->setBuddy(lbCameras);
    // A plain container for the icon and the text, so that one setVisible shows or hides both. The
    // positions inside are relative to it.
    lblNoCamera = new QWidget(p4);
    lblNoCamera->setObjectName("HTMLabel7");
    lblNoCamera->setGeometry(8, 210, 361, 60);
    auto *warning = new QLabel(lblNoCamera);
    warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    warning->setGeometry(0, 0, 28, 28);
    TextLabel(lblNoCamera, 6,
              "<b>No camera devices were detected.</b> Connect your camera and install its software, then run "
              "this wizard again.",
              {32, 0, 329, 60});

    QFrame *p5 = pages_[5];
    TextLabel(p5, 7,
              "<h3>Congratulations!</h3><p>VerEda now has its basic settings and is ready to publish your "
              "pictures.</p><p>Thank you for choosing VerEda. Visit <a href=\"" +
                  Site() + "\">" + Site() + "</a> for tips and updates.</p><p>Click <b>Finish</b> to finish.</p>",
              {8, 8, 361, 200});

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, 312, 501, 2);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(270, 322, 75, 26);
    btnBack = new QPushButton("< &Back", this);
    btnBack->setObjectName("btnBack");
    btnBack->setGeometry(352, 322, 75, 26);
    btnBack->setEnabled(false);
    btnNext = new QPushButton("&Next >", this);
    btnNext->setObjectName("btnNext");
    btnNext->setGeometry(434, 322, 75, 26);
    // Push buttons in a dialog are auto-default and would take over the Enter key with the focus.
    // With this off, the Default flags applied in ShowButtons decide for these three.
    for (QPushButton *b : {btnCancel, btnBack, btnNext})
        b->setAutoDefault(false);

    connect(btnCancel, &QPushButton::clicked, this, [this] { done(kWizardResultCancel); });
    connect(btnNext, &QPushButton::clicked, this, [this] { NextClicked(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { BackClicked(); });
    // clicked comes from the user and not from setChecked, so FillFromWizard can tick a button
    // without telling wizard_ that the connection was changed.
    connect(optLan, &QRadioButton::clicked, this, [this] {
        wizard_.ConnectionClicked(0);
        btnDialSettings->setEnabled(wizard_.DialSettingsEnabled());
    });
    connect(optDialup, &QRadioButton::clicked, this, [this] {
        wizard_.ConnectionClicked(1);
        btnDialSettings->setEnabled(wizard_.DialSettingsEnabled());
    });
    connect(btnDialSettings, &QPushButton::clicked, this, [this] {
        if (!DialSettings)
            return;
        // Override cursors are stacked, so each set needs its restore, or the wait cursor would
        // stay on for the whole application.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DialSettings(wizard_.Profile);
        QApplication::restoreOverrideCursor();
    });
    // The setCurrentRow in FillFromWizard arrives here as well as the user's choice; a row of -1
    // means that none is chosen.
    connect(lbCameras, &QListWidget::currentRowChanged, this, [this](int row) { wizard_.CameraIndex = row; });
    for (QLineEdit *edit : {txtFTPServer, txtFTPDirectory, txtFTPUserName, txtFTPPassword})
        edit->installEventFilter(this);
    // textChanged, unlike textEdited, also reports setText. The fields need that: text trimmed by
    // eventFilter reaches wizard_ only through these connections.
    connect(txtFTPServer, &QLineEdit::textChanged, this,
            [this](const QString &t) { wizard_.Server = plat::fromQString(t); });
    connect(txtFTPDirectory, &QLineEdit::textChanged, this,
            [this](const QString &t) { wizard_.Directory = plat::fromQString(t); });
    connect(txtFTPUserName, &QLineEdit::textChanged, this,
            [this](const QString &t) { wizard_.UserName = plat::fromQString(t); });
    connect(txtFTPPassword, &QLineEdit::textChanged, this,
            [this](const QString &t) { wizard_.Password = plat::fromQString(t); });
}

// Makes a word-wrapped rich text label whose links all arrive at AnchorClicked together with the
// tag. The label belongs to its parent.
QLabel *TVastoWizardFrm::TextLabel(QWidget *parent, int tag, const QString &html, const QRect &place)
{
    auto *label = new QLabel(html, parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    label->setProperty("Tag", tag);
    // Links come to us: addresses go to the desktop's opener, the others are the wizard's own.
    label->setOpenExternalLinks(false);
    // Links work with mouse and keyboard, but the text cannot be selected.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(label, &QLabel::linkActivated, this, [this, tag](const QString &target) { AnchorClicked(tag, target); });
    return label;
}

QLineEdit *TVastoWizardFrm::Edit(QWidget *parent, const char *name, const QRect &place)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    return edit;
}

// Gives nullptr for a step without a page. ShowWizardPage counts on this when it asks for step 0
// or for one past the last.
QFrame *TVastoWizardFrm::Page(int step) const
{
    return step >= 1 && step <= kWizardLastStep ? pages_[static_cast<std::size_t>(step)] : nullptr;
}

void TVastoWizardFrm::showEvent(QShowEvent *event)
{
    // Show events can come again, for instance when the window is restored. Filling the fields a
    // second time would overwrite what the user has typed, so this is done once.
    if (!shown_) {
        shown_ = true;
        TStrings cameras;
        // Login mode asks just for the name and password, so the devices are not listed and
        // wizard_ gets an empty list with index -1.
        if (!wizard_.LoginMode)
            FillDeviceNames(cameras);
        // Has to come before FillFromWizard, which reads the values that wizard_ holds after this
        // call.
        wizard_.Show(cameras, wizard_.LoginMode ? -1 : DefaultCameraIndex());
        FillFromWizard();
        if (wizard_.LoginMode) {
            // The opener's page: the user name and password.
            ShowWizardPage(2, true);
            txtFTPUserName->setFocus();
        }
    }
    QDialog::showEvent(event);
}

void TVastoWizardFrm::FillFromWizard()
{
    lbCameras->clear();
    for (const std::string &name : wizard_.Cameras)
        lbCameras->addItem(plat::toQString(name));
    // The row can be chosen only once the items exist, hence after the loop.
    lbCameras->setCurrentRow(wizard_.CameraIndex);
    lblNoCamera->setVisible(wizard_.NoCameraNoteVisible());
    txtFTPServer->setText(plat::toQString(wizard_.Server));
    txtFTPDirectory->setText(plat::toQString(wizard_.Directory));
    txtFTPUserName->setText(plat::toQString(wizard_.UserName));
    txtFTPPassword->setText(plat::toQString(wizard_.Password));
    // With any other value neither button is touched: the network stays ticked from the
    // constructor and the dial button is disabled below.
    if (wizard_.Profile.ConnectionType == 0)
        optLan->setChecked(true);
    else if (wizard_.Profile.ConnectionType == 1)
        optDialup->setChecked(true);
    btnDialSettings->setEnabled(wizard_.Profile.ConnectionType == 1);
    ShowButtons();
}

// Copies caption, default flag and both states of the three buttons from wizard_. It has to be
// called after a change of step, as nothing here signals such a change.
void TVastoWizardFrm::ShowButtons()
{
    auto apply = [](QPushButton *b, const TWizardButton &w) {
        b->setText(QString::fromStdString(w.Caption));
        b->setDefault(w.Default);
        b->setEnabled(w.Enabled);
        b->setVisible(w.Visible);
    };
    apply(btnCancel, wizard_.Cancel);
    apply(btnBack, wizard_.Back);
    apply(btnNext, wizard_.Next);
}

void TVastoWizardFrm::ShowWizardPage(int step, bool forward)
{
    if (QFrame *page = Page(step)) {
        page->setFrameShape(QFrame::NoFrame);
        page->move(kWelcomePlace.topLeft());
        // Pages made later lie above earlier ones, so without this a page could come up underneath
        // its neighbour.
        page->raise();
        page->show();
        if (step == 1)
            txtFTPServer->setFocus();
        else if (step == 2)
            txtFTPUserName->setFocus();
    }
    // Going forward to step 1 asks for page 0, so nothing is hidden and page 1 simply covers the
    // welcome text. Going back to step 0 shows no page, but hides page 1, and the welcome text can
    // be seen again.
    if (QFrame *left = Page(forward ? step - 1 : step + 1))
        left->hide();
}

void TVastoWizardFrm::NextClicked()
{
    const int result = wizard_.NextPressed();
    // A step past the last one has no page, so the last page stays up while the result closes the
    // dialog. In login mode the page never changes.
    if (!wizard_.LoginMode && wizard_.Step <= kWizardLastStep) {
        ShowWizardPage(wizard_.Step, true);
        ShowButtons();
    }
    if (result != kWizardResultNone)
        done(result);
}

void TVastoWizardFrm::BackClicked()
{
    // Kept to see whether wizard_ really went back; if the step is the same, nothing is redrawn.
    const int before = wizard_.Step;
    const int result = wizard_.BackPressed();
    if (!wizard_.LoginMode && wizard_.Step != before) {
        ShowWizardPage(wizard_.Step, false);
        ShowButtons();
    }
    if (result != kWizardResultNone)
        done(result);
}

// wizard_ judges the link by the label's tag and its target; only the answers Shell and Next have
// an effect here. Next goes through click(), which does nothing while the button is disabled, so
// the link cannot get past that state.
void TVastoWizardFrm::AnchorClicked(int labelTag, const QString &target)
{
    switch (wizard_.LinkClicked(labelTag, plat::fromQString(target))) {
    case TVastoWizard::TLink::Shell: plat::ShellOpen(target.toStdString()); break;
    case TVastoWizard::TLink::Next: btnNext->click(); break;
    case TVastoWizard::TLink::CaseNote:
    case TVastoWizard::TLink::Nothing: break;
    }
}

void TVastoWizardFrm::done(int result)
{
    // Esc, the close box and Cancel come here as a rejection; the buttons bring their own results.
    const int wizardResult =
        result == QDialog::Accepted || result == kWizardResultOk ? kWizardResultOk : kWizardResultCancel;
    // A refusal keeps the dialog open: neither Closed nor QDialog::done runs, and the user can go
    // on or try again.
    if (!wizard_.CloseQuery())
        return;
    // Closed comes before QDialog::done, so wizard_ has finished its part by the time the opener
    // gets the result. The opener sees Qt's Accepted or Rejected, not the wizard's own numbers.
    wizard_.Closed(wizardResult);
    QDialog::done(wizardResult == kWizardResultOk ? QDialog::Accepted : QDialog::Rejected);
}

// Cuts the blanks around the text when one of the four fields, the password included, loses the
// focus.
bool TVastoWizardFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            const QString trimmed = plat::toQString(TrimBlanks(plat::fromQString(edit->text())));
            // setText moves the cursor and drops the undo history, so it is called only if
            // trimming changed something.
            if (trimmed != edit->text())
                edit->setText(trimmed);
        }
    // The event is passed on, because the field has to handle losing the focus itself.
    return QDialog::eventFilter(watched, event);
}

} // namespace cam
