/*
 * Connects the widgets of the dial-up dialog to a TDialUpOptions, which holds the rules and the
 * working profile. The controls are filled at the first show, and from then on each click or
 * finished edit is passed to the options and the result is written back to the widgets. While
 * filling_ is set, the handlers ignore changes the code makes itself. The text edits are watched
 * through an event filter: gaining the focus records the text, losing it hands over the old and
 * new text together.
 */
#include "camera/dialup/DialUpOptionsView.h"
#include "camera/profiles/Passwords.h"
#include "ui_DialUpOptionsView.h"

#include "camera/profiles/FormUtilsView.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/ProfileText.h"
#include "camera/profiles/ScheduleDialogsView.h"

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

TDialUpOptionsFrm::TDialUpOptionsFrm(TUserProfile &profile, TRasWrapper &ras, QWidget *parent)
    : QDialog(parent), options_(profile, ras)
{
    // The callbacks use this dialog as the parent of the schedule dialogs. They are stored in a
    // member of the dialog, so they do not outlive it.
    options_.AddSchedule = [this](TStrings &list) { return AddScheduleEntries(kDialUpSchedule, list, this); };
    options_.EditSchedule = [this](TStrings &list, int &count) {
        return cam::EditSchedule(kDialUpSchedule, list, count, this);
    };

    // This object only carries pointers and ends with the constructor. The widgets belong to the
    // dialog, so the copies kept in the members stay valid.
    Ui::DialUpOptionsFrm ui;
    ui.setupUi(this);
    lblIntro = ui.lblIntro;
    cbConnections = ui.cbConnections;
    btnProperties = ui.btnProperties;
    btnNewConnection = ui.btnNewConnection;
    txtRasUserName = ui.txtRasUserName;
    txtRasPassword = ui.txtRasPassword;
    txtRasRetries = ui.txtRasRetries;
    udRasRetriesUp = ui.udRasRetriesUp;
    udRasRetriesDown = ui.udRasRetriesDown;
    chkRasEnabled = ui.chkRasEnabled;
    chkRemain = ui.chkRemain;
    chkMaintain = ui.chkMaintain;
    chkForceDrop = ui.chkForceDrop;
    lblForceDropNote = ui.lblForceDropNote;
    chkRetry = ui.chkRetry;
    btnCreateSchedule = ui.btnCreateSchedule;
    btnViewSchedule = ui.btnViewSchedule;
    btnOK = AddOkCancelButtons(this, ui.layout, &btnCancel);

    connect(cbConnections, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Adding the first item to an empty combo box makes it current and sends this signal.
        // Without the check, filling the list would store the first connection in the profile.
        if (filling_)
            return;
        options_.ChooseConnection(index);
        UpdateEnabledStates();
    });
    connect(btnProperties, &QPushButton::clicked, this, [this] {
        options_.EditConnection();
        // The list and the selected position may both have changed in the system's editor, so the
        // box is rebuilt before the controls are enabled or disabled.
        FillConnections();
        UpdateEnabledStates();
    });
    connect(btnNewConnection, &QPushButton::clicked, this, [this] { options_.NewConnection(); });
    connect(udRasRetriesUp, &QToolButton::clicked, this, [this] { RetriesArrow(1); });
    connect(udRasRetriesDown, &QToolButton::clicked, this, [this] { RetriesArrow(-1); });
    connect(btnCreateSchedule, &QPushButton::clicked, this, [this] { options_.CreateSchedule(); });
    connect(btnViewSchedule, &QPushButton::clicked, this, [this] {
        options_.ViewSchedule();
        // Viewing the schedules can switch the timer off in the profile. The box only follows
        // that, so the flag keeps the update from being handled as a click by the user.
        filling_ = true;
        chkRasEnabled->setChecked(options_.Profile.RasEnabled);
        filling_ = false;
    });
    for (QLineEdit *edit : {txtRasUserName, txtRasPassword, txtRasRetries})
        edit->installEventFilter(this);
}

void TDialUpOptionsFrm::showEvent(QShowEvent *event)
{
    // A later show must not fill again, as that would replace text that is on screen.
    if (!filled_)
        FillControls();
    QDialog::showEvent(event);
}

