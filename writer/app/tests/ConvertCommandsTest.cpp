// The export and import dialogs joined to the writer's window: saving in another format runs the export dialog,
// opening a text file imports it at once, dropped files open the import dialog with those that fit its format,
// and "New ebook importing" turns an RTF file into a book whose first page lists the others.
#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "platform/Services.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/uMainFormModel.h"
#include "writer/dialogs/u3expFView.h"
#include "writer/dialogs/u3impFView.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testing_support::ScriptedPrompter;

namespace {

// Gives each test a real main form showing a two-page book saved to disk beforehand. Dialogs that
// would block are handed to the form's RunModal hook, which a test replaces with a function that
// inspects the dialog, presses its button and returns its result. Outcomes are then read from the
// files written or from the pages of the form's document.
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
        ASSERT_TRUE(b.doc.SaveToFile(dir + "/book.vek"));
        form = CreateMainForm({dir + "/book.vek"});
        form->SettleSteps = 0;
        // No word processor here: looking for one would start the office suite.
        plat::services().Part<writerapp::WordAutomationPart>().Kind = 0;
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
        // Binary mode keeps the \r\n of the texts unchanged on every platform. The temporary
        // stream closes at the end of the statement, so the file is complete before the form reads
        // it.
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string pageText(int n)
    {
        // Missing and freed slots both give an empty text, so callers can walk every number below
        // SlotCount without checking first.
        TVekoggetto *page = form->Document().GetObject(testoHtml, n);
        return page && !page->IsFree() ? page->PrimaryBytes() : std::string();
    }
};

TEST_F(ConvertCommands, SavingInAnotherFormatRunsTheExportDialog)
{
    form->RunModal = [&](QDialog &dialog) {
        auto *exportDialog = dynamic_cast<TFexp *>(&dialog);
        ran.push_back(exportDialog ? "TFexp" : "other");
        // An unexpected dialog is refused at once, and the entry "other" makes the comparison of
        // ran fail. The cast to int is needed because both returns of the lambda must have the
        // same type, and result() gives an int.
        if (!exportDialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(exportDialog->FormatList->currentItem()->text(), "HTML");
        // click() runs the button's handler before returning, so result() is read after the
        // export.
        exportDialog->BExport->click();
        return exportDialog->result();
    };
    EXPECT_FALSE(form->SaveDocumentAs(dir + "/site/index.htm", -1, false, false)) << "an export is not a save";
    EXPECT_EQ(ran, std::vector<std::string>{"TFexp"});
    int pages = 0;
    // Only the extension .html is counted, each match adding 1, so a file named index.htm would
    // not pass for a page.
    for (const auto &entry : fs::directory_iterator(dir + "/site"))
        pages += entry.path().extension() == ".html";
    EXPECT_GE(pages, 2) << "both pages written into the chosen folder";
}

TEST_F(ConvertCommands, OpeningATextFileImportsItAtOnce)
{
    write("notes.txt", "first line\r\nsecond line\r\n");
    form->RunModal = [&](QDialog &) {
        ADD_FAILURE() << "a single file is imported without the dialog waiting";
        // ADD_FAILURE records the failure but does not stop the test, so the hook still has to
        // return an answer.
        return int(QDialog::Rejected);
    };
    form->OpenFileByType(dir + "/notes.txt", false);
    // The text is looked for in every slot, so the test does not depend on which number the
    // imported page gets.
    bool found = false;
    for (int n = 0; n < form->Document().SlotCount(testoHtml); ++n)
        found = found || pageText(n).find("first line") != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_EQ(form->DocumentName(), dir + "/notes.txt");
}

TEST_F(ConvertCommands, DroppedFilesOpenTheImportDialogWithThoseThatFit)
{
    write("a.rtf", "{\\rtf1 alpha\\par}");
    write("b.txt", "beta");
    write("c.rtf", "{\\rtf1 gamma\\par}");
    // Taken before the drop, because the imported pages join those of the open book.
    const int before = form->Document().SlotCount(testoHtml);
    form->RunModal = [&](QDialog &dialog) {
        auto *importDialog = dynamic_cast<TFimp *>(&dialog);
        ran.push_back(importDialog ? "TFimp" : "other");
        if (!importDialog)
            return int(QDialog::Rejected);
        // Of the three dropped files, a.rtf and c.rtf stay and b.txt is left out.
        EXPECT_EQ(importDialog->ChosenList->topLevelItemCount(), 2) << "the text file does not fit RTF";
        EXPECT_EQ(importDialog->Model().Code(), 1);
        importDialog->BImport->click();
        return importDialog->result();
    };
    form->EditorDropFile({dir + "/a.rtf", dir + "/b.txt", dir + "/c.rtf"});
    EXPECT_EQ(ran, std::vector<std::string>{"TFimp"});
    EXPECT_GT(form->Document().SlotCount(testoHtml), before);
}

TEST_F(ConvertCommands, NewEbookImportingListsThePagesOnTheFirst)
{
    // Two \page breaks divide the text into three pages, One, Two and Three, hence the three links
    // expected below.
    write("story.rtf", "{\\rtf1 One\\par\\page Two\\par\\page Three\\par}");
    auto *item = form->findChild<QAction *>("Newebookimportingdocrtf1");
    ASSERT_NE(item, nullptr);
    // The answers are queued before the trigger because the command asks for them while trigger()
    // runs; finished() then shows that none was left over.
    prompts.expectFiles({dir + "/story.rtf"});
    prompts.expect({.kind = ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Information});
    item->trigger();
    EXPECT_TRUE(prompts.finished());
    // The list went into the page shown; saving stores it.
    EXPECT_TRUE(form->SaveDocumentAs(dir + "/story.vek", 1, true, false));
    const std::string first = pageText(0);
    int links = 0;
    // The search resumes two characters on, past the "<$" just counted; from the same position it
    // would find it again forever.
    for (std::size_t at = first.find("<$"); at != std::string::npos; at = first.find("<$", at + 2))
        ++links;
    EXPECT_GE(links, 3) << "a link per imported page: " << first;

    // Starts at page 1, since the list on page 0 may itself hold the word One.
    bool one = false;
    for (int n = 1; n < form->Document().SlotCount(testoHtml); ++n)
        one = one || pageText(n).find(">One<") != std::string::npos;
    EXPECT_TRUE(one);
}

} // namespace
