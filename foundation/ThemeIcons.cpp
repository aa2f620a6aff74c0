#include "ThemeIcons.h"

#include <QAction>
#include <QDir>
#include <QStandardPaths>

namespace {

// The freedesktop theme our setup installs, for platforms that choose none.
constexpr const char *kInstalledTheme = "Adwaita";

// The icon folders of the XDG data folders, which only the desktop platforms add to Qt's search path; without
// them (the offscreen and minimal platforms) no theme is found.
void addDataFolders()
{
    QStringList paths = QIcon::themeSearchPaths();
    const qsizetype before = paths.size();
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(data).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QDir(icons).exists())
            paths.append(icons);
    }
    if (paths.size() != before)
        QIcon::setThemeSearchPaths(paths);
}

void chooseTheme()
{
    addDataFolders();
    const QString name = QIcon::themeName();
    if (name.isEmpty() || name == QLatin1String("hicolor"))
        QIcon::setThemeName(QString::fromLatin1(kInstalledTheme));
}

} // namespace

void UseIconTheme()
{
    chooseTheme();
}

QIcon ThemeIcon(const char *name)
{
    chooseTheme();
    return QIcon::fromTheme(QString::fromLatin1(name));
}

void SetThemeIcons(std::initializer_list<std::pair<QAction *, const char *>> actions)
{
    for (const auto &[action, name] : actions) {
        if (!action)
            continue;
        const QIcon icon = ThemeIcon(name);
        if (!icon.isNull())
            action->setIcon(icon);
    }
}
