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
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/WriterWindowModel.h"
#include "writer/app/WriterDialogHost.h"
#include "writer/dialogs/convert/ConvertHost.h"
#include "writer/dialogs/convert/WordBridge.h"

#include <utility>

#include <memory>

namespace writerapp {

namespace {

constexpr const char *ConvertersName = "windowConverters";

// The converters and the word-processor bridge of the window's export and import runs.
class TWindowConverters : public QObject {
public:
    explicit TWindowConverters(TMainForm &form) : QObject(&form), form_(form)
    {
        // Made with the window, so the stored export options are read when the window is made.
        ApplyHtmlExportOptions(html_);
    }

    TConvertHost Host()
    {
        TConvertHost h;
        h.Document = &form_.Document();
        h.Html = &html_;
        h.Rtf = &rtf_;
        h.Txt = &txt_;
        h.MainPageNumber = [this] { return form_.Editor() ? form_.Editor()->MainPageNumber() : -1; };
        h.SetMainPageNumber = [this](int page) {
            if (form_.Editor())
                form_.Editor()->SetMainPageNumber(page);
        };
        if (form_.DetectWordAutomation()) {
            if (!word_)
                word_ = std::make_unique<TWordBridge>();
            h.Word = word_.get();
        }
        h.InsertLinkList = [this](const std::vector<int> &pages) { return insertLinkList(pages); };
        // The status bar shows the export's progress too.
        form_.Editing().JoinProgress(h);
        h.DetectWordAgain = [this] {
            plat::services().Get<WordAutomationService>().Kind = -10;
            form_.DetectWordAutomation();
        };
        return h;
    }

private:
private:
    // After a split import: a "1." line per page after the caret's paragraph, the caret to the page's start.
    bool insertLinkList(const std::vector<int> &pages)
    {
        TVekCustomFrameSet *editor = form_.Editor();
        auto *box = editor ? qobject_cast<TVekbox *>(editor->CurrentControl()) : nullptr;
        if (!box)
            return false;
        std::vector<TVekTextEditor::LinkLine> lines;
        for (const int page : pages)
            if (TVekoggetto *target = form_.Document().Objects().GetObject(testoHtml, page))
                lines.push_back({"1.", target});
        TVekTextEditor(box->Model()).InsertLinkList(lines, 0, "");
        editor->ClearSelection();
        editor->Navigator.CaretToPageStart();
        return !lines.empty();
    }

    TMainForm &form_;
    TVektoHtml html_;
    TVektortf rtf_;
    TVektoTxt txt_;
    std::unique_ptr<TWordBridge> word_;
};

} // namespace

void InstallWindowConverters(TMainForm &form)
{
    if (form.findChild<QObject *>(ConvertersName, Qt::FindDirectChildrenOnly))
        return;
    auto *made = new TWindowConverters(form);
    made->setObjectName(ConvertersName);
}

TConvertHost WindowConverters(TMainForm &form)
{
    InstallWindowConverters(form);
    return static_cast<TWindowConverters *>(form.findChild<QObject *>(ConvertersName, Qt::FindDirectChildrenOnly))
        ->Host();
}

bool RunImport(TMainForm &form, const TImportRequest &request)
{
    const int before = form.Document().Objects().SlotCount(stileParagrafo);
    const bool imported = OpenDialog<ImportDialog>(*form.DialogHost, request);
    if (form.Document().Objects().SlotCount(stileParagrafo) != before)
        form.Editing().RefillStyleCombo();
    return imported;
}

void NewEbookImporting(TMainForm &form)
{
    form.Command([&form] {
        if (!form.Files->AskSaveChanges())
            return;
        form.Files->NewBlankDocument();
        if (form.HelpMode() || CheckLowResources(true))
            return;
        plat::FileRequest r;
        r.title = "New ebook importing";
        r.filter = "Import files (*.rtf;*.doc;*.wri;*.mcw;*.wpd;*.wps)|*.rtf;*.doc;*.wri;*.mcw;*.wpd;*.wps";
        const std::vector<std::string> chosen = plat::prompter().files(r);
        if (!chosen.empty())
            RunImport(form, {TImportRequest::NewEbook, {chosen.front()}});
    });
}

} // namespace writerapp
