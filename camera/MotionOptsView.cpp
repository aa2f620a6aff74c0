/*
 * Lets the user edit the motion alert settings, as a tabbed dialog or as a three-page wizard, with
 * one set of widgets behind both. LoadFrom copies a TMotionSettings into the widgets and StoreTo
 * copies them back, so edits reach the settings only when StoreTo is called. In the wizard the
 * general and email widgets stay hidden and carry their loaded values through to StoreTo, while
 * two edits of its own replace the server and the recipient. The watch area widget shows a picture
 * and turns a mouse drag into Area.
 */
#include "camera/MotionOptsView.h"
#include "camera/Passwords.h"

#include "camera/FtpServerList.h"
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

// The link is the href clicked on the wizard's first page; anything but the first two gives the
// Eudora text. The caller reduces the doubled ampersands to single ones.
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
    // The widget is as large as the picture, so mouse positions are picture coordinates and need
    // no scaling. A null picture measures 0 by 0 and still leaves a widget of one pixel.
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
    // QRect counts both corner points as inside, and a one-pixel pen draws the far edges one pixel
    // beyond. An Area from 10 to 50 thus gives a width of 40, with lines at x = 10 and x = 50.
    p.drawRect(box);
}

void TWatchAreaView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    // Both ends start at the press point, so paintEvent has a valid box before the first move.
    start_ = end_ = event->position().toPoint();
    update();
}

void TWatchAreaView::mouseMoveEvent(QMouseEvent *event)
{
    // Moves can also arrive with another button held, which is no selection. During a drag Qt
    // keeps sending them after the pointer has left the widget, so end_ can lie outside the
    // picture.
    if (!dragging_)
        return;
    end_ = event->position().toPoint();
    update();
}

void TWatchAreaView::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go of another button in mid-drag does not end the drag.
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    // Area keeps the previous selection until this point. The release point may lie outside the
    // picture, whose size is handed over with the two points.
    Area = WatchAreaFromDrag(start_, event->position().toPoint(), picture_.size());
    update();
}

// --- the dialog ---------------------------------------------------------------------------------------------

