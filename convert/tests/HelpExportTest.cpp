// Help-compiler sources: context strings, the topic footnotes and hotspots of the topic file, the end of each
// kind of link with its hidden target, and the project and contents files.
//
// No help compiler exists here, so the topic, project and contents files are goldens (tests/golden/rtf),
// written by the exporter from the fixture below and read line by line against the rules they show. Run with
// PM_UPDATE_GOLDENS=1 to write them again after a deliberate change, and read the difference first.
#include "HtmlTestSupport.h"
#include "RtfTestSupport.h"

#include "convert/uVekrtf.h"
#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekorderedTreeModel.h"
#include "document/uVekset.h"
#include "testing/DocumentBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace testing_support;
using namespace htmltest;
using namespace rtftest;

namespace {

TEST(HelpContext, NamesKeepSafeCharactersAndStayWithinTwentyCharacters)
{
    // Letters, digits, dots and underscores stay; blanks, brackets, "!" and bytes above ASCII go.
    // The name is cut to leave room for the number: 25 letters with 7 keep 18, and "_7" makes 20.
    // An empty name still gives "_0".
    const struct {
        const char *name;
        int number;
        const char *id;
    } cases[] = {
        {"Hello World!", 12, "HelloWorld_12"},  {"abcdefghijklmnopqrstuvwxy", 7, "abcdefghijklmnopqr_7"},
        {"v1.2 (draft)_x", 3, "v1.2draft_x_3"}, {"", 0, "_0"},
        {"\xe9t\xe9", 123456, "t_123456"},      {"Popup", 0, "Popup_0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ContextId(c.name, c.number), c.id) << c.name;
        EXPECT_LE(ContextId(c.name, c.number).size(), 20u);
    }
    // In a help contents line "=" and ">" part the title from the topic and the window, so a
    // caption must not hold them.
    EXPECT_EQ(StripCntChars("a=b>c"), "abc");
}

class HelpExport : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TVektortf conv;
    QTemporaryDir dir;

    void SetUp() override
    {
        conv.LinkedVekset = &doc;
        conv.ExportPath = dir.path().toStdString();
        conv.ExportFileName = path("book.rtf");
        conv.WinHelpMode = true;
        // The braces are there because RTF would take them for group marks unless they are
        // escaped.
        doc.Header().setTitle("Help {Book}");
    }
    std::string path(const std::string &name) const { return dir.path().toStdString() + "/" + name; }
    // Sets each keyword slot to -1, so that the goldens show only the keywords a test gives the
    // page itself.
    static void noKeywords(TVekoggetto *page)
    {
        for (int k = 0; k < vek::Page::KeywordCount; ++k)
            vek::PageEdit(*page).SetKeyword(k, -1);
    }
    // Starts from an ordinary jump, then replaces its subtype and window name. As the table in the
    // first test shows, 1 jumps, 2 closes a window, 3 searches, and 4 and 5 go to the previous and
    // next topic.
    TVekoggetto *special(int subtype, ObjectId target, int mode, const std::string &window)
    {
        TVekoggetto *s = b.jump(target, mode);
        s->SetSubtype(static_cast<std::uint8_t>(subtype));
        vek::SpecialLinkEdit(*s).SetWindowName(window);
        return s;
    }
};

TEST_F(HelpExport, LinkEndsByKindAndWindowMode)
{
    TVekoggetto *target = b.page("Target page");
    const std::string ctx = ContextId("Target page", static_cast<int>(target->Number));
    // Ends the double underline of the hotspot and opens three groups, the innermost hidden text
    // that holds the target. The "}}}" in the expected ends closes these three.
    const std::string v = "\\ul0\\uldb0{\\field{\\fldrslt {\\v ";
    // Only modes 1 and 3 name a window after ">"; mode 6 and unknown subtypes just end the
    // underline, and a jump to an Id without an object writes nothing. Window names pass through
    // as at most eight characters: "Popup" gives Popup_0, while "A long window name" gives
    // Alongwin, without its number.
    const struct {
        const char *what;
        TVekoggetto *link;
        std::string end;
    } cases[] = {
        {"page", target, v + ctx + "}}} "},
        {"web", b.link("HTTP://example.com/{a}"), v + "!ExecFile(\"HTTP://example.com/\\{a\\}\")}}}"},
        {"mail", b.link("mailto:a@b.c"), v + "!ExecFile(\"mailto:a@b.c\")}}}"},
        {"program", b.link("run:notes.exe"), v + "!ExecProgram(\"notes.exe\")}}}"},
        {"jump, mode 0", special(1, target->Id(), 0, "Main"), v + ctx + "}}}"},
        {"jump, mode 1", special(1, target->Id(), 1, "Popup"), v + ctx + ">Popup_0}}}"},
        {"jump, mode 3", special(1, target->Id(), 3, "Popup"), v + ctx + ">Popup_0}}}"},
        {"jump, mode 4", special(1, target->Id(), 4, "Popup"), v + ctx + "}}}"},
        {"jump, mode 5", special(1, target->Id(), 5, "Other"), v + ctx + "}}}"},
        {"jump, mode 6", special(1, target->Id(), 6, "Other"), "\\ul0\\uldb0 "},
        {"jump to nothing", special(1, 0x00FFFFF0, 0, "Main"), ""},
        {"close", special(2, -1, 0, "A long window name"), v + "!CloseWindow(\"Alongwin\")}}}"},
        {"search", special(3, -1, 0, ""), v + "!Search()}}}"},
        {"previous", special(4, -1, 0, ""), v + "!Prev()}}}"},
        {"next", special(5, -1, 0, ""), v + "!Next()}}}"},
        {"other", special(7, -1, 0, ""), "\\ul0\\uldb0 "},
    };
    // Each call also adds to WindowList, so the cases must run in this order for the check below.
    // Popup is used by two of them yet listed once, and the windows of modes 0, 4 and 5 (Main,
    // Popup, Other) add nothing.
    for (const auto &c : cases)
        EXPECT_EQ(conv.HelpLinkEnd(*c.link), c.end) << c.what;
    // Windows are listed once each, in the order links name them.
    EXPECT_EQ(conv.WindowList, (std::vector<std::string>{"Popup_0", "Alongwin"}));
}

// A cleared window name (its length byte 255) holds no name, whatever bytes lie behind it: the hotspot names the
// window an empty name does, never the record's leftover bytes.
TEST_F(HelpExport, AClearedWindowNameReadsAsNoName)
{
    TVekoggetto *target = b.page("Target page");
    const std::string ctx = ContextId("Target page", static_cast<int>(target->Number));
    const std::string v = "\\ul0\\uldb0{\\field{\\fldrslt {\\v ";
    // Stores an eight-letter name in the usual way, finds it in the raw record by its length byte
    // 8, and overwrites that byte alone with 255. The letters stay behind it, which is the state
    // to be tested.
    const auto cleared = [&](int subtype, ObjectId to, int mode) {
        TVekoggetto *s = special(subtype, to, mode, "Leftover");
        const std::string bytes = s->Record.view();
        const std::size_t at = bytes.find("\x08Leftover");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // the link.
        EXPECT_NE(at, std::string::npos);
        s->Record.assign(at, "\xFF");
        EXPECT_FALSE(vek::SpecialLink(*s).HasWindowName());
        return s;
    };
    const std::string none = ContextId("", 0);
    EXPECT_EQ(conv.HelpLinkEnd(*cleared(1, target->Id(), 1)), v + ctx + ">" + none + "}}}");
    EXPECT_EQ(conv.HelpLinkEnd(*cleared(2, -1, 0)), v + "!CloseWindow(\"" + none + "\")}}}");
    // Both links name the same window, "_0", so it is listed once.
    EXPECT_EQ(conv.WindowList, std::vector<std::string>{none});
}

TEST_F(HelpExport, TopicsProjectAndContentsMatchTheGoldenFiles)
{
    TVekoggetto *cover = b.page("Welcome!");
    TVekoggetto *second = b.page("Second topic");
    b.page("Not exported");
    for (TVekoggetto *p : {cover, second})
        noKeywords(p);
    TVekoggetto *alpha = b.named(keyword, "alpha;beta");
    TVekoggetto *gamma = b.named(keyword, "gamma");
    const vek::PageEdit topic(*second);
    // Slot 1 is left empty between two used ones, so the keywords do not lie side by side.
    topic.SetKeyword(0, alpha->Number);
    topic.SetKeyword(2, gamma->Number);
    topic.SetGroup(2);
    topic.SetOrder(5);
    // One page is in the sequence and the other out of it, so the golden topic file covers both
    // settings.
    topic.SetOutOfSequence(false);
    vek::PageEdit(*cover).SetOutOfSequence(true);
    conv.TitleAsKeyword = true;
    doc.Header().setCoverPage(cover->Number);
    TVekoggetto *popup = special(1, second->Id(), 1, "Popup");
    // Mode 2 does not occur in the table of link ends; it is covered here by the golden file
    // alone.
    TVekoggetto *again = special(1, cover->Id(), 2, "Popup");
    DocumentBuilder::setData(cover, "<Z S0 >Go to <$" + hex(second->Id()) + ">the second topic<%> or <$" +
                                        hex(popup->Id()) + ">a pop-up<%>." + std::string(1, '\0'));
    // The link has no closing "<%>": a new "<Z S0 >" follows its text instead, so its end must be
    // found in another way than on the cover.
    DocumentBuilder::setData(second, "<Z S0 >Back <$" + hex(again->Id()) + ">home<Z S0 ><Y y4 >no underline" +
                                         std::string(1, '\0'));
    const auto line = [](int level, std::int64_t code, const std::string &caption) {
        return EncodeTreeNodeLine({level, code, caption}) + "\r\n";
    };
    // The page tree holds a chapter whose caption has a "=" in it, and between the two pages a
    // line that is no tree node, so the contents golden also shows how such a line is passed over.
    DocumentBuilder::setData(doc.PageOrderObject(), line(1, TreeNodeLine::RootCode, "root") +
                                                        line(1, TreeNodeLine::ChapterCode, "Part = one") +
                                                        line(2, cover->Id(), "") + "broken line\r\n" +
                                                        line(2, second->Id(), ""));
    // The third page is left out on purpose: neither its topic nor its context string belongs in
    // the goldens.
    const std::vector<int> pages = {static_cast<int>(cover->Number), static_cast<int>(second->Number)};
    // One converter makes all three files and keeps its state, such as WindowList, from call to
    // call, so this order is part of what the goldens record.
    conv.ExportPages(pages);
    conv.WriteHelpContents(path("book.CNT"), pages);
    conv.WriteHelpProject(path("book.HPJ"), pages);
    // The revision time differs from run to run; all between \revtim and the next "}" is cut out,
    // so that the text can match the golden.
    const std::string rtf =
        std::regex_replace(readFile(path("book.rtf")), std::regex(R"(\\revtim[^}]*\})"), "\\revtim}");
    EXPECT_TRUE(bracesBalance(rtf));
    expectGolden("book.rtf", rtf);
    expectGolden("book.HPJ", readFile(path("book.HPJ")));
    expectGolden("book.CNT", readFile(path("book.CNT")));
    EXPECT_EQ(rtf.find("\\ul "), std::string::npos) << "underline marks hotspots in help";
    // This also finds longer words that begin the same way, such as \sectd.
    EXPECT_EQ(rtf.find("\\sect"), std::string::npos);
    EXPECT_EQ(rtf.find("\\header"), std::string::npos);
}

TEST_F(HelpExport, NoCoverWritesNoContentsLineAndNoTreeNoContentsFile)
{
    TVekoggetto *page = b.page("Only");
    // -1 stands for no cover page, so the project has no topic to open first.
    doc.Header().setCoverPage(-1);
    conv.WriteHelpProject(path("x.HPJ"), {static_cast<int>(page->Number)});
    const std::string project = readFile(path("x.HPJ"));
    EXPECT_EQ(project.find("CONTENTS="), std::string::npos);
    EXPECT_EQ(project.find("CITATION="), std::string::npos);
    // The line pairs the context string with the page number; for page 1 it reads "Only_1 1".
    EXPECT_NE(project.find("Only_" + std::to_string(page->Number) + " " + std::to_string(page->Number) + "\r\n"),
              std::string::npos);
    // No page order was stored in this document, so no file may be made, not even an empty one.
    conv.WriteHelpContents(path("x.CNT"), {static_cast<int>(page->Number)});
    EXPECT_FALSE(std::filesystem::exists(path("x.CNT")));
}

} // namespace
