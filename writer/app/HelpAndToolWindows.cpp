#include "writer/app/HelpAndToolWindows.h"

#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"
#include "platform/CommandMenus.h"
#include "platform/FirstPaint.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "write/ObjectEditor.h"
#include "writer/app/DemoDialogs.h"
#include "writer/app/HelpCommandRules.h"
#include "writer/app/WriterWindowModel.h"
#include "writer/app/u3demo.h"
#include "writer/dialogs/parts/DialogFactory.h"
#include "writer/sfx/u3err.h"
#include "writer/sfx/uSfxPackage.h"
#include "writer/shared/AboutAndMailDialogs.h"
#include "writer/shared/HelpWindow.h"
#include "writer/shared/SeparateWindow.h"
#include "writer/shared/SharedMainWindowModel.h"
#include "writer/shared/u3FormTips.h"
#include "writer/startup/StartupWindows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <typeinfo>

namespace {

// The window the examples open in.
constexpr const char *ExamplesWindowName = "Examples";

// The class of a dialog as its source names it ("TFstili"), whether or not it declares a meta-object.
std::string FormClassName(const QWidget &widget)
{
    const char *mangled = typeid(widget).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? std::string(name.get()) : std::string(mangled);
    if (const std::size_t colon = text.rfind("::"); colon != std::string::npos)
        text = text.substr(colon + 2);
    return text;
}

} // namespace

TMainFormTools::TMainFormTools(TDocumentWindow &window, TWindowFrame &frame, TWindowParts &parts,
                               const TProgramSettings &settings)
    : QObject(&frame.Widget()), window_(window), frame_(frame), parts_(parts)
{
    ToolWindows.FormLim = settings.FormLim();
    ToolWindows.IsModal = [](QObject *window) {
        // A dialog inside its own exec() is modal and visible until exec() returns.
        auto *widget = qobject_cast<QWidget *>(window);
        return widget && widget->isModal() && widget->isVisible();
    };
    BEbook = frame.Item("file.save-sfx-exe-ebook", PM_CALLS(SaveSFXebook1Click));
    BEbook->setToolTip("Save as SFX EXE");
    HelpMenu = frame.CommandMenus().Menu("&Help");
    Help1 = frame.Item("help.help", PM_CALLS(Help1Click));
    frame.Item("help.support", PM_CALLS(Help1Click));
    Esempi1 = frame.Item("help.help-examples", PM_CALLS(Esempi1Click));
    Esempiineditor1 = frame.Item("help.examples-in-editor", PM_CALLS(Esempiineditor1Click));
    Mostrademo1 = frame.Item("help.show-demo", PM_CALLS(ShowDemo));
    Contactus1 = frame.Item("help.contact-us-online", PM_CALLS(Contactus1Click));
    LealtreversionidiPellio1 =
        frame.Item("help.other-corvane-programs-online", PM_CALLS(LealtreversionidiPellio1Click));
    HelpAbout1 = frame.Item("help.info", PM_CALLS(HelpAbout));
    qApp->installEventFilter(this);
}

bool TMainFormTools::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1 && watched->isWidgetType())
            f1Window_ = static_cast<QWidget *>(watched)->window();
    }
    return QObject::eventFilter(watched, event);
}

std::string TMainFormTools::programFolder() const
{
    return plat::programFolder(Identity().program);
}

void TMainFormTools::guarded(const std::function<void()> &body)
{
    const bool wasEnabled = frame_.Widget().isEnabled(), wasReady = window_.Ready();
    frame_.Widget().setEnabled(false);
    window_.SetReady(false);
    body();
    frame_.Widget().setEnabled(wasEnabled);
    window_.SetReady(wasReady);
}

std::string TMainFormTools::examplesBase() const
{
    return writerapp::ExamplesBase(programFolder(), plat::resourceFolder(Identity().program));
}

