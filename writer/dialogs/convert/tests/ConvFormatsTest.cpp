// The format tables of the export and import dialogs and their stored options.
#include "foundation/uOptionStore.h"
#include "writer/dialogs/convert/ConvertFormats.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConvFormats, TheFirstFormatListingTheExtensionIsChosen)
{
    // The whole extension counts, in either case: "SITE.HTML" matches, while "page.tm" does not
    // match on part of "htm". A dot in a folder's name ("/a.rtf/README") and an empty extension
    // ("/a/x.") pick nothing. "letter.doc" finds a format only when a word processor is there.
    const struct {
        const char *file;
        bool word;
        int exportCode; // -1: none
        int importCode;
    } cases[] = {
        {"/a/site.htm", false, 0, 0},     {"/a/SITE.HTML", false, 0, 0},    {"/a/help.hhp", false, 1, -1},
        {"/a/book.rtf", false, 2, 1},     {"/a/BOOK.RTF", true, 2, 1},      {"/a/notes.txt", false, 5, 4},
        {"/a/unit.h", false, -1, 4},      {"/a/letter.doc", false, -1, -1}, {"/a/letter.doc", true, 6, 5},
        {"/a/letter.Wpd", true, 6, 5},    {"/a/page.tm", false, -1, -1},    {"/a/README", false, -1, -1},
        {"/a.rtf/README", false, -1, -1}, {"/a/x.", false, -1, -1},         {"/a/x.c", false, 5, 4},
    };
    for (const auto &c : cases) {
        const auto exp = ExportFormats(c.word);
        const auto imp = ImportFormats(c.word);
        const int e = FindFormatForFile(exp, c.file);
        const int i = FindFormatForFile(imp, c.file);
        // The search gives a row of the table passed in, or a negative number for no match. The
        // row is turned into the format's code, and the negative case must be caught before it is
        // used as an index.
        EXPECT_EQ(e < 0 ? -1 : exp[static_cast<std::size_t>(e)].Code, c.exportCode) << c.file;
        EXPECT_EQ(i < 0 ? -1 : imp[static_cast<std::size_t>(i)].Code, c.importCode) << c.file;
    }
}

TEST(ConvFormats, WordProcessorEntriesOnlyWithAWordProcessor)
{
    // A word processor adds two formats to each table: 6 become 8 for export, 5 become 7 for
    // import.
    EXPECT_EQ(ExportFormats(false).size(), 6u);
    EXPECT_EQ(ExportFormats(true).size(), 8u);
    EXPECT_EQ(ImportFormats(false).size(), 5u);
    EXPECT_EQ(ImportFormats(true).size(), 7u);
    for (const auto &f : ExportFormats(true))
        EXPECT_EQ(f.CheckAll, f.Code != 3 && f.Code != 7) << int(f.Code);
}

TEST(ConvFormats, OptionsReadTheirDefaultsAndComeBackAsWritten)
{
    // Relies on nothing being stored for format 4 yet, so these values are the defaults.
    const TExpOptions fresh = ReadExpOptions(4);
    EXPECT_TRUE(fresh.RunHcp);
    EXPECT_TRUE(fresh.DefaultHcp);
    EXPECT_FALSE(fresh.TitlesAsKeywords);
    EXPECT_FALSE(fresh.ImagesInRtf);
    EXPECT_EQ(fresh.Folder, DefaultExchangeFolder());
    EXPECT_FALSE(QFileInfo(QString::fromStdString(fresh.Folder)).exists()) << "reading the options makes no folder";

    // Has to exist until the options are read back, since a missing folder would read as the
    // default one.
    QTemporaryDir dir;
    TExpOptions o;
    o.Folder = dir.path().toStdString(); // stored with its trailing "/"
    // All four switches are set against their defaults, so a value that was not stored would show
    // up as its default.
    o.RunHcp = false;
    o.TitlesAsKeywords = true;
    o.ImagesInRtf = true;
    o.DefaultHcp = false;
    WriteExpOptions(4, o);
    const TExpOptions back = ReadExpOptions(4);
    EXPECT_EQ(back.Folder, o.Folder + "/");
    EXPECT_FALSE(back.RunHcp);
    EXPECT_TRUE(back.TitlesAsKeywords);
    EXPECT_TRUE(back.ImagesInRtf);
    EXPECT_FALSE(back.DefaultHcp);
    // Looks at the raw key as well, which pins the section, the key's name and "1" for true.
    EXPECT_EQ(ReadWriterKey("exp\\4", "runTitKey"), "1");
    EXPECT_TRUE(ReadExpOptions(5).RunHcp) << "each format keeps its own options";

    // A folder that is gone reads as the default folder.
    WriteWriterKey("exp\\4", "expPathInWindow", dir.path().toStdString() + "/gone/");
    EXPECT_EQ(ReadExpOptions(4).Folder, DefaultExchangeFolder());
}

TEST(ConvFormats, ImportNumbersStayInTheirRanges)
{
    const TImpOptions fresh = ReadImpOptions(1);
    EXPECT_TRUE(fresh.SplitByHeadings);
    EXPECT_EQ(fresh.ParagraphsPerPage, 100);
    EXPECT_EQ(fresh.MaxHeadingLevel, 4);
    const struct {
        const char *stored;
        // The expected values after limiting: paragraphs stay within 6 to 300 and levels within 1
        // to 15. So "999" gives 300 and 15, and "0" gives 6 and 1. "50" fits the first range but
        // is cut to 15 in the second. Text that is not wholly a number, even "12x", gives the
        // defaults 100 and 4.
        int paragraphs, level;
    } cases[] = {{"999", 300, 15}, {"0", 6, 1}, {"abc", 100, 4}, {"12x", 100, 4}, {"50", 50, 15}};
    for (const auto &c : cases) {
        // The same text goes into both keys, so one case tests both ranges.
        WriteWriterKey("imp\\1", "numParPerPag", c.stored);
        WriteWriterKey("imp\\1", "titLevel", c.stored);
        EXPECT_EQ(ReadImpOptions(1).ParagraphsPerPage, c.paragraphs) << c.stored;
        EXPECT_EQ(ReadImpOptions(1).MaxHeadingLevel, c.level) << c.stored;
    }
}

} // namespace
