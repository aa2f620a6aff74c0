// The import dialog's logic driving the converters: drop rules and the format a file picks, the warning for no
// file, the automatic HTML list, split RTF imports with their contents, the WinHelp report, word-processor files
// through the bridge, and a new hyperlinked book made of one RTF file.
#include "FakeOffice.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uOptionStore.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/convert/ImportDialogModel.h"
#include "writer/dialogs/convert/WordBridge.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::DocumentBuilder;

namespace {

// Two chapters marked by heading styles.
const char *const kChapters = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}}\n"
                              "\\pard\\s1 First chapter\\par\n\\pard\\s0 Text one.\\par\n"
                              "\\pard\\s1 Second chapter\\par\n\\pard\\s0 Text two.\\par\n}";

// Each test gets its own fixture, with a document that already holds one page, "Contents", in slot
// 0. A test builds a TFimpModel on host(), runs it, then reads the result from the document, from
// mainPage and linkLists, which the host's callbacks change, and from the prompts seen. Counts of
// pages in the tests therefore include that first page.
class ImportDialog : public ::testing::Test {
protected:
    testing_support::ScriptedPrompter prompts; // any prompt a test does not expect fails it
    DocumentBuilder b;
    // A reference into the builder, so b must stay declared before it: members are initialized in
    // the order of their declaration.
    TVekset &doc = b.doc;
    TVektoHtml html;
    TVektortf rtf;
    TVektoTxt txt;
    QTemporaryDir dir;
    // The number of the page on show, as the converters see it: the host's callbacks read and
    // write this field, so a test can check which page an import leaves open.
    int mainPage = 0;
    // One entry for each call of InsertLinkList, refused ones included, so its size tells how
    // often a contents list was offered.
    std::vector<std::vector<int>> linkLists;
    bool insertTaken = true; // whether a text box takes the links

