/*
 * Builds the dial-up settings dialog and carries values between its widgets and options_, which
 * takes the decisions and holds the profile. The constructor makes the widgets and wires their
 * signals; the first showing fills them through FillControls, and from then on clicks, arrows and
 * focus changes go to options_, whose answer is shown again. filling_ marks changes made by the
 * code itself so that handlers skip them. enteredText_ keeps what a line edit held when it got the
 * focus, to be compared with its text when the focus leaves.
 */
#include "camera/DialUpOptionsView.h"
#include "camera/Passwords.h"

#include "camera/FormUtilsView.h"
#include "camera/FtpServerList.h"
#include "camera/ScheduleDialogsView.h"
#include "platform/Win1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace cam {

namespace {

QString Q(const std::string &s)
{
    return plat::toQString(s);
}

} // namespace

TDialUpOptionsFrm::TDialUpOptionsFrm(TUserProfile &profile, TRasWrapper &ras, QWidget *parent)
    : QDialog(parent), options_(profile, ras)
{
    setObjectName("DialUpOptionsFrm");
    setWindowTitle("Dialup Settings");
    // options_ opens the schedule dialogs through these two hooks, so it needs no widget of its
    // own; passing this makes the dialogs children of this one.
    options_.AddSchedule = [this](TStrings &list) { return AddScheduleEntries(0, list, this); };
    options_.EditSchedule = [this](TStrings &list, int &count) { return cam::EditSchedule(0, list, count, this); };

    auto *layout = new QVBoxLayout(this);
    lblIntro = new QLabel(
        "<b>Dial-up connections</b><br>VerEda can use this computer's dial-up connections to dial, connect and "
        "upload your pictures for you: choose the connection, and VerEda dials it before each upload.");
    lblIntro->setObjectName("lblIntro");
    lblIntro->setTextFormat(Qt::RichText);
    lblIntro->setWordWrap(true);
    layout->addWidget(lblIntro);

    // The widgets are made without a parent. They become the dialog's children when the grid is
    // added to layout, which is installed on the dialog, and are freed with it.
    auto *grid = new QGridLayout;
    cbConnections = new QComboBox;
    cbConnections->setObjectName("cbConnections");
    auto *connectionLabel = new QLabel("&Connection:");
    connectionLabel->setBuddy(cbConnections);
    btnProperties = new QPushButton("Pr&operties");
    btnProperties->setObjectName("btnProperties");
    btnNewConnection = new QPushButton("Ne&w Connection");
    btnNewConnection->setObjectName("btnNewConnection");
    grid->addWidget(connectionLabel, 0, 0);
    grid->addWidget(cbConnections, 0, 1);
    grid->addWidget(btnProperties, 0, 2);
    grid->addWidget(btnNewConnection, 0, 3);

    txtRasUserName = new QLineEdit;
    txtRasUserName->setObjectName("txtRasUserName");
    txtRasPassword = new QLineEdit;
    txtRasPassword->setObjectName("txtRasPassword");
    txtRasPassword->setEchoMode(QLineEdit::Password);
    auto *userLabel = new QLabel("&Username:");
    userLabel->setBuddy(txtRasUserName);
    auto *passwordLabel = new QLabel("&Password:");
    passwordLabel->setBuddy(txtRasPassword);
    grid->addWidget(userLabel, 1, 0);
    grid->addWidget(txtRasUserName, 1, 1);
    grid->addWidget(passwordLabel, 2, 0);
    grid->addWidget(txtRasPassword, 2, 1);

    txtRasRetries = new QLineEdit;
    txtRasRetries->setObjectName("txtRasRetries");
    txtRasRetries->setMaximumWidth(48);
    udRasRetriesUp = new QToolButton;
    udRasRetriesUp->setObjectName("udRasRetriesUp");
    udRasRetriesUp->setArrowType(Qt::UpArrow);
    udRasRetriesDown = new QToolButton;
    udRasRetriesDown->setObjectName("udRasRetriesDown");
    udRasRetriesDown->setArrowType(Qt::DownArrow);
    auto *retriesLabel = new QLabel("R&etries");
    retriesLabel->setBuddy(txtRasRetries);
    auto *retries = new QHBoxLayout;
    retries->addWidget(txtRasRetries);
    retries->addWidget(udRasRetriesUp);
    retries->addWidget(udRasRetriesDown);
    retries->addStretch();
    grid->addWidget(retriesLabel, 3, 0);
    grid->addLayout(retries, 3, 1);
    layout->addLayout(grid);

    // Each box goes into layout at once, so the order of these calls is the order on the screen;
    // that is why the note for chkForceDrop is added between two of them.
    auto makeBox = [&](const char *name, const char *caption) {
        auto *box = new QCheckBox(caption);
        box->setObjectName(name);
        layout->addWidget(box);
        return box;
    };
    chkRasEnabled = makeBox("chkRasEnabled", "&Enabled Dial-up Timer");
    chkRemain = makeBox("chkRemain", "&Remain");
    chkMaintain = makeBox("chkMaintain", "&Maintain Connection");
    chkForceDrop = makeBox("chkForceDrop", "&Force Connection Drop");
    lblForceDropNote = new QLabel("(Disconnects the dial-up connection immediately after upload of the image)");
    lblForceDropNote->setObjectName("lblForceDropNote");
    lblForceDropNote->setIndent(20);
    layout->addWidget(lblForceDropNote);
    chkRetry = makeBox("chkRetry", "Re&try");

    auto *schedules = new QHBoxLayout;
    btnCreateSchedule = new QPushButton("Create Custom Sc&hedule");
    btnCreateSchedule->setObjectName("btnCreateSchedule");
    btnViewSchedule = new QPushButton("&View Current Schedule");
    btnViewSchedule->setObjectName("btnViewSchedule");
    schedules->addWidget(btnCreateSchedule);
    schedules->addWidget(btnViewSchedule);
    schedules->addStretch();
    layout->addLayout(schedules);
    btnOK = AddOkCancelButtons(this, layout, &btnCancel);

    // The signal also fires while FillConnections works: clear() reports -1 and the first addItem
    // reports 0. Without the filling_ test these would reach options_ as choices of the user.
    connect(cbConnections, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_)
            return;
        options_.ChooseConnection(index);
        UpdateEnabledStates();
    });
    // The combo is rebuilt from options_.Connections after the editing. Its own handler is silent
    // meanwhile, so the enabled states have to be brought up to date here.
    connect(btnProperties, &QPushButton::clicked, this, [this] {
        options_.EditConnection();
        FillConnections();
        UpdateEnabledStates();
    });
    connect(btnNewConnection, &QPushButton::clicked, this, [this] { options_.NewConnection(); });
    connect(udRasRetriesUp, &QToolButton::clicked, this, [this] { RetriesArrow(1); });
    connect(udRasRetriesDown, &QToolButton::clicked, this, [this] { RetriesArrow(-1); });
    connect(btnCreateSchedule, &QPushButton::clicked, this, [this] { options_.CreateSchedule(); });
    connect(btnViewSchedule, &QPushButton::clicked, this, [this] {
        options_.ViewSchedule();
        // The schedule view may have changed RasEnabled. The box only follows the profile here,
        // and filling_ keeps CheckBoxClicked from handing the value back to options_.
        filling_ = true;
        chkRasEnabled->setChecked(options_.Profile.RasEnabled);
        filling_ = false;
    });
    // eventFilter sees the focus changes of these three edits, and the keys typed into
    // txtRasRetries.
    for (QLineEdit *edit : {txtRasUserName, txtRasPassword, txtRasRetries})
        edit->installEventFilter(this);
}

