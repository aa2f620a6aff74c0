#include "writer/shared/MainWindowBase.h"

#include "document/uVekset.h"
#include "foundation/PageSetup.h"
#include "frames/uVekCornice.h"
#include "platform/FirstPaint.h"
#include "writer/shared/SharedMainWindowModel.h"


TMainWindowBase::TMainWindowBase(QWidget *parent) : QMainWindow(parent), vekset_(std::make_unique<TVekset>())
{
    plat::services().Get<MainFormService>().Main = this;

    editor_ = new TInsiemeCornici(this);
    editor_->SetLinkedVekset(vekset_.get());
    // The printer is made once the window is on screen (or when first asked for), for the page host's print
    // buttons as much as for the printing commands: making one asks the print system for its queues.
    printing_.OnMade = [this](TPageSetupDialog &setup) { editor_->PageSetupDialog = &setup; };
    plat::AfterFirstPaint(*this, [this] { printing_.Setup(); });
    // The window follows every link itself (history, other documents): the page host does not jump.
    editor_->SetAutoJump(false);
    editor_->OnDoLink = [this](QObject *sender, TVekoggetto *link) { EditorDoLink(editor_, sender, link); };
    editor_->OnNote = [this](const std::string &text) { SetStatusText(text); };
    setCentralWidget(editor_);
    setAcceptDrops(true);
    // A separate window that shows a page of the document keeps showing it when the document is replaced: it
    // remembers the file and the page before, and reads that file into a document of its own after.
    vekset_->OnBeforeNew = [this] { eachSeparateWindow(&TFseparato::RememberMainDocument); };
    vekset_->OnAfterNew = [this] { eachSeparateWindow(&TFseparato::KeepOwnDocument); };
}

void TMainWindowBase::eachSeparateWindow(void (TFseparato::*step)())
{
    // A window may close while another reads its document (a message box): the list is walked as it was.
    const std::vector<QPointer<TFseparato>> windows = separate_.Windows();
    for (const QPointer<TFseparato> &w : windows) {
        if (!w)
            continue;
        try {
            (w.data()->*step)();
        } catch (const std::exception &) {
            // One window's trouble leaves the others in step.
        }
    }
}

TMainWindowBase::~TMainWindowBase()
{
    releasePageHost();
}

void TMainWindowBase::releasePageHost()
{
    if (plat::services().Get<MainFormService>().Main == this)
        plat::services().Get<MainFormService>().Main = nullptr;
    separate_.CloseAll();
    // The page host lets go of its page before the document it shows goes.
    delete editor_;
    editor_ = nullptr;
}

TVekCustomFrameSet *TMainWindowBase::Editor()
{
    return editor_;
}

std::function<bool()> TMainWindowBase::PrinterSetupDialog()
{
    return editor_->PrinterSetupDialog;
}

QImage TMainWindowBase::BackgroundImage() const
{
    return {};
}

bool TMainWindowBase::Command(const std::function<void()> &body)
{
    return appshared::RunCommand(ready_, body, [this] { CommandEnded(); });
}

// ---- links ------------------------------------------------------------------------------------------------------

void TMainWindowBase::EditorDoLink(TVekCustomFrameSet *, QObject *control, TVekoggetto *link)
{
    if (closing_ || editor_->MainPageNumber() == -1 || !link || !ready_)
        return;
    Command([&] { links_.DoLink(control, link); });
}

void TMainWindowBase::ShowInNamedTarget(const std::string &name, TVekoggetto *target, int anchor, int showFrames)
{
    if (!editor_->Navigator.ShowInNamedFrame(name, target, anchor, showFrames))
        separate_.ShowInNamed(name, target, anchor, showFrames);
}

void TMainWindowBase::CloseSeparateWindow(const std::string &name)
{
    separate_.Close(name);
}

TFseparato *TMainWindowBase::FindOrCreateSeparateWindow(const std::string &name)
{
    return separate_.FindOrCreate(name);
}

void TMainWindowBase::FreeWindow(QObject *form)
{
    separate_.Free(form);
}

bool TMainWindowBase::EnsureDocumentOpen(const std::string &fileName)
{
    if (vekset_->VekFileName() == fileName)
        return true;
    OpenDocumentForLink(fileName);
    return false;
}

void TMainWindowBase::ShowFileLink(TVekoggetto *link)
{
    TLinkFollower::ShowFileLink(link, this);
}

void TMainWindowBase::OpenLinkAddress(const std::string &address)
{
    Command([&] { links_.OpenAddress(address, [this](const std::string &file) { return OpenAddressDocument(file); }); });
}

void TMainWindowBase::RunProgramLink(const std::string &address, TVekoggetto *link)
{
    appshared::RunProgramLink(*vekset_, address, link);
}