    void SetUp() override { b.page("Contents", "Start here"); }
    // The host holds pointers to the fixture's members and callbacks that capture this, so it must
    // not outlive the fixture. Without an argument Word is null, which is how the tests that need
    // no word-processor conversion run.
    TConvertHost host(const TWordBridge *word = nullptr)
    {
        TConvertHost h;
        h.Document = &doc;
        h.Html = &html;
        h.Rtf = &rtf;
        h.Txt = &txt;
        h.MainPageNumber = [this] { return mainPage; };
        h.SetMainPageNumber = [this](int n) { mainPage = n; };
        // The list is recorded before the answer is given, so a test can inspect the links even
        // when insertTaken is false.
        h.InsertLinkList = [this](const std::vector<int> &pages) {
            linkLists.push_back(pages);
            return insertTaken;
        };
        h.Word = word;
        return h;
    }
    // Writes the bytes unchanged: without the Text flag Qt translates no line ends, so "\r\n" in a
    // source reaches the importer as it stands. The QFile closes when the function returns, so the
    // content is on disk before the caller uses the path. A second call with the same name
    // replaces the file.
    std::string file(const std::string &name, const std::string &bytes)
    {
        const QString path = dir.path() + "/" + QString::fromStdString(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }
    // Gives "(none)" for a slot without an object, so a bad page number fails a comparison instead
    // of dereferencing null.
    std::string title(int page) const
    {
        TVekoggetto *p = doc.Objects().GetObject(testoHtml, page);
        return p ? vek::Page(*p).Title() : "(none)";
    }
    // A slot can be empty or hold an object marked free; neither counts. The slot count alone
    // could therefore be higher than the number of pages.
    int livePages() const
    {
        int n = 0;
        for (int i = 0; i < doc.Objects().SlotCount(testoHtml); ++i)
            if (TVekoggetto *p = doc.Objects().GetObject(testoHtml, i); p && !p->IsFree())
                ++n;
        return n;
    }
};

TEST_F(ImportDialog, DropsFollowTheFirstFileAndItsFormat)
{
    // The extension of the first dropped file decides. In the fourth row ".TXT" gives code 4,
    // which takes "x.h" too and leaves "y.rtf" out. In the fifth, "a.rtf" is already chosen, so it
    // is not added twice and "b.rtf" goes after it. In the last, a first file without an extension
    // leaves the list empty although an RTF file follows.
    const struct {
        std::vector<std::string> chosenBefore;
        std::vector<std::string> dropped;
        std::vector<std::string> chosen;
        int code;
    } cases[] = {
        {{}, {"/d/page.htm"}, {}, 1},
        {{}, {"/d/a.rtf", "/d/b.txt", "/d/c.rtf"}, {"/d/a.rtf", "/d/c.rtf"}, 1},
        {{}, {"/d/A.RTF"}, {"/d/A.RTF"}, 1},
        {{}, {"/d/notes.TXT", "/d/x.h", "/d/y.rtf"}, {"/d/notes.TXT", "/d/x.h"}, 4},
        {{"/d/a.rtf"}, {"/d/b.rtf", "/d/a.rtf", "/d/n.txt"}, {"/d/a.rtf", "/d/b.rtf"}, 1},
        {{}, {"/d/README", "/d/a.rtf"}, {}, 1},
    };
    for (const auto &c : cases) {
        // A fresh model for each row, so that no chosen file or format carries over from the row
        // before.
        TFimpModel m(host());
        for (const auto &f : c.chosenBefore)
            m.AddImportFile(f);
        m.DropFiles(c.dropped);
        EXPECT_EQ(m.Chosen, c.chosen) << c.dropped.front();
        EXPECT_EQ(int(m.Code()), c.code) << c.dropped.front();
    }
}

TEST_F(ImportDialog, NoFileChosenWarnsAndStaysOpen)
{
    prompts.expectMessage("You should choose one file at least");
    TFimpModel m(host());
    EXPECT_FALSE(m.BOkClick());
    EXPECT_FALSE(m.Accepted);
    // A file selected in the file list counts as chosen.
    m.Selected = {file("one.txt", "line one\r\nline two\r\n")};
    // The same model is clicked again after the refusal, so a warning must leave it usable.
    // Nothing here selects a format: code 4 comes from the selected ".txt" file. The two live
    // pages are "Contents" and the imported text.
    EXPECT_TRUE(m.BOkClick());
    EXPECT_EQ(int(m.Code()), 4);
    EXPECT_EQ(livePages(), 2);
}

TEST_F(ImportDialog, HtmlOnTheAutomaticTabBuildsItsListFirst)
{
    const std::string start = file("start.htm", "<html><body><p>Start <a href=\"next.htm\">next</a></p></body></html>");
    // The returned path is not needed: the import has to find this page through the link in
    // start.htm, which is relative, so both files must lie in the same folder.
    file("next.htm", "<html><body><p>Next page</p></body></html>");
    prompts.expectMessage("This program is not intended for perfect HTML import. You might obtain a better result "
                          "with Copy and Paste from the browser.");
    TFimpModel m(host());
    m.SelectFormat(m.IndexOfCode(0));
    m.AutoTab = true;
    m.StartPage = start;
    EXPECT_TRUE(m.BOkClick());
    EXPECT_EQ(m.PageList.size(), 2u);
    // "Contents" plus the two pages of the list. As "Contents" has slot 0, the first new page is
    // number 1.
    EXPECT_EQ(livePages(), 3);
    EXPECT_EQ(mainPage, 1) << "the first new page is shown";
    // The import records here that its notice on HTML was given. The ImportLetters fixture sets
    // the same option beforehand to keep the notice from appearing.
    EXPECT_EQ(ReadOption("impHTML"), "1");
}

TEST_F(ImportDialog, SplitRtfBuildsTheContentsEvenWithoutACommonSummary)
{
    const std::string chapters = file("chapters.rtf", kChapters);
    // Both rounds import into the same document, so pages and seen prompts add up. That is why the
    // checks below use the cleared linkLists and the growth in prompts, not totals.
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "a text box takes the links" : "no text box takes them");
        linkLists.clear();
        insertTaken = taken;
        TFimpModel m(host());
        m.AddImportFile(chapters);
        m.SelectFormat(m.IndexOfCode(2));
        m.Options.CommonSummary = false;
        m.Options.SplitByHeadings = true;
        // Set again after the format change, so that the import does not depend on what
        // SelectFormat leaves in the list.
        m.Chosen = {chapters};
        // The author is told that the page that was open changed, and where; nothing is said when it did not.
        const std::size_t said = prompts.seen().size();
        if (taken)
            prompts.expect(
                {.kind = testing_support::ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Information});
        EXPECT_TRUE(m.BOkClick());
        // Shows that the message expected in the first round did come; the count of seen prompts
        // below shows that the second round brought none.
        EXPECT_TRUE(prompts.finished());
        EXPECT_EQ(mainPage, 0) << "the page that was shown gets the contents";
        // An ASSERT, as the lines below index the first list and would read past the end if no
        // list had been offered.
        ASSERT_EQ(linkLists.size(), 1u);
        ASSERT_FALSE(linkLists[0].empty());
        for (const int n : linkLists[0]) {
            EXPECT_NE(title(n), "(none)");
            EXPECT_NE(doc.Objects().GetObject(testoHtml, n)->PrimaryBytes().find("(Contents)"), std::string::npos) << n;
        }
        ASSERT_EQ(prompts.seen().size(), said + (taken ? 1 : 0));
        if (taken) {
            EXPECT_EQ(prompts.seen().back().text, std::to_string(linkLists[0].size()) +
                                                      " links to the imported pages were added to the page "
                                                      "\"Contents\", after the caret.");
        }
    }
}