void TMainFormTools::ShowDialogHelp()
{
    // The dialog F1 was pressed in (a dialog opened from another one has its own page); else the modal one.
    QWidget *dialog = f1Window_ && f1Window_ != &frame_.Widget() ? f1Window_.data() : QApplication::activeModalWidget();
    f1Window_ = nullptr;
    appshared::ShowHelp(window_.Shared(), Identity().program,
                        dialog ? writerapp::DialogHelpPage(FormClassName(*dialog)) : "", dialog);
}

void TMainFormTools::Help1Click()
{
    f1Window_ = nullptr;
    appshared::ShowHelp(window_.Shared(), Identity().program);
}

void TMainFormTools::Esempi1Click()
{
    if (window_.HelpMode())
        return;
    const auto index = writerapp::ExamplesIndex(examplesBase());
    if (!index)
        return;
    TFseparato *window = window_.Shared().FindOrCreateSeparateWindow(ExamplesWindowName);
    if (!window)
        return;
    window->ApplyWindowData(nullptr, ExamplesWindowName);
    if (!window->ShowDocumentPage(*index, ""))
        ShowInfoBox(writerapp::MissingExamplesText(*index));
}

void TMainFormTools::Esempiineditor1Click()
{
    if (window_.HelpMode())
        return;
    if (const auto index = writerapp::ExamplesIndex(examplesBase()))
        parts_.FileCommands().OpenFileByType(*index, true);
}

void TMainFormTools::HelpAbout()
{
    const bool ready = window_.Ready();
    window_.SetReady(false);
    OpenDialog<AboutDialog>(window_.Dialogs(), {ProgramFile, false, true});
    window_.SetReady(ready);
}

void TMainFormTools::Contactus1Click()
{
    plat::ShellOpen(std::string("http://") + appshared::WebAddress + "/");
}

void TMainFormTools::LealtreversionidiPellio1Click()
{
    plat::ShellOpen(std::string("http://") + appshared::WebAddress + "/programs.htm?lang=1033");
}

void TMainFormTools::ShowDemo()
{
    const bool ready = window_.Ready();
    window_.SetReady(false);
    const std::string path = writerapp::DemoDocumentPath(examplesBase());
    // The start's tips window stays on top of every window: over the modal demo its buttons would do nothing.
    SplashWindows().Tips.reset();
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        OpenDialog<DemoDialog>(window_.Dialogs(), {path, &window_.Shared()});
    else
        ShowWarningBox("File not found: " + path);
    writerapp::FinishDemoOffer([this] { ShowWelcomeTips(); });
    window_.SetReady(ready);
}

void TMainFormTools::ShowWelcomeTips()
{
    // Modal, so that the quick-start box after it waits for it rather than opening behind a window on top.
    TTipForm tips(&frame_.Widget());
    tips.Header->setText("Welcome to Quillmere!");
    tips.Model.LoadTips(BuiltInTips());
    tips.ShowDialogHelp = [this] { ShowDialogHelp(); };
    frame_.RunDialog(tips);
}

void TMainFormTools::Started(bool playDemo)
{
    if (window_.HelpMode())
        return;
    std::error_code ec;
    if (!playDemo && (ReadOption("demoShown") == "1" ||
                      !std::filesystem::is_regular_file(writerapp::DemoDocumentPath(examplesBase()), ec)))
        return;
    // Once the window has been painted, as a command of its own: the demo's modal loop would hold the window's first
    // paint back behind it.
    plat::AfterFirstPaint(frame_.Widget(), [this] { window_.Command([this] { ShowDemo(); }); });
}

bool TMainFormTools::ShowInDemo(const std::string &name, TVekoggetto *target, int anchor, int showFrames)
{
    TFdemo *demo = ShownDemo(frame_.Widget());
    if (!demo && name == TFdemo::TargetName) {
        demo = new TFdemo(window_.Shared(), &frame_.Widget());
        demo->setAttribute(Qt::WA_DeleteOnClose);
    }
    QObject *frame = demo ? demo->FindTarget(name) : nullptr;
    return frame && demo->ShowInTarget(frame, target, anchor, 0, showFrames);
}

