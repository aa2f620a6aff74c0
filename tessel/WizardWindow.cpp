/*
 * Shows the page wizard's steps and passes clicks and edits on, keeping no page data of its own.
 * Typed text goes from a line straight into the model, and button clicks go through the command
 * table; when the model reports a change, Refresh writes its state back into the controls. The
 * constructor depends on its order: the button map is filled before the commands are joined, and
 * the first Refresh comes last, when the control pointers are set. Texts come in two encodings,
 * UTF-8 and the profile's code page, and a line must be read and written in the same one.
 */
#include "tessel/WizardWindow.h"
#include "ui_InfoCodeView.h"
#include "ui_InfoLoginView.h"
#include "ui_WizardWindow.h"

#include "camera/profiles/FormUtilsView.h"
#include "camera/profiles/ProfileText.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/ShippedFolders.h"
#include "platform/TypedText.h"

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

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

// For texts in the profile's code page only; a UTF-8 text has to go through QString::fromStdString
// instead, or its letters beyond ASCII come out wrong.
QString Q(const std::string &kept)
{
    return cam::ProfileText(kept);
}

// The hints and headings of a form are drawn a size smaller or larger than the other texts (their "fontScale").
void ScaleFonts(QWidget *form)
{
    // The factor is applied to the label's present size, so a second call on the same form would
    // scale it again: 10 points at 1.2 become 12, then 14.4.
    for (QLabel *label : form->findChildren<QLabel *>())
        if (const QVariant scale = label->property("fontScale"); scale.isValid()) {
            QFont f = label->font();
            f.setPointSizeF(f.pointSizeF() * scale.toDouble());
            label->setFont(f);
        }
}

// The lowest byte is red and the third is blue, the reverse of the usual RRGGBB reading: 0xF0E0D0
// gives red 0xD0, green 0xE0, blue 0xF0.
QColor ToQColor(std::uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// How a line's text is held: the words shown on the page in UTF-8 (any letter), addresses and names of files on
// the server as texts of the profile's code page, as the profile's server list keeps them.
enum class THeld { Engine, Words };

// Every edit of a line goes to the model. A letter the code page of an engine text lacks is taken back at once and
// the user told (the programs' watcher, platform/TypedText.h): the box shows again, and the model keeps, the last
// text the code page held.
void OnEdit(QWidget *owner, QLineEdit *edit, const std::function<void(const std::string &)> &onEdit,
            THeld held = THeld::Engine)
{
    if (held == THeld::Words) {
        // textEdited is sent for the user's edits and not for setText, so Refresh can fill the
        // line without the text coming back here as an edit.
        QObject::connect(edit, &QLineEdit::textEdited, owner, [onEdit](const QString &t) { onEdit(t.toStdString()); });
        return;
    }
    plat::TypedText *watch = plat::TypedText::Watch(
        edit, [] { return cam::ProfileCodec().CodePage(); },
        [](const QString &lacking) { cam::ShowLettersRefused(lacking, "They were not typed.", "This name"); });
    // The owner is the connection's context: once it is destroyed, the callback, which usually
    // holds its pointer, is no longer called.
    QObject::connect(watch, &plat::TypedText::Edited, owner, onEdit);
}

void SetText(QLineEdit *edit, const std::string &text, THeld held = THeld::Engine)
{
    const QString q = held == THeld::Words ? QString::fromStdString(text) : Q(text);
    // Setting a text moves the cursor to the end, even when the text is the same. Without this
    // test a Refresh in the middle of typing would make the cursor jump.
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
        // Twelve phases of 80 ms make one round of 960 ms.
        timer_.setInterval(80);
        connect(&timer_, &QTimer::timeout, this, [this] {
            phase_ = (phase_ + 1) % 12;
            update();
        });
    }
    void SetRunning(bool on)
    {
        // Refresh calls this on each model change. Starting a running timer again would restart
        // its 80 ms, so frequent progress reports could hold the globe still.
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
        // The margin of 3 leaves a circle 34 wide in the 40 by 40 widget, so the outline's pen is
        // not cut off at the edge.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setBrush(QColor(70, 130, 200));
        p.setPen(QPen(QColor(20, 50, 110), 1.5));
        p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 230, 255), 1));
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        for (int i = 0; i < 3; ++i) {
            // Three meridians stand 60 degrees apart, each drawn as an ellipse as wide as its
            // cosine. In phase 0 the angles are 0, 60 and 120 degrees and the half widths 17, 8.5
            // and 8.5. The remainder is taken in whole numbers before the division by 12.0. A
            // round covers half a turn, after which the absolute cosine repeats, so going from
            // phase 11 to 0 shows no jump.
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
    // Any tag but 1 asks for the log-in, with an empty question; its empty KeyringFault selects
    // the wording for a retry.
    if (tag == 1)
        showCode(code);
    else
        askLogin({});
}

