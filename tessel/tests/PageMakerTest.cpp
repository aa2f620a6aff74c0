// The pages: the one-pass filling, the escaping per place, the buddies' rows, the page-name rule, the golden pages
// and what a browser's tokenizer makes of a hostile page.
#include "tessel/PageMaker.h"
#include "tessel/tests/PageTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessel;

namespace {

// The values the fixture profile holds (see WizardModelTest's profile): 320 x 240, 30 s, an own web address.
TPageContent FixtureContent(TPageKind kind)
{
    TPageContent c;
    c.Kind = kind;
    c.ImageAddress = "http://cam.example.org/webcam.jpg";
    c.Width = 320;
    c.Height = 240;
    c.PeriodMs = 30000;
    c.Background = 0xF0E0D0; // #D0E0F0
    c.TextColor = 0x000080;  // #800000
    c.PageName = DefaultPageName(kind);
    return c;
}

// Each field holds text that would break out of its own place if written raw: the title closes its
// element, the caption ends its attribute, and OwnName closes a table cell and opens another.
// FixtureContent fills what is not replaced, so sizes and colours stay equal to the plain page's.
TPageContent HostileContent(TPageKind kind)
{
    TPageContent c = FixtureContent(kind);
    c.Title = "</title><script>alert(1)</script>";
    c.HeaderText = "<b onclick=\"x\">H</b> & é€";
    c.ImageCaption = "\" onerror=\"alert(2)";
    // The double quote would end an attribute or a script string, and the closing script tag would
    // end the whole script even from inside a string.
    c.ImageAddress = "x.jpg\"+alert(3)+\"</script><script>alert(4)//'";
    c.PageName = "it's.html";
    c.OwnName = "</td><td>me";
    c.Buddies[0] = {"<i>Bo</i>", "b.jpg\" onload=\"alert(5)"};
    // The address as typed has a backslash right before a quote. If only the quote were escaped,
    // the typed backslash would pair with the added one and the quote would end the string, so
    // backslashes need escaping too.
    c.Buddies[1] = {"Al", "a.jpg\\\"+alert(6)+\""};
    return c;
}

// A tag is an array of event, tag name and attribute list, and each attribute is a pair of name
// and value. The marker returned for a missing attribute keeps it apart from one that is present
// but empty.
QString AttributeIn(const QJsonArray &tag, const QString &name)
{
    for (const QJsonValue &attr : tag[2].toArray())
        if (attr.toArray()[0].toString() == name)
            return attr.toArray()[1].toString();
    return "<none>";
}

// Finds the attribute in the start tags of one element name, in page order. The count goes down
// only when the attribute's name matches, so a tag without it is not counted: with which = 1 the
// first match is passed over and the second returned.
QString AttributeOf(const QJsonArray &tags, const QString &tag, const QString &name, int which = 0)
{
    for (const QJsonValue &t : tags) {
        const QJsonArray a = t.toArray();
        // End tags carry the same element name, so the event has to be checked as well.
        if (a[0].toString() != "start" || a[1].toString() != tag)
            continue;
        for (const QJsonValue &attr : a[2].toArray())
            if (attr.toArray()[0].toString() == name && which-- == 0)
                return attr.toArray()[1].toString();
    }
    return "<none>";
}

} // namespace

TEST(PageMaker, FillsInOnePassInOrder)
{
    // A value is not scanned again, so the %s inside "50%s off" stays as it is. A placeholder with
    // no value left becomes empty, a doubled percent sign gives one, and an unknown or unfinished
    // placeholder is copied without using up a value.
    struct Case {
        const char *pattern;
        std::vector<std::string> values;
        const char *expected;
    } cases[] = {
        {"<title>%s</title>", {"50%s off"}, "<title>50%s off</title>"},
        {"%s-%d-%s", {"a", "7", "%d"}, "a-7-%d"},
        {"100%% %s", {"x"}, "100% x"},
        {"%s and %s", {"only"}, "only and "},
        {"trailing %", {}, "trailing %"},
        {"%x stays", {"unused"}, "%x stays"},
    };
    for (const Case &c : cases) {
        std::string out;
        // The values are written out as a braced list, so each length needs its own branch. The
        // default branch reads three values: a row may hold none, one or three, while two would
        // index past the end of the vector.
        switch (c.values.size()) {
        case 0: out = FillTemplate(c.pattern, {}); break;
        case 1: out = FillTemplate(c.pattern, {c.values[0]}); break;
        default: out = FillTemplate(c.pattern, {c.values[0], c.values[1], c.values[2]}); break;
        }
        EXPECT_EQ(out, c.expected) << c.pattern;
    }
}