// The controls are filled before the first showing only. Hiding the dialog and showing it again
// leaves what the widgets hold.
void TDialUpOptionsFrm::showEvent(QShowEvent *event)
{
    if (!filled_)
        FillControls();
    QDialog::showEvent(event);
}

// Rebuilds the combo under filling_. The flag is false afterwards whatever it was before, so a
// caller cannot keep it set across this call.
void TDialUpOptionsFrm::FillConnections()
{
    filling_ = true;
    cbConnections->clear();
    for (const std::string &name : options_.Connections)
        cbConnections->addItem(Q(name));
    // Set after the loop because adding the first name to an empty combo already selects index 0;
    // an index of -1 leaves it with no choice.
    cbConnections->setCurrentIndex(options_.Selected);
    filling_ = false;
}

void TDialUpOptionsFrm::FillControls()
{
    filled_ = true;
    // The click handlers are off while the boxes get their values and come back as the last step,
    // so that loading the profile is not taken for clicks.
    DetachCheckBoxClicks(this);
    const TUserProfile &p = options_.Profile;
    // Runs before the widgets are set: p is a reference, so they show the profile as it is after
    // this call, and FillConnections reads the list and the selection that options_ then holds.
    options_.Fill();
    FillConnections();
    txtRasUserName->setText(plat::toQString(p.RasUserName));
    txtRasPassword->setText(plat::toQString(RecallPassword(p.RasPassword)));
    txtRasRetries->setText(QString::number(p.RasRetries));
    chkRetry->setChecked(p.RasRetry);
    chkRasEnabled->setChecked(p.RasEnabled);
    chkRemain->setChecked(p.RasRemain);
    chkMaintain->setChecked(p.RasMaintain);
    chkForceDrop->setChecked(p.RasForceDrop);
    // Has to follow the setChecked calls, since it may remove the tick that chkRasEnabled just got
    // from the profile.
    UpdateEnabledStates();
    AttachCheckBoxClicks(this, [this](QCheckBox *box) { CheckBoxClicked(box); });
}