TMotionOptsFrm::TMotionOptsFrm(int mode, QWidget *parent) : QDialog(parent), mode_(mode)
{
    setWindowTitle(mode_ == kWizardMode ? "Security Camera Wizard" : "Security Camera Options");
    auto *outer = new QVBoxLayout(this);

    // General
    auto *general = new QWidget;
    auto *generalForm = new QFormLayout(general);
    generalForm->addRow(new QLabel("<b>Basic Settings</b>"));
    Threshold = new QSlider(Qt::Horizontal);
    Threshold->setObjectName("Threshold");
    // setValue clamps to this range, so a setting outside it does not survive a round trip: 45 is
    // loaded as 30, and StoreTo writes 30.
    Threshold->setRange(0, 30);
    auto *thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(new QLabel("Most Sensitive"));
    thresholdRow->addWidget(Threshold, 1);
    thresholdRow->addWidget(new QLabel("Least Sensitive"));
    auto *thresholdLabel = new QLabel("&Sensitivity Threshold");
    thresholdLabel->setBuddy(Threshold);
    generalForm->addRow(thresholdLabel, thresholdRow);
    PlaySound = new QCheckBox("&Play Sound on motion detection");
    SoundButton = new QPushButton("...");
    SoundButton->setObjectName("SoundButton");
    SoundButton->setToolTip("Sound File");
    connect(SoundButton, &QPushButton::clicked, this, [this] { ChooseSoundFile(); });
    auto *soundRow = new QHBoxLayout;
    soundRow->addWidget(PlaySound, 1);
    soundRow->addWidget(SoundButton);
    generalForm->addRow(soundRow);
    // Spin boxes take digits only and keep their range: a typed text that is not a number goes back.
    ActionDelay = new QSpinBox;
    // A stored delay of 0 is likewise shown, and written back, as 1.
    ActionDelay->setRange(1, 999);
    auto *delayLabel = new QLabel("&Arming Delay (Seconds)");
    delayLabel->setBuddy(ActionDelay);
    generalForm->addRow(delayLabel, ActionDelay);
    Upload = new QCheckBox("&Upload image to default server");
    generalForm->addRow(Upload);
    RecordTime = new QSpinBox;
    RecordTime->setRange(0, 20);
    auto *countRow = new QHBoxLayout;
    auto *countLabel = new QLabel("Uploa&d Next");
    countLabel->setBuddy(RecordTime);
    countRow->addWidget(countLabel);
    countRow->addWidget(RecordTime);
    countRow->addWidget(new QLabel("Images after initial detection"), 1);
    generalForm->addRow(countRow);

    // Email
    auto *email = new QWidget;
    auto *emailForm = new QFormLayout(email);
    Email = new QCheckBox("Send &Email message on detection");
    emailForm->addRow(Email);
    Host = new QLineEdit;
    Host->setObjectName("Host");
    Subject = new QLineEdit;
    Recipient = new QLineEdit;
    Recipient->setObjectName("Recipient");
    emailForm->addRow("Outgoing Email &Server", Host);
    emailForm->addRow("S&ubject", Subject);
    emailForm->addRow("&Send Email To:", Recipient);
    Sender = new QLineEdit;
    Sender->setObjectName("Sender");
    Sender->setPlaceholderText("the recipient's address");
    emailForm->addRow("Send Email &From:", Sender);
    MailUser = new QLineEdit;
    MailUser->setObjectName("MailUser");
    MailUser->setPlaceholderText("none: the server takes mail without a log-in");
    emailForm->addRow("Server &Log-in Name:", MailUser);
    MailPassword = new QLineEdit;
    MailPassword->setObjectName("MailPassword");
    MailPassword->setEchoMode(QLineEdit::Password);
    emailForm->addRow("Server Pass&word:", MailPassword);
    AttachImage = new QCheckBox("&Attach image to message");
    emailForm->addRow(AttachImage);
    Message = new QPlainTextEdit;
    emailForm->addRow("&Message", Message);

    // Made before the two modes part, because both use it; the tabs or the wizard pages then take
    // the panel over as its parent.
    QWidget *watchPanel = MakeWatchAreaPanel();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BackButton = new QPushButton("< &Back");
    NextButton = new QPushButton("&Next >");
    OkButton = new QPushButton("OK");
    OkButton->setDefault(true);
    CancelButton = new QPushButton("Cancel");
    for (QPushButton *b : {BackButton, NextButton, OkButton, CancelButton})
        buttons->addWidget(b);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    // The call is virtual, so it runs this class's reject with its wizard question. Escape and the
    // window's close button go the same way.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    if (mode_ != kWizardMode) {
        Tabs = new QTabWidget;
        Tabs->addTab(general, "General");
        Tabs->addTab(email, "Email");
        Tabs->addTab(watchPanel, "Watch Area");
        outer->addWidget(Tabs);
        BackButton->hide();
        NextButton->hide();
    } else {
        // The wizard asks only for the server, the recipient and the area; the other boxes keep their values.
        general->hide();
        email->hide();
        // No tab or page takes these two here, so the dialog becomes their parent. It keeps their
        // widgets alive for LoadFrom and StoreTo, which use them in both modes, and deletes them
        // with itself.
        general->setParent(this);
        email->setParent(this);
        OkButton->hide();
        WizardPages = new QStackedWidget;
        auto *page1 = new QWidget;
        auto *l1 = new QVBoxLayout(page1);
        auto *intro = new QLabel(
            "This wizard sets up the security camera. When it sees motion it can send you an email; enter the "
            "outgoing (SMTP) server your mail program uses. Where to find it: <a href=\"netscape\">Netscape</a>, "
            "<a href=\"outlook\">Outlook</a>, <a href=\"eudora\">Eudora</a>.");
        intro->setObjectName("WizardIntro");
        intro->setWordWrap(true);
        WizardHint = new QLabel;
        WizardHint->setWordWrap(true);
        connect(intro, &QLabel::linkActivated, this,
                [this](const QString &link) { WizardHint->setText(QString(MailClientHint(link)).replace("&&", "&")); });
        WizardHost = new QLineEdit;
        WizardHost->setObjectName("WizardHost");
        auto *hostLabel = new QLabel("Outgoing Email &Server (SMTP)");
        hostLabel->setBuddy(WizardHost);
        l1->addWidget(intro);
        l1->addWidget(WizardHint);
        l1->addWidget(hostLabel);
        l1->addWidget(WizardHost);
        l1->addStretch(1);
        auto *page2 = new QWidget;
        auto *l2 = new QVBoxLayout(page2);
        WizardRecipient = new QLineEdit;
        WizardRecipient->setObjectName("WizardRecipient");
        auto *toLabel = new QLabel("Who should receive the security alert email? &Send Email To:");
        toLabel->setBuddy(WizardRecipient);
        l2->addWidget(toLabel);
        l2->addWidget(WizardRecipient);
        l2->addStretch(1);
        // The order matters: ShowWizardPage turns wizard_.Page into an index by taking 1 off, so
        // the server is page 1, the recipient page 2 and the watch area page 3.
        WizardPages->addWidget(page1);
        WizardPages->addWidget(page2);
        WizardPages->addWidget(watchPanel);
        outer->addWidget(WizardPages);
        // This also fires when LoadFrom changes the text, so wizard_ follows loaded values as well
        // as typing. The refresh brings the buttons up to date after each change.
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
            // A true from Next() ends the wizard as OK would; otherwise the page and the buttons
            // are shown anew.
            if (wizard_.Next())
                accept();
            else
                ShowWizardPage();
        });
        // Sets the first page and the button states, so the pages and both buttons have to exist
        // by now.
        ShowWizardPage();
    }
    outer->addLayout(buttons);
}