TEST_F(ImportDialog, WinHelpSourcesGiveTheReport)
{
    // The first file jumps to a topic of the second, to a topic of its own shown in a secondary window, to a topic
    // no file defines, to a help macro and to a topic of another help file.
    const std::string topics =
        file("topics.rtf",
             "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n"
             "#{\\footnote # first_topic}${\\footnote $ First topic}K{\\footnote K alpha}First text "
             "{\\uldb on}{\\v third_topic}, {\\uldb again}{\\v second_topic>proc4}, {\\uldb gone}{\\v Missing}, "
             "{\\uldb run}{\\v !ExecFile(notepad)}, {\\uldb there}{\\v other@help.hlp}.\\par\n"
             "\\page\n#{\\footnote # second_topic}${\\footnote $ Second topic}Second text.\\par\n}");
    // This file comes second in the list, so the jump to third_topic can be settled only once both
    // files have been read.
    const std::string more =
        file("more.rtf", "{\\rtf1\\ansi#{\\footnote # third_topic}${\\footnote $ Third topic}Third.\\par}");
    std::vector<std::string> report;
    TFimpModel m(host());
    m.ShowReport = [&](const std::vector<std::string> &lines) { report = lines; };
    m.SelectFormat(m.IndexOfCode(3));
    m.Chosen = {topics, more};
    EXPECT_TRUE(m.BOkClick());
    // Three headings, three pages, one keyword and three links make ten lines. The ASSERT also
    // guards the fixed indexes below.
    ASSERT_EQ(report.size(), 10u) << [&] {
        std::string all;
        for (const auto &l : report)
            all += l + "\n";
        return all;
    }();
    EXPECT_EQ(report.front(), "  Imported pages:");
    EXPECT_NE(report[1].find("First topic"), std::string::npos);
    EXPECT_NE(report[2].find("Second topic"), std::string::npos);
    EXPECT_NE(report[3].find("Third topic"), std::string::npos);
    EXPECT_EQ(report[4], "  Imported keywords:");
    EXPECT_EQ(report[5], "alpha");
    EXPECT_EQ(report[6], "  Non imported links:");
    // The order is not that of the source: "Missing" stands before the macro and the other help
    // file in the text, but comes last in the report.
    EXPECT_EQ(std::vector<std::string>(report.begin() + 7, report.end()),
              (std::vector<std::string>{"!ExecFile(notepad)", "other@help.hlp", "Missing"}))
        << "a topic a later file defines and a secondary-window jump are links that arrived";
    EXPECT_TRUE(linkLists.empty()) << "no contents for help sources";

    // Sources whose every jump arrives say so.
    report.clear();
    m.Chosen = {more};
    EXPECT_TRUE(m.BOkClick());
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), "none");
    EXPECT_EQ(report[report.size() - 2], "  Non imported links:");
}

TEST_F(ImportDialog, WordFilesGoThroughOneRunAndAFailureKeepsWhatWasConverted)
{
    const std::string one = file("one.doc", kChapters);
    const std::string two = file("two.doc", kChapters);
    // The script handles its arguments in order, so it has copied one.doc before it stops at
    // two.doc. It copies the bytes as they are, which is why the ".doc" files hold RTF: the output
    // can then be imported.
    FakeOffice office(dir.path(), "two.doc");
    const TWordBridge word(office.Program());
    prompts.expectMessage("MsWord not installed, or nonsupported MsWord language. \nIt might be sufficient to close "
                          "then restart the program and MSWord.");
    // The links come from one.doc alone, since the script stops before it copies two.doc.
    prompts.expectMessage("3 links to the imported pages were added to the page \"Contents\", after the caret.");
    // The host keeps a pointer to the bridge, so word is declared before the model and outlives
    // it.
    TFimpModel m(host(&word));
    m.DropFiles({one, two});
    EXPECT_EQ(int(m.Code()), 5);
    EXPECT_TRUE(m.BOkClick());
    // The script logs one line per run, so a single line shows that the two files did not get a
    // run each and that the failure led to no second try.
    EXPECT_EQ(office.Runs().size(), 1u);
    EXPECT_EQ(ReadOption("LastDetWordN"), "-10");
    EXPECT_GT(livePages(), 1) << "the file converted before the failure is imported";
    // The working folders of the conversion must be gone after a failed run too.
    QDir temp(QString::fromStdString(doc.PrivateFolder().TempFolder()));
    EXPECT_TRUE(temp.entryList({"rtftmpI*"}, QDir::Dirs).isEmpty());
}

TEST_F(ImportDialog, ANewBookFromOneRtfFileIsHyperlinked)
{
    const std::string chapters = file("book.rtf", kChapters);
    prompts.expectMessage("The document has been converted to hyperlinked form.\nThe program uses page markers or "
                          "Headings (where available).\nUse cut & paste and CTRL+ CTRL- to adjust.");
    TFimpModel m(host());
    EXPECT_TRUE(m.ImportAsNewEbook(chapters));
    EXPECT_EQ(mainPage, 0);
    ASSERT_EQ(linkLists.size(), 1u);
    // The page in slot 0 is the one that shows the list, so it is left out of the count.
    EXPECT_EQ(static_cast<int>(linkLists[0].size()), livePages() - 1) << "every page from slot 1 on is listed";
    for (const int n : linkLists[0])
        EXPECT_NE(doc.Objects().GetObject(testoHtml, n)->PrimaryBytes().find("&gt;&gt;"), std::string::npos) << n;
    // The titles are gathered and searched, so the test does not fix the position at which the
    // first chapter is listed.
    std::vector<std::string> titles;
    for (const int n : linkLists[0])
        titles.push_back(title(n));
    EXPECT_NE(std::find(titles.begin(), titles.end(), "First chapter"), titles.end());
}

} // namespace
