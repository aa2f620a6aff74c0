#include "camera/motion/MotionOptsView.h"
#include "camera/profiles/Passwords.h"
#include "ui_MotionOptsView.h"

#include "camera/motion/AlertMail.h"
#include "camera/profiles/FormUtilsView.h"
#include "camera/profiles/FtpServerList.h"
#include "platform/Prompter.h"
#include "platform/TypedText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cam {

namespace {

QString Q(const std::string &s)
{
    return QString::fromStdString(s);
}

// The mail log-in's password as typed: a secret for the server and the keyring, never a text of the code page.
std::string S(const QString &s)
{
    return s.toStdString();
}

const char *MailClientHint(const QString &link)
{
    if (link == "netscape")
        return "Netscape users see menu Edit > Preferences > Mail && Newsgroups > Mail Servers";
    if (link == "outlook")
        return "MS Outlook users see menu Tools > Accounts > Mail > Servers > (Account Name) > Properties";
    return "Eudora users see menu Tools > Options > Sending Mail > SMTP Server";
}

} // namespace

// --- the watch area -----------------------------------------------------------------------------------------

TWatchAreaView::TWatchAreaView(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::CrossCursor);
}

void TWatchAreaView::SetPicture(const QImage &picture)
{
    picture_ = picture;
    setFixedSize(picture_.size().expandedTo(QSize(1, 1)));
    update();
}

void TWatchAreaView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, picture_);
    p.setPen(QPen(Qt::red, 1));
    p.setBrush(Qt::NoBrush);
    // While dragging the selection follows the pointer; otherwise the stored area (right and bottom are
    // coordinates) is shown.
    const QRect box = dragging_ ? QRect(start_, end_).normalized()
                                : QRect(QPoint(Area.Left, Area.Top), QPoint(Area.Right - 1, Area.Bottom - 1));
    p.drawRect(box);
}

void TWatchAreaView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    start_ = end_ = event->position().toPoint();
    update();
}

void TWatchAreaView::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return;
    end_ = event->position().toPoint();
    update();
}

void TWatchAreaView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    Area = WatchAreaFromDrag(start_, event->position().toPoint(), picture_.size());
    update();
}

// --- the dialog ---------------------------------------------------------------------------------------------

TMotionOptsFrm::TMotionOptsFrm(int mode, QWidget *parent) : QDialog(parent), mode_(mode)
{
    Ui::MotionOptsFrm ui;
    ui.setupUi(this);
    setWindowTitle(mode_ == kWizardMode ? kWizardTitle : "Security Camera Options");
    Threshold = ui.Threshold;
    PlaySound = ui.PlaySound;
    SoundButton = ui.SoundButton;
    ActionDelay = ui.ActionDelay;
    Upload = ui.Upload;
    RecordTime = ui.RecordTime;
    Email = ui.Email;
    Host = ui.Host;
    Subject = ui.Subject;
    Recipient = ui.Recipient;
    Sender = ui.Sender;
    MailUser = ui.MailUser;
    MailPassword = ui.MailPassword;
    MailCaFile = ui.MailCaFile;
    MailCaFileButton = ui.MailCaFileButton;
    MailCertificate = ui.MailCertificate;
    ForgetMailCertificate = ui.ForgetMailCertificate;
    TestMailButton = ui.TestMailButton;
    AttachImage = ui.AttachImage;
    Message = ui.Message;
    watchScroll_ = ui.watchScroll;
    WatchArea = ui.WatchArea;
    BackButton = ui.BackButton;
    NextButton = ui.NextButton;
    OkButton = ui.OkButton;
    CancelButton = ui.CancelButton;
    connect(SoundButton, &QPushButton::clicked, this, [this] { ChooseSoundFile(); });
    connect(MailCaFileButton, &QPushButton::clicked, this, [this] { ChooseCaFile(); });
    connect(ForgetMailCertificate, &QPushButton::clicked, this, [this] { ShowTrustedCertificate({}); });
    connect(TestMailButton, &QPushButton::clicked, this, [this] { SendTestMail(); });
    // A certificate is trusted for one server: another name drops it.
    connect(Host, &QLineEdit::textEdited, this, [this] { ShowTrustedCertificate({}); });
    // The mail's texts are kept in the profile's code page: a letter it lacks is refused as it is typed.
    for (QWidget *box : std::initializer_list<QWidget *>{Host, Subject, Recipient, Sender, MailUser, Message})
        WatchTypedText(box);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    if (mode_ != kWizardMode) {
        // The options: the three tabs; the wizard's pages go.
        Tabs = ui.Tabs;
        delete ui.WizardPages;
        BackButton->hide();
        NextButton->hide();
        return;
    }
    // The wizard asks only for the server, the recipient and the area; the other boxes keep their values.
    for (QWidget *page : {ui.tabGeneral, ui.tabEmail}) {
        page->hide();
        page->setParent(this);
    }
    ui.WizardPages->addWidget(ui.tabWatchArea);
    // The watch area is the wizard's last page, and Tab reaches it after the first two.
    setTabOrder(ui.WizardRecipient, watchScroll_);
    delete ui.Tabs;
    OkButton->hide();
    WizardPages = ui.WizardPages;
    WizardHost = ui.WizardHost;
    WizardRecipient = ui.WizardRecipient;
    WizardUser = ui.WizardUser;
    WizardPassword = ui.WizardPassword;
    WizardHint = ui.WizardHint;
    for (QLineEdit *box : {WizardHost, WizardRecipient, WizardUser})
        WatchTypedText(box);
    connect(ui.WizardIntro, &QLabel::linkActivated, this,
            [this](const QString &link) { WizardHint->setText(QString(MailClientHint(link)).replace("&&", "&")); });
    connect(WizardHost, &QLineEdit::textChanged, this, [this] {
        wizard_.Host = Kept(WizardHost);
        ShowWizardPage();
    });
    connect(WizardRecipient, &QLineEdit::textChanged, this, [this] { wizard_.Recipient = Kept(WizardRecipient); });
    connect(BackButton, &QPushButton::clicked, this, [this] {
        wizard_.Back();
        ShowWizardPage();
    });
    connect(NextButton, &QPushButton::clicked, this, [this] {
        if (wizard_.Next())
            accept();
        else
            ShowWizardPage();
    });
    ShowWizardPage();
}

