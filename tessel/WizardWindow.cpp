#include "tessel/WizardWindow.h"

#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/ShippedFolders.h"
#include "platform/Win1252.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tessel {

namespace {

QString Q(const std::string &cp1252)
{
    return plat::toQString(cp1252);
}

std::string E(const QString &text)
{
    return plat::fromQString(text);
}

QLabel *Hint(const QString &text)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    l->setFont(f);
    return l;
}

QLabel *Heading(const QString &text)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

QColor ToQColor(std::uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// A line edit whose every edit goes to the model.
QLineEdit *Edit(QWidget *owner, const std::function<void(const std::string &)> &onEdit)
{
    auto *e = new QLineEdit(owner);
    QObject::connect(e, &QLineEdit::textEdited, owner, [onEdit](const QString &t) { onEdit(E(t)); });
    return e;
}

void SetText(QLineEdit *edit, const std::string &text)
{
    const QString q = Q(text);
    if (edit->text() != q)
        edit->setText(q);
}

} // namespace

// The turning globe shown while an upload runs.
class TGlobe : public QWidget {
public:
    explicit TGlobe(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(40, 40);
        timer_.setInterval(80);
        connect(&timer_, &QTimer::timeout, this, [this] {
            phase_ = (phase_ + 1) % 12;
            update();
        });
    }
    void SetRunning(bool on)
    {
        if (on && !timer_.isActive())
            timer_.start();
        if (!on) {
            timer_.stop();
            phase_ = 0; // stopped and rewound
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setBrush(QColor(70, 130, 200));
        p.setPen(QPen(QColor(20, 50, 110), 1.5));
        p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 230, 255), 1));
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        for (int i = 0; i < 3; ++i) {
            const double a = (phase_ + i * 4) % 12 / 12.0 * M_PI;
            const double w = std::abs(std::cos(a)) * r.width() / 2;
            p.drawEllipse(QPointF(r.center()), w, r.height() / 2);
        }
    }

private:
    QTimer timer_;
    int phase_ = 0;
};

// ---- TInfoFrm ----

TInfoFrm::TInfoFrm(QWidget *parent, int tag, const std::string &code) : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QDialogButtonBox(this);
    if (tag == 1) {
        setWindowTitle("HTML Code");
        memo_ = new QPlainTextEdit(this);
        memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo_->setFont(QFont("Liberation Mono", 9));
        QString text = Q(code);
        text.replace("\r\n", "\n");
        memo_->setPlainText(text);
        layout->addWidget(memo_);
        buttons->addButton(QDialogButtonBox::Close);
        resize(640, 480);
    } else {
        setWindowTitle("Login Incorrect - Retry user information");
        auto *form = new QFormLayout;
        user_ = new QLineEdit(this);
        password_ = new QLineEdit(this);
        password_->setEchoMode(QLineEdit::Password);
        form->addRow("User Name:", user_);
        auto *userHelp = Hint("If your internet service provider offers web services, your user name is typically the "
                              "same as your e-mail user name (for example \"jsmith\"). Ask your provider when you are "
                              "not sure. Some servers use <a href=\"#\">case sensitive</a> user names.");
        userHelp->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(userHelp, &QLabel::linkActivated, this, [] {
            plat::prompter().message({kWizardTitle,
                                      "If your server is case sensitive, be sure to match the \ncase (letter for "
                                      "letter) of the field.",
                                      plat::MsgIcon::Information, plat::MsgButtons::Ok});
        });
        form->addRow("", userHelp);
        form->addRow("Password:", password_);
        form->addRow("", Hint("Your password is typically the same as your e-mail password (for example "
                              "\"secret99\") when your provider offers web services. Ask your provider when you are "
                              "not sure."));
        layout->addLayout(form);
        buttons->addButton(QDialogButtonBox::Ok);
        buttons->addButton(QDialogButtonBox::Cancel);
        user_->setFocus();
        resize(420, 240);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::optional<TLogin> TInfoFrm::Login() const
{
    if (!user_)
        return std::nullopt;
    return TLogin{E(user_->text()), E(password_->text())};
}

// ---- TWizardFrm ----

TWizardFrm::TWizardFrm(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(kWizardTitle);
    // F1: the wizard's help pages in the desktop's browser.
    auto *help = new QAction(this);
    help->setObjectName("HelpAction");
    help->setShortcut(Qt::Key_F1);
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);
    connect(help, &QAction::triggered, this, [] {
        const std::string page = plat::shippedHelpPage("tessel");
        if (page.empty())
            plat::prompter().message({kWizardTitle, "The help of this program is not installed.",
                                      plat::MsgIcon::Information, plat::MsgButtons::Ok});
        else
            plat::ShellOpen(page);
    });
    auto *layout = new QVBoxLayout(this);
    captionLine_ = new QLabel(this);
    captionLine_->setWordWrap(true);
    captionLine_->setMinimumHeight(40);
    captionLine_->setStyleSheet("background: white; padding: 6px;");
    layout->addWidget(captionLine_);

    panels_ = new QStackedWidget(this);
    panels_->addWidget(makeStartPanel());
    panels_->addWidget(makePagePanel());
    panels_->addWidget(makeBuddiesPanel());
    panels_->addWidget(makeDonePanel());
    layout->addWidget(panels_, 1);

    auto *buttons = new QHBoxLayout;
    back_ = new QPushButton("< &Back", this);
    next_ = new QPushButton("&Next >", this);
    cancel_ = new QPushButton("Cancel", this);
    upload_ = new QPushButton("&Upload Web Page", this);
    buttons->addStretch(1);
    buttons->addWidget(upload_);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    buttons_["wizard.back"] = back_;
    buttons_["wizard.next"] = next_;
    buttons_["wizard.cancel"] = cancel_;
    buttons_["wizard.upload"] = upload_;
    joinCommands();

    model_.OnChanged = [this] { Refresh(); };
    model_.OnBeep = [] { QApplication::beep(); };
    model_.OnShowCode = [this](const std::string &code) {
        TInfoFrm info(this, 1, code);
        info.exec();
    };
    model_.Uploader().OnLoginRetry = [this]() -> std::optional<TLogin> {
        TInfoFrm info(this, 0);
        return info.exec() == QDialog::Accepted ? info.Login() : std::nullopt;
    };
    resize(560, 460);
    Refresh();
}

