// "Dialup Settings": the dial-up connection, its user name, password and retries, the dial-up timer's switches and
// its schedules, on the options dialog's working profile. A thin view over TDialUpOptions.
#pragma once

#include "camera/dialup/DialUpOptions.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace cam {

class TDialUpOptionsFrm : public QDialog {
public:
    TDialUpOptionsFrm(TUserProfile &profile, TRasWrapper &ras, QWidget *parent = nullptr);

    TDialUpOptions &Options() { return options_; }
    // Fills the controls from the profile; showing the dialog does it.
    void FillControls();
    void UpdateEnabledStates();
    // The focus entered or left an edit (the view's event filter calls these; tests may too).
    void EditEntered(QLineEdit *edit);
    void EditLeft(QLineEdit *edit);

    QLabel *lblIntro = nullptr;
    QComboBox *cbConnections = nullptr;
    QPushButton *btnProperties = nullptr;
    QPushButton *btnNewConnection = nullptr;
    QLineEdit *txtRasUserName = nullptr;
    QLineEdit *txtRasPassword = nullptr;
    QLineEdit *txtRasRetries = nullptr;
    QToolButton *udRasRetriesUp = nullptr;
    QToolButton *udRasRetriesDown = nullptr;
    QCheckBox *chkRasEnabled = nullptr;
    QCheckBox *chkRemain = nullptr;
    QCheckBox *chkMaintain = nullptr;
    QCheckBox *chkForceDrop = nullptr;
    QLabel *lblForceDropNote = nullptr;
    QCheckBox *chkRetry = nullptr;
    QPushButton *btnCreateSchedule = nullptr;
    QPushButton *btnViewSchedule = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CheckBoxClicked(QCheckBox *box);
    void RetriesArrow(int step);
    void FillConnections();

    TDialUpOptions options_;
    bool filling_ = false;
    bool filled_ = false;
    std::string enteredText_;
};

} // namespace cam