void TMotionOptsFrm::ShowWizardPage()
{
    if (!WizardPages)
        return;
    WizardPages->setCurrentIndex(wizard_.Page - 1);
    BackButton->setEnabled(wizard_.BackEnabled());
    NextButton->setEnabled(wizard_.NextEnabled());
    NextButton->setText(Q(wizard_.NextCaption()));
}

void TMotionOptsFrm::LoadFrom(const TMotionSettings &s)
{
    Threshold->setValue(s.Threshold);
    PlaySound->setChecked(s.PlaySound);
    soundFile_ = s.SoundFile;
    ActionDelay->setValue(s.ActionDelay);
    Upload->setChecked(s.Upload);
    RecordTime->setValue(s.RecordTime);
    Email->setChecked(s.Email);
    AttachImage->setChecked(s.EmailAttachImage);
    ShowKept(Host, s.EmailHost);
    ShowKept(Subject, s.EmailSubject);
    ShowKept(Recipient, s.EmailTo);
    ShowKept(Sender, s.EmailFrom);
    ShowKept(MailUser, s.EmailUser);
    MailPassword->setText(Q(RecallPassword(s.EmailPassword)));
    MailCaFile->setText(LocalNameText(s.EmailCAFile));
    ShowTrustedCertificate(s.EmailCertificate);
    ShowKept(Message, s.EmailMessage);
    if (WizardHost) {
        ShowKept(WizardHost, s.EmailHost);
        ShowKept(WizardRecipient, s.EmailTo);
        ShowKept(WizardUser, s.EmailUser);
        WizardPassword->setText(MailPassword->text());
    }
    WatchArea->Area = {s.WatchAreaLeft, s.WatchAreaTop, s.WatchAreaRight, s.WatchAreaBottom};
    WatchArea->update();
}

void TMotionOptsFrm::StoreTo(TMotionSettings &s) const
{
    s.Threshold = Threshold->value();
    s.PlaySound = PlaySound->isChecked();
    s.SoundFile = soundFile_;
    s.ActionDelay = ActionDelay->value();
    s.Upload = Upload->isChecked();
    s.RecordTime = RecordTime->value();
    s.Email = Email->isChecked();
    s.EmailAttachImage = AttachImage->isChecked();
    s.EmailHost = Kept(WizardHost ? WizardHost : Host);
    s.EmailSubject = Kept(Subject);
    s.EmailTo = Kept(WizardRecipient ? WizardRecipient : Recipient);
    s.EmailFrom = Kept(Sender);
    // A server that wants a log-in refuses the first alert without one, so the wizard asks for it too.
    s.EmailUser = Kept(WizardUser ? WizardUser : MailUser, true);
    s.EmailPassword = KeepPassword(S((WizardPassword ? WizardPassword : MailPassword)->text()), s.EmailPassword,
                                   "Vigilo mail server password for " + MailText(s.EmailHost));
    s.EmailMessage = Kept(Message);
    s.EmailCAFile = LocalName(MailCaFile->text().trimmed());
    // The wizard's server may differ from the one the certificate was trusted for.
    if (!WizardHost || WizardHost->text() == Host->text())
        s.EmailCertificate = certificate_;
    else
        s.EmailCertificate.clear();
    // The wizard asked for a mail server and a recipient: a user who typed both wants the alert mailed, with its
    // picture.
    if (WizardHost && !WizardHost->text().trimmed().isEmpty() && !WizardRecipient->text().trimmed().isEmpty() &&
        s.EmailTo != kPlaceholderRecipient) {
        s.Email = true;
        s.EmailAttachImage = true;
    }
    s.WatchAreaLeft = WatchArea->Area.Left;
    s.WatchAreaTop = WatchArea->Area.Top;
    s.WatchAreaRight = WatchArea->Area.Right;
    s.WatchAreaBottom = WatchArea->Area.Bottom;
}