TWizardFrm::~TWizardFrm()
{
    model_.OnChanged = nullptr;
}

QWidget *TWizardFrm::makeStartPanel()
{
    auto *panel = new QWidget;
    auto *l = new QVBoxLayout(panel);
    l->addWidget(Heading("What Type of Page Do Want to Make?"));
    const char *captions[] = {"&Standard HTML Page", "&Pop-Up HTML Page", "Web Cam &Buddies Page",
                              "Just show me the HTML &code, I'll make the page myself"};
    const char *hints[] = {"This is the most popular way to get your Web Cam images online. This will create a single "
                           "HTML page with you Web Cam Image centered on the page.",
                           "If you just want to link to your image and have it Pop-Up in another browser window, this "
                           "is the option for you.",
                           "Do you have Buddies that have Web Cams? Choose this option and you can put your Live Web "
                           "Cam Image and your Buddies Live Web Cam Images on the same Page!",
                           nullptr};
    for (int tag = 0; tag < 4; ++tag) {
        auto *radio = new QRadioButton(captions[tag], panel);
        kinds_[static_cast<std::size_t>(tag)] = radio;
        l->addWidget(radio);
        if (hints[tag]) {
            auto *hint = Hint(hints[tag]);
            hint->setContentsMargins(24, 0, 0, 6);
            l->addWidget(hint);
        }
        connect(radio, &QRadioButton::clicked, this, [this, tag] { model_.ChooseKind(tag); });
    }
    kinds_[0]->setChecked(true);
    l->addStretch(1);
    return panel;
}

