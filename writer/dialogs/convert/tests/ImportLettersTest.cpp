// Imports keep the letters the book can hold: a UTF-8 HTML page, a pandoc RTF file and a UTF-8 text file go into
// the book's code page; a new book takes a code page that holds the source's letters; letters an existing book
// cannot hold are named in the import's report, never left as a silent "?".
#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "convert/uVektortfRead.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uOptionStore.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/convert/ImportDialogModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <regex>
#include <string>

using testing_support::ScriptedPrompter;

namespace {

// The same Russian words in the three formats (RTF in two forms). The RTF is what pandoc 3 writes for the markdown
// "# Мой сад" / "Лук, ёж и «роза»." (pandoc -s -t rtf): every letter beyond ASCII as "\u" and a "?" stand-in.
const char *const kHtml = "<html><head><meta charset=\"utf-8\"><title>Мой сад</title></head>"
                          "<body><h1>Мой сад</h1><p>Лук, ёж и «роза».</p></body></html>";
const char *const kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\n"
                         "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n\\widowctrl\\hyphauto\n\n"
                         "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 \\outlinelevel0 \\b \\fs36 \\u1052?\\u1086?\\u1081? "
                         "\\u1089?\\u1072?\\u1076?\\par}\n"
                         "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 \\u1051?\\u1091?\\u1082?, \\u1105?\\u1078? \\u1080? "
                         "\\u171?\\u1088?\\u1086?\\u1079?\\u1072?\\u187?.\\par}\n}\n";
// What a simple word processor writes for them: no "\u", every letter a byte of windows-1251, which the document and
// its font name ("\ansicpg1251", "\fcharset204").
const char *const kBytesRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\nouicompat\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 Calibri;}}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\b\\f0\\fs36\\lang1049 \\'cc\\'ee\\'e9 \\'f1\\'e0\\'e4\\b0\\fs22\\par\r\n"
    "\\'cb\\'f3\\'ea, \\'b8\\'e6 \\'e8 \\'ab\\'f0\\'ee\\'e7\\'e0\\'bb.\\par\r\n}\r\n";
const char *const kText = "Мой сад\r\nЛук, ёж и «роза».\r\n";

enum class Book { Russian, New, Western };

class ImportLetters : public ::testing::Test {
protected:
    ScriptedPrompter prompts;
    TVekset doc;
    TVektoHtml html;
    TVektortf rtf;
    TVektoTxt txt;
    QTemporaryDir dir;
    int mainPage = 0;

    void SetUp() override
    {
        WriteOption("impHTML", "1"); // the first HTML import's word on its limits is another test's
    }
    void makeBook(Book book)
    {
        doc.New();
        if (book == Book::New)
            return;
        testing_support::DocumentBuilder(doc).page("Contents", "Start here");
        if (book == Book::Russian)
            doc.SetCharSet("windows-1251");
    }
    TConvertHost host()
    {
        TConvertHost h;
        h.Document = &doc;
        h.Html = &html;
        h.Rtf = &rtf;
        h.Txt = &txt;
        h.MainPageNumber = [this] { return mainPage; };
        h.SetMainPageNumber = [this](int n) { mainPage = n; };
        h.InsertLinkList = [](const std::vector<int> &) { return true; };
        return h;
    }
    std::string file(const std::string &name, const std::string &bytes)
    {
        const QString path = dir.path() + "/" + QString::fromStdString(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }
    // Every page's text and title as the reader reads them, in the book's code page.
    QString shown()
    {
        QString all;
        for (int i = 0; i < doc.Objects().SlotCount(testoHtml); ++i)
            if (TVekoggetto *p = doc.Objects().GetObject(testoHtml, i); p && !p->IsFree())
                all += CodecOf(&doc).Decode(vek::Page(*p).Title()) + "\n" + CodecOf(&doc).Decode(p->PrimaryBytes());
        return all;
    }
};

TEST_F(ImportLetters, EveryFormatKeepsRussianInABookThatHoldsItAndNamesItInOneThatDoesNot)
{
    const struct {
        const char *name;
        const char *bytes;
        int lackingInWestern; // the letters of the source a Western book leaves out
    } sources[] = {
        {"page.htm", kHtml, 22}, // the title twice (head and heading) and the paragraph
        {"book.rtf", kRtf, 16},
        {"bytes.rtf", kBytesRtf, 16},
        {"notes.txt", kText, 16},
    };
    for (const auto &s : sources)
        for (const Book book : {Book::Russian, Book::New, Book::Western}) {
            SCOPED_TRACE(std::string(s.name) + " into book " + std::to_string(static_cast<int>(book)));
            makeBook(book);
            const std::size_t promptsBefore = prompts.seen().size();
            if (book == Book::Western)
                prompts.expect({});
            TFimpModel m(host());
            m.AddImportFile(file(s.name, s.bytes));
            m.Options.SplitByHeadings = false; // one page, no contents and its word on the links added
            ASSERT_TRUE(m.BOkClick());
            if (book != Book::Western) {
                EXPECT_EQ(doc.GetCharSet(), "windows-1251");
                EXPECT_TRUE(shown().contains(QStringLiteral("Мой сад"))) << shown().toStdString();
                EXPECT_TRUE(shown().contains(QStringLiteral("Лук, ёж и «роза»."))) << shown().toStdString();
                EXPECT_EQ(prompts.seen().size(), promptsBefore) << "nothing left out, nothing to report";
                continue;
            }
            EXPECT_EQ(doc.GetCharSet(), "") << "an existing book keeps its code page";
            ASSERT_EQ(prompts.seen().size(), promptsBefore + 1);
            const QString report = QString::fromStdString(prompts.seen().back().text);
            EXPECT_TRUE(report.contains(QStringLiteral("cannot hold these letters: М о й с а д Л у к ё ж и р з.")))
                << report.toStdString();
            EXPECT_TRUE(report.contains(QString("%1 letters were written as \"?\"").arg(s.lackingInWestern)))
                << report.toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("windows-1251"))) << "the character set that would hold them";
            EXPECT_TRUE(shown().contains(QStringLiteral("«"))) << "what the book holds is kept";
        }
}

