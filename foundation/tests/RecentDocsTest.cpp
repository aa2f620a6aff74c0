#include "foundation/RecentDocs.h"

#include "testing/TestEnv.h"

#include <QDomDocument>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testing_support::testRoot;

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(fs::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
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
    std::ofstream(list)
        << R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///srv/notes.txt" added="2020-01-01T00:00:00Z" modified="2020-01-01T00:00:00Z" visited="2020-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/>
      <bookmark:applications><bookmark:application name="editor" exec="'editor %u'" modified="2020-01-01T00:00:00Z" count="7"/></bookmark:applications>
    </metadata></info>
  </bookmark>
  <bookmark href=")" +
               href(doc2).toStdString() +
               R"(" added="2020-01-02T00:00:00Z" modified="2020-01-02T00:00:00Z" visited="2020-01-02T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="application/x-book"/>
      <bookmark:applications><bookmark:application name="viewer" exec="'viewer %u'" modified="2020-01-02T00:00:00Z" count="4"/></bookmark:applications>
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
    const QDomElement shared = bookmarkOf(doc, href(doc2));
    EXPECT_EQ(applications(shared), (std::map<std::string, int>{{"penmoor", 1}, {"viewer", 4}}))
        << "another program's use of the same document is kept";
    EXPECT_EQ(shared.attribute("added"), "2020-01-02T00:00:00Z");
    EXPECT_EQ(shared.firstChildElement("info")
                  .firstChildElement("metadata")
                  .firstChildElement("mime:mime-type")
                  .attribute("type"),
              "application/x-book");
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

namespace {

constexpr std::size_t kListBound = 8u << 20;

const std::string kListHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
)";
const std::string kListTail = "</xbel>\n";

// One entry in the layout a common desktop writer gives it (a level of two spaces per element), or on one line.
std::string entry(const std::string &app, const std::string &file, int day, bool oneLine = false)
{
    char visited[32];
    std::snprintf(visited, sizeof visited, "2024-%02d-%02dT10:00:00.000000Z", 1 + day / 28 % 12, 1 + day % 28);
    std::string text = std::string("  <bookmark href=\"file:///home/user/") + file + "\" added=\"" + visited +
                       "\" modified=\"" + visited + "\" visited=\"" + visited + R"(">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name=")" +
                       app + "\" exec=\"&apos;" + app + " %u&apos;\" modified=\"" + visited +
                       R"(" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
)";
    if (!oneLine)
        return text;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' || i + 1 == text.size()) {
            line += text[i];
            continue;
        }
        while (text[i + 1] == ' ')
            ++i;
    }
    return line;
}

// Other programs' entries, filling the block to exactly Bytes (the last one's name is padded to fit).
std::string othersFilling(std::size_t bytes, bool oneLine)
{
    const std::string name = "\x01";
    std::string layouts[2];
    for (int app = 0; app < 2; ++app)
        layouts[app] = entry(app ? "viewer" : "editor", name, 400 + app, oneLine);
    std::string block;
    block.reserve(bytes);
    for (int i = 0;; ++i) {
        const std::string &layout = layouts[i % 2];
        const std::string file = (block.size() + layout.size() + 2000 > bytes)
                                     ? std::string(bytes - block.size() - layout.size() - 7, 'x') + "last.txt"
                                     : "notes-" + std::to_string(i) + ".txt";
        const std::size_t at = layout.find(name);
        block.append(layout, 0, at).append(file).append(layout, at + 1);
        if (file.ends_with("last.txt"))
            return block;
    }
}

