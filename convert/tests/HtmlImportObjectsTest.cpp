// The HTML reader's own objects and styles: style definitions of the own markup adopted without touching the
// document's styles, own-markup tables, CSS declarations and style sheets with their classes, image maps, form
// fields, forms and embedded media, and the damaged-line box shown once per file.
#include "HtmlImportFixture.h"
#include "convert/uVekimpCss.h"
#include "foundation/uConvert.h"
#include "testing/ScriptedPrompter.h"

#include <QImage>

using namespace htmlimport;

namespace {

// The pointer is dereferenced unchecked, so callers pass a slot they know to be filled.
std::string styleName(TVekoggetto *s)
{
    return vek::Style(*s).Name();
}

// The records of all styles of a document, by slot.
std::vector<std::string> styleRecords(TVekset &doc)
{
    // Free and missing slots are skipped, so a position in the result equals a slot number just
    // while no gap comes before it. Each entry holds the first 103 bytes of the record, so two
    // lists match when those bytes match, and a difference past them goes unseen.
    std::vector<std::string> out;
    for (int n = 0; n < doc.Objects().SlotCount(stileParagrafo); ++n)
        if (TVekoggetto *s = doc.Objects().GetObject(stileParagrafo, n); s && !s->IsFree())
            out.push_back(std::string(s->Record.view(0, 103)));
    return out;
}

// An own-markup file defining two styles: "Body" as DocumentBuilder::paragraphStyle makes it and a "Title" in
// 20-point bold, then a paragraph in each.
const std::string kOwnStyles = "<!PELLIO>\n<!ip_z styles\n"
                               "Body\n"
                               "c000000 F\"Arial\" s12 y0 p0 P0 A0 N0 M5 L-32000 I0 l10 r10 t0 b0 CFF0000 S-1 Y4 \n"
                               "Title\n"
                               "c000000 F\"Arial\" s20 y1 p0 P0 A2 N0 M5 L-32000 I0 l10 r10 t0 b0 CFF0000 S-1 Y4 \n"
                               ">\n<!ip_s0>plain<!ip_s1>big";

// The document's styles end up at slots 2 (Body), 3 (Quote) and 4 (Title), while the file numbers
// its own from 0. The scan has to translate the file's numbers into slots: file style 0 becomes S2
// and file style 1 becomes S4, skipping Quote in between.
TEST_F(HtmlImport, OwnStyleDefinitionsReuseEqualStylesAndOverwriteNone)
{
    b.paragraphStyle("Body");
    TVekoggetto *other = b.paragraphStyle("Quote");
    // Gives Quote attributes of its own, so that Body's definition in the file has one equal style
    // to find and not two that differ by name alone.
    vek::StyleEdit(*other).SetFontStyle(2);
    b.paragraphStyle("Title"); // same name as the file's, other attributes
    // A page that is already in the document, tagged with a style number, shows whether the import
    // renumbers text it did not bring in.
    TVekoggetto *existing = b.page("kept", "<Z S1 >quoted");
    const std::vector<std::string> before = styleRecords(doc);
    const std::string keptText = existing->PrimaryBytes();

    const THtmlImportResult r = scan(kOwnStyles);
    const std::vector<std::string> after = styleRecords(doc);
    // This must stop the test before the comparison below: std::equal takes its length from the
    // first list and would read past the end of a shorter second one.
    ASSERT_GE(after.size(), before.size());
    // Compares the old records with the start of the new list, so styles appended by the import
    // would not fail here; the size check at the end covers those.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "a style of the document changed";
    EXPECT_EQ(existing->PrimaryBytes(), keptText);
    // After the document's two own styles: "Body" is equal to slot 2 and reused; "Title" differs from the
    // document's Title at slot 4, whose name it shares, and the page uses that one.
    EXPECT_EQ(r.Text, "<Z S2 >plain<Z S4 >big");
    EXPECT_EQ(after.size(), before.size());
}

// With slots 0 and 1 taken, the two definitions go to slots 2 and 3 in file order.
TEST_F(HtmlImport, OwnStyleDefinitionsTakeFreeSlotsOfANewDocument)
{
    const std::vector<std::string> before = styleRecords(doc);
    ASSERT_EQ(before.size(), 2u) << "a new document holds its two own styles";
    // The added paragraph asks for number 2, while the file defines 0 and 1. It is passed through
    // untranslated and so lands on slot 2, the same slot that file style 0 was given.
    const THtmlImportResult r = scan(kOwnStyles + "<!ip_s2>third");
    const std::vector<std::string> after = styleRecords(doc);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(styleName(doc.Objects().GetObject(stileParagrafo, 2)), "Body");
    TVekoggetto *title = doc.Objects().GetObject(stileParagrafo, 3);
    EXPECT_EQ(styleName(title), "Title");
    // These values come from the Title line of the file: s20 is the size, y1 the font style, A2
    // the alignment and Y4 the link style.
    EXPECT_EQ(vek::Style(*title).Size(), 20);
    EXPECT_EQ(vek::Style(*title).FontStyle(), 1);
    EXPECT_EQ(vek::Style(*title).Alignment(), 2);
    EXPECT_EQ(vek::Style(*title).LinkStyle(), 4);
    EXPECT_EQ(r.Text, "<Z S2 >plain<Z S3 >big<Z S2 >third") << "a number the file does not define stays";
}

// The block holds three damaged definitions: A stops after y0, B has a y without a number and C
// never closes its font quote. One message for the three proves that the reader remembers having
// asked.
TEST_F(HtmlImport, TruncatedStyleLinesAskOncePerFile)
{
    const std::string damaged = "<!ip_z\nA\ns10 y0\nB\ns12 y\nC\nF\"Arial s10 \n>\nx";
    {
        // Each scan gets a prompter in its own scope, so messages counted for one file cannot be
        // mixed with those of the next.
        ScriptedPrompter prompts;
        prompts.expectMessage("Truncated line!");
        scan(damaged);
        EXPECT_TRUE(prompts.finished());
    }
    {
        ScriptedPrompter prompts;
        prompts.expectMessage("Truncated line!");
        // The same converter scans again, so the memory of having asked has to start afresh with
        // each scan and not last as long as the converter.
        const THtmlImportResult r = scan(damaged);
        EXPECT_EQ(prompts.seen().size(), 1u) << "one box for the second file too";
        EXPECT_NE(r.Text.find('x'), std::string::npos) << "the text after the block is read";
    }
    {
        ScriptedPrompter prompts;
        // Here the unclosed font quote is the sole damage, which shows that it is enough by itself
        // to bring up the box, and the icon is checked as well.
        prompts.expect({.text = "Truncated line!", .icon = plat::MsgIcon::Information});
        scan("<!ip_z\nA\nF\"Arial s10 \n>\n");
    }
}

// Column settings come from the own-markup tag (W0=40 with P0=1, W1=60), while width and padding
// come from the TABLE tag that follows it. Both must end up in the same table object.
TEST_F(HtmlImport, OwnMarkupTablesKeepTheirShape)
{
    const std::string html = "<!PELLIO><!ip_t R=2 C=2 W0=40 P0=1 W1=60 P1=0>"
                             "<TABLE WIDTH=\"50%\" CELLPADDING=3><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR>"
                             "</TABLE>after";
    THtmlImportResult r = scan(html);
    // Repair changes the text in place and has to run before the checks below. The second row has
    // one cell of two, so the scan sees three cells, and repair brings the separators to 2 x 2 =
    // 4.
    conv.RepairTableText(r.Text);
    const std::vector<TVekoggetto *> o = objects(r.Text);
    ASSERT_EQ(o.size(), 1u) << r.Text;
    const vek::Table t(*o[0]);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.ColCount(), 2);
    EXPECT_EQ(t.ColumnKind(0), 1);
    EXPECT_EQ(t.ColumnValue(0), 40);
    EXPECT_EQ(t.ColumnValue(1), 60);
    EXPECT_TRUE(t.PercentWidth());
    EXPECT_EQ(t.WidthPercent(), 50);
    EXPECT_EQ(t.Padding(), 3);
    EXPECT_EQ(countOf(r.Text, "<T>"), 4) << "the missing cell is padded: " << r.Text;
    expectWellFormedTables(r.Text);
}

