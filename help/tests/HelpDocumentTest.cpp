// The hypertexts the build makes from the HTML pages of help/: every page is there with its title, the links
// between pages lead to the pages they named, the cover page is the contents, the demo turns its pages by itself;
// the tool refuses pages it cannot read and links to pages that are not there; every dialog that answers F1 has
// its page in the writer's help.
#include "help/HelpDocument.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "testing/TestEnv.h"
#include "write/ObjectEditor.h"
#include "writer/app/HelpCommandRules.h"
#include "writer/shared/HelpFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Compares the documents in PM_SHIPPED_DIR with the HTML they were built from: regular expressions
// take titles and links out of the sources, and the loaded documents must show the same. File
// names tie the two sides together, since a built page carries its source's file name as import
// name. One test reads the C++ sources of the dialogs instead, to find those that answer F1. The
// HelpDocBuild tests call BuildDocument themselves, on small pages written below the test root.
// The tests on shipped documents need those built beforehand.
std::string readText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a source page says of itself: its title and the pages of its folder it links to.
struct SourcePage {
    std::string title;
    std::set<std::string> links;
};

std::map<std::string, SourcePage> sourcePages(const fs::path &folder)
{
    std::map<std::string, SourcePage> pages;
    // The link pattern takes plain file names only: "two.html" is kept, while a name with a
    // folder, a scheme or a #part behind it does not match. Both patterns want lower-case markup
    // and the link in double quotes, so the source pages must be written that way to be compared
    // at all.
    static const std::regex title("<title>([^<]*)</title>"), href("href=\"([^\":#/]+\\.html)\"");
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".html")
            continue;
        const std::string text = readText(entry.path());
        SourcePage &page = pages[entry.path().filename().string()];
        std::smatch m;
        if (std::regex_search(text, m, title))
            page.title = m[1];
        for (auto it = std::sregex_iterator(text.begin(), text.end(), href); it != std::sregex_iterator(); ++it)
            page.links.insert((*it)[1]);
    }
    return pages;
}

// An object that is not a TVektesto gives an empty name instead of a failure, so callers can pass
// what a lookup by id returned.
std::string importName(TVekoggetto &o)
{
    auto *page = dynamic_cast<TVektesto *>(&o);
    return page ? page->ImportName() : std::string();
}

struct Built {
    const char *document, *source;
};
// The document is relative to PM_SHIPPED_DIR, the source folder to PM_HELP_SOURCE_DIR. The page
// comparison covers just the documents listed here, so a new one needs its own row.
const Built kBuilt[] = {
    {"help/penmoor.vek", "penmoor"},
    {"help/glassleaf.vek", "glassleaf"},
    {"help/vigilo.vek", "vigilo"},
    {"help/tessel.vek", "tessel"},
    {"penmoor/es_vek/indexE.vek", "examples/index"},
    {"penmoor/es_vek/garden.vek", "examples/garden"},
    {"penmoor/es_vek/recipes.vek", "examples/recipes"},
    {"penmoor/es_vek/demoQLM.vek", "demo"},
    {"penmoor/Templates/article.vek", "templates/article"},
    {"penmoor/Templates/contact.vek", "templates/contact"},
    {"penmoor/HypTemplates/manual.vek", "hyptemplates/manual"},
    {"penmoor/HypTemplates/album.vek", "hyptemplates/album"},
};

