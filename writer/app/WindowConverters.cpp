/*
 * Keeps one set of converters per main window as a named child of its widget, and starts imports
 * with them in place. InstallWindowConverters makes the child, and WindowConverters finds it by
 * name and wires it into a fresh TConvertHost for a dialog to drive. The converters are thus
 * shared by successive runs, while the host is a bundle of pointers and callbacks into them. The
 * import functions work on the window's ports and leave the conversion itself to the import
 * dialog.
 */
#include "writer/app/WindowConverters.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "document/VekKinds.h"
#include "document/uVekset.h"
#include "edit/uVekTextEdit.h"
#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/WriterWindowModel.h"
#include "writer/dialogs/convert/ConvertHost.h"
#include "writer/dialogs/convert/WordBridge.h"
#include "writer/dialogs/parts/DialogFactory.h"

#include <utility>

#include <memory>

namespace writerapp {

namespace {

constexpr const char *ConvertersName = "windowConverters";

// The converters and the word-processor bridge of the window's export and import runs.
class TWindowConverters : public QObject {
public:
    // The widget is the QObject parent and deletes this object with itself. The window_ copy holds
    // references, so the four ports must live as long as the widget does.
    explicit TWindowConverters(const TConverterWindow &window) : QObject(&window.Frame.Widget()), window_(window)
    {
        // Made with the window, so the stored export options are read when the window is made.
        ApplyHtmlExportOptions(html_);
    }

    // The result points at this object's members and its callbacks capture this, so it must not be
    // used after the window's widget is gone.
    TConvertHost Host()
    {
        TConvertHost h;
        h.Document = &window_.Window.Document();
        h.Html = &html_;
        h.Rtf = &rtf_;
        h.Txt = &txt_;
        // The page host is asked for at each call, not kept, so a missing host gives -1 here and
        // makes the setter below do nothing.
        h.MainPageNumber = [this] {
            return window_.Window.EditorHost() ? window_.Window.EditorHost()->MainPageNumber() : -1;
        };
        h.SetMainPageNumber = [this](int page) {
            if (window_.Window.EditorHost())
                window_.Window.EditorHost()->SetMainPageNumber(page);
        };
        if (window_.Settings.DetectWordAutomation()) {
            // The bridge is made at the first call that finds a word processor and then reused by
            // later hosts.
            if (!word_)
                word_ = std::make_unique<TWordBridge>();
            h.Word = word_.get();
        }
        h.InsertLinkList = [this](const std::vector<int> &pages) { return insertLinkList(pages); };
        // The status bar shows the export's progress too.
        window_.Parts.Editing().JoinProgress(h);
        h.DetectWordAgain = [this] {
            plat::services().Get<WordAutomationService>().Kind = -10;
            window_.Settings.DetectWordAutomation();
        };
        return h;
    }

private:
private:
    // After a split import: a "1." line per page after the caret's paragraph, the caret to the page's start.
    bool insertLinkList(const std::vector<int> &pages)
    {
        TVekCustomFrameSet *editor = window_.Window.EditorHost();
        auto *box = editor ? qobject_cast<TVekbox *>(editor->CurrentControl()) : nullptr;
        if (!box)
            return false;
        std::vector<TVekTextEditor::LinkLine> lines;
        // A page without a text object is skipped: for pages 4 and 9 with 9 missing, one line
        // pointing at page 4 goes in and the result is true.
        for (const int page : pages)
            if (TVekoggetto *target = window_.Window.Document().Objects().GetObject(testoHtml, page))
                lines.push_back({"1.", target});
        TVekTextEditor(box->Model()).InsertLinkList(lines, 0, "");
        editor->ClearSelection();
        editor->Navigator.CaretToPageStart();
        return !lines.empty();
    }

    TConverterWindow window_;
    TVektoHtml html_;
    TVektortf rtf_;
    TVektoTxt txt_;
    std::unique_ptr<TWordBridge> word_;
};

} // namespace

void InstallWindowConverters(const TConverterWindow &window)
{
    // The name is the key that keeps a second call from making another set and reading the options
    // again.
    if (window.Frame.Widget().findChild<QObject *>(ConvertersName, Qt::FindDirectChildrenOnly))
        return;
    auto *made = new TWindowConverters(window);
    made->setObjectName(ConvertersName);
}

TConvertHost WindowConverters(const TConverterWindow &window)
{
    InstallWindowConverters(window);
    // The cast relies on ConvertersName being given to no other direct child of the widget.
    return static_cast<TWindowConverters *>(
               window.Frame.Widget().findChild<QObject *>(ConvertersName, Qt::FindDirectChildrenOnly))
        ->Host();
}

bool RunImport(TDocumentWindow &window, TWindowParts &parts, const TImportRequest &request)
{
    // The slot count stands in for a list of changes: 12 before and 14 after refills the style
    // box, even when the dialog reports no import.
    const int before = window.Document().Objects().SlotCount(stileParagrafo);
    const bool imported = OpenDialog<ImportDialog>(window.Dialogs(), request);
    if (window.Document().Objects().SlotCount(stileParagrafo) != before)
        parts.Editing().RefillStyleCombo();
    return imported;
}

void NewEbookImporting(TDocumentWindow &window, TWindowParts &parts)
{
    window.Command([&window, &parts] {
        // Refusing here leaves the open document untouched. Once past it the blank document
        // replaces it, and stays when help mode, low resources or a cancelled file prompt ends the
        // command.
        if (!parts.FileCommands().AskSaveChanges())
            return;
        parts.FileCommands().NewBlankDocument();
        if (window.HelpMode() || CheckLowResources(true))
            return;
        plat::FileRequest r;
        r.title = "New ebook importing";
        r.filter = "Import files (*.rtf;*.doc;*.wri;*.mcw;*.wpd;*.wps)|*.rtf;*.doc;*.wri;*.mcw;*.wpd;*.wps";
        const std::vector<std::string> chosen = plat::prompter().files(r);
        if (!chosen.empty())
            RunImport(window, parts, {TImportRequest::NewEbook, {chosen.front()}});
    });
}

} // namespace writerapp