std::size_t occurrences(const std::string &text, const std::string &what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

// The list is shared with every program of the user: a rewrite takes our one entry in and gives everything else
// back as it was, never writing the list past its bound (the desktop and we would stop reading it) nor growing it
// when the same document is opened again. Room is made only from entries no other program uses, oldest first.
TEST(RecentDocs, RewritesTheSharedListInPlaceWithinItsBound)
{
    struct Case {
        const char *name;
        bool oneLine;      // each entry on a line of its own: the layout our rewrite used to indent
        int ours;          // entries only this program uses, visited before all the others
        std::size_t bytes; // of the whole list, other programs' entries filling what ours leave
        bool added;
    };
    const Case cases[] = {
        {"a desktop's list in its own layout", false, 2, 16 << 10, true},
        {"a list of entries on one line each", true, 2, 16 << 10, true},
        {"a list at its bound, holding older entries of ours", true, 3, kListBound - 100, true},
        {"the same in a desktop's layout", false, 3, kListBound - 100, true},
        {"a list at its bound, of other programs' entries only", true, 0, kListBound - 100, false},
        {"a list past the bound", false, 0, kListBound + 4096, false},
    };
    const std::string document = testRoot() + "/book.vek";
    const std::string ourHref = "href=\"" + href(document).toStdString() + "\"";
    fs::create_directories(fs::path(RecentDocsFile()).parent_path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string ours;
        for (int i = 0; i < c.ours; ++i)
            ours += entry("penmoor", "mine-" + std::to_string(i) + ".vek", i, c.oneLine);
        const std::string others =
            othersFilling(c.bytes - kListHead.size() - ours.size() - kListTail.size(), c.oneLine);
        const std::string before = std::string(kListHead).append(ours).append(others).append(kListTail);
        ASSERT_EQ(before.size(), c.bytes);
        std::ofstream(RecentDocsFile(), std::ios::trunc | std::ios::binary) << before;

        EXPECT_EQ(AddToRecentDocs(document), c.added);
        const std::string after = readAll(RecentDocsFile());
        if (!c.added) {
            EXPECT_TRUE(after == before) << "a list we cannot take our entry into is left as it was";
            continue;
        }
        EXPECT_LE(after.size(), kListBound);
        EXPECT_NE(after.find(others), std::string::npos) << "other programs' entries come back byte for byte";
        EXPECT_EQ(occurrences(after, ourHref), 1u);
        if (before.size() < kListBound / 2) {
            // Nothing else moved: without our entry's line the list is what it was.
            const std::size_t line = after.rfind('\n', after.find(ourHref)) + 1;
            EXPECT_TRUE(std::string(after).erase(line, after.find('\n', line) + 1 - line) == before);
        } else {
            EXPECT_EQ(after.find("mine-0.vek"), std::string::npos) << "our oldest entry made room";
            EXPECT_NE(after.find("mine-2.vek"), std::string::npos) << "only as much room as ours needs";
        }
        EXPECT_TRUE(AddToRecentDocs(document));
        EXPECT_EQ(readAll(RecentDocsFile()).size(), after.size()) << "opening the document again grows nothing";
    }
}

// Whatever layout another program gave the list, the rewrite changes nothing but our entry: a byte-order mark and
// CRLF line ends stay, an empty list opens its root, and our entry written in another layout (with another
// program's use of the same document) becomes one line that keeps that use.
TEST(RecentDocs, ChangesNothingButOurEntryInAnyLayout)
{
    const std::string document = testRoot() + "/book.vek";
    const std::string ours = href(document).toStdString();
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
                             "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
                             "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    const std::string other =
        "  <bookmark href=\"file:///home/user/r%C3%A9sum%C3%A9.txt\" added=\"2025-01-02T00:00:00Z\">\n"
        "    <title>R\xC3\xA9sum\xC3\xA9 \xF0\x9F\x93\x84 &amp; co</title>\n"
        "    <info><metadata owner=\"http://freedesktop.org\"><bookmark:applications><bookmark:application "
        "name=\"editor\" exec=\"&apos;editor %u&apos;\" count=\"5\"/></bookmark:applications></metadata></info>\n"
        "  </bookmark>\n  <!-- kept -->\n";
    const std::string oursShared =
        "  <bookmark href=\"" + ours +
        "\" added=\"2025-01-01T00:00:00Z\" visited=\"2025-01-01T00:00:00Z\">\n"
        "    <info>\n      <metadata owner=\"http://freedesktop.org\">\n        <bookmark:applications>\n"
        "          <bookmark:application name=\"viewer\" exec=\"&apos;viewer %u&apos;\" count=\"4\"/>\n"
        "        </bookmark:applications>\n      </metadata>\n    </info>\n  </bookmark>\n";
    const auto crlf = [](std::string text) {
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at, 1, '\r');
        return text;
    };
    struct Case {
        const char *name;
        std::string before;
        std::string rest; // the list afterwards, less our entry's line
        std::map<std::string, int> uses;
    };
    const Case cases[] = {
        {"a byte-order mark and CRLF line ends",
         "\xEF\xBB\xBF" + crlf(head + other + "</xbel>\n"),
         "\xEF\xBB\xBF" + crlf(head + other + "</xbel>\n"),
         {{"penmoor", 1}}},
        {"an empty list",
         "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"/>\n",
         "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n</xbel>\n",
         {{"penmoor", 1}}},
        {"our entry in another layout",
         head + other + oursShared + other + "</xbel>\n",
         head + other + other + "</xbel>\n",
         {{"penmoor", 1}, {"viewer", 4}}},
    };
    fs::create_directories(fs::path(RecentDocsFile()).parent_path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(RecentDocsFile(), std::ios::trunc | std::ios::binary) << c.before;
        ASSERT_TRUE(AddToRecentDocs(document));
        std::string after = readAll(RecentDocsFile());
        const std::size_t at = after.find("href=\"" + ours + "\"");
        ASSERT_NE(at, std::string::npos);
        const std::size_t line = after.rfind('\n', at) + 1;
        after.erase(line, after.find('\n', at) + 1 - line);
        EXPECT_EQ(after, c.rest);
        EXPECT_EQ(applications(bookmarkOf(readList(), QString::fromStdString(ours))), c.uses);
    }
}