// A Russian page quoting French: no code page holds both. A new book takes the one that keeps the most letters
// (windows-1251, leaving "é" and "è" out, where Western would leave out every Russian letter) and the report names
// the two it left out.
TEST_F(ImportLetters, ANewBookTakesTheCodePageKeepingTheMostLettersWhenNoneHoldsThemAll)
{
    const std::string page = std::string(kText) + "Café crème.\r\n";
    for (const char *name : {"notes.txt", "page.htm"}) {
        SCOPED_TRACE(name);
        makeBook(Book::New);
        const std::size_t promptsBefore = prompts.seen().size();
        prompts.expect({});
        TFimpModel m(host());
        m.AddImportFile(file(name, std::string(name) == "page.htm"
                                       ? "<html><head><meta charset=\"utf-8\"></head><body><p>" + page + "</p></body></html>"
                                       : page));
        m.Options.SplitByHeadings = false;
        ASSERT_TRUE(m.BOkClick());
        EXPECT_EQ(doc.GetCharSet(), "windows-1251");
        EXPECT_TRUE(shown().contains(QStringLiteral("Лук, ёж и «роза»."))) << shown().toStdString();
        ASSERT_EQ(prompts.seen().size(), promptsBefore + 1);
        const QString report = QString::fromStdString(prompts.seen().back().text);
        EXPECT_TRUE(report.contains(QStringLiteral("cannot hold these letters: é è."))) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("2 letters were written as \"?\""))) << report.toStdString();
    }
}

// Japanese in Shift-JIS bytes ("東京"), as a word processor writes it, with a pair broken off by the paragraph's end:
// none of the books' code pages holds a letter of it, so every book, a new one too, keeps its code page, the report
// names the letters and the replacement character of the broken pair, and a paste of it is refused whole.
TEST_F(ImportLetters, DoubleByteTextIsNamedInEveryBook)
{
    const char *const japanese = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 Mincho;}}\r\n"
                                 "\\pard\\f0\\fs22 \\'93\\'8c\\'8b\\'9e Tokyo \\'93\\par\r\n}\r\n";
    for (const Book book : {Book::Russian, Book::New, Book::Western}) {
        SCOPED_TRACE("into book " + std::to_string(static_cast<int>(book)));
        makeBook(book);
        const std::string charset = doc.GetCharSet();
        const std::size_t promptsBefore = prompts.seen().size();
        prompts.expect({});
        TFimpModel m(host());
        m.AddImportFile(file("tokyo.rtf", japanese));
        m.Options.SplitByHeadings = false;
        ASSERT_TRUE(m.BOkClick());
        EXPECT_EQ(doc.GetCharSet(), charset) << "no code page holds Japanese";
        ASSERT_EQ(prompts.seen().size(), promptsBefore + 1);
        const QString report = QString::fromStdString(prompts.seen().back().text);
        EXPECT_TRUE(report.contains(QStringLiteral("cannot hold these letters: 東 京 \uFFFD."))) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("3 letters were written as \"?\""))) << report.toStdString();
        EXPECT_TRUE(shown().contains(QStringLiteral("?? Tokyo ?"))) << shown().toStdString();
        rtf.LinkedVekset = &doc;
        EXPECT_EQ(RtfLettersLacking(japanese, rtf), QStringLiteral("東京\uFFFD")) << "a paste is refused for them";
    }
}

