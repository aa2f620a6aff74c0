// A main window for tests of the shared windows and dialogs: it holds a document and a page host the test gives
// it, records every call-back as one line of `calls`, and lets a test answer a call its own way through `on*`.
// Installed into the services for its lifetime.
#pragma once

#include "writer/shared/MainWindowServices.h"

#include <QImage>

#include <string>
#include <vector>

// Call-backs append their line to `calls` first and then run their hook, if one is set, so
// whatever the hook triggers is logged after its cause. Plain state getters answer from fields and
// log nothing. The document, editor and previous main window are borrowed pointers that must
// outlive their use here.
class FakeMainForm : public TMainFormServices {
public:
    FakeMainForm(TVekset *document = nullptr, TVekCustomFrameSet *editor = nullptr)
        : document_(document), editor_(editor)
    {
        // Saved before the next line overwrites it, so that fakes can nest.
        previous_ = plat::services().Get<MainFormService>().Main;
        plat::services().Get<MainFormService>().Main = this;
    }
    // Nested fakes must go in reverse order of making: if A, then B were made and A went first, B
    // would put back a pointer to the destroyed A. The service is looked up again here, so the
    // services in force must be those of the constructor.
    ~FakeMainForm() override { plat::services().Get<MainFormService>().Main = previous_; }
    // A copy would carry the same previous_ and restore it a second time when destroyed.
    FakeMainForm(const FakeMainForm &) = delete;
    FakeMainForm &operator=(const FakeMainForm &) = delete;

    // Grows in call order and is never cleared here; a call with a logged argument has it after
    // one space, as in "GoToHistoryItem 3".
    std::vector<std::string> calls;
    bool ready = true, helpMode = false, printDisabled = false, documentOpen = true;
    TPageSetupDialog *pageSetup = nullptr;
    // Handed out by PrinterSetupDialog as it is, not run there; the caller runs it.
    std::function<bool()> printerSetup;
    QImage background;
    std::string status;
    std::function<TFseparato *(const std::string &)> onFindOrCreateSeparateWindow;
    std::function<void(const std::string &, TVekoggetto *, int, int)> onShowInNamedTarget;
    std::function<void(QObject *)> onFreeWindow;
    std::function<void()> onFilePrint;

    void setDocument(TVekset *document) { document_ = document; }
    void setEditor(TVekCustomFrameSet *editor) { editor_ = editor; }

    TVekset *mainVekset() override { return document_; }
    TVekCustomFrameSet *Editor() override { return editor_; }
    bool Ready() const override { return ready; }
    void SetReady(bool value) override { ready = value; }
    bool HelpMode() const override { return helpMode; }
    TPageSetupDialog *PageSetupDialog() override { return pageSetup; }
    std::function<bool()> PrinterSetupDialog() override { return printerSetup; }
    QImage BackgroundImage() const override { return background; }
    void SetStatusText(const std::string &text) override { status = text; }

    void EditorDoLink(TVekCustomFrameSet *, QObject *, TVekoggetto *) override { calls.push_back("EditorDoLink"); }
    void ShowInNamedTarget(const std::string &name, TVekoggetto *target, int anchor, int showFrames) override
    {
        // Only the name reaches the log; a test that cares about target, anchor or showFrames must
        // set the hook.
        calls.push_back("ShowInNamedTarget " + name);
        if (onShowInNamedTarget)
            onShowInNamedTarget(name, target, anchor, showFrames);
    }
    void CloseSeparateWindow(const std::string &name) override { calls.push_back("CloseSeparateWindow " + name); }
    TFseparato *FindOrCreateSeparateWindow(const std::string &name) override
    {
        calls.push_back("FindOrCreateSeparateWindow " + name);
        // Without a hook the answer is null, so code that needs a window must be given one through
        // the hook.
        return onFindOrCreateSeparateWindow ? onFindOrCreateSeparateWindow(name) : nullptr;
    }
    bool EnsureDocumentOpen(const std::string &fileName) override
    {
        calls.push_back("EnsureDocumentOpen " + fileName);
        // The answer is the same for every file name; nothing is opened.
        return documentOpen;
    }
    void ShowFileLink(TVekoggetto *) override { calls.push_back("ShowFileLink"); }
    void OpenLinkAddress(const std::string &address) override { calls.push_back("OpenLinkAddress " + address); }
    void RunProgramLink(const std::string &address, TVekoggetto *) override
    {
        calls.push_back("RunProgramLink " + address);
    }
    void GoToHistoryItem(int index) override { calls.push_back("GoToHistoryItem " + std::to_string(index)); }
    void CercaKeyButtonClick(QObject *) override { calls.push_back("CercaKeyButtonClick"); }
    void FreeWindow(QObject *form) override
    {
        calls.push_back("FreeWindow");
        // Nothing is freed unless the hook does it, so the form otherwise stays alive after the
        // call.
        if (onFreeWindow)
            onFreeWindow(form);
    }
    void FilePrint() override
    {
        calls.push_back("FilePrint");
        if (onFilePrint)
            onFilePrint();
    }
    void Impostastampante1Click() override { calls.push_back("Impostastampante1Click"); }
    void Impostamargini1Click() override { calls.push_back("Impostamargini1Click"); }
    bool PrintDisabled() override
    {
        // Logged although it is a query, unlike Ready and HelpMode, so a comparison of the whole
        // log must count each time it is asked.
        calls.push_back("PrintDisabled");
        return printDisabled;
    }
    void AppActivate() override { calls.push_back("AppActivate"); }
    void AppDeActivate() override { calls.push_back("AppDeActivate"); }
    void ShowProgramOptions(ProgramOptionsPage page) override
    {
        // The page is logged as its enum number, so reordering ProgramOptionsPage changes the
        // expected lines.
        calls.push_back("ShowProgramOptions " + std::to_string(static_cast<int>(page)));
    }

private:
    TVekset *document_;
    TVekCustomFrameSet *editor_;
    TMainFormServices *previous_;
};
