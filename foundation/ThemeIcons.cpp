#include "ThemeIcons.h"

#include <QAction>

namespace {

// The freedesktop theme our setup installs, for platforms that choose none.
constexpr const char *kInstalledTheme = "Adwaita";

void chooseTheme()
{
    const QString name = QIcon::themeName();
    if (name.isEmpty() || name == QLatin1String("hicolor"))
        QIcon::setThemeName(QString::fromLatin1(kInstalledTheme));
}

} // namespace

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
