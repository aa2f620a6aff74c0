#include "Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace plat {

bool ShellOpen(const std::string &address)
{
    ShellPart &shell = services().Part<ShellPart>();
    if (shell.Open)
        return shell.Open(address);
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(address));
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace plat
