// The tool-window list (capacity, reuse, a window running modally), where the examples lie, the help page of each
// dialog, the templates folders and the demo's one-time welcome.
#include "foundation/uOptionStore.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "writer/app/HelpCommandRules.h"
#include "writer/app/WriterWindowModel.h"
#include "writer/app/ToolWindowSlots.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>

using namespace writerapp;
using testing_support::ScriptedPrompter;
namespace fs = std::filesystem;

namespace {

void touch(const std::string &path)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

TEST(ToolWindows, KeepsTheMostRecentlyUsedUpToFormLim)
{
    struct Case {
        const char *name;
        std::string formLim;   // the option as stored
        std::vector<int> uses; // held used in this order
        std::set<int> modal;   // held whose window runs modally
        std::vector<int> kept; // held holding a window at the end, least recently used first
    };
    const Case cases[] = {
        {"three fit", "3", {0, 1, 2}, {}, {0, 1, 2}},
        {"a fourth frees the oldest", "3", {0, 1, 2, 3}, {}, {1, 2, 3}},
        {"reuse moves to the end and frees nothing", "3", {0, 1, 2, 0}, {}, {1, 2, 0}},
        {"reuse then a fourth frees the new oldest", "3", {0, 1, 2, 0, 3}, {}, {2, 0, 3}},
        {"FormLim 1 still keeps three", "1", {0, 1, 2, 3, 4}, {}, {2, 3, 4}},
        {"FormLim 4 keeps four", "4", {0, 1, 2, 3, 4}, {}, {1, 2, 3, 4}},
        {"a modal oldest survives, the next older goes", "3", {0, 1, 2, 3}, {0}, {0, 2, 3}},
        {"every older one modal: nothing is freed", "3", {0, 1, 2, 3}, {0, 1, 2}, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::array<QPointer<QObject>, 5> held;
        std::array<int, 5> made{};
        TToolWindows tools;
        tools.FormLim = FormLimFrom(c.formLim);
        tools.IsModal = [&](QObject *w) {
            for (int s : c.modal)
                if (held[s] == w)
                    return true;
            return false;
        };
        for (int slot : c.uses) {
            QObject *got = tools.Show(held[slot], [&] {
                ++made[slot];
                return new QObject;
            });
            EXPECT_EQ(got, held[slot].data());
        }
        std::vector<QObject *> expected;
        for (int s : c.kept)
            expected.push_back(held[s].data());
        EXPECT_EQ(tools.Windows(), expected);
        for (int s = 0; s < 5; ++s) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), s) != c.kept.end();
            EXPECT_EQ(!held[s].isNull(), kept) << "slot " << s; // a freed window leaves its slot empty
            EXPECT_LE(made[s], 1) << "slot " << s;              // a kept window is reused, never made again
        }
        for (QObject *w : tools.Windows())
            delete w;
    }
}

TEST(ToolWindows, AWindowClosedByItsOwnerTakesNoPlace)
{
    std::array<QPointer<QObject>, 4> held;
    TToolWindows tools;
    for (int s : {0, 1, 2})
        tools.Show(held[s], [] { return new QObject; });
    delete held[1].data();
    tools.Show(held[3], [] { return new QObject; });
    EXPECT_EQ(tools.Windows(), (std::vector<QObject *>{held[0], held[2], held[3]}));
    for (QObject *w : tools.Windows())
        delete w;
}

// The examples and the demo: the program folder's own "es_vek" first, else the installed one; a missing index is
// told in a box that names the index looked for.
TEST(Help, TheExamplesComeFromTheProgramFolderElseTheInstalledResources)
{
    const std::string program = testing_support::testRoot() + "/my program/";
    const std::string resources = testing_support::testRoot() + "/res/";
    EXPECT_EQ(ExamplesBase(program, resources), resources);
    {
        ScriptedPrompter prompter;
        prompter.expectMessage(MissingExamplesText(resources + "es_vek/index.vek"));
        EXPECT_EQ(ExamplesIndex(ExamplesBase(program, resources)), std::nullopt);
    }
    touch(resources + "es_vek/indexE.vek");
    EXPECT_EQ(ExamplesIndex(ExamplesBase(program, resources)), resources + "es_vek/indexE.vek");
    EXPECT_EQ(DemoDocumentPath(ExamplesBase(program, resources)), resources + "es_vek/demoQLM.vek");

    // The program folder's own examples: the quick index, then the full one when both are there.
    touch(program + "es_vek/quick_indexE.vek");
    EXPECT_EQ(ExamplesBase(program, resources), program);
    EXPECT_EQ(ExamplesIndex(program), program + "es_vek/quick_indexE.vek");
    touch(program + "es_vek/indexE.vek");
    EXPECT_EQ(ExamplesIndex(program), program + "es_vek/indexE.vek");
    // A help-mode start on that index reads it back as one argument, blank and all.
    const TStartArgs start = ParseStartArgs({"/HELP", program + "es_vek/indexE.vek"});
    EXPECT_TRUE(start.helpMode);
    EXPECT_EQ(start.documentName, program + "es_vek/indexE.vek");
}

// F1 in a dialog: each dialog class names one page, no page serves two dialogs, and a window without a page of its
// own (the main window, an unknown dialog) gets the contents.
TEST(Help, EachDialogHasAPageOfItsOwn)
{
    std::set<std::string> forms, pages;
    for (const auto &[form, page] : DialogHelpPages()) {
        EXPECT_TRUE(forms.insert(form).second) << form;
        EXPECT_TRUE(pages.insert(page).second) << page;
        EXPECT_EQ(DialogHelpPage(form), page);
    }
    EXPECT_EQ(DialogHelpPage("TFstili"), "styles.html");
    EXPECT_EQ(DialogHelpPage("TMainForm"), "");
    EXPECT_EQ(DialogHelpPage("QDialog"), "");
}

TEST(Help, ExampleAndTemplateFolders)
{
    const std::string program = testing_support::testRoot() + "/prog/";
    const std::string resources = testing_support::testRoot() + "/res/";
    touch(program + "es_vek/a.vek");
    touch(program + "Templates/t.vek");
    touch(resources + "HypTemplates/h.vek");
    touch(resources + "Templates/r.vek");
    struct Case {
        std::string file;
        bool example, templ;
    };
    const Case cases[] = {
        {program + "es_vek/a.vek", true, false},
        {program + "ES_VEK/other.vek", true, false},
        {program + "es_vek/sub/a.vek", false, false},
        {program + "a.vek", false, false},
        {program + "Templates/t.vek", false, true},
        {program + "templates/T.VEK", false, true},
        // The program folder has no "HypTemplates": the installed one counts; its "Templates" does not.
        {resources + "HypTemplates/h.vek", false, true},
        {resources + "Templates/r.vek", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(IsExampleDocument(c.file, program), c.example);
        EXPECT_EQ(IsTemplateFile(c.file, program, resources), c.templ);
    }
}

TEST(Demo, TheWelcomeComesOnceAndIsRemembered)
{
    int tips = 0;
    {
        ScriptedPrompter prompter;
        prompter.expectMessage("Press F1 then click on \"Tutorials\" for a quick start...");
        FinishDemoOffer([&] { ++tips; });
    }
    EXPECT_EQ(tips, 1);
    EXPECT_EQ(ReadOption("demoShown"), "1");
    ScriptedPrompter quiet; // a second offer asks nothing
    FinishDemoOffer([&] { ++tips; });
    EXPECT_EQ(tips, 1);
}

} // namespace