void TMotionOptsFrm::SetPicture(const QImage &picture)
{
    WatchArea->SetPicture(picture);
    // Centred in its scroll box when the picture is larger than the box.
    watchScroll_->horizontalScrollBar()->setValue(watchScroll_->horizontalScrollBar()->maximum() / 2);
    watchScroll_->verticalScrollBar()->setValue(watchScroll_->verticalScrollBar()->maximum() / 2);
}

void TMotionOptsFrm::ChooseSoundFile()
{
    plat::FileRequest request;
    request.title = "Sound File";
    request.filter = "Wave Files (*.wav)|*.wav";
    request.fileName = soundFile_;
    const std::vector<std::string> chosen = plat::prompter().files(request);
    if (!chosen.empty())
        soundFile_ = chosen.front();
}

void TMotionOptsFrm::ChooseCaFile()
{
    plat::FileRequest request;
    request.title = "CA certificates file";
    request.filter = "Certificates (*.pem *.crt)|*.pem;*.crt|All files|*";
    request.fileName = LocalName(MailCaFile->text());
    const std::vector<std::string> chosen = plat::prompter().files(request);
    if (!chosen.empty())
        MailCaFile->setText(LocalNameText(chosen.front()));
}

void TMotionOptsFrm::ShowTrustedCertificate(const std::string &fingerprint)
{
    certificate_ = fingerprint;
    MailCertificate->setText(Q(fingerprint));
    MailCertificate->setCursorPosition(0); // the fingerprint from its start; the whole as the tip
    MailCertificate->setToolTip(Q(fingerprint));
    ForgetMailCertificate->setEnabled(!fingerprint.empty());
}

void TMotionOptsFrm::SendTestMail()
{
    // The mail the alert would send once the boxes are kept.
    const auto line = [this](const QWidget *box) { return MailText(Kept(box, true)); };
    TAlertMail mail;
    mail.Host = line(Host);
    mail.To = line(Recipient);
    mail.From = line(Sender);
    mail.User = line(MailUser);
    mail.Password = S(MailPassword->text());
    mail.Subject = MailText(Kept(Subject));
    mail.CaFile = LocalName(MailCaFile->text().trimmed());
    mail.TrustedCertificate = certificate_;
    if (mail.Host.empty() || mail.To.empty()) {
        plat::prompter().message({"Test Mail", "Enter the outgoing mail server and the address to send to first.",
                                  plat::MsgIcon::Information, plat::MsgButtons::Ok});
        return;
    }
    // The dialog waits for the server's answer; another test meanwhile would only wait behind it.
    TestMailButton->setEnabled(false);
    cam::SendTestMail(mail);
    TestMailButton->setEnabled(true);
    if (mail.TrustedCertificate != certificate_)
        ShowTrustedCertificate(mail.TrustedCertificate);
}

void TMotionOptsFrm::ShowKept(QWidget *box, const std::string &kept)
{
    shown_[box] = kept;
    const QString text = ProfileTextOrOlderUtf8(kept);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(text);
        return;
    }
    // A memo's watcher looks at every change: the kept text is shown past it, as a line's is.
    const QSignalBlocker quiet(box);
    static_cast<QPlainTextEdit *>(box)->setPlainText(text);
}

std::string TMotionOptsFrm::Kept(const QWidget *box, bool trimmed) const
{
    const QString text = trimmed ? plat::boxText(box).trimmed() : plat::boxText(box);
    const auto shown = shown_.find(box);
    if (shown != shown_.end() && text == ProfileTextOrOlderUtf8(shown->second))
        return shown->second;
    plat::CodePageText kept = ProfileBytes(text);
    // The watcher let no such letter in; a text that still has one keeps what was shown.
    return kept.ok() ? std::move(kept.bytes) : shown != shown_.end() ? shown->second : std::string();
}

void TMotionOptsFrm::reject()
{
    // A program ending from outside (SIGTERM) leaves the wizard unfinished as a Yes would: nobody is there to answer.
    if (mode_ == kWizardMode && !plat::EndAskedFromOutside() &&
        plat::prompter().message({windowTitle().toStdString(), TMotionWizard::CancelQuestion(), plat::MsgIcon::Question,
                                  plat::MsgButtons::YesNo}) != plat::IdYes)
        return;
    QDialog::reject();
}

} // namespace cam