// A style sheet's names as word processors write them: in the code page of the entry's font (a Cyrillic, a Central
// European font or Shift-JIS in a Western document) or as "\u" letters. The one paragraph is in the style and in
// ASCII, so that only the name's letters are weighed. Into each book, after save and reopen, the paragraph's style
// has its look and its name: the same letters where the book holds them, else those it holds with "_" for the
// others, named in the report. A new book takes the code page that holds the name.
TEST_F(ImportLetters, StyleNamesKeepTheirLettersOrAreKeptUnderANameTheBookHoldsAndNamed)
{
    const struct {
        const char *what, *font, *entry;
        int size;        // the style's font size, its look
        const char *name; // as the book shows it: windows-1251, windows-1250, windows-1252 book
        const char *in1251, *in1250, *in1252;
        const char *newBook; // the character set a new book takes
    } cases[] = {
        {"Russian bytes in a Cyrillic font", "{\\f1\\fnil\\fcharset204 Arial Cyr;}",
         "\\f1\\b\\fs32 \\'c7\\'e0\\'e3\\'ee\\'eb\\'ee\\'e2\\'ee\\'ea", 16, "Заголовок", "Заголовок",
         "_________", "_________", "windows-1251"},
        {"Polish bytes in a Central European font", "{\\f1\\fswiss\\fcharset238 Arial CE;}",
         "\\f1\\i\\fs28 Nag\\'b3\\'f3wek", 14, "Nagłówek", "Nag__wek", "Nagłówek", "Nag_ówek", "windows-1250"},
        {"Japanese in Shift-JIS, a trail byte written as its ASCII letter", "{\\f1\\fnil\\fcharset128 Mincho;}",
         "\\f1\\b\\fs40 \\'8c\\'a9\\'8fo\\'82\\'b5 1", 20, "見出し 1", "___ 1", "___ 1", "___ 1", ""},
        {"Unicode letters with stand-ins", "", "\\f0\\ul\\fs24 Cr\\u232\\'e8me", 12, "Crème", "Cr_me", "Cr_me",
         "Crème", ""},
    };
    for (const auto &k : cases)
        for (const char *charset : {"windows-1251", "windows-1250", "windows-1252", "new"}) {
            SCOPED_TRACE(std::string(k.what) + " into a " + charset + " book");
            const bool fresh = std::string(charset) == "new";
            doc.New();
            if (!fresh) {
                testing_support::DocumentBuilder(doc).page("Contents", "Start here");
                doc.SetCharSet(charset);
            }
            const std::string rtfBytes =
                "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}" + std::string(k.font) +
                "}\r\n{\\stylesheet{\\s0\\f0\\fs20 Normal;}{\\s1" + k.entry + ";}}\r\n\\pard\\plain\\s1 Styled\\par\r\n}\r\n";
            const std::string kept = !fresh ? (std::string(charset) == "windows-1251"   ? k.in1251
                                               : std::string(charset) == "windows-1250" ? k.in1250
                                                                                        : k.in1252)
                                   : *k.newBook ? k.name
                                                : k.in1252;
            const bool reported = kept != k.name;
            const std::size_t promptsBefore = prompts.seen().size();
            if (reported)
                prompts.expect({});
            TFimpModel m(host());
            m.AddImportFile(file("styles.rtf", rtfBytes));
            m.Options.SplitByHeadings = false;
            ASSERT_TRUE(m.BOkClick());
            if (fresh)
                EXPECT_EQ(doc.GetCharSet(), k.newBook);
            ASSERT_EQ(prompts.seen().size(), promptsBefore + (reported ? 1 : 0));
            if (reported) {
                const std::string report = prompts.seen().back().text;
                EXPECT_NE(report.find("This hypertext cannot hold these letters: "), std::string::npos) << report;
                EXPECT_NE(report.find("1 style named with them was kept under a name it holds, \"_\" for each letter "
                                      "left out: \"" + std::string(k.name) + "\" as \"" + kept + "\"."),
                          std::string::npos)
                    << report;
                EXPECT_EQ(report.find("written as \"?\""), std::string::npos) << "the text lost no letter: " << report;
            }

            const std::string path = dir.filePath("styles.vek").toStdString();
            ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(path));
            TVekset again;
            ASSERT_TRUE(again.LoadFromFile(path));
            TVekoggetto *style = nullptr;
            for (int i = 0; i < again.Objects().SlotCount(testoHtml) && !style; ++i) {
                TVekoggetto *p = again.Objects().GetObject(testoHtml, i);
                std::smatch at;
                const std::string text = p && !p->IsFree() ? p->PrimaryBytes() : std::string();
                if (std::regex_search(text, at, std::regex("<Z S([0-9]+) [^>]*>Styled")))
                    style = again.Objects().GetObject(stileParagrafo, std::stoi(at[1]));
            }
            ASSERT_NE(style, nullptr) << "the paragraph keeps a style of the book";
            EXPECT_EQ(DisplayText(*style).toStdString(), kept);
            EXPECT_EQ(vek::Style(*style).Size(), k.size) << "the style keeps its look";
        }
}

