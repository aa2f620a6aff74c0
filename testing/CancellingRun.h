// Runs one command as a user would choose it, with every box cancelled, and tells what it did: the boxes and
// windows it opened, the programs and addresses it handed to the desktop, and whether the model's state changed.
// For the tests that walk a program's commands, whether menus, tool bars or a window's buttons run them.
#pragma once

#include "platform/Prompter.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "testing/CancellingPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace testing_support {

// What one command did.
struct CommandEffect {
    std::string Id;
    // Boxes of the prompter, modal dialogs and pop-up menus it opened (each cancelled), other windows it showed
    // (each closed), addresses and programs it handed to the desktop.
    int Boxes = 0;
    std::vector<std::string> Windows;
    // The class of each of those windows as its source names it ("TFstili", "media::TFmultimedia"), in the same
    // order: a window without a meta-object of its own names its Qt base in Windows.
    std::vector<std::string> WindowClasses;
    std::vector<std::string> Handed;
    bool StateChanged = false;
    bool DidSomething() const { return Boxes > 0 || !Windows.empty() || !Handed.empty() || StateChanged; }
};

namespace commandwalk {

inline std::string windowName(QWidget *w)
{
    const std::string title = w->windowTitle().toStdString();
    return std::string(w->metaObject()->className()) + (title.empty() ? "" : " \"" + title + "\"");
}

// The window's class as its source names it, though the class has no meta-object of its own.
inline std::string windowClass(QWidget *w)
{
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(*w).name();
    std::free(name);
    return out;
}

inline std::set<QWidget *> shownWindows()
{
    std::set<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out.insert(w);
    return out;
}

} // namespace commandwalk

// Runs the command Id by Trigger (as a click on its item or button would), cancelling each modal dialog and pop-up
// menu as it opens, then closing each window it left open. State tells the model's state as text.
inline CommandEffect RunCancelling(const std::string &id, const std::function<void()> &trigger,
                                   const std::function<std::string()> &state)
{
    using commandwalk::windowName;
    CommandEffect effect{id};
    CancellingPrompter prompts;
    const plat::ScopedPrompter installed(prompts);
    plat::ShellService &shell = plat::services().Get<plat::ShellService>();
    const auto keepOpen = shell.Open;
    const auto keepStart = shell.Start;
    shell.Open = [&](const std::string &address) {
        effect.Handed.push_back(address);
        return true;
    };
    shell.Start = [&](const std::string &program, const std::vector<std::string> &) {
        effect.Handed.push_back(program);
        return true;
    };

    const std::set<QWidget *> before = commandwalk::shownWindows();
    const std::string stateBefore = state();
    QTimer closer;
    closer.setInterval(0);
    // A dialog that stays open after its Cancel (one that must be finished) is ended as its window's close would.
    QPointer<QDialog> refused;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            effect.Windows.push_back(windowName(popup));
            effect.WindowClasses.push_back(commandwalk::windowClass(popup));
            popup->close();
        } else if (QWidget *modal = QApplication::activeModalWidget()) {
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (dialog && dialog == refused) {
                dialog->done(QDialog::Rejected);
                return;
            }
            effect.Windows.push_back(windowName(modal));
            effect.WindowClasses.push_back(commandwalk::windowClass(modal));
            refused = dialog;
            if (dialog)
                dialog->reject();
            else
                modal->close();
        }
    });
    closer.start();
    trigger();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    closer.stop();
    for (QWidget *w : commandwalk::shownWindows())
        if (!before.count(w)) {
            effect.Windows.push_back(windowName(w));
            effect.WindowClasses.push_back(commandwalk::windowClass(w));
            w->close();
        }
    QCoreApplication::processEvents();
    effect.Boxes = prompts.Shown;
    effect.StateChanged = state() != stateBefore;
    shell.Open = keepOpen;
    shell.Start = keepStart;
    return effect;
}

} // namespace testing_support
