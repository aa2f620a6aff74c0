// A pass over every page of a document opened from its file (the search of all pages, printing all pages, the
// HTML, RTF and text exports) holds a bounded part of the page texts at a time: a text the pass read goes back to
// waiting in the file once the pass is done with its page, while the pages that were in memory before, read or
// changed, stay as they were. The memory is counted by the document file's text reader.
#include "FakeOffice.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "document/VekPagePass.h"
#include "document/VekPageTexts.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "testing/ScriptedPrompter.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/convert/ExportDialogModel.h"
#include "writer/dialogs/print/PrintDialogModel.h"
#include "writer/dialogs/search/SearchWindowModel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kPassPages = 300;
constexpr std::size_t kPassPageBytes = 20000; // 6 MB of text: six times what one read takes in

// A document of `pages` pages of `pageBytes` bytes of text saved to a file; every tenth page, from the fourth on,
// holds the word "Needle".
class PassDocument : public ::testing::Test {
public:
    testing_support::ScriptedPrompter prompts;
    QTemporaryDir dir;
    std::string file = (dir.path() + "/Book.vek").toStdString();
    std::vector<std::string> texts;
    TVektoHtml html;
    TVektortf rtf;
    TVektoTxt txt;

    void make(int pages, std::size_t pageBytes)
    {
        TVekset made;
        made.KeepBackup = false;
        for (int i = 0; i < pages; ++i) {
            auto page = made.Objects().NewObject(testoHtml);
            page->InitNew();
            page->SetName("Page " + std::to_string(i));
            std::string text = "<Z S0 >page " + std::to_string(i) + (i % 10 == 3 ? " Needle " : " ");
            text += std::string(pageBytes - std::min(pageBytes, text.size()), static_cast<char>('a' + i % 26));
            texts.push_back(text + '\0');
            page->NewPrimary().writeBytes(texts.back());
            made.Objects().Register(std::move(page), i);
        }
        ASSERT_TRUE(TVeksetEditor(made).SaveToFile(file));
    }

    TConvertHost host(TVekset &doc)
    {
        TConvertHost h;
        h.Document = &doc;
        h.Html = &html;
        h.Rtf = &rtf;
        h.Txt = &txt;
        h.MainPageNumber = [] { return 0; };
        h.SetMainPageNumber = [](int) {};
        return h;
    }
    void exportAs(TVekset &doc, std::uint8_t code)
    {
        TFexpModel m(host(doc));
        m.SelectFormat(m.IndexOfCode(code));
        m.Options.Folder = (dir.path() + "/out").toStdString();
        m.Options.RunHcp = false;
        EXPECT_TRUE(m.Export());
    }
    // The pages the search of all pages finds for "needle".
    std::set<int> search(TVekset &doc)
    {
        TFcercaModel model(&doc, nullptr, nullptr);
        model.Word = "needle";
        model.ListPagesMeetingCriteria();
        std::set<int> found;
        for (const TFcercaModel::Found &p : model.Results) {
            found.insert(p.Number);
            EXPECT_EQ(p.Name, "Page " + std::to_string(p.Number));
        }
        return found;
    }
    static std::set<int> needles(int pages)
    {
        std::set<int> expected;
        for (int i = 3; i < pages; i += 10)
            expected.insert(i);
        return expected;
    }
};

class WholeDocumentPass : public PassDocument {
public:
    void SetUp() override { make(kPassPages, kPassPageBytes); }
};