TInfoFrm::TInfoFrm(QWidget *parent, const TLoginQuestion &question) : QDialog(parent)
{
    askLogin(question);
}

void TInfoFrm::showCode(const std::string &code)
{
    // The form object may end with this method: setupUi makes the controls children of the dialog,
    // which owns them, and only the pointers needed later are kept.
    Ui::InfoCodeFrm ui;
    ui.setupUi(this);
    memo_ = ui.memo;
    QString text = Q(code);
    text.replace("\r\n", "\n");
    memo_->setPlainText(text);
    connect(ui.buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui.buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TInfoFrm::askLogin(const TLoginQuestion &question)
{
    Ui::InfoLoginFrm ui;
    ui.setupUi(this);
    ScaleFonts(this);
    keyringNote_ = ui.keyringNote;
    user_ = ui.user;
    password_ = ui.password;
    // The log-in goes to the server as the profile keeps it, in its code page: a letter the code page lacks is taken
    // back as it is typed and named, never sent as "?".
    cam::KeepTypedText(user_, [this](const std::string &kept) { login_.UserName = kept; });
    cam::KeepTypedText(password_, [this](const std::string &kept) { login_.Password = kept; });
    connect(ui.hintUser, &QLabel::linkActivated, this, [] {
        plat::prompter().message({kWizardTitle,
                                  "If your server is case sensitive, be sure to match the \ncase (letter for "
                                  "letter) of the field.",
                                  plat::MsgIcon::Information, plat::MsgButtons::Ok});
    });
    connect(ui.buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui.buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // KeyringFault alone decides between the two uses of the window: empty means a retry, anything
    // else is the reason shown in the note.
    keyringNote_->setVisible(!question.KeyringFault.empty());
    if (question.KeyringFault.empty()) {
        // The server refused what was sent: both asked for afresh.
        user_->setFocus();
    } else {
        // No log-in was tried yet: nothing was refused, only the password is missing, and the profile's user name
        // stands.
        setWindowTitle("FTP Password Needed");
        // The three texts are put in by one arg call, so a "%2" inside a user name is not taken
        // for a place to fill. User name and host are in the profile's code page, while the fault
        // is UTF-8.
        keyringNote_->setText(
            QString("The FTP password of \"%1\" on %2 is kept in the desktop's keyring, which cannot give it now "
                    "(%3). Type it to upload the page. To keep it again, unlock the keyring, or enter it in Vigilo's "
                    "FTP Settings.")
                .arg(Q(question.UserName), Q(question.Host), QString::fromStdString(question.KeyringFault)));
        user_->setText(Q(question.UserName));
        (question.UserName.empty() ? user_ : password_)->setFocus();
    }
    // The box grows to show every text whole at its width (the note makes it taller than its form).
    resize(width(), std::max(height(), layout()->totalHeightForWidth(width())));
}

std::optional<TLogin> TInfoFrm::Login() const
{
    // The code view creates no user field, so a null pointer here means that no log-in was asked
    // for.
    if (!user_)
        return std::nullopt;
    // Gives the bytes kept while typing rather than the fields' texts, so nothing is converted to
    // the code page a second time.
    return login_;
}

// ---- TWizardFrm ----

TWizardFrm::TWizardFrm(QWidget *parent) : QWidget(parent)
{
    Ui::WizardFrm ui;
    ui.setupUi(this);
    setWindowTitle(kWizardTitle);
    ScaleFonts(this);
    // The hints of the kinds stand in from their buttons.
    for (QLabel *hint : {ui.hintStandard, ui.hintPopUp, ui.hintBuddies})
        hint->setContentsMargins(24, 0, 0, 6);
    // F1: the wizard's help pages in the desktop's browser.
    auto *help = new QAction(this);
    help->setObjectName("HelpAction");
    help->setShortcut(Qt::Key_F1);
    help->setShortcutContext(Qt::WindowShortcut);
    // The shortcut works only once the action belongs to a widget; F1 then answers wherever the
    // focus is in this window.
    addAction(help);
    connect(help, &QAction::triggered, this, [] {
        const std::string page = plat::shippedHelpPage("tessel");
        if (page.empty())
            plat::prompter().message({kWizardTitle, "The help of this program is not installed.",
                                      plat::MsgIcon::Information, plat::MsgButtons::Ok});
        else
            plat::ShellOpen(page);
    });
    captionLine_ = ui.captionLine;
    panels_ = ui.panels;
    // The position in the array is the tag handed to ChooseKind, so the order must stay 0 to 3 as
    // the model counts the kinds.
    kinds_ = {ui.kind0, ui.kind1, ui.kind2, ui.kind3};
    for (int tag = 0; tag < 4; ++tag)
        connect(kinds_[static_cast<std::size_t>(tag)], &QRadioButton::clicked, this,
                [this, tag] { model_.ChooseKind(tag); });

    title_ = ui.title;
    header_ = ui.header;
    caption_ = ui.caption;
    headerRow_ = ui.headerRow;
    captionRow_ = ui.captionRow;
    sample_ = ui.sample;
    // These edits write the model's fields directly, which reports no change and so runs no
    // Refresh; the line already shows what was typed.
    OnEdit(this, title_, [this](const std::string &t) { model_.Content.Title = t; }, THeld::Words);
    OnEdit(this, header_, [this](const std::string &t) { model_.Content.HeaderText = t; }, THeld::Words);
    OnEdit(this, caption_, [this](const std::string &t) { model_.Content.ImageCaption = t; }, THeld::Words);

    ownName_ = ui.ownName;
    OnEdit(this, ownName_, [this](const std::string &t) { model_.Content.OwnName = t; }, THeld::Words);
    buddyNames_ = {ui.buddyName1, ui.buddyName2, ui.buddyName3, ui.buddyName4,
                   ui.buddyName5, ui.buddyName6, ui.buddyName7};
    buddyAddresses_ = {ui.buddyAddress1, ui.buddyAddress2, ui.buddyAddress3, ui.buddyAddress4,
                       ui.buddyAddress5, ui.buddyAddress6, ui.buddyAddress7};
    for (std::size_t n = 0; n < 7; ++n) {
        OnEdit(
            this, buddyNames_[n], [this, n](const std::string &t) { model_.Content.Buddies[n].Name = t; },
            THeld::Words);
        OnEdit(this, buddyAddresses_[n],
               [this, n](const std::string &t) { model_.Content.Buddies[n].ImageAddress = t; });
    }

    server_ = ui.server;
    folder_ = ui.folder;
    pageName_ = ui.pageName;
    addButton_ = ui.addButton;
    daraDad_ = ui.daraDad;
    progress_ = ui.progress;
    globe_ = new TGlobe(ui.donePanel);
    ui.progressRow->insertWidget(0, globe_);
    // The list shows the model's server names in their order: the one picked is the model's own name.
    connect(server_, &QComboBox::activated, this, [this](int i) {
        // activated comes only from the user's choice, so the selection Refresh sets does not
        // choose a server again. The test guards against an index the model's list does not hold.
        if (i >= 0 && i < static_cast<int>(model_.ServerNames.size()))
            model_.ChooseServer(model_.ServerNames[static_cast<std::size_t>(i)]);
    });
    OnEdit(this, folder_, [this](const std::string &t) { model_.SetFolder(t); });
    OnEdit(this, pageName_, [this](const std::string &t) { model_.EditPageName(t); });
    // Each keystroke reaches the model through EditPageName, but the name is judged only on Enter
    // or when the focus leaves, since a half-typed name may not be valid yet.
    connect(pageName_, &QLineEdit::editingFinished, this, [this] { model_.LeavePageName(); });
    connect(addButton_, &QCheckBox::clicked, this, [this](bool on) { model_.Content.AddButton = on; });
    connect(daraDad_, &QCheckBox::clicked, this, [this](bool on) { model_.SetDaraDad(on); });

    terminate_ = ui.btnTerminate;
    back_ = ui.btnBack;
    next_ = ui.btnNext;
    cancel_ = ui.btnCancel;
    upload_ = ui.btnUpload;
    // The keys must be the same ids joinCommands registers, because both the clicks and Refresh
    // look a command up by its button's key.
    buttons_ = {{"wizard.back", back_},
                {"wizard.next", next_},
                {"wizard.cancel", cancel_},
                {"wizard.upload", upload_},
                {"page.background-color", ui.btnBackground},
                {"page.text-color", ui.btnTextColor},
                {"upload.terminate", terminate_}};
    // Must follow the filling of the map, as it connects the buttons it finds there, and precede
    // the first Refresh, which asks for each command's state.
    joinCommands();
    // Tab reaches the two boxes right after the server list, and the upload button after Cancel.
    setTabOrder(server_, addButton_);
    setTabOrder(addButton_, daraDad_);
    setTabOrder(cancel_, upload_);

    model_.OnChanged = [this] { Refresh(); };
    model_.OnBeep = [] { QApplication::beep(); };
    model_.OnShowCode = [this](const std::string &code) {
        TInfoFrm info(this, 1, code);
        info.exec();
    };
    model_.Uploader().OnAskLogin = [this](const TLoginQuestion &question) -> std::optional<TLogin> {
        TInfoFrm info(this, question);
        // exec holds the caller until the user answers. A cancelled window gives no log-in, which
        // differs from an accepted one with empty fields.
        return info.exec() == QDialog::Accepted ? info.Login() : std::nullopt;
    };
    Refresh();
}

TWizardFrm::~TWizardFrm()
{
    // The model is declared first and so destroyed last. A change reported during the teardown
    // would otherwise run Refresh on members that are already gone.
    model_.OnChanged = nullptr;
}

void TWizardFrm::Refresh()
{
    const TWizardModel &m = model_;
    captionLine_->setText(Q(m.CaptionLine));
    QFont f = captionLine_->font();
    f.setBold(m.CaptionBold);
    captionLine_->setFont(f);
    // The enum's value is used as the page's index, so the pages of the stack must stand in the
    // order Start, Page, Buddies, Done.
    panels_->setCurrentIndex(static_cast<int>(m.Panel()));

    SetText(title_, m.Content.Title, THeld::Words);
    SetText(header_, m.Content.HeaderText, THeld::Words);
    SetText(caption_, m.Content.ImageCaption, THeld::Words);
    headerRow_->setVisible(m.HeaderFieldsVisible);
    captionRow_->setVisible(m.HeaderFieldsVisible);
    QPalette pal = sample_->palette();
    pal.setColor(QPalette::Window, ToQColor(m.Content.Background));
    pal.setColor(QPalette::WindowText, ToQColor(m.Content.TextColor));
    sample_->setPalette(pal);
    SetText(ownName_, m.Content.OwnName, THeld::Words);
    for (std::size_t i = 0; i < 7; ++i) {
        SetText(buddyNames_[i], m.Content.Buddies[i].Name, THeld::Words);
        SetText(buddyAddresses_[i], m.Content.Buddies[i].ImageAddress);
    }

    if (server_->count() != static_cast<int>(m.ServerNames.size())) {
        server_->clear();
        for (const std::string &n : m.ServerNames)
            server_->addItem(Q(n));
    }
    // The match ignores case. When the server is not in the list, findText gives -1 and the box
    // shows no selection.
    server_->setCurrentIndex(server_->findText(Q(m.Server), Qt::MatchFixedString));
    SetText(folder_, m.Folder);
    // While the user is in the field, its text is left alone, so a change reported between
    // keystrokes cannot replace a half-typed name.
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
        // A button already shown is not shown again; setVisible(true) is called only for a hidden
        // one.
        if (!state.Visible || button->isHidden())
            button->setVisible(state.Visible);
    }
    upload_->setText(Q(m.UploadCaption));
}

void TWizardFrm::uploadWaiting()
{
    // Qt keeps override cursors on a stack, so this call needs exactly one restore after the
    // upload.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model_.Upload();
    QApplication::restoreOverrideCursor();
}

void TWizardFrm::joinCommands()
{
    // The status functions hold a reference to the model and read it when asked, so they give its
    // present state. That is sound because the command table is destroyed before the model.
    const TWizardModel &m = model_;
    commands_.Add("wizard.back", PM_CALLS(model_.Back), [&m] { return plat::CommandState{m.BackEnabled}; });
    commands_.Add("wizard.next", PM_CALLS(model_.Next), [&m] { return plat::CommandState{m.NextEnabled}; });
    commands_.Add("wizard.cancel", PM_CALLS(close));
    // The status holds enabled first, then visible: the upload button can be shown but greyed
    // while its two flags differ.
    commands_.Add("wizard.upload", PM_CALLS(uploadWaiting),
                  [&m] { return plat::CommandState{m.UploadEnabled, m.UploadVisible}; });
    commands_.Add("page.background-color", PM_CALLS(model_.PickBackground));
    commands_.Add("page.text-color", PM_CALLS(model_.PickTextColor));
    commands_.Add("upload.terminate", PM_CALLS(model_.TerminateUpload),
                  [&m] { return plat::CommandState{true, m.TerminateVisible}; });
    for (const auto &[id, button] : buttons_) {
        button->setObjectName(Q(id));
        // The id is copied into the handler, because the loop's name for it ends with each round.
        connect(button, &QPushButton::clicked, this, [this, id = id] { commands_.Invoke(id); });
    }
}

QPushButton *TWizardFrm::CommandButton(const std::string &id) const
{
    // An id without a button gives null, which the caller has to test for.
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

void TWizardFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again when a hidden window is shown anew, and a second FormShow would
    // choose the default server over the user's. The flag is set before the call, so a show event
    // arriving during it does not start it twice.
    if (!shown_) {
        shown_ = true;
        model_.FormShow();
    }
}

void TWizardFrm::closeEvent(QCloseEvent *event)
{
    // The Cancel command closes the window too, so it meets the same closing questions as the
    // title bar's button.
    if (model_.CanClose())
        event->accept();
    else
        event->ignore();
}

} // namespace tessel
