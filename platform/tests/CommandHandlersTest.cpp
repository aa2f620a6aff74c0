// The command handlers by id: what a command's state is with and without a handler and a status, when running it
// runs, and where each was bound, which the page of commands and its check of the source tree read.
#include "platform/CommandTable.h"
#include "testing/HandlerSites.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One row of the table: what is bound, then what is expected. The value in status counts only when
// withStatus is set; enabled, visible and runs are the expected results.
struct HandlerCase {
    const char *name;
    bool handler, withStatus;
    plat::CommandState status;
    bool enabled, visible, runs;
};

TEST(CommandHandlers, StateAndInvokeFollowTheHandlerAndItsStatus)
{
    // Running takes a handler, Enabled and Visible together. The hidden row is enabled and still
    // does not run, and the row without a handler stays visible but disabled.
    const HandlerCase cases[] = {
        {"no handler", false, false, {}, false, true, false},
        {"handler without status", true, false, {}, true, true, true},
        {"enabled status", true, true, {true, true, std::nullopt}, true, true, true},
        {"disabled status", true, true, {false, true, std::nullopt}, false, true, false},
        {"hidden status", true, true, {true, false, std::nullopt}, true, false, false},
        {"checked status", true, true, {true, true, true}, true, true, true},
    };
    for (const HandlerCase &c : cases) {
        plat::CommandHandlers handlers;
        int runs = 0;
        if (c.handler) {
            // Stays empty for rows without a status, so Add receives an empty function and
            // HasStatus must answer false.
            plat::CommandHandlers::Status status;
            if (c.withStatus)
                status = [s = c.status] { return s; };
            handlers.Add(
                "cmd", [&runs] { ++runs; }, status);
        }
        const plat::CommandState state = handlers.State("cmd");
        EXPECT_EQ(state.Enabled, c.enabled) << c.name;
        EXPECT_EQ(state.Visible, c.visible) << c.name;
        // Checked has three values: nullopt means the command has no check mark at all, which
        // differs from an unchecked one. Without a status it must be nullopt.
        EXPECT_EQ(state.Checked, c.withStatus ? c.status.Checked : std::nullopt) << c.name;
        EXPECT_EQ(handlers.HasStatus("cmd"), c.withStatus) << c.name;
        // The return value says whether the handler was run, and the counter on the next line
        // confirms it ran exactly once or not at all.
        EXPECT_EQ(handlers.Invoke("cmd"), c.runs) << c.name;
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.name;
    }
}

TEST(CommandHandlers, StatusIsAskedEachTimeAndAHandlerMayReplaceItselfWhileItRuns)
{
    plat::CommandHandlers handlers;
    bool modified = false;
    std::vector<std::string> log;
    // The braces fill Enabled alone and leave the other members at their defaults, so the command
    // can run just while modified is true.
    handlers.Add(
        "file.save", [&] { log.push_back("save"); }, [&] { return plat::CommandState{modified}; });
    EXPECT_FALSE(handlers.Invoke("file.save"));
    modified = true;
    EXPECT_TRUE(handlers.Invoke("file.save"));

    // The handler replaces its own entry while it is still running, so Invoke must keep the
    // running function alive until it returns. The second Invoke then reaches the new handler.
    handlers.Add("once", [&] {
        log.push_back("first");
        handlers.Add("once", [&] { log.push_back("second"); });
    });
    EXPECT_TRUE(handlers.Invoke("once"));
    EXPECT_TRUE(handlers.Invoke("once"));
    EXPECT_EQ(log, (std::vector<std::string>{"save", "first", "second"}));
    // "once" was added twice but is listed once, since the second Add replaced the entry.
    EXPECT_EQ(handlers.Ids(), (std::vector<std::string>{"file.save", "once"}));
}

// A window's part as programs write them: one binding names the function it calls, one does not.
struct Binder {
    plat::CommandHandlers handlers;
    int saved = 0;
    void Save(int times) { saved += times; }
    void Bind()
    {
        // The macro both names the function and makes the call: the site records Save, and
        // invoking the command adds 2 to saved.
        handlers.Add("file.save", PM_CALLS(Save, 2));
        handlers.Add("file.exit", [] {});
    }
};

TEST(CommandHandlers, EachBindingRecordsItsFileAndTheFunctionItCalls)
{
    Binder binder;
    binder.Bind();
    const std::map<std::string, plat::HandlerSite> sites = binder.handlers.Sites();
    ASSERT_EQ(sites.size(), 2u);
    // The recorded path may begin with directories that depend on where the tree was built, so
    // only its end is compared.
    EXPECT_TRUE(sites.at("file.save").File.ends_with("platform/tests/CommandHandlersTest.cpp"))
        << sites.at("file.save").File;
    EXPECT_EQ(sites.at("file.save").Function, "Save");
    EXPECT_EQ(sites.at("file.exit").File, sites.at("file.save").File);
    EXPECT_EQ(sites.at("file.exit").Function, "Binder::Bind") << "a binding without a name: the function that binds";
    binder.handlers.Invoke("file.save");
    EXPECT_EQ(binder.saved, 2) << "PM_CALLS passes its arguments";
}

