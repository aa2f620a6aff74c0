#include "RecentFilesMenu.h"

#include <QAction>
#include <QMenu>

void RebuildRecentMenu(QMenu *menu, QAction *separator, std::vector<QAction *> &items,
                       const std::vector<std::string> &paths, QObject *context,
                       const std::function<void(const std::string &)> &open)
{
    for (QAction *a : items)
        delete a;
    items.clear();
    for (const std::string &path : paths) {
        // The item shows the path as it is: an "&" in a name is no shortcut mark.
        QAction *a = menu->addAction(QString::fromStdString(path).replace('&', QStringLiteral("&&")));
        QObject::connect(a, &QAction::triggered, context, [open, path] { open(path); });
        items.push_back(a);
    }
    separator->setVisible(!items.empty());
}
