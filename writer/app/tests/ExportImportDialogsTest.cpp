// The export and import dialogs joined to the writer's window: saving in another format runs the export dialog,
// opening a text file imports it at once, dropped files open the import dialog with those that fit its format,
// "New ebook importing" turns an RTF file into a book whose first page lists the others, and an opened HTML page
// goes where the open-HTML choice says: imported, its own hypertext opened or copied, a site import, a page pasted.
#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "platform/Services.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "write/VeksetEditor.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/WriterWindowModel.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/convert/ExportDialogView.h"
#include "writer/dialogs/convert/ImportDialogView.h"
#include "writer/dialogs/links/LinkDialogView.h"
#include "writer/dialogs/links/NewHypertextView.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;

namespace {

class ConvertCommands : public ::testing::Test {
protected:
    std::string dir;
    ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form;
    std::vector<std::string> ran; // the class of each dialog run modally

    void SetUp() override
    {
        dir = testing_support::testRoot() + "/convert";
        fs::create_directories(dir);
        testing_support::DocumentBuilder b;
        b.page("Cover", "The cover page.");
        b.page("Second", "The second page.");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(dir + "/book.vek"));
        form = CreateMainForm({dir + "/book.vek"});
        form->SettleSteps = 0;
        // No word processor here: looking for one would start the office suite.
        plat::services().Get<writerapp::WordAutomationService>().Kind = 0;
        form->resize(640, 480);
        form->show();
    }
    void TearDown() override
    {
        form->SetModified(false);
        form.reset();
    }
    void write(const std::string &name, const std::string &text)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string pageText(int n)
    {
        TVekoggetto *page = form->Document().Objects().GetObject(testoHtml, n);
        return page && !page->IsFree() ? page->PrimaryBytes() : std::string();
    }
};

TEST_F(ConvertCommands, SavingInAnotherFormatRunsTheExportDialog)
{
    form->RunModal = [&](QDialog &dialog) {
        auto *exportDialog = dynamic_cast<TFexp *>(&dialog);
        ran.push_back(exportDialog ? "TFexp" : "other");
        if (!exportDialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(exportDialog->FormatList->currentItem()->text(), "HTML");
        exportDialog->BExport->click();
        return exportDialog->result();
    };
    EXPECT_FALSE(form->Files->SaveDocumentAs(dir + "/site/index.htm", -1, false, false)) << "an export is not a save";
    EXPECT_EQ(ran, std::vector<std::string>{"TFexp"});
    // With no export options stored the pages are ".htm" files.
    int pages = 0;
    for (const auto &entry : fs::directory_iterator(dir + "/site"))
        pages += entry.path().extension() == ".htm";
    EXPECT_GE(pages, 2) << "both pages written into the chosen folder";
}

// File > "Save other formats / export pages..." runs the Export dialog itself (no stand-in runner): it is modal,
// a child of the window, whose window system window it stays in front of, and the page behind it stays drawn.
TEST_F(ConvertCommands, TheExportDialogOpensModalInFrontOfTheWindowWithThePageDrawn)
{
    ASSERT_NE(form->ExportAction, nullptr);
    ASSERT_NE(form->ExportButton, nullptr);
    form->RunModal = nullptr;
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    QTimer poll;
    bool seen = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TFexp *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        seen = true;
        EXPECT_EQ(dialog->parentWidget(), form.get());
        EXPECT_TRUE(dialog->isModal());
        EXPECT_NE(dialog->windowModality(), Qt::NonModal);
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), form->windowHandle());
        EXPECT_EQ(dialog->Model().MainFileName, "book.htm");
        // The page is drawn behind the dialog: the cover page's words.
        QWidget *page = form->EditorHost();
        EXPECT_GE(form->Editor()->MainPageNumber(), 0);
        EXPECT_GT(DarkPixels(page->grab().toImage(), page->rect()), 50);
        dialog->reject();
    });
    poll.start(5);
    form->ExportAction->trigger();
    EXPECT_TRUE(seen);
    // The tool bar's button runs the same command.
    seen = false;
    form->ExportButton->trigger();
    EXPECT_TRUE(seen);
}

// Save as: the page stays drawn behind the file dialog (its edits are committed, not put away).
TEST_F(ConvertCommands, ThePageStaysDrawnBehindTheSaveAsDialog)
{
    class Watching : public TSaveDialogPort {
    public:
        explicit Watching(TMainForm &form) : form_(form) {}
        std::optional<TSaveChoice> Save(const plat::FileRequest &) override
        {
            shownPage = form_.Editor()->MainPageNumber();
            return std::nullopt;
        }
        int shownPage = -2;

    private:
        TMainForm &form_;
    };
    const int page = form->Editor()->MainPageNumber();
    ASSERT_GE(page, 0);
    auto watching = std::make_unique<Watching>(*form);
    Watching &seen = *watching;
    form->Files->SaveDialog = std::move(watching);
    form->Files->FileSaveAs();
    EXPECT_EQ(seen.shownPage, page);
    EXPECT_EQ(form->Editor()->MainPageNumber(), page);
}

