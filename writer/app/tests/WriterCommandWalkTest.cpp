// Every command of Penmoor's table run once on the real window, started as `main` starts it, on a small document
// in edit mode, with every box cancelled: none crashes, each opens a box or window or changes the window's state
// (the few that cannot on this document are listed with the reason), and no window outlives the main window.
#include "document/VekKinds.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/uVekundo.h"
#include "foundation/OxSpellerDialog.h"
#include "foundation/OxSpellers.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "testing/BoxSelection.h"
#include "testing/CommandWalk.h"
#include "testing/DialogIds.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterCommands.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMimeData>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Commands that neither open anything nor change what the window shows on the walk's document, with the reason.
const std::map<std::string, std::string> &quietCommands()
{
    static const std::map<std::string, std::string> quiet = [] {
        std::map<std::string, std::string> q{
            {"hypertext.reload-page", "shows the same page again, which is unchanged"},
            {"hypertext.cover", "the walk's document is on its cover already"},
            {"hypertext.contents", "the walk's document has no contents page"},
            {"popup-child-frame.copy-background", "the page has no background picture: there is nothing to copy"},
            {"popup-single-frame.copy-background", "the page has no background picture: there is nothing to copy"},
            {"popup-table.copy-background", "the page has no background picture: there is nothing to copy"},
            // The pop-ups' object items act on what the pop-up opened on; the walk opens them on nothing.
            {"popup-simple.go-to-related-page", "acts on the icon the pop-up opened on"},
            {"popup-input.go-to-related-page", "acts on the form field the pop-up opened on"},
            {"popup-special-link.link-properties", "acts on the special link the pop-up opened on"},
            {"popup-special-link.follow-link", "acts on the special link the pop-up opened on"},
            {"popup-general-link.follow-link", "acts on the link the pop-up opened on"},
            {"popup-image.follow-link", "acts on the picture's link the pop-up opened on"},
            {"popup-zone.follow-link", "acts on the click zone's link the pop-up opened on"},
            {"popup-zone.cover", "links the click zone the pop-up opened on"},
            {"popup-floating.copy",
             "the floating frame's pop-up has no Cut: the Copy before it left the selected word on the clipboard"},
        };
        // The object pop-ups' items act on the table, form element, floating frame, button, picture or click zone the
        // pop-up opened on, of which the walk's page has none.
        for (const char *id :
             {"popup-table.table-cell-properties", "popup-table.select-table", "popup-table.add-column",
              "popup-table.add-row", "popup-table.add", "popup-simple.properties", "popup-input.properties",
              "popup-floating.properties", "popup-floating.edit", "popup-floating.previous", "popup-button.properties",
              "popup-button.follow-link", "popup-image.image-properties", "popup-image.edit", "popup-image.100",
              "popup-image.50", "popup-image.add-area-hot-spot", "popup-zone.bring-to-front",
              "popup-zone.send-to-back"})
            q.emplace(id, "acts on the page object the pop-up opened on; the walk's page has none");
        return q;
    }();
    return quiet;
}

// Run last: it closes the window.
constexpr const char *ExitCommand = "file.exit";

class WriterCommandWalk : public ::testing::Test {
protected:
    std::string book = testing_support::testRoot() + "/walk.vek";
    std::unique_ptr<TMainForm> form;
    std::set<QWidget *> windowsBefore;

