// The main window's plug-in menus: three pop-up menus (text, image and object plug-ins) behind three toolbar
// buttons, filled from the registry, each item handing its program to the external editing dialog. Joined to
// TMainForm as one object; the entries and arguments are in PluginEntries.
#pragma once

#include "writer/app/PluginEntries.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class TMainForm;
class TVekoggetto;

// One run of the external editing dialog for a plug-in.
struct TPluginRun {
    int mode = 0; // 1 image, 2 text, 3 object plug-in
    std::string program;
    std::vector<std::string> params; // UTF-8 words, each one argument
    TVekoggetto *picture = nullptr;  // image plug-ins: the picture's object and its image object
    TVekoggetto *image = nullptr;
};

class TPluginMenus : public QObject {
    Q_OBJECT
public:
    explicit TPluginMenus(TMainForm &form);

    // The external editing dialog, run modally. Unset, the plug-in items do nothing.
    std::function<void(const TPluginRun &run)> EditExternally;

    QMenu *PopupMenuPluginT = nullptr, *PopupMenuPluginI = nullptr, *PopupMenuPluginO = nullptr;
    QAction *BPluginText = nullptr, *BPluginImg = nullptr, *BPluginObj = nullptr;
    std::vector<std::string> TextPlugins, ImagePlugins, ObjectPlugins;
    // The picture the picture pop-up menu was opened on (used when the page host has no current control).
    QPointer<QObject> PopupPicture;

    // Fills the three menus from the registry (again: the menus are emptied first).
    void LoadPluginMenus();
    void RunTextPlugin(QAction *item);
    void RunImagePlugin(QAction *item);
    void RunObjectPlugin(QAction *item);

private:
    void runWithText(QAction *item, bool object);
    void run(const TPluginRun &run);

    TMainForm &form_;
};