// Text and style names beyond the book in one file: one report names their letters once each and what became of
// both; the renamed styles, each unique, are named up to five and counted past that.
TEST_F(ImportLetters, OneReportNamesTheLettersOfTheTextAndOfTheStyleNames)
{
    std::string sheet;
    for (int i = 1; i <= 7; ++i) // "Сад" seven times, each of a look of its own
        sheet += "{\\s" + std::to_string(i) + "\\f0\\fs" + std::to_string(20 + 2 * i) + " \\'d1\\'e0\\'e4;}";
    const std::string both = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}{\\stylesheet{\\s0\\f0 Normal;}" +
                             sheet + "}\\pard\\s1\\f0 \\'cc\\'ee\\'e9 \\'f1\\'e0\\'e4\\par}";
    makeBook(Book::Western);
    prompts.expect({});
    TFimpModel m(host());
    m.AddImportFile(file("both.rtf", both));
    m.Options.SplitByHeadings = false;
    ASSERT_TRUE(m.BOkClick());
    ASSERT_EQ(prompts.seen().size(), 1u);
    const std::string report = prompts.seen().back().text;
    EXPECT_NE(report.find("cannot hold these letters: М о й с а д С.\n"), std::string::npos) << report;
    EXPECT_NE(report.find("The import left them out: 6 letters were written as \"?\". 7 styles named with them were "
                          "kept under names it holds, \"_\" for each letter left out: \"Сад\" as \"___\", \"Сад\" as "
                          "\"___ 1\", \"Сад\" as \"___ 2\", \"Сад\" as \"___ 3\", \"Сад\" as \"___ 4\" and 2 more."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("windows-1251"), std::string::npos) << "the character set that would hold them";
}

// A paste brings the writing program's whole style sheet (a Russian word processor's "Обычный" whatever the text):
// its names are not what the user pastes, so they refuse nothing; a style the book lacks letters of is kept under
// the name it holds.
TEST_F(ImportLetters, APasteIsNotRefusedForItsStyleSheetsNames)
{
    const std::string pasted = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}"
                               "{\\stylesheet{\\s0\\f0 Normal;}{\\s1\\f0\\b\\fs30 \\'ce\\'e1\\'fb\\'f7\\'ed\\'fb\\'e9;}}"
                               "\\pard\\s1 Plain words\\par}";
    makeBook(Book::Western);
    rtf.LinkedVekset = &doc;
    EXPECT_EQ(RtfLettersLacking(pasted, rtf), QString());
    const std::string stream = RtfToTransferStream(pasted, &doc, &rtf);
    std::smatch at;
    ASSERT_TRUE(std::regex_search(stream, at, std::regex("<Z S([0-9]+) [^>]*>Plain words"))) << stream;
    TVekoggetto *style = doc.Objects().GetObject(stileParagrafo, std::stoi(at[1]));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(DisplayText(*style).toStdString(), "_______");
    EXPECT_EQ(vek::Style(*style).Size(), 15);
}

TEST_F(ImportLetters, ASingleByteHtmlPageIsReadInTheCharsetItNames)
{
    // "Мой сад" in windows-1251 bytes, as this program's own export of a Russian book writes it.
    const std::string page =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
        "</head><body><p>\xCC\xEE\xE9 \xF1\xE0\xE4 &eacute;</p></body></html>";
    makeBook(Book::New);
    prompts.expect({}); // é (a reference to a Western letter) is not in windows-1251
    TFimpModel m(host());
    m.AddImportFile(file("cp1251.htm", page));
    ASSERT_TRUE(m.BOkClick());
    EXPECT_EQ(doc.GetCharSet(), "windows-1251");
    EXPECT_TRUE(shown().contains(QStringLiteral("Мой сад"))) << shown().toStdString();
    ASSERT_EQ(prompts.seen().size(), 1u);
    EXPECT_NE(prompts.seen().back().text.find("cannot hold these letters: é."), std::string::npos)
        << prompts.seen().back().text;
}

} // namespace