// A button repeating a menu command is bound where the command is, though the command is bound after it; a handler
// of its own given later is its own again.
TEST(CommandHandlers, ARepeatingItemIsBoundWhereItsCommandIs)
{
    Binder binder;
    plat::CommandHandlers &handlers = binder.handlers;
    handlers.Add("tool.save", [&handlers] { handlers.Invoke("file.save"); });
    // The link goes by id and is resolved when Sites is asked, so file.save need not be bound yet.
    // Until it is, tool.save reports the place of its own lambda.
    handlers.Repeats("tool.save", "file.save");
    EXPECT_FALSE(handlers.Sites().at("tool.save").Named) << "nothing to repeat yet: its own binding";
    binder.Bind();
    EXPECT_EQ(handlers.Sites().at("tool.save"), handlers.Sites().at("file.save"));
    EXPECT_TRUE(handlers.Sites().at("tool.save").Named);
    handlers.Add("tool.save", [] {});
    EXPECT_FALSE(handlers.Sites().at("tool.save").Named) << "bound anew, it no longer repeats";
}

TEST(CommandHandlers, TheEnclosingFunctionIsTheNameWithoutNamespacesReturnTypeOrParameters)
{
    // The hard rows are a return type with parentheses of its own, std::function<void(int)>, a
    // comma inside template arguments, a lambda within a constructor, and two spellings of the
    // unnamed namespace. The class stays in front of the method, while writerapp and cam are
    // dropped.
    const std::pair<const char *, const char *> cases[] = {
        {"void writerapp::TObjectCommands::buildPage()", "TObjectCommands::buildPage"},
        {"writerapp::TLinkCommands::TLinkCommands(writerapp::TMainForm&)::<lambda(const char*, plat::Handler)>",
         "TLinkCommands::TLinkCommands"},
        {"void writerapp::InstallWriterCommandHandlers(writerapp::TMainForm&)", "InstallWriterCommandHandlers"},
        {"std::function<void(int)> cam::VigiloWindow::make(std::map<int, int>)", "VigiloWindow::make"},
        {"QAction* TMainForm::Item(const string&, plat::Handler, plat::CommandHandlers::Status)", "TMainForm::Item"},
        {"void {anonymous}::Binder::Bind()", "Binder::Bind"},
        {"void (anonymous namespace)::Binder::Bind()", "Binder::Bind"},
        {"main", "main"},
    };
    for (const auto &[signature, name] : cases)
        EXPECT_EQ(plat::EnclosingFunction(signature), name) << signature;
}

// A small source tree: the check names each binding whose file is missing or whose function is not written there
// as a call or definition.
TEST(CommandHandlers, TheCheckOfTheSourceTreeNamesEveryHandlerThatIsNotThere)
{
    // The directory and what is written into it are removed when root goes out of scope.
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("app"));
    QFile window(root.path() + "/app/Window.cpp");
    ASSERT_TRUE(window.open(QIODevice::WriteOnly));
    // The text holds a definition (Build), a call (model_.Back), a function handed to PM_CALLS
    // (model_.Next), a name found in a comment alone (BuildFiltersMenu) and a name with a space
    // before its parenthesis (Exit).
    window.write("void TWindow::Build()\n{\n    model_.Back();\n    handlers.Add(\"next\", PM_CALLS(model_.Next));\n}\n"
                 "// BuildFiltersMenu is gone.\nvoid Exit ();\n");
    // Closing writes out what is still buffered, so the check below reads the whole text.
    window.close();
    const std::string tree = root.path().toStdString();
    const std::map<std::string, plat::HandlerSite> sites{
        {"a.defined", {"app/Window.cpp", "TWindow::Build"}},
        {"b.called", {"app/Window.cpp", "model_.Back"}},
        {"c.spaced", {"app/Window.cpp", "Exit"}},
        {"c.bound", {"app/Window.cpp", "model_.Next"}},
        {"c.bound-elsewhere", {"app/Window.cpp", "model_.Previous"}},
        {"d.only-mentioned", {"app/Window.cpp", "BuildFiltersMenu"}},
        {"e.no-such-function", {"app/Window.cpp", "ShowOrMinimize"}},
        {"f.other-file", {"app/Popups.cpp", "Build"}},
        {"g.no-file", {"", "Build"}},
        {"h.no-name", {"app/Window.cpp", ""}},
        {"i.part-of-a-name", {"app/Window.cpp", "Build2"}},
    };
    // The map sorts by id, so the complaints come in id order. Each reads id, colon, file,
    // function; an empty file therefore leaves two spaces before Build, and an empty function
    // leaves a space at the end.
    EXPECT_EQ(testing_support::SitesNotInSource(sites, tree),
              (std::vector<std::string>{"c.bound-elsewhere: app/Window.cpp model_.Previous",
                                        "d.only-mentioned: app/Window.cpp BuildFiltersMenu",
                                        "e.no-such-function: app/Window.cpp ShowOrMinimize",
                                        "f.other-file: app/Popups.cpp Build", "g.no-file:  Build",
                                        "h.no-name: app/Window.cpp ", "i.part-of-a-name: app/Window.cpp Build2"}));

    plat::CommandHandlers handlers;
    handlers.Add("here", [] {});
    // SitesInTree gives the path from the root of the source tree, so it can be compared whole,
    // where the path from Sites was compared by its end.
    const std::string self = testing_support::SitesInTree(handlers).at("here").File;
    EXPECT_EQ(self, "platform/tests/CommandHandlersTest.cpp") << "files are relative to the source tree";
}

} // namespace