    void SetUp() override
    {
        InstallWriterProgram(plat::services());
        testing_support::DocumentBuilder b;
        for (const char *title : {"Cover", "Second", "Third"})
            b.page(title, std::string("Words of ") + title + " with a mispelt wordd.");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        // The demo is installed, as Help > Show demo finds it where the program lies, and played at a first start
        // already.
        const std::string examples = plat::programFolder("penmoor") + "es_vek";
        std::filesystem::create_directories(examples);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(examples + "/demoQLM.vek"));
        WriteOption("demoShown", "1");
        windowsBefore = testing_support::LiveWindows();
        testing_support::CancellingPrompter quiet;
        const plat::ScopedPrompter installed(quiet);
        form = StartEditingWriter(book);
        ASSERT_TRUE(form->SpellChecker()->IsOpen());
        selectFirstWord();
    }
    // The caret in the first page's text with its first word selected by the keys, as the window learns of an
    // author's selection (the commands that act on selected words follow it), nothing modified.
    void selectFirstWord()
    {
        form->SetModified(false);
        if (TVekbox *box = testing_support::CurrentEditBox(*form->EditorHost())) {
            box->setFocus();
            QCoreApplication::processEvents();
            testing_support::SelectInBox(*box, 0, 0, 0);
            QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        }
        form->SetModified(false);
    }
    void TearDown() override
    {
        if (form)
            form->SetModified(false);
        form.reset();
    }

    // What a command can change that a user sees: the document, its file and page, the modes, the history, every check
    // mark, the tool bars and side panels shown, the clipboard, the current control and its selection.
    std::string state() const
    {
        std::ostringstream s;
        TVekset &d = form->Document();
        TInsiemeCornici *host = form->EditorHost();
        int pages = 0;
        for (int i = 0; i < d.Objects().SlotCount(testoHtml); ++i)
            if (TVekoggetto *page = d.Objects().GetObject(testoHtml, i); page && !page->IsFree())
                ++pages;
        // A save writes the file anew (a new file renamed over the old one) even when nothing was modified, and the
        // page it rebuilds may take the old box's address: the file's inode shows the save.
        struct stat file {};
        const ino_t written = ::stat(form->DocumentName().c_str(), &file) == 0 ? file.st_ino : 0;
        s << "doc " << d.Modified << host->Modified << " file " << written << " pages " << pages << " edit "
          << form->EditMode() << host->ReadOnly() << " history " << form->History().Index() << "/"
          << form->History().Entries().size() << " undo " << d.UndoList().CanUndo() << " name " << form->DocumentName()
          << " " << testing_support::ShownState(*form, *host);
        // The speller's dialog is its own: shown is a box opened.
        if (TOxSpellerDialog *speller = form->SpellChecker()->Dialog())
            s << " speller " << speller->Shown;
        return s.str();
    }
};

TEST_F(WriterCommandWalk, EveryEnabledCommandOpensABoxOrAWindowOrChangesTheStateAndNoWindowOutlivesTheProgram)
{
    const std::vector<std::string> ids = testing_support::EnabledCommands(*form->Menus);
    ASSERT_GT(ids.size(), 60U) << "the walk reaches the table's commands";
    ASSERT_NE(std::find(ids.begin(), ids.end(), ExitCommand), ids.end());
    const std::string startName = form->DocumentName();
    const testing_support::WalkReport walk = testing_support::WalkCommands(
        *form->Menus, [this] { return state(); }, quietCommands(), ExitCommand,
        [&] {
            if (TOxSpellerDialog *speller = form->SpellChecker()->Dialog(); speller && speller->Shown)
                speller->CloseClicked();
            // The next command starts on the walk's document again, in edit mode, with the caret in the page's
            // text.
            if (form->DocumentName() != startName) {
                form->SetModified(false);
                form->Files->OpenDocument(book, false);
            }
            if (!form->EditMode()) {
                form->SetEditMode(true);
                form->Editing().ModeApplied(true);
            }
            // The frames shown again, as at the start: "Show frames" hides the frame set manager's item.
            if (QAction *frames = form->Menus->Action("toolbar-main.show-frames"); frames && !frames->isChecked())
                frames->trigger();
            selectFirstWord();
        },
        testing_support::DialogWindows(DialogFactory()));
    EXPECT_TRUE(walk.Silent.empty()) << "commands that did nothing:" << walk.Silent;
    EXPECT_TRUE(walk.WithoutDialogUnit.empty()) << "dialogs their rows do not name:" << walk.WithoutDialogUnit;
    EXPECT_TRUE(walk.OtherDialog.empty())
        << "commands that opened another window than their row's dialog:" << walk.OtherDialog;
    EXPECT_TRUE(walk.DialogByUnit.empty()) << "commands whose dialog their row names by a unit, not by its id:"
                                           << walk.DialogByUnit;

    form->SetModified(false);
    const testing_support::CommandEffect exit =
        testing_support::RunCommandCancelling(*form->Menus, ExitCommand, [this] { return state(); });
    EXPECT_TRUE(exit.StateChanged) << "the window closes";
    EXPECT_FALSE(form->isVisible());
    form.reset();
    std::string leaked;
    for (QWidget *w : testing_support::LiveWindows())
        if (!windowsBefore.count(w))
            leaked += "\n  " + testing_support::commandwalk::windowName(w);
    EXPECT_TRUE(leaked.empty()) << "windows left after the main window went:" << leaked;
}

} // namespace