// Works on a bare state without document or converter, since the declarations touch nothing but
// the state passed in.
TEST(HtmlCss, DeclarationsSetTheState)
{
    // Pixels in one millimetre. Metric wants are computed from it with the same rounding, so 1,5cm
    // is expected as 15 times this value.
    const double mm = ConvertMeasure(umMillimeters, umPixel, 1.0f);
    // The member pointer lets one loop check different fields. With link set, a font size goes to
    // LinkSize, and a margin is ignored: the last case expects LeftMargin to keep its starting
    // value of 10. A decimal comma is read like a point, and 10.5 rounds up to 11.
    struct Case {
        const char *css;
        bool link;
        int THt2State::*field;
        int want;
    } cases[] = {
        {"font-size:10.5pt", false, &THt2State::Size, 11},
        {"font-size: 12,4pt", false, &THt2State::Size, 12},
        {"font-size:16px", false, &THt2State::Size, 10},
        {"font-size:9pt", true, &THt2State::LinkSize, 9},
        {"margin-left:3mm", false, &THt2State::LeftMargin, static_cast<int>(std::lround(3 * mm))},
        {"margin-left:1,5cm", false, &THt2State::LeftMargin, static_cast<int>(std::lround(15 * mm))},
        {"margin-right:0.5in", false, &THt2State::RightMargin, 48},
        {"text-indent:-12px", false, &THt2State::FirstIndent, -12},
        {"line-height:x", false, &THt2State::LineHeight, static_cast<int>(std::lround(mm))},
        {"text-align: center;", false, &THt2State::Alignment, 2},
        {"list-style-type:decimal", false, &THt2State::Numbering, 6},
        {"list-style-type:disc", false, &THt2State::Numbering, 10},
        {"margin-left:3mm", true, &THt2State::LeftMargin, 10},
    };
    for (const Case &c : cases) {
        // A new state for each case, so that a value set by one declaration cannot satisfy the
        // next.
        THt2State s;
        ApplyCssDeclarations(s, c.css, c.link);
        EXPECT_EQ(s.*c.field, c.want) << c.css << (c.link ? " (link)" : "");
    }
    THt2State s;
    ApplyCssDeclarations(s,
                         "color:#FF0000; font-weight:bold;font-style:italic;text-decoration:underline;"
                         "font-family:'Courier New'",
                         false);
    // The state keeps red in the low byte, so the sheet's FF0000 is stored as 0x0000FF.
    EXPECT_EQ(s.Color, 0x0000FFu);
    EXPECT_EQ(s.Style, 1 | 2 | 4);
    EXPECT_EQ(s.FontName, "Courier New");
    // Applied on top of the previous state to show what is replaced and what stays. Style was 7:
    // normal weight clears 1, line-through puts 8 in place of 4, and the italic 2 is not mentioned
    // and remains, giving 10.
    ApplyCssDeclarations(s, "text-decoration:line-through;font-weight:normal;color:red", false);
    EXPECT_EQ(s.Style, 2 | 8);
    EXPECT_EQ(s.Color, 0x0000FFu) << "only # and six digits name a colour";
}