QWidget *TWizardFrm::makePagePanel()
{
    auto *panel = new QWidget;
    auto *l = new QGridLayout(panel);
    int row = 0;
    const auto field = [&](const char *label, const char *hint, QLineEdit *edit) {
        auto *box = new QWidget(panel);
        auto *bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        auto *caption = new QLabel(label, box);
        caption->setBuddy(edit);
        bl->addWidget(caption);
        bl->addWidget(edit);
        bl->addWidget(Hint(hint));
        l->addWidget(box, row++, 0, 1, 3);
        return box;
    };
    title_ = Edit(this, [this](const std::string &t) { model_.Content.Title = t; });
    field("&Page Title", "( This is the Title of your page )", title_);
    auto *bg = new QPushButton("Ba&ckground Color", panel);
    auto *fg = new QPushButton("&Text Color", panel);
    sample_ = new QLabel("Sample Text", panel);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumSize(140, 28);
    sample_->setAutoFillBackground(true);
    l->addWidget(bg, row, 0);
    l->addWidget(fg, row, 1);
    l->addWidget(sample_, row++, 2);
    buttons_["page.background-color"] = bg;
    buttons_["page.text-color"] = fg;
    header_ = Edit(this, [this](const std::string &t) { model_.Content.HeaderText = t; });
    headerRow_ = field("&Header Text", "( Appears at the Top of your page )", header_);
    caption_ = Edit(this, [this](const std::string &t) { model_.Content.ImageCaption = t; });
    captionRow_ = field("&Image Caption", "( Appears just below your image )", caption_);
    l->setRowStretch(row, 1);
    return panel;
}

QWidget *TWizardFrm::makeBuddiesPanel()
{
    auto *panel = new QWidget;
    auto *l = new QGridLayout(panel);
    l->addWidget(Heading("Please Enter Your Buddies Info"), 0, 0, 1, 3);
    auto *nameLabel = new QLabel("Enter Your &Name:", panel);
    ownName_ = Edit(this, [this](const std::string &t) { model_.Content.OwnName = t; });
    nameLabel->setBuddy(ownName_);
    l->addWidget(nameLabel, 1, 0);
    l->addWidget(ownName_, 1, 1);
    l->addWidget(Hint("(The will appear under your image)"), 1, 2);
    for (int i = 0; i < 7; ++i) {
        const auto n = static_cast<std::size_t>(i);
        l->addWidget(new QLabel(QString("%1.").arg(i + 1), panel), i + 2, 0);
        buddyNames_[n] = Edit(this, [this, n](const std::string &t) { model_.Content.Buddies[n].Name = t; });
        buddyNames_[n]->setPlaceholderText("Name");
        buddyAddresses_[n] =
            Edit(this, [this, n](const std::string &t) { model_.Content.Buddies[n].ImageAddress = t; });
        buddyAddresses_[n]->setPlaceholderText("Image Address (http://www.buddy.example/webcam.jpg)");
        l->addWidget(buddyNames_[n], i + 2, 1);
        l->addWidget(buddyAddresses_[n], i + 2, 2);
    }
    l->setColumnStretch(2, 2);
    l->setRowStretch(9, 1);
    return panel;
}

QWidget *TWizardFrm::makeDonePanel()
{
    auto *panel = new QWidget;
    auto *l = new QVBoxLayout(panel);
    l->addWidget(Heading("Saving and Upload Your Page"));
    auto *serverLabel = new QLabel("What &Server do you want to Upload to:", panel);
    server_ = new QComboBox(panel);
    serverLabel->setBuddy(server_);
    connect(server_, &QComboBox::activated, this, [this](int i) { model_.ChooseServer(E(server_->itemText(i))); });
    auto *folderLabel = new QLabel("What &folder do you want to put the page in:", panel);
    folder_ = Edit(this, [this](const std::string &t) { model_.SetFolder(t); });
    folderLabel->setBuddy(folder_);
    pageName_ = Edit(this, [this](const std::string &t) { model_.EditPageName(t); });
    connect(pageName_, &QLineEdit::editingFinished, this, [this] { model_.LeavePageName(); });
    addButton_ = new QCheckBox("Add a VerEda &Button to Your Page", panel);
    connect(addButton_, &QCheckBox::clicked, this, [this](bool on) { model_.Content.AddButton = on; });
    daraDad_ = new QCheckBox("Use &Dara Dad Image", panel);
    connect(daraDad_, &QCheckBox::clicked, this, [this](bool on) { model_.SetDaraDad(on); });
    for (QWidget *w : std::initializer_list<QWidget *>{serverLabel, server_, folderLabel, folder_,
                                                       new QLabel("What do you want to name the page:", panel),
                                                       pageName_, addButton_, daraDad_})
        l->addWidget(w);
    auto *progressRow = new QHBoxLayout;
    progress_ = new QLabel(panel);
    progress_->setWordWrap(true);
    globe_ = new TGlobe(panel);
    terminate_ = new QPushButton("Terminate Upload", panel);
    buttons_["upload.terminate"] = terminate_;
    progressRow->addWidget(globe_);
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(terminate_);
    l->addLayout(progressRow);
    l->addStretch(1);
    return panel;
}

