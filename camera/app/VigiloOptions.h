// The options dialog joined to the main window: "Program &Options", "F&TP Settings" and "I&mage Settings" open
// it on the live profile, and its pages reach the window's capture device, address look-up, schedule editor,
// dial-up settings and setup wizard.
#pragma once

#include <QDialog>

#include <functional>

namespace cam {

class TOptionsDlg;
class TVigiloSetup;
class TVigiloWindow;

class TVigiloOptions {
public:
    // Setup (may be null) gives the dial-up settings and the setup wizard.
    TVigiloOptions(TVigiloWindow &window, TVigiloSetup *setup);
    ~TVigiloOptions();

    // Opens the dialog of a page kind modally.
    void Run(int pageKind);
    // Replaces the modal showing (tests answer the dialog there); unset: exec().
    std::function<int(TOptionsDlg &dialog)> RunDialog;

private:
    TVigiloWindow &window_;
    TVigiloSetup *setup_;
};

} // namespace cam