TEST(HelpDocuments, EveryPageTitleAndLinkOfTheSourcesIsInTheBuiltDocument)
{
    for (const Built &b : kBuilt) {
        SCOPED_TRACE(b.document);
        const std::map<std::string, SourcePage> sources = sourcePages(fs::path(PM_HELP_SOURCE_DIR) / b.source);
        // Stops a folder without pages before sources.at("index.html") below could throw. A failed
        // ASSERT leaves the whole test, so the rows after it are not checked either.
        ASSERT_FALSE(sources.empty());
        TVekset document;
        ASSERT_TRUE(document.LoadFromFile(std::string(PM_SHIPPED_DIR) + "/" + b.document));

        std::map<std::string, TVekoggetto *> pages;
        document.Objects().ForEachLive([&](TVekoggetto &o) {
            if (o.Kind == testoHtml) {
                // emplace refuses a name that is already taken, so two pages with the same import
                // name fail here instead of one hiding the other.
                EXPECT_TRUE(pages.emplace(importName(o), &o).second) << importName(o) << " twice";
            }
        });
        // Equal counts, together with the lookup of each source name below, also rule out extra
        // pages in the document.
        ASSERT_EQ(pages.size(), sources.size());
        for (const auto &[name, source] : sources) {
            SCOPED_TRACE(name);
            ASSERT_EQ(pages.count(name), 1u) << "the page is missing";
            TVekoggetto *page = pages[name];
            EXPECT_EQ(vek::Page(*page).Title(), source.title);
            EXPECT_EQ(appshared::PageByFileName(document, name), static_cast<int>(page->Number));
            std::vector<TVekoggetto *> linked;
            TVekoggettoEditor(*page).CollectLinkedObjects(linked);
            std::set<std::string> leadsTo;
            // Linked objects that are not HTML pages are passed over. Both sides are sets of file
            // names, so a page linked twice counts once.
            for (TVekoggetto *o : linked)
                if (o && o->Kind == testoHtml)
                    leadsTo.insert(importName(*o));
            // A slide show's page also leads on to its next slide.
            std::set<std::string> expected = source.links;
            // The next slide is among the collected links although no href names it. In the demo,
            // index.html is thus expected to lead to enrich.html even if its text has no such
            // link; a page without a next slide adds nothing.
            if (TVekoggetto *next = document.Objects().ObjectById(vek::Page(*page).NextSlide()))
                expected.insert(importName(*next));
            EXPECT_EQ(leadsTo, expected);
        }
        TVekoggetto *cover = document.Objects().GetObject(testoHtml, document.CoverPage());
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(importName(*cover), "index.html");
        EXPECT_EQ(document.ContentsPage(), document.CoverPage());
        EXPECT_EQ(document.Header().title(), sources.at("index.html").title);
    }
}

TEST(HelpDocuments, TheContentsOfTheWritersHelpLeadToEveryDialogPage)
{
    TVekset document;
    ASSERT_TRUE(document.LoadFromFile(std::string(PM_SHIPPED_DIR) + "/help/penmoor.vek"));
    const std::map<std::string, SourcePage> sources = sourcePages(fs::path(PM_HELP_SOURCE_DIR) / "penmoor");
    for (const auto &[form, page] : writerapp::DialogHelpPages()) {
        SCOPED_TRACE(form);
        EXPECT_GE(appshared::PageByFileName(document, page), 0) << page << " is not in the help";
        // Being in the document is not enough: index.html itself must link to the page, and a way
        // through another page does not count.
        EXPECT_EQ(sources.at("index.html").links.count(page), 1u) << "the contents do not lead to " << page;
    }
}

// Each dialog of the writer that answers F1, as its source says: a constructor that gives the dialog the F1 key
// filter, or a key handler of its own that looks at F1. Each must have its page.
TEST(HelpDocuments, EveryDialogThatAnswersF1HasItsPage)
{
    std::set<std::string> found;
    // The back reference \1 wants the class name twice, so TFoo::TFoo( matches and TFoo::Show(
    // does not. In both patterns group 1 is the class name, which is what owner returns.
    static const std::regex constructor(R"((T\w+)::\1\()"), handler(R"((T\w+)::(keyPressEvent|eventFilter)\()");
    for (const char *folder : {"writer/dialogs", "writer/shared", "writer/sfx", "writer/options"}) {
        for (const auto &entry : fs::recursive_directory_iterator(fs::path(testing_support::sourceDir()) / folder)) {
            if (entry.path().extension() != ".cpp" || entry.path().filename() == "DialogControls.cpp")
                continue;
            const std::string text = readText(entry.path());
            // Names the class whose matching definition starts last before the position: with
            // TA::TA( and then TB::TB( ahead of it, the answer is TB. Without a match the name
            // stays empty. The text before the position is kept in a named string because the
            // regex iterators point into it.
            const auto owner = [&](std::size_t at, const std::regex &re) {
                std::string name;
                const std::string before = text.substr(0, at);
                for (auto it = std::sregex_iterator(before.begin(), before.end(), re); it != std::sregex_iterator();
                     ++it)
                    name = (*it)[1];
                return name;
            };
            // The search goes on one character after each hit, so a file that defines several
            // dialogs gives all of them.
            for (std::size_t at = text.find("new TDialogHelpKey(this)"); at != std::string::npos;
                 at = text.find("new TDialogHelpKey(this)", at + 1))
                found.insert(owner(at, constructor));
            for (const char *key : {"HandleDialogHelpKey(event", "Key_F1"})
                for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
                    found.insert(owner(at, handler));
        }
    }
    // Uses outside a matching constructor or handler came back without a class name; they belong
    // to no dialog that could have a page.
    found.erase("");
    // With nothing found the loop below would pass without checking anything, so a wrong folder or
    // a changed spelling of the searched texts has to fail here.
    EXPECT_GE(found.size(), 10u) << "the sources were not read";
    for (const std::string &form : found)
        EXPECT_NE(writerapp::DialogHelpPage(form), "") << form << " answers F1 but has no help page";
}

