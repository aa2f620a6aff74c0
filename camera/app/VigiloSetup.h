// The main window's dial-up line, setup wizard and about box, joined to the window through its hooks: the line
// becomes the main timer's dialer and its events reach the window as posted events; the wizard runs at the first
// start without a server, from the Help menu and after a refused login; "&About..." joins the Help menu.
#pragma once

#include "camera/dialup/RasWrapper.h"

#include <QEvent>
#include <QObject>

#include <memory>

class QAction;

namespace cam {

class TVigiloWindow;

// The dial-up line's event as the window receives it: the state and the error code.
inline constexpr int kDialUpEventType = 0xCCCD;
class TDialUpEvent : public QEvent {
public:
    TDialUpEvent(int state, int error) : QEvent(static_cast<QEvent::Type>(kDialUpEventType)), State(state), Error(error)
    {
    }
    const int State, Error;
};

class TVigiloSetup : public QObject {
public:
    // Joins to Window; Backend is the system's dial-up facility. The parts go before the window does: the line
    // hangs up through the window's FTP client when it ends.
    TVigiloSetup(TVigiloWindow &window, std::unique_ptr<DialUpBackend> backend);
    ~TVigiloSetup() override;

    TRasWrapper &Ras() { return *ras_; }
    QAction *AboutAction() const { return about_; }

    // The setup wizard on Profile, modally; True when it ended with OK. Normal mode uses and clears the first-run
    // mark kept as the Help menu action's "Tag".
    bool RunSetupWizard(TUserProfile &profile, bool loginMode);
    // The wizard on its login page after the server refused the log-in: True when the user entered a new log-in
    // and the current profile, the one it was asked for, keeps it.
    bool RetryLogin();
    // "Dialup Settings" on Profile, modally; True on OK.
    bool RunDialUpSettings(TUserProfile &profile);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TVigiloWindow &window_;
    std::unique_ptr<DialUpBackend> backend_;
    std::unique_ptr<TRasWrapper> ras_;
    QAction *about_ = nullptr;
};

// Joins the parts to Window with the NetworkManager facility on the system bus.
std::unique_ptr<TVigiloSetup> InstallVigiloSetup(TVigiloWindow &window);

} // namespace cam