TEST(PageMaker, EscapesEachPlaceItsOwnWay)
{
    // Element text leaves quotes alone, attributes turn both kinds into references, and script
    // strings use backslash escapes. Angle brackets in a script become \x3C and \x3E so that no
    // closing script tag can appear there, while the ampersand stays, since references are not
    // decoded inside scripts. The input is single bytes: 0x80 gives 8364, which is U+20AC, and
    // 0xE9 passes through in all three.
    struct Case {
        std::string in, text, attribute, script;
    } cases[] = {
        {"Look at me!", "Look at me!", "Look at me!", "Look at me!"},
        {"a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c", "a\\x3Cb\\x3E&c"},
        {"say \"hi\" it's", "say \"hi\" it's", "say &quot;hi&quot; it&#39;s", "say \\\"hi\\\" it\\'s"},
        {"</script>", "&lt;/script&gt;", "&lt;/script&gt;", "\\x3C/script\\x3E"},
        {"back\\slash", "back\\slash", "back\\slash", "back\\\\slash"},
        {"two\r\nlines\t", "two\r\nlines\t", "two\r\nlines\t", "two\\r\\nlines\\x09"},
        // é is a byte of iso-8859-1; the euro sign and the curly quote are not.
        {"caf\xE9 \x80 \x96", "caf\xE9 &#8364; &#8211;", "caf\xE9 &#8364; &#8211;", "caf\xE9 \\u20AC \\u2013"},
        {"x=\"+alert(1)+\"", "x=\"+alert(1)+\"", "x=&quot;+alert(1)+&quot;", "x=\\\"+alert(1)+\\\""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HtmlText(c.in), c.text) << c.in;
        EXPECT_EQ(HtmlAttribute(c.in), c.attribute) << c.in;
        EXPECT_EQ(ScriptString(c.in), c.script) << c.in;
    }
}

TEST(PageMaker, TypedWordsBecomeReferencesBeyondAscii)
{
    // Here the input is UTF-8 and everything beyond ASCII becomes a reference, even ó (243), which
    // would fit in one byte. The emoji gives one reference, 128512, not two surrogates. In the
    // malformed row E9 gives one replacement and the b after it survives, while the cut-off E2 82
    // gives two, one per byte. The literal is split because \xE9b would be read as one longer hex
    // escape.
    struct Case {
        std::string in, text, attribute;
    } cases[] = {
        {"Kamera Łódź", "Kamera &#321;&#243;d&#378;", "Kamera &#321;&#243;d&#378;"},
        {"say \"€\" <b>", "say \"&#8364;\" &lt;b&gt;", "say &quot;&#8364;&quot; &lt;b&gt;"},
        {"庭😀", "&#24237;&#128512;", "&#24237;&#128512;"},
        // A byte that is no part of well-formed UTF-8 is shown as the replacement character, never passed on.
        {"a\xE9" "b\xE2\x82", "a&#65533;b&#65533;&#65533;", "a&#65533;b&#65533;&#65533;"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WordsText(c.in), c.text) << c.in;
        EXPECT_EQ(WordsAttribute(c.in), c.attribute) << c.in;
    }
}

TEST(PageMaker, PlainInputGivesTheTemplatesBytes)
{
    const TPageContent c = FixtureContent(TPageKind::Standard);
    const std::string header = FillTemplate(LoadStr(kHeaderParagraph), {c.HeaderText});
    // The expected page is put together from the raw fields without any escaping, so this holds
    // only while the fixture's texts and address contain nothing to escape. The header paragraph
    // is filled first and then goes in as finished markup.
    const std::string expected =
        FillTemplate(LoadStr(kStandardPage), {c.Title, c.ImageAddress, "30000", "#D0E0F0", "#800000", header,
                                              c.ImageAddress, "320", "240", c.ImageCaption, ""});
    EXPECT_EQ(MakeStandardPage(c), expected);
    // The lowest byte is written first: 00, 80, FF gives #0080FF.
    EXPECT_EQ(ColorToHtml(0x00FF8000), "#0080FF");
}

