#include "camera/app/VigiloSetup.h"

#include "camera/dialup/DialUpOptionsView.h"
#include "camera/dialup/NmDialUp.h"
#include "camera/options/OptionsDialogsById.h"
#include "camera/app/VigiloWindow.h"
#include "camera/profiles/Passwords.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QMenuBar>

#include <set>

namespace cam {

namespace {

const char kSetupActionName[] = "actHelpSetupWizard";

// The Help menu's "&About...": the about box, modally, on its own.
void ShowAbout()
{
    TWindowDialogHost host(nullptr);
    OpenDialog<AboutDialog>(host, ProgramFolder());
}

} // namespace

TVigiloSetup::TVigiloSetup(TVigiloWindow &window, std::unique_ptr<DialUpBackend> backend)
    : window_(window), backend_(std::move(backend)), ras_(std::make_unique<TRasWrapper>(CurrentProfile(), *backend_))
{
    ras_->PostEvent = [this](int state, int error) {
        QCoreApplication::postEvent(&window_, new TDialUpEvent(state, error));
    };
    ras_->QuitFtp = [this] { window_.Uploader.QuitUnlessKept(true); };
    window_.Dialer.Line = ras_.get();
    window_.installEventFilter(this);

    window_.Hooks.SetupWizard = [this] {
        if (RunSetupWizard(CurrentProfile(), false)) {
            SaveCurrentProfile();
            window_.BuildServersMenu();
        }
    };
    window_.Handler.LoginRetryWizard = [this](int) { return RetryLogin() ? plat::IdOk : plat::IdCancel; };
    about_ = window_.AddCommand("actHelpAbout", plat::Handler([] { ShowAbout(); }, "ShowAbout"));
}

TVigiloSetup::~TVigiloSetup()
{
    // The line hangs up while the window's FTP client still exists.
    ras_.reset();
    window_.removeEventFilter(this);
    if (window_.Dialer.Line == ras_.get())
        window_.Dialer.Line = nullptr;
    window_.Handler.LoginRetryWizard = nullptr;
    window_.Hooks.SetupWizard = nullptr;
}

bool TVigiloSetup::RunSetupWizard(TUserProfile &profile, bool loginMode)
{
    QAction *action = window_.Action(kSetupActionName);
    int mark = loginMode || !action ? 0 : action->property("Tag").toInt();
    TWindowDialogHost host(&window_);
    const bool ok = OpenDialog<SetupWizardDialog>(
        host, {.Profile = &profile,
               .FirstRunMark = &mark,
               .LoginMode = loginMode,
               .DialSettings = [this](TUserProfile &p) { RunDialUpSettings(p); }});
    if (!loginMode && action)
        action->setProperty("Tag", mark);
    return ok;
}

bool TVigiloSetup::RetryLogin()
{
    TUserProfile &live = CurrentProfile();
    // The wizard works on a copy: the profile can be switched (over the bus) while it is open, and the log-in
    // typed belongs to the profile it was asked for, not to the one that took its place.
    TUserProfile asked;
    asked.Assign(live);
    asked.SaveEnabled = false;
    const std::string file = live.FileName(), server = live.FTPDefaultServer;
    const std::set<std::string> held = asked.KeyringMarkers();
    const bool ok = RunSetupWizard(asked, true);
    std::set<std::string> typed = asked.KeyringMarkers();
    for (const std::string &marker : held)
        typed.erase(marker);
    if (!ok || live.FileName() != file || live.FTPDefaultServer != server) {
        // The keyring item of a password typed for a profile no longer there would be named by nothing.
        ForgetPasswords(typed);
        return false;
    }
    live.SetFTPUserName(asked.FTPUserName());
    live.SetFTPPassword(asked.FTPPassword());
    // Saved at once, as the setup wizard's changes are: the file names the keyring item of the new password (and
    // lets go of the one it replaces), and a profile switch, which drops unsaved changes, keeps the login.
    SaveCurrentProfile();
    return true;
}

bool TVigiloSetup::RunDialUpSettings(TUserProfile &profile)
{
    TDialUpOptionsFrm form(profile, *ras_, &window_);
    return form.exec() == QDialog::Accepted;
}

bool TVigiloSetup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &window_ && event->type() == static_cast<QEvent::Type>(kDialUpEventType)) {
        const auto *e = static_cast<TDialUpEvent *>(event);
        window_.RunGuarded([this, state = e->State, error = e->Error] { window_.Timer.DialupEvent(state, error); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

std::unique_ptr<TVigiloSetup> InstallVigiloSetup(TVigiloWindow &window)
{
    return std::make_unique<TVigiloSetup>(window, std::make_unique<TNmDialUp>(QDBusConnection::systemBus()));
}

} // namespace cam
