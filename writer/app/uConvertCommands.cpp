/*
 * Connects the export and import dialogs to the main window. InstallConvertCommands creates one
 * TConvertJoin, which the form owns, and points the form's dialog hooks and menu items at it. Each
 * run gets a new dialog and a new TConvertHost, whose callbacks and converter pointers lead back
 * to the join and the form. The converters, the Word bridge and the picture picker stay in the
 * join and are reused from run to run. Imports go through withStyles, so that the style box
 * follows new paragraph styles.
 */
#include "writer/app/uConvertCommands.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "document/VekKinds.h"
#include "document/uVekset.h"
#include "foundation/u3LowResources.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/u3MainFormTools.h"
#include "writer/app/uEditingUi.h"
#include "writer/app/uMainFormModel.h"
#include "writer/dialogs/convert/ExportDialogView.h"
#include "writer/dialogs/convert/ImportDialogView.h"
#include "writer/dialogs/convert/WordBridge.h"
#include "writer/dialogs/pictures/InsertImageView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <filesystem>
#include <utility>

#include <memory>

namespace writerapp {

namespace {

// The converters and the word-processor bridge of the window's export and import runs.
class TConvertJoin : public QObject {
public:
    // The form is the QObject parent and deletes this object, so the hooks installed on the form
    // can hold a plain pointer to it.
    explicit TConvertJoin(TMainForm &form) : QObject(&form), form_(form), pictures_(form.Document(), &form)
    {
        pictures_.RunModal = [this](QDialog &dialog) { return run(dialog); };
    }

    // The result holds pointers to members and callbacks that capture this object, so it must not
    // outlive it. The editor is asked for at each call rather than stored; without one, the page
    // number is -1 and setting a page does nothing.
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
            // The bridge is created the first time Word is detected and then kept for later runs.
            if (!word_)
                word_ = std::make_unique<TWordBridge>();
            h.Word = word_.get();
        }
        h.InsertLinkList = [this](const std::vector<int> &pages) { return insertLinkList(pages); };
        // The status bar shows the export's progress too.
        form_.Editing().JoinProgress(h);
        h.DetectWordAgain = [this] {
            plat::services().Part<WordAutomationPart>().Kind = -10;
            form_.DetectWordAutomation();
        };
        return h;
    }

    void Export(const std::string &fileName)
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
    void Import(const std::vector<std::string> &files, bool single)
    {
        withStyles([&] {
            TFimp dialog(Host(), &pictures_, &form_);
            prepare(dialog);
            // The first file is added untested; each later one is added only if it matches the
            // format the dialog's model then holds.
            if (!files.empty())
                dialog.AddImportFile(files.front());
            for (std::size_t i = 1; i < files.size(); ++i)
                if (dialog.Model().MatchesFormat(files[i]))
                    dialog.AddImportFile(files[i]);
            QApplication::setActiveWindow(&form_);
            // A single file is imported without waiting for the user: the dialog is shown and its
            // OK handler called directly. The dialog is a local object and goes away when this
            // block ends.
            if (single) {
                dialog.show();
                dialog.BOkClick();
            } else {
                run(dialog);
            }
        });
    }

    // An HTML page worked on as a site: the automatic import from it, with its linked pages listed.
    bool ImportSite(const std::string &startPage)
    {
        // withStyles takes a body that returns nothing, so the result is carried out through this
        // variable. It turns true only when the dialog is accepted.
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
    void ImportDialog()
    {
        withStyles([&] {
            TFimp dialog(Host(), &pictures_, &form_);
            prepare(dialog);
            run(dialog);
        });
    }

    // "New ebook importing .doc; .rtf; ...".
    void NewEbookImporting()
    {
        form_.Command([this] {
            if (!form_.AskSaveChanges())
                return;
            // The blank document is made before a file is chosen, so it stays in place when the
            // file request is cancelled or help mode or low resources end the command. Only
            // refusing at the save question leaves the old document open.
            form_.NewBlankDocument();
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
    // The form's RunModal hook, when set, replaces exec, and its return value counts as the
    // dialog's result.
    int run(QDialog &dialog) { return form_.RunModal ? form_.RunModal(dialog) : dialog.exec(); }

    // Runs an import; when it added paragraph styles, the style box shows them.
    void withStyles(const std::function<void()> &body)
    {
        // Only the number of style slots is compared: going from 12 to 14 refills the box, while
        // an equal count leaves it alone. The body has to finish its import before it returns, or
        // the second count comes too early.
        const int before = form_.Document().SlotCount(stileParagrafo);
        body();
        if (form_.Document().SlotCount(stileParagrafo) != before)
            form_.Editing().RefillStyleCombo();
    }

    // After a split import: a "1." line per page after the caret's paragraph, the caret to the page's start.
    bool insertLinkList(const std::vector<int> &pages)
    {
        TVekCustomFrameSet *editor = form_.Editor();
        auto *box = editor ? qobject_cast<TVekbox *>(editor->CurrentControl()) : nullptr;
        if (!box)
            return false;
        std::vector<TVekTextAttributes::LinkLine> lines;
        // Pages that have no object in the document are skipped. For pages 4, 5 and 9 with 9
        // absent, two lines are inserted, both marked "1.", and the result is true; if none is
        // found, it is false.
        for (const int page : pages)
            if (TVekoggetto *target = form_.Document().GetObject(testoHtml, page))
                lines.push_back({"1.", target});
        box->Model().TextAttributes().InsertLinkList(lines, 0, "");
        editor->ClearSelection();
        editor->CaretToPageStart();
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

void InstallConvertCommands(TMainForm &form)
{
    auto *join = new TConvertJoin(form);
    form.Dialogs.Export = [join](const std::string &fileName) { join->Export(fileName); };
    form.Dialogs.Import = [join](const std::vector<std::string> &files, bool single) { join->Import(files, single); };
    form.Dialogs.ImportSite = [join](const std::string &startPage) { return join->ImportSite(startPage); };
    form.Editing().Dialogs.Import = [join] { join->ImportDialog(); };
    // The export items: the export dialog for the document's name with the extension of the format.
    const std::pair<const char *, const char *> exports[] = {{"file.save-other-formats-export-pages", ".htm"},
                                                             {"file.export-html", ".htm"},
                                                             {"file.export-winhelp", ".rtf"},
                                                             {"file.export-html-help", ".hhp"}};
    for (const auto &[id, extension] : exports)
        form.Item(
            id,
            [&form, extension = extension] {
                // Only the last extension is replaced: "book.one.abc" with ".hhp" becomes
                // "book.one.hhp".
                form.exportOther(std::filesystem::path(form.DocumentName()).replace_extension(extension).string());
            },
            [&form] {
                return plat::CommandState{true, !form.HelpMode()};
            });
    form.Menus->Action("file.new-ebook-importing-doc-rtf")->setObjectName("Newebookimportingdocrtf1");
    form.Menus->Handle("file.new-ebook-importing-doc-rtf", [join] { join->NewEbookImporting(); });
}

} // namespace writerapp