// A rule takes its display name from the comment before it and its class from the DIV selector. An
// A rule of the same class is attached to that entry and makes no entry of its own.
TEST(HtmlCss, StyleSheetRulesPairParagraphAndLinkClasses)
{
    const std::string css = "/* first line */\r\n"
                            "/* Body text */\r\nDIV.s0 {\r\n\tfont-size:10pt;\r\n\t}\r\n"
                            "A.s0 {\r\n\tcolor:#0000FF;\r\n\t}\r\n"
                            "/* Heading */\r\nDIV.s1\t{ font-size:20pt; font-weight:bold }\r\n"
                            "A.s9 { color:#00FF00 }\r\n"
                            "DIV.open { color:#000000;";
    const std::vector<TCssClassRule> rules = ReadStyleSheetRules(css);
    // Three DIV rules give three entries. The A rule for s9 has no DIV partner and is dropped, and
    // the last rule counts although its brace is never closed.
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].Name, "Body text");
    EXPECT_EQ(rules[0].ClassName, "s0");
    EXPECT_NE(rules[0].Paragraph.find("font-size:10pt"), std::string::npos);
    EXPECT_TRUE(rules[0].HasLink);
    EXPECT_NE(rules[0].Link.find("#0000FF"), std::string::npos);
    EXPECT_EQ(rules[1].ClassName, "s1");
    EXPECT_FALSE(rules[1].HasLink) << "a link rule of another class";
    EXPECT_NE(rules[1].Paragraph.find("bold"), std::string::npos);
    EXPECT_EQ(rules[2].ClassName, "open");
    EXPECT_NE(rules[2].Paragraph.find("color"), std::string::npos);
}