// The own picture takes the first cell, so n buddies fill n + 1 cells, two to a row: 7 buddies
// make 8 cells in 4 rows, and 2 buddies leave the second row with a single picture.
TEST(PageMaker, PairsBuddyCellsIntoRows)
{
    // For n buddies (row i has name "Bi" and address "http://b/i.jpg"), the image names of each table row.
    const char *expected[] = {
        "webcam",
        "webcam buddy1",
        "webcam buddy1|buddy2",
        "webcam buddy1|buddy2 buddy3",
        "webcam buddy1|buddy2 buddy3|buddy4",
        "webcam buddy1|buddy2 buddy3|buddy4 buddy5",
        "webcam buddy1|buddy2 buddy3|buddy4 buddy5|buddy6",
        "webcam buddy1|buddy2 buddy3|buddy4 buddy5|buddy6 buddy7",
    };
    std::vector<std::string> pages;
    for (int n = 0; n <= 7; ++n) {
        TPageContent c = FixtureContent(TPageKind::Buddies);
        for (int i = 0; i < n; ++i)
            c.Buddies[static_cast<std::size_t>(i)] = {"B" + std::to_string(i + 1),
                                                      "http://b/" + std::to_string(i + 1) + ".jpg"};
        pages.push_back(BuildBuddiesPage(c));
    }
    const std::vector<tessel_test::Parsed> parsed = tessel_test::ParsePages(pages);
    for (int n = 0; n <= 7; ++n) {
        const tessel_test::Parsed &page = parsed[static_cast<std::size_t>(n)];
        QStringList rows;
        QString row;
        // Only a row with align="center" is collected. The flag also keeps the end tags of other
        // rows from adding an empty entry.
        bool inRow = false;
        for (const QJsonValue &t : page.tags) {
            const QJsonArray a = t.toArray();
            if (a[1].toString() == "tr" && a[0].toString() == "start" && AttributeIn(a, "align") == "center")
                inRow = true, row.clear();
            else if (a[1].toString() == "tr" && a[0].toString() == "end" && inRow)
                rows << row, inRow = false;
            else if (inRow && a[0].toString() == "start" && a[1].toString() == "img")
                row += (row.isEmpty() ? "" : " ") + AttributeIn(a, "name");
        }
        EXPECT_EQ(rows.join("|").toStdString(), expected[n]) << n << " buddies";
        // One refresh line for the own picture and each buddy, and the start script.
        const QString script = page.scripts[0].toString();
        EXPECT_EQ(script.count(".src = "), n + 1) << n;
    }
}

TEST(PageMaker, LeavesOutBuddiesWithoutAnAddress)
{
    // The filled slots have gaps on purpose. Slot 0 has no address and is dropped, so slot 2
    // becomes buddy1 and slot 5 becomes buddy2: the numbers follow the pictures shown, not the
    // slots.
    TPageContent c = FixtureContent(TPageKind::Buddies);
    c.OwnName = "Me";
    c.Buddies[0] = {"Name only", ""};
    c.Buddies[2] = {"", "http://b/noname.jpg"};
    c.Buddies[5] = {"Carla", "http://b/carla.jpg"};
    const tessel_test::Parsed page = tessel_test::ParsePage(BuildBuddiesPage(c));
    // Index 0 is the own picture, so the first buddy is at index 1.
    EXPECT_EQ(AttributeOf(page.tags, "img", "src", 1), "http://b/noname.jpg");
    EXPECT_EQ(AttributeOf(page.tags, "img", "name", 1), "buddy1");
    EXPECT_EQ(AttributeOf(page.tags, "img", "name", 2), "buddy2");
    // Three pictures are expected, the own one and two buddies, so a fourth must not be found.
    EXPECT_EQ(AttributeOf(page.tags, "img", "src", 3), "<none>");
    QStringList texts;
    for (const QJsonValue &t : page.texts)
        texts << t.toString();
    EXPECT_FALSE(texts.contains("Name only"));
    // The buddy without a name still has its picture but adds no text.
    EXPECT_EQ(texts.join("|").toStdString(), "Brindle VerEda Page|Me|Carla");
}

