// What the HTML reader's tests share: the run and paragraph tags the reader writes, and a fixture with a document,
// a converter bound to it, a folder for files and the checks of tables in a repaired text.
#pragma once

#include "StoredSubtype.h"
#include "convert/uVekimp.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/uVektestoText.h"
#include "testing/DocumentBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace htmlimport {

using namespace testing_support;

// The run tag of a font.
inline std::string run(int size = 10, int style = 0, const std::string &font = "Arial", int position = 0)
{
    return "<Y c000000 F\"" + font + "\" s" + std::to_string(size) + " y" + std::to_string(style) + " p" +
           std::to_string(position) + " >";
}
// A paragraph start in the body font.
inline std::string para(const std::string &extra = "")
{
    return "<Z S0 A0 " + extra + ">" + run();
}

inline int countOf(const std::string &s, const std::string &what)
{
    int n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

// Checks that every table of a repaired text stands between paragraph tags and holds rows x columns cells.
inline void expectWellFormedTables(const std::string &t, TVekset &doc)
{
    std::vector<int> open; // cells left in each open table
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (const auto tag = vektext::objectTagAt(t, i, t.size()); tag && KindOfId(tag->id) == tabellaHtml) {
            TVekoggetto *table = doc.Objects().ObjectById(tag->id);
            ASSERT_NE(table, nullptr);
            const int cells = vek::Table(*table).RowCount() * vek::Table(*table).ColCount();
            ASSERT_GT(cells, 0) << t;
            const std::size_t lastTag = t.rfind("<Z", i);
            EXPECT_NE(lastTag, std::string::npos) << t;
            EXPECT_EQ(t.compare(i + 11, 2, "<Z"), 0) << t;
            EXPECT_GE(table->PrimaryBytes().size(), 4u * static_cast<std::size_t>(cells));
            open.push_back(cells);
        } else if (t.compare(i, 3, "<T>") == 0) {
            ASSERT_FALSE(open.empty()) << "separator outside a table: " << t;
            if (--open.back() == 0)
                open.pop_back();
        }
    }
    EXPECT_TRUE(open.empty()) << t;
}

class HtmlImport : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TVektoHtml conv;
    QTemporaryDir dir;

    void SetUp() override { conv.LinkedVekset = &doc; }
    std::string path(const std::string &name) const { return dir.path().toStdString() + "/" + name; }
    std::string write(const std::string &name, const std::string &bytes)
    {
        QDir().mkpath(QFileInfo(QString::fromStdString(path(name))).absolutePath());
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    THtmlImportResult scan(const std::string &html)
    {
        return ScanHtml(conv, HtmlBytesToCp1252(html), path("page.htm"));
    }
    // The objects named by the "<$" tags of a text, in order.
    std::vector<TVekoggetto *> objects(std::string text)
    {
        std::vector<TVekoggetto *> out;
        vektext::forEachObjectTag(
            text, [&](std::size_t, const vektext::ObjectTag &tag) { out.push_back(doc.Objects().ObjectById(tag.id)); });
        return out;
    }
    void expectWellFormedTables(const std::string &t) { htmlimport::expectWellFormedTables(t, doc); }
};

} // namespace htmlimport