TEST(HelpDocuments, TheDemoTurnsItsPagesInOrderAndComesBackToTheCover)
{
    TVekset demo;
    ASSERT_TRUE(demo.LoadFromFile(std::string(PM_SHIPPED_DIR) + "/penmoor/es_vek/demoQLM.vek"));
    // index.html first, then the others by name, as the build lists them.
    const std::vector<std::string> order{"index.html", "enrich.html", "link.html", "share.html", "write.html"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        TVekoggetto *page = demo.Objects().GetObject(testoHtml, appshared::PageByFileName(demo, order[i]));
        ASSERT_NE(page, nullptr);
        TVekoggetto *next = demo.Objects().ObjectById(vek::Page(*page).NextSlide());
        ASSERT_NE(next, nullptr);
        // The remainder closes the ring: for the last page i is 4, and (4 + 1) % 5 is 0, the
        // cover.
        EXPECT_EQ(importName(*next), order[(i + 1) % order.size()]);
        // BuildDocument passes its SlideSeconds on as each page's delay, so this number must
        // change together with the --slides value the demo is built with.
        EXPECT_EQ(vek::Page(*page).SlideDelay(), 6);
    }
}

// Gives each test a folder for its pages. write makes the folder when needed, so a test may remove
// it between cases, and returns the full path that Options::Pages takes.
class HelpDocBuild : public ::testing::Test {
protected:
    fs::path dir = fs::path(testing_support::testRoot()) / "pages";
    std::string write(const std::string &name, const std::string &text)
    {
        fs::create_directories(dir);
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

TEST_F(HelpDocBuild, RefusesWhatItCannotKeepAndWritesNothing)
{
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> pages;
        std::string error;
    };
    // In the first case b.html resolves and only the link to gone.html is left pointing at itself,
    // which BuildDocument reports. In the second the build ends after the import, before links are
    // looked at.
    const Case cases[] = {
        {"a link to a page that is not among the pages",
         {{"index.html", "<title>A</title><a href=\"b.html\">b</a> <a href=\"gone.html\">gone</a>"},
          {"b.html", "<title>B</title>text"}},
         "a link to a missing page"},
        {"a page that is not there", {{"index.html", "<title>A</title>a"}, {"missing.html", ""}}, "could not be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Pages or output left from the case before could make a missing page exist or fail the
        // check that nothing was written.
        fs::remove_all(dir);
        helpdoc::Options options;
        // missing.html is passed as a path but not written, so its text in the table is unused.
        for (const auto &[name, text] : c.pages)
            options.Pages.push_back(name == "missing.html" ? (dir / name).string() : write(name, text));
        const std::string out = (dir / "out.vek").string();
        const helpdoc::Result result = helpdoc::BuildDocument(options, out);
        EXPECT_FALSE(result.Ok);
        // Must end the test on an empty list, since front() below needs an element.
        ASSERT_FALSE(result.Errors.empty());
        EXPECT_NE(result.Errors.front().find(c.error), std::string::npos) << result.Errors.front();
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(HelpDocBuild, KeepsFileNamesOnlyAndLinksAcrossPages)
{
    helpdoc::Options options;
    // The pages are passed with their full paths, so the folder is there to be dropped. They link
    // to each other, so one of the links names a page that is imported later than its own.
    options.Pages = {write("index.html", "<title>Start</title><a href=\"two.html\">two</a>"),
                     write("two.html", "<title>Two</title><a href=\"index.html\">back</a>")};
    const std::string out = (dir / "out.vek").string();
    ASSERT_TRUE(helpdoc::BuildDocument(options, out).Ok);
    TVekset document;
    ASSERT_TRUE(document.LoadFromFile(out));
    const int two = appshared::PageByFileName(document, "TWO.HTML");
    ASSERT_GE(two, 0) << "names are compared without case";
    // The raw bytes of the saved file are searched, not the loaded import names, so the folder is
    // noticed wherever it was stored as plain text.
    const std::string bytes = readText(out);
    EXPECT_EQ(bytes.find(dir.string()), std::string::npos) << "no folder of the build machine in the document";
    TVekoggetto *cover = document.Objects().GetObject(testoHtml, document.CoverPage());
    std::vector<TVekoggetto *> linked;
    TVekoggettoEditor(*cover).CollectLinkedObjects(linked);
    // Comparing pointers is enough here, as both come from the same loaded document.
    EXPECT_NE(std::find(linked.begin(), linked.end(), document.Objects().GetObject(testoHtml, two)), linked.end());
}

} // namespace