TEST(PageMaker, KeepsPageNamesInsideTheRule)
{
    // A name with a forbidden character is replaced whole, by the default of its kind: "cam*.html"
    // gives webcam_pop.html for a popup. An empty name gives webcam.html even there. Any other
    // name without the .html ending gets it appended, so "mycam.htm" becomes "mycam.htm.html".
    struct Case {
        const char *name;
        TPageKind kind;
        const char *kept;
    } cases[] = {
        {"cam*.html", TPageKind::Standard, "webcam.html"},  {"cam*.html", TPageKind::Popup, "webcam_pop.html"},
        {"mycam", TPageKind::Standard, "mycam.html"},       {"mycam.htm", TPageKind::Buddies, "mycam.htm.html"},
        {"mycam.html", TPageKind::Standard, "mycam.html"},  {"", TPageKind::Popup, "webcam.html"},
        {"../up.html", TPageKind::Standard, "webcam.html"}, {"a\\b.html", TPageKind::Standard, "webcam.html"},
        {"a|b", TPageKind::Standard, "webcam.html"},        {"it's", TPageKind::Popup, "it's.html"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckedPageName(c.name, c.kind), c.kept) << c.name;

    // The name rule lets an apostrophe through, so the link page has to escape it: raw, it would
    // end the single-quoted script string after "it".
    TPageContent popup = FixtureContent(TPageKind::Popup);
    popup.PageName = CheckedPageName("it's", TPageKind::Popup);
    EXPECT_NE(MakeLinkPage(popup).find("window.open('it\\'s.html','mycam','width=320,height=240')"), std::string::npos);
}

TEST(PageMaker, MatchesTheGoldenPages)
{
    TPageContent standard = FixtureContent(TPageKind::Standard);
    standard.AddButton = true;
    TPageContent popup = FixtureContent(TPageKind::Popup);
    TPageContent buddies = FixtureContent(TPageKind::Buddies);
    buddies.OwnName = "Dara";
    buddies.Buddies[0] = {"Ann", "http://ann.example.org/webcam.jpg"};
    buddies.Buddies[1] = {"Ben", "http://ben.example.org/webcam.jpg"};
    // Slot 2 stays empty, so the golden page also covers a gap between buddies.
    buddies.Buddies[3] = {"Cy", "http://cy.example.org/webcam.jpg"};
    const std::pair<const char *, std::string> pages[] = {
        {"standard.html", MakeStandardPage(standard)}, {"popup.html", MakePopupPage(popup)},
        {"pop_link.html", MakeLinkPage(popup)},        {"buddies.html", BuildBuddiesPage(buddies)},
        {"codeview.txt", MakeCodeView(standard)},
    };
    // With TESSEL_UPDATE_GOLDENS set, Golden writes these bytes and reads them back, so such a run
    // compares the pages with themselves.
    for (const auto &[name, bytes] : pages)
        EXPECT_EQ(bytes, tessel_test::Golden(name, bytes)) << name;
}

TEST(PageMaker, HostileTextsAddNothingToThePage)
{
    // Each page kind, once with the fixture's texts and once with hostile ones: the same tags and attribute names,
    // the same scripts but for their strings, and the hostile texts read back as typed.
    using Maker = std::string (*)(const TPageContent &);
    // Popup is listed twice because two makers build their pages from that kind.
    const std::pair<TPageKind, Maker> kinds[] = {{TPageKind::Standard, MakeStandardPage},
                                                 {TPageKind::Popup, MakePopupPage},
                                                 {TPageKind::Popup, MakeLinkPage},
                                                 {TPageKind::Buddies, BuildBuddiesPage}};
    std::vector<std::string> pages;
    for (const auto &[kind, make] : kinds) {
        TPageContent plain = FixtureContent(kind);
        // The plain page fills the same buddy slots as the hostile one. With another number of
        // buddies the tags would differ for that reason alone.
        plain.Buddies = HostileContent(kind).Buddies;
        for (auto &b : plain.Buddies)
            if (!b.ImageAddress.empty())
                b = {"n", "http://b/x.jpg"};
        pages.push_back(make(plain));
        pages.push_back(make(HostileContent(kind)));
    }
    // This ninth page follows the four pairs, so parsed.back() finds it without an index.
    pages.push_back(MakeStandardPage(HostileContent(TPageKind::Standard)));
    const std::vector<tessel_test::Parsed> parsed = tessel_test::ParsePages(pages);
    // The index moves on twice per kind, so this loop must read in the order the pages were
    // pushed: plain first, then hostile.
    std::size_t i = 0;
    for (const auto &[kind, make] : kinds) {
        const tessel_test::Parsed &a = parsed[i++];
        const TPageContent hostile = HostileContent(kind);
        const tessel_test::Parsed &b = parsed[i++];
        EXPECT_EQ(tessel_test::Shape(b.tags), tessel_test::Shape(a.tags)) << static_cast<int>(kind);
        EXPECT_EQ(b.scripts.size(), a.scripts.size());
        EXPECT_EQ(b.title.toStdString(), hostile.Title);
        if (make != MakeLinkPage) {
            EXPECT_EQ(AttributeOf(b.tags, "img", "src").toLatin1().toStdString(), hostile.ImageAddress);
            // An address that closed the script early would cut lines off it, and the counts would
            // differ.
            EXPECT_EQ(b.scripts[0].toString().count("\n"), a.scripts[0].toString().count("\n"));
        }
    }
    const tessel_test::Parsed &standard = parsed.back();
    // The caption comes back whole as the value of alt, quotes included, instead of ending it and
    // starting an onerror attribute.
    EXPECT_EQ(AttributeOf(standard.tags, "img", "alt").toStdString(), "\" onerror=\"alert(2)");
    // The header's text, with the euro sign written as a reference, reads back as the characters typed.
    EXPECT_TRUE(standard.texts.contains(QString::fromUtf8("<b onclick=\"x\">H</b> & \u00E9\u20AC")));
}
