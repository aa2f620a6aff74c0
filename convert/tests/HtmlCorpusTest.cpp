// Real pages: every HTML page of Debian's python3.11-doc and bash-doc imports into a page whose tables are well
// formed, and on a sample of them the page's plain text holds the words `w3m -dump` shows of the same file.
#include "HtmlCorpus.h"
#include "HtmlImportFixture.h"
#include "document/VekPlainText.h"

using namespace htmlimport;
using namespace htmlcorpus;

namespace {

// Word-set similarity to `w3m -dump` measured on this corpus (Debian 12): 0.996 on average over the sample, the
// lowest page 0.980 (w3m shows the text of form buttons and images of its own). The floors leave room for other
// package versions.
constexpr double kMeanFloor = 0.98, kPageFloor = 0.93;
// The pages compared with w3m: every n-th, so that the test stays short.
constexpr std::size_t kSampleEvery = 12;

TEST(HtmlCorpus, DocumentationPagesImportAndReadAsW3mShowsThem)
{
    const std::vector<std::string> files = corpusFiles();
    if (files.size() < 100 || !haveProgram("w3m"))
        GTEST_SKIP() << "scripts/setup installs python3.11-doc, bash-doc and w3m";
    double sum = 0;
    int compared = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        // Each page into a document of its own, as a user imports a page.
        DocumentBuilder own;
        TVektoHtml reader;
        reader.LinkedVekset = &own.doc;
        const int number = reader.ImportFiles({files[k]}, 0);
        ASSERT_GE(number, 0) << files[k];
        std::string text = own.doc.Objects().GetObject(testoHtml, number)->PrimaryBytes();
        text.resize(vektext::textEnd(text));
        ASSERT_FALSE(text.empty()) << files[k];
        expectWellFormedTables(text, own.doc);
        if (k % kSampleEvery != 0)
            continue;
        const std::string ours = TaggedToPlainText(
            text, [&](ObjectId id) -> const TVekoggetto * { return own.doc.Objects().ObjectById(id); });
        const double s = similarity(wordSet(ours), wordSet(w3mDump(files[k])));
        EXPECT_GE(s, kPageFloor) << files[k];
        sum += s;
        ++compared;
    }
    ASSERT_GT(compared, 0);
    ::testing::Test::RecordProperty("mean_similarity", std::to_string(sum / compared));
    EXPECT_GE(sum / compared, kMeanFloor) << compared << " pages compared";
}

} // namespace