void TDialUpOptionsFrm::FillConnections()
{
    filling_ = true;
    cbConnections->clear();
    for (const std::string &name : options_.Connections)
        cbConnections->addItem(LocalNameText(name));
    // With no selection the index is -1, which leaves the combo box blank.
    cbConnections->setCurrentIndex(options_.Selected);
    filling_ = false;
}

void TDialUpOptionsFrm::FillControls()
{
    filled_ = true;
    // The clicks are detached while the boxes take their values and attached again at the end.
    // Otherwise loading a profile with the timer on could run SetTimerEnabled() as if the user had
    // clicked.
    DetachCheckBoxClicks(this);
    const TUserProfile &p = options_.Profile;
    // The options must load their list first, because FillConnections() copies the names and the
    // selected position from them.
    options_.Fill();
    FillConnections();
    txtRasUserName->setText(ProfileText(p.RasUserName));
    txtRasPassword->setText(ProfileText(RecallPassword(p.RasPassword)));
    txtRasRetries->setText(QString::number(p.RasRetries));
    chkRetry->setChecked(p.RasRetry);
    chkRasEnabled->setChecked(p.RasEnabled);
    chkRemain->setChecked(p.RasRemain);
    chkMaintain->setChecked(p.RasMaintain);
    chkForceDrop->setChecked(p.RasForceDrop);
    UpdateEnabledStates();
    AttachCheckBoxClicks(this, [this](QCheckBox *box) { CheckBoxClicked(box); });
}

void TDialUpOptionsFrm::UpdateEnabledStates()
{
    const bool on = options_.SelectionDependentEnabled();
    if (!on)
        chkRasEnabled->setChecked(false);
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

void TDialUpOptionsFrm::RetriesArrow(int step)
{
    // Counts from the stored number and not from text still being typed. At a limit the step is
    // clamped, so the same number is shown again.
    options_.RetriesStep(options_.Profile.RasRetries + step);
    txtRasRetries->setText(QString::number(options_.Profile.RasRetries));
    // The new number becomes the text to compare with, so leaving the edit right after a click on
    // an arrow is not taken for an edit.
    enteredText_ = ControlText(txtRasRetries).bytes;
}

void TDialUpOptionsFrm::EditEntered(QLineEdit *edit)
{
    enteredText_ = ControlText(edit).bytes;
}

void TDialUpOptionsFrm::EditLeft(QLineEdit *edit)
{
    const plat::CodePageText kept = ControlText(edit);
    // The text has to fit the code page the profile is kept in; letters that do not fit are listed
    // in the refusal.
    if (!kept.ok()) {
        // The box gets back what it held before the message takes the focus; nothing kept has changed.
        edit->setText(ProfileText(enteredText_));
        ShowLettersRefused(kept.lacking);
        // The focus is still moving while this runs, so it is taken back only once control returns
        // to the event loop. Naming the edit as context drops the call if the edit is destroyed
        // before then.
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
        return;
    }
    const std::string &now = kept.bytes;
    TDialUpOptions::TLeave result;
    if (edit == txtRasUserName)
        result = options_.LeaveUserName(enteredText_, now);
    else if (edit == txtRasPassword)
        result = options_.LeavePassword(enteredText_, now);
    else if (edit == txtRasRetries)
        result = options_.LeaveRetries(enteredText_, now);
    else
        return;
    // The options may answer with another text: for retries, a number above the maximum comes back
    // as the maximum, and text that is no number comes back as the text at entry.
    if (result.Shown != now)
        edit->setText(ProfileText(result.Shown));
    // When the focus stays, the remembered text stays too, as it is the last one accepted.
    // Otherwise the text now shown becomes the one to compare with.
    if (result.KeepFocus)
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    else
        enteredText_ = result.Shown;
}

bool TDialUpOptionsFrm::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QDialog::eventFilter(watched, event);
    // Both focus events are only observed and go on to the edit, which needs them for its own
    // cursor and selection.
    if (event->type() == QEvent::FocusIn) {
        EditEntered(edit);
    } else if (event->type() == QEvent::FocusOut) {
        EditLeft(edit);
    } else if (event->type() == QEvent::KeyPress && edit == txtRasRetries) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The text is what the key would type. An arrow key has none and passes, "7" passes as a
        // digit, and "a" is swallowed by returning true, so it never reaches the edit.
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
