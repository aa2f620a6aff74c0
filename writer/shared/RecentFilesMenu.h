// The recent-file items of a main window's File menu, made again from the list whenever it changes; both
// programs' main windows keep theirs this way.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QObject;

// Replaces Items (deleted) with one action per path, appended to Menu, each opening its path through Open (called
// in Context); Separator shows only while there are items.
void RebuildRecentMenu(QMenu *menu, QAction *separator, std::vector<QAction *> &items,
                       const std::vector<std::string> &paths, QObject *context,
                       const std::function<void(const std::string &)> &open);
