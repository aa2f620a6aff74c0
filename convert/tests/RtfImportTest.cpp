// RTF files imported as pages: splits by paragraph count with their links, page breaks, files that fail.
#include "convert/uVekconv.h"
#include "convert/uVektortfRead.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace std::literals;

namespace {

class Importer : public TVekconv {
public:
    void ObjectToStream(plat::MemoryStream &, plat::Stream &) override {}
    void ExportPages(const std::vector<int> &) override {}
    void ExportPage(int) override {}
    int ImportFiles(const std::vector<std::string> &, std::uint8_t) override { return -1; }
    void ImportStream(const std::string &, plat::Stream &, std::uint8_t, int) override {}
};

struct RtfImport : ::testing::Test {
    TVekset doc;
    Importer importer;
    RtfImport() { importer.LinkedVekset = &doc; }

    // The paragraph tag of the default style, as the import registers it in a document.
    static std::string z(TVekset &document) { return "<Z S" + std::to_string(RegisterRtfStyle(document, {})) + " >"; }

    std::string write(const std::string &name, const std::string &bytes)
    {
        const std::string path = testing_support::testRoot() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string pageText(int number)
    {
        TVekoggetto *page = doc.GetObject(testoHtml, number);
        return page && page->PrimaryMemory() ? page->PrimaryMemory()->data() : std::string();
    }
    static std::string paragraphs(int from, int to)
    {
        std::string out;
        for (int i = from; i <= to; ++i)
            out += "p" + std::to_string(i) + "\\par ";
        return out;
    }
};

std::string hex6(int n)
{
    char d[8];
    std::snprintf(d, sizeof d, "%06x", n);
    return d;
}

TEST_F(RtfImport, LongTextsSplitByParagraphCountWithLinks)
{
    const std::string file = write("long.rtf", "{\\rtf1 " + paragraphs(1, 25) + "}");
    const int first = ImportRtfFiles(importer, {file}, false, 10);
    ASSERT_EQ(doc.SlotCount(testoHtml), 3);
    EXPECT_EQ(first, 0);
    const std::string forward = [&](int to) {
        return "<Z S0 ><Z S0 ><$00" + hex6(to) + ">(continue...)<%> <$00000000>(Contents)<%><Z S0 >";
    }(1);
    const std::string p1 = pageText(0), p2 = pageText(1), p3 = pageText(2);
    const std::string n = z(doc);
    EXPECT_TRUE(p1.starts_with(n + "p1" + n + "p2")) << p1;
    EXPECT_NE(p1.find("p10"), std::string::npos);
    EXPECT_EQ(p1.find("p11"), std::string::npos);
    EXPECT_TRUE(p1.ends_with(forward + '\0')) << p1;
    EXPECT_TRUE(p2.starts_with("<Z S0 ><$00000000>(...continue)<%><Z S0 >" + n + "p11")) << p2;
    EXPECT_TRUE(p3.starts_with("<Z S0 ><$00000001>(...continue)<%><Z S0 >" + n + "p22")) << p3;
    EXPECT_TRUE(p3.ends_with("p25\0"s)) << p3;
}

TEST_F(RtfImport, PageBreaksMakePagesWhenAsked)
{
    const std::string file = write("pages.rtf", "{\\rtf1 one\\page two\\page three}");
    EXPECT_EQ(ImportRtfFiles(importer, {file}, true, 0), 0);
    ASSERT_EQ(doc.SlotCount(testoHtml), 3);
    EXPECT_NE(pageText(2).find("three"), std::string::npos);

    TVekset joinedDoc;
    importer.LinkedVekset = &joinedDoc;
    EXPECT_EQ(ImportRtfFiles(importer, {file}, false, 0), 0);
    ASSERT_EQ(joinedDoc.SlotCount(testoHtml), 1);
    const std::string text = joinedDoc.GetObject(testoHtml, 0)->PrimaryMemory()->data();
    const std::string n = z(joinedDoc);
    EXPECT_EQ(text, n + "one<Y >" + n + "two<Y >" + n + "three" + '\0');
}

TEST_F(RtfImport, MissingFilesAreNamedAndOthersImported)
{
    const std::string good = write("a.rtf", "{\\rtf1 a}"), other = write("b.rtf", "{\\rtf1 b}");
    const std::string missing = testing_support::testRoot() + "/gone.rtf";
    testing_support::ScriptedPrompter prompter;
    prompter.expect(
        {.text = "Problems reading files to import. Be sure they aren't in use by another application.\r\n" + missing});
    EXPECT_EQ(ImportRtfFiles(importer, {good, missing, other}, false, 0), 0);
    EXPECT_EQ(doc.SlotCount(testoHtml), 2);
    EXPECT_EQ(pageText(1), z(doc) + "b" + '\0');
}

TEST_F(RtfImport, NoRtfMakesNoPage)
{
    const std::string file = write("plain.rtf", "just text");
    EXPECT_EQ(ImportRtfFiles(importer, {file}, true, 0), -1);
    EXPECT_EQ(doc.SlotCount(testoHtml), 0);
}

} // namespace