TEST_F(ConvertCommands, OpeningATextFileImportsItAtOnce)
{
    write("notes.txt", "first line\r\nsecond line\r\n");
    form->RunModal = [&](QDialog &) {
        ADD_FAILURE() << "a single file is imported without the dialog waiting";
        return int(QDialog::Rejected);
    };
    form->Files->OpenFileByType(dir + "/notes.txt", false);
    bool found = false;
    for (int n = 0; n < form->Document().Objects().SlotCount(testoHtml); ++n)
        found = found || pageText(n).find("first line") != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_EQ(form->DocumentName(), dir + "/notes.txt");
}

TEST_F(ConvertCommands, DroppedFilesOpenTheImportDialogWithThoseThatFit)
{
    write("a.rtf", "{\\rtf1 alpha\\par}");
    write("b.txt", "beta");
    write("c.rtf", "{\\rtf1 gamma\\par}");
    const int before = form->Document().Objects().SlotCount(testoHtml);
    form->RunModal = [&](QDialog &dialog) {
        auto *importDialog = dynamic_cast<TFimp *>(&dialog);
        ran.push_back(importDialog ? "TFimp" : "other");
        if (!importDialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(importDialog->ChosenList->topLevelItemCount(), 2) << "the text file does not fit RTF";
        EXPECT_EQ(importDialog->Model().Code(), 1);
        importDialog->BImport->click();
        return importDialog->result();
    };
    // The split import lists its pages on the page that was open, and says so.
    prompts.expect({.kind = ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Information});
    form->Files->EditorDropFile({dir + "/a.rtf", dir + "/b.txt", dir + "/c.rtf"});
    EXPECT_EQ(ran, std::vector<std::string>{"TFimp"});
    EXPECT_GT(form->Document().Objects().SlotCount(testoHtml), before);
    ASSERT_TRUE(prompts.finished());
    const std::string said = prompts.seen().back().text;
    EXPECT_NE(said.find(" links to the imported pages were added to the page \"Cover\", after the caret."),
              std::string::npos)
        << said;
    EXPECT_TRUE(form->Files->SaveDocumentAs(dir + "/dropped.vek", 1, true, false));
    const std::string cover = pageText(0);
    int links = 0;
    for (std::size_t at = cover.find("<$"); at != std::string::npos; at = cover.find("<$", at + 2))
        ++links;
    EXPECT_EQ(std::to_string(links), said.substr(0, said.find(' '))) << cover;
}

TEST_F(ConvertCommands, NewEbookImportingListsThePagesOnTheFirst)
{
    write("story.rtf", "{\\rtf1 One\\par\\page Two\\par\\page Three\\par}");
    auto *item = form->findChild<QAction *>("Newebookimportingdocrtf1");
    ASSERT_NE(item, nullptr);
    prompts.expectFiles({dir + "/story.rtf"});
    prompts.expect({.kind = ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Information});
    item->trigger();
    EXPECT_TRUE(prompts.finished());
    // The list went into the page shown; saving stores it.
    EXPECT_TRUE(form->Files->SaveDocumentAs(dir + "/story.vek", 1, true, false));
    const std::string first = pageText(0);
    int links = 0;
    for (std::size_t at = first.find("<$"); at != std::string::npos; at = first.find("<$", at + 2))
        ++links;
    EXPECT_GE(links, 3) << "a link per imported page: " << first;

    bool one = false;
    for (int n = 1; n < form->Document().Objects().SlotCount(testoHtml); ++n)
        one = one || pageText(n).find(">One<") != std::string::npos;
    EXPECT_TRUE(one);
}

// Opening HTML pages: the choice dialog answered with a choice, then whatever that route runs.
class OpenHtml : public ConvertCommands {
protected:
    // Answers the choice dialog with item Index of the group it shows, then hands further windows to Next.
    void answer(int index, std::function<int(QDialog &)> next = {})
    {
        form->RunModal = [this, index, next](QDialog &dialog) {
            if (auto *choice = dynamic_cast<TFScegliApriHtml *>(&dialog)) {
                ran.push_back("TFScegliApriHtml");
                plainOffered = !choice->RGkind->isHidden();
                explanation = choice->Label1->text().toStdString();
                (plainOffered ? choice->KindGroup : choice->VekGroup)->button(index)->setChecked(true);
                choice->Button1->click();
                return choice->result();
            }
            if (!next) {
                ADD_FAILURE() << "an unexpected window";
                return int(QDialog::Rejected);
            }
            return next(dialog);
        };
    }
    // The next window, which must be a Window (listed as Name): Act acts on it and leaves it with its result.
    template <class Window> std::function<int(QDialog &)> then(const char *name, std::function<void(Window &)> act)
    {
        return [this, name, act](QDialog &dialog) {
            auto *window = dynamic_cast<Window *>(&dialog);
            ran.push_back(window ? name : "other");
            if (!window)
                return int(QDialog::Rejected);
            act(*window);
            return window->result();
        };
    }
    // A page this program exported from the hypertext Source (its page Page).
    void exported(const std::string &name, const std::string &source, int page)
    {
        write(name, "<html><head><!--pagePellio=\"" + std::to_string(page) + ";" + source +
                        "\"--></head><body><p>Exported words</p></body></html>");
    }
    bool pageHolds(const std::string &text)
    {
        for (int n = 0; n < form->Document().Objects().SlotCount(testoHtml); ++n)
            if (pageText(n).find(text) != std::string::npos)
                return true;
        return false;
    }
    bool plainOffered = false;
    std::string explanation;
};

TEST_F(OpenHtml, APlainPageIsImportedIntoTheCurrentHypertext)
{
    write("plain.htm", "<html><body><p>Plain words</p></body></html>");
    // The HTML import's own note on what it can do.
    prompts.expect({.kind = ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Information});
    answer(0);
    form->Files->OpenFileByType(dir + "/plain.htm", false);
    EXPECT_EQ(ran, std::vector<std::string>{"TFScegliApriHtml"});
    EXPECT_TRUE(plainOffered) << "only the import choices";
    EXPECT_TRUE(prompts.finished());
    EXPECT_TRUE(pageHolds("Plain words"));
    EXPECT_TRUE(pageHolds("The second page.")) << "into the hypertext that was open";
    EXPECT_EQ(form->DocumentName(), dir + "/book.vek");
}

TEST_F(OpenHtml, AnExportedPageIsEditedInItsOwnHypertext)
{
    exported("exported.htm", "book.vek", 1);
    form->Files->NewBlankDocument();
    answer(0);
    form->Files->OpenFileByType(dir + "/exported.htm", false);
    EXPECT_EQ(ran, std::vector<std::string>{"TFScegliApriHtml"});
    EXPECT_FALSE(plainOffered);
    EXPECT_NE(explanation.find("comes from the hypertext  \"" + dir + "/book.vek\""), std::string::npos) << explanation;
    EXPECT_EQ(form->DocumentName(), dir + "/book.vek");
    EXPECT_EQ(form->Editor()->MainPageNumber(), 1) << "the exported page is shown";
    EXPECT_FALSE(pageHolds("Exported words")) << "nothing imported";
}

TEST_F(OpenHtml, ACopyOfItsHypertextStartsFromTheNewHypertextWindow)
{
    exported("exported.htm", "book.vek", 0);
    answer(1, then<TFNewHyp>("TFNewHyp", [this](TFNewHyp &fresh) {
               EXPECT_EQ(fresh.Tabs->currentWidget(), fresh.TSdaEsis) << "the hypertext to copy preset";
               EXPECT_EQ(fresh.EditFileAI->text().toStdString(), dir + "/book.vek");
               fresh.BOk->click();
           }));
    form->Files->OpenFileByType(dir + "/exported.htm", false);
    EXPECT_EQ(ran, (std::vector<std::string>{"TFScegliApriHtml", "TFNewHyp"}));
    EXPECT_NE(form->DocumentName(), dir + "/book.vek") << "a copy, untitled";
    EXPECT_TRUE(pageHolds("The second page."));
}

TEST_F(OpenHtml, APageWhoseHypertextIsGoneIsImportedAsASite)
{
    exported("moved.htm", "gone.vek", 2);
    prompts.expect({.kind = ScriptedPrompter::Kind::Message, .result = plat::IdYes});
    answer(0, then<TFimp>("TFimp", [this](TFimp &import) {
               EXPECT_EQ(import.Tabs->currentWidget(), import.AutoTab);
               EXPECT_EQ(import.EStart->text().toStdString(), dir + "/moved.htm");
               EXPECT_GE(import.AutoList->count(), 1) << "the pages to import listed";
               import.reject();
           }));
    form->Files->OpenFileByType(dir + "/moved.htm", false);
    EXPECT_TRUE(prompts.finished()) << "the not-found question";
    EXPECT_EQ(ran, (std::vector<std::string>{"TFScegliApriHtml", "TFimp"}));
    EXPECT_FALSE(pageHolds("The second page.")) << "a new hypertext";
    EXPECT_EQ(form->Editor()->MainPageNumber(), form->Document().CoverPage()) << "the cover shown after Cancel";
}

TEST_F(OpenHtml, ACopyOfThePageIsPastedFromItsHypertext)
{
    exported("exported.htm", "book.vek", 1);
    answer(3, then<TFCollega>("TFCollega", [this](TFCollega &link) {
               EXPECT_EQ(link.Model.Mode, 10);
               EXPECT_EQ(link.PasteSourceFile, dir + "/book.vek");
               EXPECT_EQ(link.PasteSourcePage, MakeObjectId(testoHtml, 1));
               link.reject();
           }));
    form->Files->OpenFileByType(dir + "/exported.htm", false);
    EXPECT_EQ(ran, (std::vector<std::string>{"TFScegliApriHtml", "TFCollega"}));
    EXPECT_EQ(form->DocumentName(), dir + "/book.vek") << "into the hypertext that was open";
}

} // namespace