namespace {

// What a package is made of lies in "DazudEdoze" in the program folder; a folder without the stub or the reader
// gets the programs installed beside the writer, under the names the package uses.
void seedUtilsFolder(const std::string &utils)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(utils, ec);
    const fs::path bin = QCoreApplication::applicationDirPath().toStdString();
    const std::pair<const char *, const char *> programs[] = {{sfxpack::kStubFile, "spoolix"},
                                                              {sfxpack::kReaderFile, "glassleaf"}};
    for (const auto &[name, installed] : programs)
        if (!fs::exists(utils + name, ec) && fs::exists(bin / installed, ec))
            fs::copy_file(bin / installed, utils + name, ec);
}

bool leadsToAnotherPage(TVekset &document)
{
    TVekoggetto *cover = nullptr;
    document.Objects().ForEachLive([&](TVekoggetto &o) {
        if (o.Kind == testoHtml && static_cast<int>(o.Number) == document.CoverPage())
            cover = &o;
    });
    if (!cover)
        return false;
    std::vector<TVekoggetto *> linked;
    TVekoggettoEditor(*cover).CollectLinkedObjects(linked);
    return std::any_of(linked.begin(), linked.end(),
                       [cover](TVekoggetto *o) { return o && o != cover && o->Kind == testoHtml; });
}

} // namespace

void TMainFormTools::SaveSFXebook1Click()
{
    namespace fs = std::filesystem;
    BEbook->setEnabled(false);
    struct Enable {
        QAction *a;
        ~Enable() { a->setEnabled(true); }
    } enable{BEbook};

    if (!leadsToAnotherPage(window_.Document()))
        ShowInfoBox("WARNING: you placed no links so your users will see the cover page only (page " +
                    std::to_string(window_.Document().CoverPage()) +
                    "). Please place a link from the first page to the second one and so on in order to set up "
                    "the reading path for the reader (use \"Insert\" menu).");
    // Only a complete native save is packed: a failed or cancelled save would pack a stale file.
    parts_.FileCommands().FileSave();
    const std::string document = parts_.FileCommands().DocumentName();
    std::error_code ec;
    if (!parts_.FileCommands().SavedOK() || window_.IsModified() || document == writerapp::Untitled ||
        !fs::is_regular_file(document, ec))
        return;

    plat::FileRequest request;
    request.kind = plat::FileRequest::Kind::Save;
    request.filter = "Self extracting EXE ebook|*.exe";
    request.defaultExt = "exe";
    request.fileName = fs::path(document).stem().string() + ".exe";
    request.initialDir = fs::path(document).parent_path().string();
    const std::vector<std::string> chosen = plat::prompter().files(request);
    if (chosen.empty())
        return;
    // The status bar's own line, over whatever an earlier export left there, and a last word in it at the end.
    QStatusBar &status = *frame_.Widget().statusBar();
    status.showMessage("Exporting, phase 1: ");
    const std::string utils = programFolder() + sfxpack::kUtilsFolder + "/";
    seedUtilsFolder(utils);
    if (!EditEbookLicense(
            &frame_.Widget(), utils, utils + sfxpack::kStubFile, document, CodePageOf(&window_.Document()),
            chosen.front(), [this](QDialog &dialog) { return frame_.RunDialog(dialog); },
            [this] { ShowDialogHelp(); })) {
        // A failure has been told by the licence step; a stop wrote nothing and needs no word.
        status.clearMessage();
        return;
    }
    const std::string done = sfxpack::PackageWrittenText(chosen.front());
    status.showMessage(QString::fromStdString(done));
    plat::prompter().message({"", done, plat::MsgIcon::Information, plat::MsgButtons::Ok, true});
}
