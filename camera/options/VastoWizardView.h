// "Setup Wizard" on screen: a picture at the left, the welcome text or one of five pages at the right, and the
// button row; a thin view over TVastoWizard. The links of its texts go to the desktop's opener or back to the
// wizard; "&Settings" opens the dial-up settings through the opener's hook.
#pragma once

#include "camera/options/VastoWizard.h"

#include <QDialog>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace cam {

class TVastoWizardFrm : public QDialog {
public:
    // Profile and FirstRunMark as TVastoWizard takes them. Login mode: the login page alone with OK and Cancel.
    TVastoWizardFrm(TUserProfile &profile, int &firstRunMark, bool loginMode = false, QWidget *parent = nullptr);

    TVastoWizard &Wizard() { return wizard_; }
    // Opens the dial-up settings on the wizard's profile; unset, "&Settings" does nothing.
    std::function<void(TUserProfile &profile)> DialSettings;

    // Shows the page of Step and hides the page of the step left.
    void ShowWizardPage(int step, bool forward);
    // The link Target of a text label with Tag was clicked.
    void AnchorClicked(int labelTag, const QString &target);
    QFrame *Page(int step) const;

    void done(int result) override;

    QLabel *imgSide = nullptr;
    QLabel *lblWelcome = nullptr;
    QLineEdit *txtFTPServer = nullptr;
    QLineEdit *txtFTPPort = nullptr;
    QLineEdit *txtFTPDirectory = nullptr;
    QLineEdit *txtFTPUserName = nullptr;
    QLineEdit *txtFTPPassword = nullptr;
    QRadioButton *optLan = nullptr;
    QRadioButton *optDialup = nullptr;
    QPushButton *btnDialSettings = nullptr;
    QListWidget *lbCameras = nullptr;
    QWidget *lblNoCamera = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowButtons();
    void NextClicked();
    void BackClicked();
    void FillFromWizard();

    TVastoWizard wizard_;
    std::array<QFrame *, kWizardLastStep + 1> pages_{};
    bool shown_ = false;
};

// The picture at the wizard's left: a camera on a dusk sky, drawn.
QPixmap WizardSidePicture(QSize size);

} // namespace cam
