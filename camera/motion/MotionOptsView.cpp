#include "camera/motion/MotionOptsView.h"
#include "camera/profiles/Passwords.h"
#include "ui_MotionOptsView.h"

#include "camera/motion/AlertMail.h"
#include "camera/profiles/FtpServerList.h"
#include "platform/Prompter.h"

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
    connect(ui.WizardIntro, &QLabel::linkActivated, this,
            [this](const QString &link) { WizardHint->setText(QString(MailClientHint(link)).replace("&&", "&")); });
    connect(WizardHost, &QLineEdit::textChanged, this, [this](const QString &text) {
        wizard_.Host = S(text);
        ShowWizardPage();
    });
    connect(WizardRecipient, &QLineEdit::textChanged, this,
            [this](const QString &text) { wizard_.Recipient = S(text); });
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
    Host->setText(Q(s.EmailHost));
    Subject->setText(Q(s.EmailSubject));
    Recipient->setText(Q(s.EmailTo));
    Sender->setText(Q(s.EmailFrom));
    MailUser->setText(Q(s.EmailUser));
    MailPassword->setText(Q(RecallPassword(s.EmailPassword)));
    MailCaFile->setText(Q(s.EmailCAFile));
    ShowTrustedCertificate(s.EmailCertificate);
    Message->setPlainText(Q(s.EmailMessage));
    if (WizardHost) {
        WizardHost->setText(Q(s.EmailHost));
        WizardRecipient->setText(Q(s.EmailTo));
        WizardUser->setText(MailUser->text());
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
    s.EmailHost = S(WizardHost ? WizardHost->text() : Host->text());
    s.EmailSubject = S(Subject->text());
    s.EmailTo = S(WizardRecipient ? WizardRecipient->text() : Recipient->text());
    s.EmailFrom = S(Sender->text());
    // A server that wants a log-in refuses the first alert without one, so the wizard asks for it too.
    s.EmailUser = S((WizardUser ? WizardUser : MailUser)->text().trimmed());
    s.EmailPassword = KeepPassword(S((WizardPassword ? WizardPassword : MailPassword)->text()), s.EmailPassword,
                                   "Vigilo mail server password for " + s.EmailHost);
    s.EmailMessage = S(Message->toPlainText());
    s.EmailCAFile = S(MailCaFile->text().trimmed());
    // The wizard's server may differ from the one the certificate was trusted for.
    if (!WizardHost || WizardHost->text() == Host->text())
        s.EmailCertificate = S(MailCertificate->text());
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
    request.fileName = S(MailCaFile->text());
    const std::vector<std::string> chosen = plat::prompter().files(request);
    if (!chosen.empty())
        MailCaFile->setText(Q(chosen.front()));
}

void TMotionOptsFrm::ShowTrustedCertificate(const std::string &fingerprint)
{
    MailCertificate->setText(Q(fingerprint));
    MailCertificate->setCursorPosition(0); // the fingerprint from its start; the whole as the tip
    MailCertificate->setToolTip(Q(fingerprint));
    ForgetMailCertificate->setEnabled(!fingerprint.empty());
}

void TMotionOptsFrm::SendTestMail()
{
    TAlertMail mail;
    mail.Host = S(Host->text().trimmed());
    mail.To = S(Recipient->text().trimmed());
    mail.From = S(Sender->text().trimmed());
    mail.User = S(MailUser->text().trimmed());
    mail.Password = S(MailPassword->text());
    mail.Subject = S(Subject->text());
    mail.CaFile = S(MailCaFile->text().trimmed());
    mail.TrustedCertificate = S(MailCertificate->text());
    if (mail.Host.empty() || mail.To.empty()) {
        plat::prompter().message({"Test Mail", "Enter the outgoing mail server and the address to send to first.",
                                  plat::MsgIcon::Information, plat::MsgButtons::Ok});
        return;
    }
    // The dialog waits for the server's answer; another test meanwhile would only wait behind it.
    TestMailButton->setEnabled(false);
    cam::SendTestMail(mail);
    TestMailButton->setEnabled(true);
    if (mail.TrustedCertificate != S(MailCertificate->text()))
        ShowTrustedCertificate(mail.TrustedCertificate);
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