void TWizardFrm::Refresh()
{
    const TWizardModel &m = model_;
    captionLine_->setText(Q(m.CaptionLine));
    QFont f = captionLine_->font();
    f.setBold(m.CaptionBold);
    captionLine_->setFont(f);
    panels_->setCurrentIndex(static_cast<int>(m.Panel()));

    SetText(title_, m.Content.Title);
    SetText(header_, m.Content.HeaderText);
    SetText(caption_, m.Content.ImageCaption);
    headerRow_->setVisible(m.HeaderFieldsVisible);
    captionRow_->setVisible(m.HeaderFieldsVisible);
    QPalette pal = sample_->palette();
    pal.setColor(QPalette::Window, ToQColor(m.Content.Background));
    pal.setColor(QPalette::WindowText, ToQColor(m.Content.TextColor));
    sample_->setPalette(pal);
    SetText(ownName_, m.Content.OwnName);
    for (std::size_t i = 0; i < 7; ++i) {
        SetText(buddyNames_[i], m.Content.Buddies[i].Name);
        SetText(buddyAddresses_[i], m.Content.Buddies[i].ImageAddress);
    }

    if (server_->count() != static_cast<int>(m.ServerNames.size())) {
        server_->clear();
        for (const std::string &n : m.ServerNames)
            server_->addItem(Q(n));
    }
    server_->setCurrentIndex(server_->findText(Q(m.Server), Qt::MatchFixedString));
    SetText(folder_, m.Folder);
    if (!pageName_->hasFocus())
        SetText(pageName_, m.Content.PageName);
    addButton_->setVisible(m.ButtonBoxVisible);
    addButton_->setChecked(m.Content.AddButton);
    daraDad_->setChecked(m.DaraDad);
    progress_->setVisible(m.ProgressVisible);
    progress_->setText(Q(m.Progress));
    terminate_->setVisible(m.TerminateVisible);
    globe_->SetRunning(m.AnimationRunning);

    for (const auto &[id, button] : buttons_) {
        const plat::CommandState state = commands_.State(id);
        button->setEnabled(state.Enabled);
        if (!state.Visible || button->isHidden())
            button->setVisible(state.Visible);
    }
    upload_->setText(Q(m.UploadCaption));
}

void TWizardFrm::joinCommands()
{
    const TWizardModel &m = model_;
    commands_.Add(
        "wizard.back", [this] { model_.Back(); }, [&m] { return plat::CommandState{m.BackEnabled}; });
    commands_.Add(
        "wizard.next", [this] { model_.Next(); }, [&m] { return plat::CommandState{m.NextEnabled}; });
    commands_.Add("wizard.cancel", [this] { close(); });
    commands_.Add(
        "wizard.upload",
        [this] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            model_.Upload();
            QApplication::restoreOverrideCursor();
        },
        [&m] {
            return plat::CommandState{m.UploadEnabled, m.UploadVisible};
        });
    commands_.Add("page.background-color", [this] { model_.PickBackground(); });
    commands_.Add("page.text-color", [this] { model_.PickTextColor(); });
    commands_.Add(
        "upload.terminate", [this] { model_.TerminateUpload(); },
        [&m] {
            return plat::CommandState{true, m.TerminateVisible};
        });
    for (const auto &[id, button] : buttons_) {
        button->setObjectName(Q(id));
        connect(button, &QPushButton::clicked, this, [this, id = id] { commands_.Invoke(id); });
    }
}

QPushButton *TWizardFrm::CommandButton(const std::string &id) const
{
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

void TWizardFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        model_.FormShow();
    }
}

void TWizardFrm::closeEvent(QCloseEvent *event)
{
    if (model_.CanClose())
        event->accept();
    else
        event->ignore();
}

} // namespace tessel