// Runs a whole import from disk, as linked sheets are found relative to the page. Class s0
// resolves to the existing Normal at slot 2, s1 to a new style at slot 3, and s5 to nothing
// because its sheet is not read.
TEST_F(HtmlImport, StyleSheetsGiveClassParagraphs)
{
    b.paragraphStyle("Normal");
    const std::vector<std::string> before = styleRecords(doc);
    write("site/look.css", "/* sheet */\n/* Normal */\nDIV.s0 { font-size:12pt; margin-left:10px; "
                           "margin-right:10px; font-family:\"Arial\"; color:#000000 }\n"
                           "A.s0 { color:#0000FF }\n"
                           "/* Big */\nDIV.s1 { font-size:18pt; text-align:center; margin-left:10px; "
                           "margin-right:10px }\n");
    // Lies one level above the start page's folder, and the page links to it through a parent
    // path.
    write("outside.css", "/* x */\n/* Evil */\nDIV.s5 { font-size:40pt }\n");
    const std::string start =
        write("site/page.htm", "<HEAD><LINK REL=\"stylesheet\" HREF=\"look.css\">"
                               "<LINK REL=STYLESHEET HREF=\"../outside.css\"></HEAD>"
                               "<DIV class=s0>plain</DIV><DIV class=s1 style='margin-left:20px'>big</DIV>"
                               "<DIV class=s5>none</DIV><DIV class=s1><FONT COLOR=#FF0000 style='font-size:9pt'>"
                               "red?</FONT></DIV><LI>item");
    // The returned number is the slot of the imported page among the document's texts, which the
    // next line uses to fetch it.
    const int number = conv.ImportFiles({start}, 0);
    const std::string text = doc.Objects().GetObject(testoHtml, number)->PrimaryBytes();
    const std::vector<std::string> after = styleRecords(doc);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    ASSERT_EQ(after.size(), before.size() + 1)
        << "Normal reused, Big added, the sheet outside the folder tree not read";
    TVekoggetto *big = doc.Objects().GetObject(stileParagrafo, 3);
    EXPECT_EQ(styleName(big), "Big");
    EXPECT_EQ(vek::Style(*big).Size(), 18);
    EXPECT_EQ(vek::Style(*big).Alignment(), 2);
    EXPECT_NE(text.find("<Z S2 >plain"), std::string::npos) << text;
    // The paragraph's own STYLE margin is written beside the style number as l20, overriding the
    // 10 of the class without changing the style.
    EXPECT_NE(text.find("<Z S3 l20 >big"), std::string::npos) << text;
    EXPECT_NE(text.find("<Z S0 >none"), std::string::npos) << "an unknown class is style 0: " << text;
    EXPECT_NE(text.find("s9 y0"), std::string::npos) << "FONT in a class paragraph keeps only its STYLE: " << text;
    EXPECT_EQ(text.find("cFF0000"), std::string::npos) << text;
    EXPECT_EQ(text.find("N10"), std::string::npos) << "LI with classes makes no bullet: " << text;
}

// The map has 32 areas, one circle and 31 rectangles, and the picture takes the first 30. The
// circle is zone 0, so rectangle k becomes zone k + 1. The picture names the map in another letter
// case and still finds it.
TEST_F(HtmlImport, ImageMapsGiveTheirZonesToPictures)
{
    // A real picture file is written so that the IMG tag has something to load.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(dir.path() + "/map.jpg"));
    std::string areas;
    for (int k = 0; k < 31; ++k)
        areas += "<AREA HREF=\"http://example.org/" + std::to_string(k) + "\" COORDS=\"" + std::to_string(k) + ",1," +
                 std::to_string(k + 12) + ",2\">";
    const std::string html = "<MAP NAME=\"Places\"><AREA SHAPE=circle COORDS=\"1,1,9\" HREF=\"a.htm\">" + areas +
                             "</MAP>after<IMG SRC=\"map.jpg\" USEMAP=\"#places\">";
    const THtmlImportResult r = scan(html);
    EXPECT_NE(r.Text.find("after"), std::string::npos);
    const std::vector<TVekoggetto *> o = objects(r.Text);
    ASSERT_EQ(o.size(), 1u) << "areas leave no tag: " << r.Text;
    const vek::PlacedPicture shown(*o[0]);
    // A zone stores the id of its target, which has to be looked up in the document to reach the
    // link object.
    TVekoggetto *first = doc.Objects().ObjectById(shown.ZoneTarget(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Kind, speclink) << "a page address becomes an import link";
    EXPECT_EQ(shown.Zone(0).Left, 0);
    EXPECT_EQ(shown.Zone(0).Width, 20) << "a circle keeps the default size";
    // Rectangle 0 has the corners 0,1 and 12,2, so left is 0, top 1 and width 12; its height of 1
    // is raised to the minimum.
    EXPECT_EQ(shown.Zone(1).Left, 0);
    EXPECT_EQ(shown.Zone(1).Top, 1);
    EXPECT_EQ(shown.Zone(1).Width, 12);
    EXPECT_EQ(shown.Zone(1).Height, 5) << "at least 5 high";
    // Zone 29 is the last one kept and belongs to rectangle 28; rectangles 29 and 30 find no room.
    TVekoggetto *last = doc.Objects().ObjectById(shown.ZoneTarget(29));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->DisplayName(), "http://example.org/28") << "30 zones; the rest is left out";
}

