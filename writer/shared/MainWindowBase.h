// What both programs' main windows hold and answer alike: the one document of the run and the page host that shows
// it, the printer and its page settings, the separate windows, the link follower, and the call-backs of the shared
// windows that come to the same thing in both (separate windows, named targets, file and program links, a
// "pellio:" address). Each program's window derives from it and adds what differs: how another document is
// opened, what a command does when it ends, its menus and tool bars.
#pragma once

#include "foundation/PageSetup.h"
#include "writer/shared/LinkFollower.h"
#include "writer/shared/MainWindowServices.h"
#include "writer/shared/SeparateWindow.h"

#include <QMainWindow>

#include <memory>
#include <string>

class TInsiemeCornici;

class TMainWindowBase : public QMainWindow, public TMainFormServices {
public:
    ~TMainWindowBase() override;

    // ---- TMainFormServices, alike in both programs
    TVekset *mainVekset() override { return vekset_.get(); }
    TVekCustomFrameSet *Editor() override;
    bool Ready() const override { return ready_; }
    void SetReady(bool value) override { ready_ = value; }
    TPageSetupDialog *PageSetupDialog() override { return &printing_.Setup(); }
    std::function<bool()> PrinterSetupDialog() override;
    QImage BackgroundImage() const override;
    void EditorDoLink(TVekCustomFrameSet *sender, QObject *control, TVekoggetto *link) override;
    // In a frame of that name in the page host, else in a separate window of that name.
    void ShowInNamedTarget(const std::string &name, TVekoggetto *target, int anchor, int showFrames) override;
    void CloseSeparateWindow(const std::string &name) override;
    TFseparato *FindOrCreateSeparateWindow(const std::string &name) override;
    bool EnsureDocumentOpen(const std::string &fileName) override;
    void ShowFileLink(TVekoggetto *link) override;
    void OpenLinkAddress(const std::string &address) override;
    void RunProgramLink(const std::string &address, TVekoggetto *link) override;
    void FreeWindow(QObject *form) override;

    // Runs Body as one command: Ready cleared and restored, the silent abort caught, CommandEnded last.
    bool Command(const std::function<void()> &body);

protected:
    // Registers the window as the main window in force and makes its printer, page settings (kept under the
    // registry key RegString) and page host, which shows the document and hands every link it follows to the
    // window.
    explicit TMainWindowBase(QWidget *parent);

    // A link names another document than the one shown (EnsureDocumentOpen): it is opened, or the link stops by
    // throwing appshared::ESilentAbort.
    virtual void OpenDocumentForLink(const std::string &fileName) = 0;
    // A "pellio:" address names another document: true when it was opened, false when the window keeps its own.
    virtual bool OpenAddressDocument(const std::string &fileName) = 0;
    // What the window does after each command, whatever happened in it.
    virtual void CommandEnded() = 0;

    // Lets go of the separate windows and the page host before the document they borrow from goes, and stops being
    // the main window in force. Each program's window calls it where its own closing order wants it; the base
    // calls it last in any case.
    void releasePageHost();

    std::unique_ptr<TVekset> vekset_;
    TInsiemeCornici *editor_ = nullptr;
    TProgramPrinter printing_{"\\Software\\Corvane\\printerProfiles"};
    TSeparateWindows separate_;
    TLinkFollower links_{*this};
    bool ready_ = true, closing_ = false;

private:
    // Step run on every separate window still there; what one throws is ignored.
    void eachSeparateWindow(void (TFseparato::*step)());
};