// When options_ says that the selection does not allow them, the timer box loses its tick and the
// widgets listed here are greyed. User name, password, New Connection and the two schedule buttons
// stay usable.
void TDialUpOptionsFrm::UpdateEnabledStates()
{
    const bool on = options_.SelectionDependentEnabled();
    if (!on)
        chkRasEnabled->setChecked(false);
    // The list's type is written out because the pointers are of different widget classes, from
    // which no common element type can be deduced.
    for (QWidget *w :
         std::initializer_list<QWidget *>{chkRasEnabled, chkRemain, chkMaintain, chkForceDrop, txtRasRetries,
                                          udRasRetriesUp, udRasRetriesDown, btnProperties, chkRetry, lblForceDropNote})
        w->setEnabled(on);
}

void TDialUpOptionsFrm::CheckBoxClicked(QCheckBox *box)
{
    if (filling_)
        return;
    const bool on = box->isChecked();
    if (box == chkRetry)
        options_.SetRetry(on);
    else if (box == chkRemain)
        options_.SetRemain(on);
    else if (box == chkMaintain)
        options_.SetMaintain(on);
    else if (box == chkForceDrop)
        options_.SetForceDrop(on);
    else if (box == chkRasEnabled)
        options_.SetTimerEnabled(on);
}

// The step counts from the profile's number, not from the text in the edit. The profile is read
// again afterwards, so the edit shows what options_ made of the request: at 3, Up asks for 4, and
// 3 stays if options_ keeps it.
void TDialUpOptionsFrm::RetriesArrow(int step)
{
    options_.RetriesStep(options_.Profile.RasRetries + step);
    txtRasRetries->setText(QString::number(options_.Profile.RasRetries));
    // The edit may still have the focus. Without this, leaving it would compare with the text from
    // before the arrow was pressed.
    enteredText_ = plat::fromQString(txtRasRetries->text());
}

// One text serves all three edits: Qt sends FocusOut to the old widget before FocusIn to the new
// one, so EditLeft has used it before it is overwritten.
void TDialUpOptionsFrm::EditEntered(QLineEdit *edit)
{
    enteredText_ = plat::fromQString(edit->text());
}

// Gives options_ the text at entry and the text now; the answer says what the edit must show and
// whether the user has to stay in it.
void TDialUpOptionsFrm::EditLeft(QLineEdit *edit)
{
    const std::string now = plat::fromQString(edit->text());
    TDialUpOptions::TLeave result;
    if (edit == txtRasUserName)
        result = options_.LeaveUserName(enteredText_, now);
    else if (edit == txtRasPassword)
        result = options_.LeavePassword(enteredText_, now);
    else if (edit == txtRasRetries)
        result = options_.LeaveRetries(enteredText_, now);
    else
        return;
    if (result.Shown != now)
        edit->setText(plat::toQString(result.Shown));
    // The focus is still moving while FocusOut is handled, so it is fetched back from the event
    // loop. The FocusIn this causes sets enteredText_ anew. With edit as the timer's context,
    // nothing runs if it is destroyed first.
    if (result.KeepFocus)
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    else
        enteredText_ = result.Shown;
}

// Focus events are only observed and go on to the edit. A refused key returns true, which ends it
// before the edit sees it.
bool TDialUpOptionsFrm::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        EditEntered(edit);
    } else if (event->type() == QEvent::FocusOut) {
        EditLeft(edit);
    } else if (event->type() == QEvent::KeyPress && edit == txtRasRetries) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys that type something must be digits or Backspace; moving and editing keys pass.
        if (!text.isEmpty() && key->key() != Qt::Key_Backspace &&
            !(text.size() == 1 && text[0].isPrint() &&
              TDialUpOptions::RetriesKeyAccepted(static_cast<char>(text[0].unicode()))))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace cam
