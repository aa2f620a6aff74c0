#include "writer/app/ExportImportDialogs.h"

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
#include "writer/app/HelpAndToolWindows.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/WriterWindowModel.h"
#include "writer/dialogs/convert/ExportDialogView.h"
#include "writer/dialogs/convert/ImportDialogView.h"
#include "writer/dialogs/convert/WordBridge.h"
#include "writer/dialogs/pictures/InsertImageView.h"

#include <QAction>
#include <QApplication>
#include <utility>

#include <memory>

namespace writerapp {

namespace {

constexpr const char *ConvertJoinName = "convertDialogs";

// The converters and the word-processor bridge of the window's export and import runs.
class TConvertJoin : public QObject, public TConvertDialogs {
public:
    explicit TConvertJoin(TMainForm &form) : QObject(&form), form_(form), pictures_(form.Document(), &form)
    {
        // Made with the window, so the stored export options are read when the window is made.
        ApplyHtmlExportOptions(html_);
        pictures_.RunModal = [this](QDialog &dialog) { return run(dialog); };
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

    void Export(const std::string &fileName) override
    {
        // The document's own prefix names the exported files.
        html_.ExpPrefixOverride = form_.Document().ExpPrefix();
        TFexp dialog(Host(), &form_);
        dialog.ShowDialogHelp = help();
        dialog.ShowHtmlOptions = [this] {
            if (auto *options = form_.findChild<QAction *>("Current hypertext &properties..."))
                options->trigger();
        };
        dialog.SetTargetFile(fileName);
        run(dialog);
    }

    // Files opened or dropped: one file imported at once (Single), else the dialog with the files that fit.
    void Import(const std::vector<std::string> &files, bool single) override
    {
        withStyles([&] {
            TFimp dialog(Host(), &pictures_, &form_);
            prepare(dialog);
            if (!files.empty())
                dialog.AddImportFile(files.front());
            for (std::size_t i = 1; i < files.size(); ++i)
                if (dialog.Model().MatchesFormat(files[i]))
                    dialog.AddImportFile(files[i]);
            QApplication::setActiveWindow(&form_);
            if (single) {
                dialog.show();
                dialog.BOkClick();
            } else {
                run(dialog);
            }
        });
    }

    // An HTML page worked on as a site: the automatic import from it, with its linked pages listed.
    bool ImportSite(const std::string &startPage) override
    {
        bool imported = false;
        withStyles([&] {
            TFimp dialog(Host(), &pictures_, &form_);
            prepare(dialog);
            dialog.StartAutomaticImport(startPage);
            imported = run(dialog) == QDialog::Accepted;
        });
        return imported;
    }

    // Edit > Import: the dialog as it opens.
    void ImportDialog() override
    {
        withStyles([&] {
            TFimp dialog(Host(), &pictures_, &form_);
            prepare(dialog);
            run(dialog);
        });
    }

    // "New ebook importing .doc; .rtf; ...".
    void NewEbookImporting() override
    {
        form_.Command([this] {
            if (!form_.Files->AskSaveChanges())
                return;
            form_.Files->NewBlankDocument();
            if (form_.HelpMode() || CheckLowResources(true))
                return;
            plat::FileRequest r;
            r.title = "New ebook importing";
            r.filter = "Import files (*.rtf;*.doc;*.wri;*.mcw;*.wpd;*.wps)|*.rtf;*.doc;*.wri;*.mcw;*.wpd;*.wps";
            const std::vector<std::string> chosen = plat::prompter().files(r);
            if (chosen.empty())
                return;
            withStyles([&] {
                TFimp dialog(Host(), &pictures_, &form_);
                prepare(dialog);
                dialog.show();
                dialog.Model().ImportAsNewEbook(chosen.front());
            });
        });
    }

private:
    std::function<void()> help() const
    {
        return [this] {
            if (form_.Tools)
                form_.Tools->ShowDialogHelp();
        };
    }
    void prepare(TFimp &dialog)
    {
        dialog.ShowDialogHelp = help();
        dialog.RunModal = form_.RunModal;
    }
    int run(QDialog &dialog) { return form_.RunModal ? form_.RunModal(dialog) : dialog.exec(); }

    // Runs an import; when it added paragraph styles, the style box shows them.
    void withStyles(const std::function<void()> &body)
    {
        const int before = form_.Document().Objects().SlotCount(stileParagrafo);
        body();
        if (form_.Document().Objects().SlotCount(stileParagrafo) != before)
            form_.Editing().RefillStyleCombo();
    }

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
    // The import dialog's picture comes from the pictures dialog.
    TDialogPicturePicker pictures_;
};

} // namespace

TConvertDialogs &ConvertDialogsOf(TMainForm &form)
{
    if (auto *made =
            dynamic_cast<TConvertJoin *>(form.findChild<QObject *>(ConvertJoinName, Qt::FindDirectChildrenOnly)))
        return *made;
    auto *join = new TConvertJoin(form);
    join->setObjectName(ConvertJoinName);
    return *join;
}

} // namespace writerapp