// Builds the note and the scroll area, and sets watchScroll_ and WatchArea on the way. The panel
// comes back without a parent, for the caller to place.
QWidget *TMotionOptsFrm::MakeWatchAreaPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    auto *note = new QLabel("Click and drag a watch area selection. Note: the more specific and smaller the watch "
                            "area, the more accurate the motion sensitivity.");
    note->setWordWrap(true);
    layout->addWidget(note);
    watchScroll_ = new QScrollArea;
    watchScroll_->setAlignment(Qt::AlignCenter);
    watchScroll_->setMinimumSize(340, 260);
    WatchArea = new TWatchAreaView;
    WatchArea->setObjectName("WatchArea");
    // The scroll area leaves the widget at the fixed size SetPicture gives it, and scrolls when
    // that does not fit.
    watchScroll_->setWidget(WatchArea);
    layout->addWidget(watchScroll_, 1);
    return panel;
}

void TMotionOptsFrm::ShowWizardPage()
{
    // Only the wizard creates WizardPages, so the tabbed dialog has nothing to do here.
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
    // No widget shows this path. The member carries it until ChooseSoundFile replaces it or
    // StoreTo writes it out.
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
    // The stored value passes through RecallPassword on its way into the edit, and through
    // KeepPassword on its way back in StoreTo.
    MailPassword->setText(Q(RecallPassword(s.EmailPassword)));
    Message->setPlainText(Q(s.EmailMessage));
    // These two edits exist only in the wizard. The hidden Host and Recipient hold the same loaded
    // text, but StoreTo then reads the wizard's edits instead.
    if (WizardHost) {
        WizardHost->setText(Q(s.EmailHost));
        WizardRecipient->setText(Q(s.EmailTo));
    }
    WatchArea->Area = {s.WatchAreaLeft, s.WatchAreaTop, s.WatchAreaRight, s.WatchAreaBottom};
    WatchArea->update();
}

// Copies the widgets into s, which is read as well as written: its old password goes to
// KeepPassword, so pass the settings that are being edited rather than an empty struct.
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
    // The wizard's edit wins where there is one, because the hidden Host still has the text from
    // LoadFrom.
    s.EmailHost = S(WizardHost ? WizardHost->text() : Host->text());
    s.EmailSubject = S(Subject->text());
    s.EmailTo = S(WizardRecipient ? WizardRecipient->text() : Recipient->text());
    s.EmailFrom = S(Sender->text());
    // Blanks around the log-in name are dropped; the other texts go in as they were typed.
    s.EmailUser = S(MailUser->text().trimmed());
    // The description names the mail server, so s.EmailHost has to be stored before this line. The
    // old password is passed in before the result replaces it.
    s.EmailPassword =
        KeepPassword(S(MailPassword->text()), s.EmailPassword, "Vigilo mail server password for " + s.EmailHost);
    s.EmailMessage = S(Message->toPlainText());
    // The wizard asked for a mail server and a recipient: a user who typed both wants the alert mailed, with its
    // picture.
    if (WizardHost && !WizardHost->text().trimmed().isEmpty() && !WizardRecipient->text().trimmed().isEmpty() &&
        s.EmailTo != kPlaceholderRecipient) {
        // Comes after the check boxes were read and so overrides them. It only turns the two
        // settings on: with an empty edit, or a recipient equal to kPlaceholderRecipient, the
        // values of the hidden boxes stand.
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
    // The picture goes first because the scroll ranges depend on its size. With 300 pixels out of
    // view across, the bar is set to 150; when it all fits, the maximum is 0 and so is the
    // position.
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
    // An empty list means nothing was chosen, and the earlier file stays. The choice is kept in
    // the dialog until StoreTo.
    if (!chosen.empty())
        soundFile_ = chosen.front();
}

// In the wizard any answer but Yes leaves the dialog open with what was typed. The tabbed dialog
// closes without asking.
void TMotionOptsFrm::reject()
{
    if (mode_ == kWizardMode &&
        plat::prompter().message({windowTitle().toStdString(), TMotionWizard::CancelQuestion(), plat::MsgIcon::Question,
                                  plat::MsgButtons::YesNo}) != plat::IdYes)
        return;
    QDialog::reject();
}

} // namespace cam
