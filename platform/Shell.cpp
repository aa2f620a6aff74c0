/*
 * Passes an address or a program to the hook in ShellService, and to Qt where that hook is unset.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace plat {

bool ShellOpen(const std::string &address)
{
    ShellService &shell = services().Get<ShellService>();
    if (shell.Open)
        return shell.Open(address);
    // Accepts a plain path as well as a URL: an absolute path becomes a file URL.
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(address));
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool StartProgram(const std::string &program, const std::vector<std::string> &arguments)
{
    ShellService &shell = services().Get<ShellService>();
    if (shell.Start)
        return shell.Start(program, arguments);
    QStringList list;
    for (const std::string &a : arguments)
        list << QString::fromStdString(a);
    // An empty name counts as a failed start.
    return !program.empty() && QProcess::startDetached(QString::fromStdString(program), list);
}

} // namespace plat
