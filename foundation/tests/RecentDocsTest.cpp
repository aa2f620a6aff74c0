#include "foundation/RecentDocs.h"

#include "testing/TestEnv.h"

#include <QDomDocument>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testing_support::testRoot;

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

QDomDocument readList()
{
    QFile f(QString::fromStdString(RecentDocsFile()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(f.readAll()));
    return doc;
}

QString href(const std::string &path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded());
}

QDomElement bookmarkOf(const QDomDocument &doc, const QString &uri)
{
    for (QDomElement b = doc.documentElement().firstChildElement("bookmark"); !b.isNull();
         b = b.nextSiblingElement("bookmark"))
        if (b.attribute("href") == uri)
            return b;
    return {};
}

// The use counts of a bookmark's applications by name.
std::map<std::string, int> applications(const QDomElement &bookmark)
{
    std::map<std::string, int> apps;
    const QDomNodeList list = bookmark.elementsByTagName("bookmark:application");
    for (int i = 0; i < list.count(); ++i)
        apps[list.at(i).toElement().attribute("name").toStdString()] =
            list.at(i).toElement().attribute("count").toInt();
    return apps;
}

} // namespace

// The list of another program is there first: our entries join it and its own stay as they were.
TEST(RecentDocs, AddsAndCountsKeepingOtherProgramsEntries)
{
    const std::string doc1 = testRoot() + "/my book.vek", doc2 = testRoot() + "/other.vek";
    const std::string list = RecentDocsFile();
    ASSERT_EQ(list, testRoot() + "/data/recently-used.xbel");
    fs::create_directories(fs::path(list).parent_path());
    std::ofstream(list) << R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///srv/notes.txt" added="2020-01-01T00:00:00Z" modified="2020-01-01T00:00:00Z" visited="2020-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/>
      <bookmark:applications><bookmark:application name="editor" exec="'editor %u'" modified="2020-01-01T00:00:00Z" count="7"/></bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>
)";
    ASSERT_TRUE(AddToRecentDocs(doc1));
    ASSERT_TRUE(AddToRecentDocs(doc2));
    ASSERT_TRUE(AddToRecentDocs(doc1));

    const QDomDocument doc = readList();
    const QDomElement foreign = bookmarkOf(doc, "file:///srv/notes.txt");
    ASSERT_FALSE(foreign.isNull()) << "another program's entry is kept";
    EXPECT_EQ(foreign.attribute("added"), "2020-01-01T00:00:00Z");
    EXPECT_EQ(applications(foreign), (std::map<std::string, int>{{"editor", 7}}));

    const QDomElement first = bookmarkOf(doc, href(doc1));
    ASSERT_FALSE(first.isNull()) << "the first document stays after the second was added";
    EXPECT_EQ(href(doc1).contains("my%20book.vek"), true) << "the address is encoded";
    EXPECT_EQ(applications(first), (std::map<std::string, int>{{"penmoor", 2}}));
    EXPECT_FALSE(first.attribute("added").isEmpty());
    EXPECT_EQ(applications(bookmarkOf(doc, href(doc2))), (std::map<std::string, int>{{"penmoor", 1}}));
    EXPECT_EQ(doc.documentElement().elementsByTagName("bookmark").count(), 3);
}

TEST(RecentDocs, MakesTheListAndLeavesAnUnreadableOneAlone)
{
    ASSERT_TRUE(AddToRecentDocs(testRoot() + "/a.vek")) << "no list yet, not even its folder";
    EXPECT_EQ(applications(bookmarkOf(readList(), href(testRoot() + "/a.vek"))),
              (std::map<std::string, int>{{"penmoor", 1}}));
    EXPECT_EQ(fs::status(RecentDocsFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "what a user opened is private";

    EXPECT_FALSE(AddToRecentDocs(""));
    // A list declared in another encoding would come back garbled under a declaration that no longer holds.
    for (const char *broken : {"<xbel><bookmark href=", "<html></html>",
                               "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<xbel version=\"1\x06.0\"/>\n",
                               "<?xml version='1.0' encoding='ISO-8859-1'?><xbel version=\"1.0\"/>"}) {
        std::ofstream(RecentDocsFile(), std::ios::trunc) << broken;
        EXPECT_FALSE(AddToRecentDocs(testRoot() + "/b.vek")) << broken;
        EXPECT_EQ(readAll(RecentDocsFile()), broken) << "a list we cannot read is not replaced";
    }
    // Lists no desktop writes: 20,000 nested elements (the document's writer recursed once per level and ended the
    // program) and more bookmarks than a list grows to (they took gigabytes) are left as they are.
    std::string deep = "<?xml version=\"1.0\"?><xbel version=\"1.0\">";
    for (int i = 0; i < 20000; ++i)
        deep += "<info>";
    deep += "</xbel>";
    std::string large = "<?xml version=\"1.0\"?><xbel version=\"1.0\">";
    while (large.size() < (9u << 20))
        large += "<bookmark href=\"file:///home/u/" + std::to_string(large.size()) + ".txt\"/>\n";
    large += "</xbel>";
    for (const std::string *hostile : {&deep, &large}) {
        std::ofstream(RecentDocsFile(), std::ios::trunc | std::ios::binary) << *hostile;
        EXPECT_FALSE(AddToRecentDocs(testRoot() + "/b.vek"));
        EXPECT_EQ(readAll(RecentDocsFile()), *hostile);
    }
    // Read leniently, a zero byte would be written back into a list no reader takes.
    const std::string zero("<?xm\0?>\n<xbel version=\"1.0\"/>\n", 30);
    std::ofstream(RecentDocsFile(), std::ios::trunc | std::ios::binary) << zero;
    EXPECT_FALSE(AddToRecentDocs(testRoot() + "/b.vek"));
    EXPECT_EQ(readAll(RecentDocsFile()), zero);
}