TEST_F(WholeDocumentPass, HoldsAFewReadsOfTextAndGivesBackWhatItRead)
{
    const struct {
        const char *name;
        std::function<void(WholeDocumentPass &, TVekset &)> pass;
    } passes[] = {
        {"search of all pages",
         [](WholeDocumentPass &t, TVekset &doc) { EXPECT_EQ(t.search(doc), needles(kPassPages)); }},
        {"printing all pages",
         [](WholeDocumentPass &t, TVekset &doc) {
             TFprintModel model(&doc);
             model.AddAllByNumber();
             int printed = 0;
             model.PrintOne = [&](TVekoggetto &page, const TPrintPageOptions &) {
                 // What printing a page starts with: a read-only working copy of it.
                 const auto copy = page.CreateWorkingPage(0, true, nullptr, nullptr);
                 ASSERT_NE(copy->PrimaryMemory(), nullptr);
                 if (page.Number != 7) {
                     EXPECT_TRUE(copy->PrimaryMemory()->view() == t.texts[static_cast<std::size_t>(page.Number)])
                         << page.Number;
                 }
                 ++printed;
             };
             EXPECT_EQ(model.Print(0), kPassPages);
             EXPECT_EQ(printed, kPassPages);
         }},
        {"HTML export", [](WholeDocumentPass &t, TVekset &doc) { t.exportAs(doc, 0); }},
        {"RTF export",
         [](WholeDocumentPass &t, TVekset &doc) {
             t.prompts.expectMessage("File greater than 5Mb: maybe slow to read with common wordprocessors. It may be "
                                     "better to export 2-3 page groups, insteadall-in-one. Continue anyway?",
                                     plat::IdYes);
             t.exportAs(doc, 2);
         }},
        {"text export", [](WholeDocumentPass &t, TVekset &doc) { t.exportAs(doc, 5); }},
    };
    for (const auto &p : passes) {
        SCOPED_TRACE(p.name);
        TVekset doc;
        doc.KeepBackup = false;
        ASSERT_TRUE(doc.LoadFromFile(file));
        TVekPageTexts *source = doc.Objects().GetObject(testoHtml, 0)->PendingTextPlace().source;
        ASSERT_NE(source, nullptr);
        // Before the pass: one page read, one changed (both in the first read of texts, which they keep alive).
        ASSERT_NE(doc.Objects().GetObject(testoHtml, 5)->PrimaryMemory(), nullptr);
        doc.Objects().GetObject(testoHtml, 7)->PrimaryMemory()->writeBytes("<Z S0 >mine");
        const std::int64_t before = source->HeldBytes(), readBefore = source->ReadBytes();
        EXPECT_LE(before, TVekPageTexts::kRun);

        p.pass(*this, doc);

        // Every page was read, some more than once.
        EXPECT_GE(source->ReadBytes() - readBefore, std::int64_t{kPassPages - 40} * std::int64_t{kPassPageBytes});
        // The first read kept by the pages of before and the last read, which the next one fills again once no
        // page views it: never the 6 MB of the whole document, nor a spare run beside the last.
        EXPECT_LE(source->PeakHeldBytes(), 2 * TVekPageTexts::kRun);
        EXPECT_LE(source->HeldBytes(), 2 * TVekPageTexts::kRun);
        for (int i = 0; i < kPassPages; ++i)
            EXPECT_EQ(doc.Objects().GetObject(testoHtml, i)->TextPending(), i != 5 && i != 7) << i;
        EXPECT_EQ(doc.Objects().GetObject(testoHtml, 7)->PrimaryMemory()->view().substr(0, 11), "<Z S0 >mine");
        // A text given back reads as before.
        EXPECT_TRUE(doc.Objects().GetObject(testoHtml, 123)->PrimaryMemory()->view() == texts[123]);
    }
}

// The page objects of a pass: a document of many blocks of page records holds, beyond the block of the pages that
// were in use before the pass, the few blocks the pass keeps at a time, never all of them, and ends holding what it
// held before. Pages made from records before the pass, and a block holding a changed page, stay.
class PageBlocksOfAPass : public PassDocument {
public:
    static constexpr int kPages = 12 * 512 + 100; // 13 blocks of page records
    void SetUp() override { make(kPages, 40); }
};

