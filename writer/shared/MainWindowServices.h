// What the shared windows and dialogs (separate and pop-up windows, the file-link dialog, printing, search, the page
// picker) ask of the program's main window. The writer's and the reader's main windows both implement it, so those
// units are one source for both programs; the window in force is found through the services, never a global.
#pragma once

#include "platform/Services.h"

#include <functional>
#include <string>

class QImage;
class QObject;
class QPrinter;
class TFseparato;
class TPageSetupDialog;
class TVekCustomFrameSet;
class TVekoggetto;
class TVekset;

// Pages of the writer's program options that other windows open it on.
enum class ProgramOptionsPage { Extensions };

class TMainFormServices {
public:
    virtual ~TMainFormServices() = default;

    // ---- what the window holds
    // The main document component and the page host that shows it.
    virtual TVekset *mainVekset() = 0;
    virtual TVekCustomFrameSet *Editor() = 0;
    // Cleared while a command runs; commands that arrive meanwhile do nothing.
    virtual bool Ready() const = 0;
    virtual void SetReady(bool value) = 0;
    // The read-only help mode of the writer (the reader: always false).
    virtual bool HelpMode() const = 0;
    // The page settings and the printer question every printing unit uses ("PrinterSettings1").
    virtual TPageSetupDialog *PageSetupDialog() = 0;
    virtual std::function<bool()> PrinterSetupDialog() = 0;
    // The window's background picture (the toolbar docks of separate windows take it); null when none.
    virtual QImage BackgroundImage() const = 0;
    // Text for the main window's status line (empty clears it).
    virtual void SetStatusText(const std::string &text) = 0;

    // ---- links
    virtual void EditorDoLink(TVekCustomFrameSet *sender, QObject *control, TVekoggetto *link) = 0;
    virtual void ShowInNamedTarget(const std::string &name, TVekoggetto *target, int anchor, int showFrames) = 0;
    virtual void CloseSeparateWindow(const std::string &name) = 0;
    // "<<<new" and "<<<pop" never match an open window: a new hidden one comes back.
    virtual TFseparato *FindOrCreateSeparateWindow(const std::string &name) = 0;
    // True when FileName is the main document already; otherwise it is opened (after the save question) and the
    // caller stops.
    virtual bool EnsureDocumentOpen(const std::string &fileName) = 0;
    virtual void ShowFileLink(TVekoggetto *link) = 0;
    // A "pellio:" address in Unicode (UTF-8); a link's stored one is read first (platform/Win1252.h
    // `addressFromCp1252`).
    virtual void OpenLinkAddress(const std::string &address) = 0;
    // A "run:" or "prog:" address as the link stores it (engine text).
    virtual void RunProgramLink(const std::string &address, TVekoggetto *link) = 0;
    virtual void GoToHistoryItem(int index) = 0;
    virtual void CercaKeyButtonClick(QObject *sender) = 0;
    // A separate window or a search window that closed asks to be freed (the posted free-window message).
    virtual void FreeWindow(QObject *form) = 0;

    // ---- printing
    virtual void FilePrint() = 0;
    virtual void Impostastampante1Click() = 0;
    virtual void Impostamargini1Click() = 0;
    // True when printing is refused (and the box saying so was shown).
    virtual bool PrintDisabled() = 0;

    // ---- the application's activation, which a separate window borrows while it is active
    virtual void AppActivate() = 0;
    virtual void AppDeActivate() = 0;

    // ---- the writer's program options, shown modally on a page (the reader has none: nothing happens)
    virtual void ShowProgramOptions(ProgramOptionsPage page) {}
};

// The main window in force: set by the program's main window at creation, by a test's host in tests.
struct MainFormService : plat::Service {
    TMainFormServices *Main = nullptr;
};

inline TMainFormServices *MainForm()
{
    return plat::services().Get<MainFormService>().Main;
}