// One text holds each kind of form element, and the objects are compared with a list in tag order.
// The INPUT of type button has no entry in that list because it yields no object.
TEST_F(HtmlImport, FormFieldsBecomeFieldsButtonsAndFormStarts)
{
    const std::string html =
        "<FORM ACTION=\"MAILTO:me@example.org\"><INPUT NAME=a VALUE=\"x &amp; y\" SIZE=7>"
        "<INPUT TYPE=password NAME=p><INPUT TYPE=FILE><INPUT TYPE=hidden NAME=h VALUE=v>"
        "<INPUT TYPE=radio NAME=r CHECKED><INPUT TYPE=checkbox NAME=c><INPUT TYPE=submit>"
        "<INPUT TYPE=reset VALUE=Clear><INPUT TYPE=image NAME=go><INPUT TYPE=button>"
        "<SELECT NAME=one><OPTION VALUE=1>First<OPTION VALUE=\"2\" SELECTED>Second &lt;2&gt;</SELECT>"
        "<SELECT NAME=many SIZE=5 MULTIPLE><OPTION>A</SELECT>"
        "<TEXTAREA NAME=t ROWS=3>\r\nline one\r\n<B>two</B> &amp;\r\n</TEXTAREA>"
        "<FORM METHOD=get ACTION=\"/cgi\"><FORM>"
        "<EMBED SRC=\"clip.mid\" AUTOSTART=true>inner</EMBED>end";
    const THtmlImportResult r = scan(html);
    const std::vector<TVekoggetto *> o = objects(r.Text);
    // A mail address as ACTION gives form subtype 4 with the scheme cut from the name, METHOD=get
    // gives 1, and a form with neither gives 2. A SELECT is a combo box unless SIZE and MULTIPLE
    // make it a list, as with the second one.
    struct Want {
        TOggettiHel kind;
        int subtype;
        std::string name;
    } want[] = {
        {inizioForm, 4, "me@example.org"},
        {inputStat, stored(vek::FieldType::Edit), "a"},
        {inputStat, stored(vek::FieldType::Password), "p"},
        {inputStat, stored(vek::FieldType::FileBox), ""},
        {inputStat, stored(vek::FieldType::Hidden), "h"},
        {inputStat, stored(vek::FieldType::Radio), "r"},
        {inputStat, stored(vek::FieldType::Check), "c"},
        {bottoneCGI, stored(vek::ButtonType::Submit), ""},
        {bottoneCGI, stored(vek::ButtonType::Reset), ""},
        {bottoneCGI, 2, "go"},
        {inputStat, stored(vek::FieldType::Combo), "one"},
        {inputStat, stored(vek::FieldType::List), "many"},
        {inputStat, stored(vek::FieldType::Memo), "t"},
        {inizioForm, 1, "/cgi"},
        {inizioForm, 2, ""},
        {multiMedia, stored(vek::MediaType::Plugin), ""},
    };
    // Has to stop the test on a mismatch, since the loop and the checks after it index both lists
    // with the same numbers.
    ASSERT_EQ(o.size(), std::size(want)) << r.Text;
    for (std::size_t k = 0; k < o.size(); ++k) {
        EXPECT_EQ(o[k]->Kind, want[k].kind) << k;
        EXPECT_EQ(o[k]->Subtype(), want[k].subtype) << k;
        // The name sits in a different place for each kind, so the view is picked by the expected
        // kind. Media objects have none and compare as empty.
        const std::string name = want[k].kind == inputStat    ? vek::Field(*o[k]).Name()
                                 : want[k].kind == bottoneCGI ? vek::Button(*o[k]).Label()
                                 : want[k].kind == inizioForm ? vek::FormStart(*o[k]).Name()
                                                              : std::string();
        EXPECT_EQ(name, want[k].name) << k;
    }
    EXPECT_EQ(vek::Field(*o[1]).Value(), "x & y");
    // A text field given a value shows it (its value marked set); one without VALUE starts empty.
    EXPECT_TRUE(vek::Field(*o[1]).ValueSet());
    EXPECT_FALSE(vek::Field(*o[2]).ValueSet());
    EXPECT_EQ(vek::Field(*o[1]).Size(), 7);
    // No SIZE was given, so the default of 20 applies.
    EXPECT_EQ(vek::Field(*o[2]).Size(), 20);
    EXPECT_TRUE(vek::Field(*o[5]).Checked());
    EXPECT_FALSE(vek::Field(*o[6]).Checked());
    // A submit button without VALUE gets a standard caption, while the reset button shows the
    // VALUE it was given.
    EXPECT_EQ(vek::Button(*o[7]).Caption(), "Submit");
    EXPECT_EQ(vek::Button(*o[8]).Caption(), "Clear");
    // Each option takes three lines: its text, its value, and X if selected or an empty line if
    // not. The decoded angle brackets of the second option are turned into spaces, which accounts
    // for the double space.
    EXPECT_EQ(o[10]->PrimaryBytes(), "First\n1\n\nSecond  2 \n2\nX\n");
    EXPECT_EQ(vek::Field(*o[11]).Size(), 5);
    EXPECT_TRUE(vek::Field(*o[11]).Multiple());
    // The line breaks next to the opening and closing tags are dropped, inner tags are removed and
    // entities decoded, while the break between the two lines stays.
    EXPECT_EQ(o[12]->PrimaryBytes(), "line one\r\ntwo &");
    EXPECT_EQ(vek::Field(*o[12]).Rows(), 3);
    // The tag has no COLS, so the width falls back to 40.
    EXPECT_EQ(vek::Field(*o[12]).Size(), 40);
    ASSERT_NE(o[15]->Secondary(), nullptr);
    const std::string media = o[15]->Secondary()->data();
    // Four zero bytes come before the markup, which is kept word for word from the opening to the
    // closing EMBED tag.
    EXPECT_EQ(media.substr(0, 4), std::string(4, '\0'));
    EXPECT_EQ(media.substr(4), "<EMBED SRC=\"clip.mid\" AUTOSTART=true>inner</EMBED>");
    EXPECT_NE(r.Text.find("end"), std::string::npos);
    // The text inside EMBED belongs to the media object and must not show up in the page as well.
    EXPECT_EQ(r.Text.find("inner"), std::string::npos);
}