TEST_F(PageBlocksOfAPass, HoldAFewBlocksAtATimeAndEndAsBefore)
{
    // A search walks the pages in rising order and never comes back to a block it left: it keeps only the block
    // it is in.
    const struct {
        const char *name;
        std::function<void(PageBlocksOfAPass &, TVekset &)> pass;
        std::size_t keeps = TVekPagePass::kKeep;
    } passes[] = {
        {"search of all pages", [](PageBlocksOfAPass &t, TVekset &doc) { EXPECT_EQ(t.search(doc), needles(kPages)); },
         1},
        {"printing all pages",
         [](PageBlocksOfAPass &, TVekset &doc) {
             TFprintModel model(&doc);
             model.AddAllByNumber();
             std::set<int> printed;
             model.PrintOne = [&](TVekoggetto &page, const TPrintPageOptions &) {
                 EXPECT_LE(doc.PageBlocksHeld(), 2 + TVekPagePass::kKeep);
                 printed.insert(page.Number);
             };
             EXPECT_EQ(model.Print(0), kPages);
             EXPECT_EQ(printed.size(), std::size_t{kPages});
         }},
        {"RTF export", [](PageBlocksOfAPass &t, TVekset &doc) { t.exportAs(doc, 2); }},
        {"text export", [](PageBlocksOfAPass &t, TVekset &doc) { t.exportAs(doc, 5); }},
    };
    for (const auto &p : passes) {
        SCOPED_TRACE(p.name);
        TVekset doc;
        doc.KeepBackup = false;
        ASSERT_TRUE(doc.LoadFromFile(file));
        EXPECT_EQ(doc.PageBlocksHeld(), 0u);
        // Before the pass: a page of the first block read, one of the last changed.
        ASSERT_NE(doc.Objects().GetObject(testoHtml, 5)->PrimaryMemory(), nullptr);
        doc.Objects().GetObject(testoHtml, kPages - 2)->PrimaryMemory()->writeBytes("<Z S0 >mine");
        ASSERT_EQ(doc.PageBlocksHeld(), 2u);

        TVekPageTexts *source = doc.Objects().GetObject(testoHtml, 5)->PendingTextPlace().source;
        ASSERT_NE(source, nullptr);

        p.pass(*this, doc);

        EXPECT_LE(doc.PeakPageBlocksHeld(), 2 + p.keeps);
        EXPECT_EQ(doc.PageBlocksHeld(), 2u);
        // The places of the texts to read together are those of the pages held, not of every page of the document.
        EXPECT_LE(source->PlacesHeld(), std::size_t{2 * 512});
        EXPECT_EQ(doc.Objects().GetObject(testoHtml, kPages - 2)->PrimaryMemory()->view().substr(0, 11), "<Z S0 >mine");
        // A page let go of is made again from the file as it was.
        EXPECT_TRUE(doc.Objects().GetObject(testoHtml, 3000)->PrimaryMemory()->view() == texts[3000]);
        EXPECT_EQ(doc.Objects().GetObject(testoHtml, 3000)->DisplayName(), "Page 3000");
        EXPECT_EQ(doc.PageBlocksHeld(), 3u);
    }
}

// A block holding a page that changed during the pass stays, and so does everything while a pass runs inside
// another: only the outer pass lets go.
TEST_F(PageBlocksOfAPass, KeepsChangedPagesAndLeavesTheLettingGoToTheOuterPass)
{
    TVekset doc;
    doc.KeepBackup = false;
    ASSERT_TRUE(doc.LoadFromFile(file));
    {
        TVekPagePass pass(&doc);
        for (int n = 0; n < kPages; ++n) {
            TVekoggetto *page = pass.Page(n);
            ASSERT_NE(page, nullptr);
            if (n == 1000)
                page->SetName("Renamed");
            if (n == 2000) {
                TVekPagePass inner(&doc);
                for (int m = 4000; m < 6000; ++m)
                    ASSERT_NE(inner.Page(m), nullptr);
            }
        }
        EXPECT_LE(doc.PeakPageBlocksHeld(), 5 + TVekPagePass::kKeep);
    }
    EXPECT_EQ(doc.PageBlocksHeld(), 1u);
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, 1000)->DisplayName(), "Renamed");
    EXPECT_EQ(doc.Objects().GetObject(testoHtml, 1001)->DisplayName(), "Page 1001");
    // The document saves whole from what it holds and what waits in the file.
    const std::string copy = (dir.path() + "/Copy.vek").toStdString();
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(copy));
    TVekset again;
    ASSERT_TRUE(again.LoadFromFile(copy));
    EXPECT_EQ(again.Objects().GetObject(testoHtml, 1000)->DisplayName(), "Renamed");
    EXPECT_TRUE(again.Objects().GetObject(testoHtml, 6000)->PrimaryMemory()->view() == texts[6000]);
}

} // namespace
