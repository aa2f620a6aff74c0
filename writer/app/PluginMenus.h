// The main window's plug-in menus: three pop-up menus (text, image and object plug-ins) behind three toolbar
// buttons, filled from the registry, each item handing its program to the image editing dialog ("pictures.edit").
// Joined to TMainForm as one object; the entries and arguments are in PluginEntries.
#pragma once

#include "writer/app/PluginEntries.h"
#include "writer/app/WindowPorts.h"

#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolButton;
class TVekoggetto;
struct TEditPictureRequest;

class TPluginMenus : public QObject {
    Q_OBJECT
public:
    TPluginMenus(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts);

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
    // A plug-in button's command: its menu, as a click on the button opens it (nothing without the button).
    void ShowPluginMenu(QToolButton *tool);
    void runWithText(QAction *item, bool object);
    // The image editing dialog in a plug-in's mode, the window not ready meanwhile.
    void run(const TEditPictureRequest &request);

    TDocumentWindow &window_;
};