// A missing end tag must neither lose the element nor hang the scan. SELECT, TEXTAREA and EMBED
// still give their one object.
TEST_F(HtmlImport, UnclosedFormElementsEndAtTheFileEnd)
{
    const struct {
        const char *html;
        TOggettiHel kind;
    } cases[] = {
        {"<SELECT><OPTION>a<OPTION>b", inputStat},
        {"<TEXTAREA>never closed", inputStat},
        {"<MAP NAME=m><AREA HREF=x.htm", immagineNew},
        {"<EMBED SRC=a.mid>text after", multiMedia},
    };
    for (const auto &c : cases) {
        const THtmlImportResult r = scan(c.html);
        const std::vector<TVekoggetto *> o = objects(r.Text);
        // In this table immagineNew marks the case that expects no object: a map leaves no tag in
        // the text, and no picture here uses it.
        if (c.kind == immagineNew) {
            EXPECT_TRUE(o.empty()) << c.html;
        } else {
            ASSERT_EQ(o.size(), 1u) << c.html;
            EXPECT_EQ(o[0]->Kind, c.kind) << c.html;
        }
        // With an end tag the inner text moves into the object; without one, the rest of the page
        // must not be swallowed.
        if (c.kind == multiMedia) {
            EXPECT_NE(r.Text.find("text after"), std::string::npos) << "an EMBED without end keeps the text";
        }
    }
}

} // namespace
