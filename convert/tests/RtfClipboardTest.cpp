// Rich text on the clipboard: a copy from a page's box offers RTF beside our own format and plain text, and a
// paste takes our own format first, then RTF, then text; RTF pasted into a box of another document keeps the
// words and the bold run.
#include "convert/uVekrtf.h"
#include "convert/uVektortfRead.h"
#include "foundation/OxClipbrd.h"
#include "objects/tests/ObjectsOnPage.h"
#include "objects/uMyyTable.h"
#include "testing/OfficeBullets.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "edit/uVekboxEdit.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace testing_support;

namespace {

// A page of another document, editable, showing one empty paragraph to paste into.
struct TargetPage : ObjectsOnPage {
    TargetPage()
    {
        SetUp();
        page->SetReadOnly(false);
        page->ShowPage(static_cast<TVektesto *>(b.page("Target", "<Z S0 >")));
    }
    ~TargetPage() override { TearDown(); }
    void TestBody() override {}
    TVekbox *box() const { return page->Box(); }
};

class RtfClipboard : public ObjectsOnPage {
protected:
    void SetUp() override
    {
        ObjectsOnPage::SetUp();
        InstallBoxEditing();
        InstallTableControl();
        InstallRtfClipboard();
    }
    // Every word of the box's paragraphs and table cells, in order, with a "*" before each bold word.
    static std::string words(const TVekboxModel &m)
    {
        std::string out;
        for (const auto &p : m.Paragraphs) {
            if (TVekoggetto *t = p->GetTableObject()) {
                auto *table = qobject_cast<TMyyTable *>(t->Control());
                for (int r = 0; table && r < table->RowCount(); ++r)
                    for (int c = 0; c < table->ColCount(); ++c)
                        out += words(table->Cell(r, c));
                continue;
            }
            std::istringstream in(p->Text);
            std::size_t at = 0;
            for (std::string w; in >> w;) {
                at = p->Text.find(w, at);
                const TVekFontStyle *run = p->RunFormatAt(static_cast<int>(at));
                out += (run && run->GetStyle().has(fsBold) ? "*" : "") + w + " ";
                at += w.size();
            }
        }
        return out;
    }
    // Another program's clipboard: RTF and text only.
    static void offerRtf(const std::string &rtf, const char *text)
    {
        OxClipboard().Open();
        OxClipboard().SetStream(RtfClipFormat, rtf);
        OxClipboard().SetText(text);
        OxClipboard().Close();
    }
    // A page of text with a bold run and a table of two by two, all of it selected.
    TVekbox *copySource()
    {
        TVekoggetto *t = b.gridTable(2, 2);
        const std::string cells = "<Z S0 >Alpha<T><Z S0 >Bravo<T><Z S0 >Charlie<T><Z S0 >Delta<T>";
        page->SetReadOnly(false);
        page->ShowPage(static_cast<TVektesto *>(
            b.page("Source", "<Z S0 >Plain <Y y1 >strong<Y y0 > words<Z S0 >" + tag(t) + cells + "<Z S0 >After")));
        page->show();
        QCoreApplication::processEvents();
        TVekbox *box = page->Box();
        if (box)
            box->Model().SelectAll();
        return box;
    }
};

TEST_F(RtfClipboard, ACopyOffersRtfAndAPasteIntoAnotherDocumentKeepsWordsAndBold)
{
    TVekbox *source = copySource();
    ASSERT_NE(source, nullptr);
    const std::string before = words(source->Model());
    EXPECT_EQ(before, "Plain *strong words Alpha Bravo Charlie Delta After ");
    source->CopyToClipboard();
    std::string rtf, alt, objects;
    ASSERT_GT(OxClipboard().GetStream(RtfClipFormat, rtf), 0u);
    EXPECT_GT(OxClipboard().GetStream(RtfAltClipFormat, alt), 0u);
    EXPECT_GT(OxClipboard().GetStream(ObjectsClipFormat, objects), 0u);
    EXPECT_EQ(rtf, alt);
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(rtf.find('\0'), std::string::npos) << "no zero byte goes to other programs";
    EXPECT_NE(rtf.find("\\cell "), std::string::npos) << "the table goes as a table";

    offerRtf(rtf, "plain text instead");

    TargetPage other;
    ASSERT_NE(other.box(), nullptr);
    PasteFromClipboard(*other.box());
    EXPECT_EQ(words(other.box()->Model()), before);
}

// A bullet list pasted from LibreOffice: each item reads as a paragraph of its own text style that opens with its
// bullet and keeps its hanging indent, in the words' font, not the bullet group's; laid out, each line is as high
// as its words and the second item stands below the first.
TEST_F(RtfClipboard, BulletsFromLibreOfficeKeepTheirItemsApart)
{
    std::string tagged;
    ASSERT_TRUE(RtfToTaggedText(kOfficeBullets, tagged));
    EXPECT_EQ(tagged.find("OpenSymbol"), std::string::npos) << tagged;
    for (const char *item : {"First bullet", "Second bullet"}) {
        const std::size_t at = tagged.find(item);
        ASSERT_NE(at, std::string::npos) << tagged;
        const std::size_t paragraph = tagged.rfind("<Z ", at);
        ASSERT_NE(paragraph, std::string::npos) << tagged;
        const std::string opening = tagged.substr(paragraph, at - paragraph);
        EXPECT_EQ(opening.find("<Z S0 "), std::string::npos) << "the item keeps its text style: " << opening;
        EXPECT_NE(opening.find(" I-19 l47 "), std::string::npos) << "the item's hanging indent: " << opening;
        EXPECT_EQ(opening.substr(opening.find('>') + 1), "\x95      ") << "its bullet first, nothing between";
    }

    offerRtf(kOfficeBullets, "First bullet\nSecond bullet");
    TargetPage other;
    ASSERT_NE(other.box(), nullptr);
    PasteFromClipboard(*other.box());
    QCoreApplication::processEvents();
    std::vector<const TVekparag *> items;
    for (const char *words : {"First bullet", "Second bullet"})
        for (const auto &p : other.box()->Model().Paragraphs)
            if (p->Text.find(words) != std::string::npos)
                items.push_back(p.get());
    ASSERT_EQ(items.size(), 2u);
    for (const TVekparag *p : items) {
        SCOPED_TRACE(p->Text);
        EXPECT_EQ(p->Text.rfind("\x95", 0), 0u) << "the bullet opens its item";
        ASSERT_EQ(p->Lines.size(), 1u);
        const std::size_t word = p->Text.find("bullet");
        EXPECT_GE(p->Lines[0].Height, p->Chars[word].Height) << "the line is lower than its words";
    }
    // The first item lands in the paragraph pasted into and takes its format; the second keeps its own.
    EXPECT_LT(items[1]->FirstIndent(), 0);
    EXPECT_GE(items[1]->LeftMargin(), -items[1]->FirstIndent());
    EXPECT_GT(items[1]->Top, items[0]->Bottom) << "the items overlap";
    EXPECT_GE(items[1]->Top - items[0]->Top, items[0]->Lines[0].Height);
}

TEST_F(RtfClipboard, APastePrefersOurFormatThenRtfThenText)
{
    TVekbox *source = copySource();
    ASSERT_NE(source, nullptr);
    source->CopyToClipboard();
    std::string objects;
    ASSERT_GT(OxClipboard().GetStream(ObjectsClipFormat, objects), 0u);
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 from rtf\\par}";

    const struct {
        const char *what;
        bool withObjects;
        std::string rtfFormat, rtfBytes;
        std::string expected;
    } cases[] = {
        {"our own format first", true, RtfClipFormat, rtf, "Plain *strong words"},
        {"then RTF", false, RtfClipFormat, rtf, "from rtf"},
        {"RTF under its other name", false, RtfAltClipFormat, rtf, "from rtf"},
        {"bytes that are no RTF fall to text", false, RtfClipFormat, "not rtf at all", "from text"},
    };
    for (const auto &c : cases) {
        OxClipboard().Open();
        if (c.withObjects)
            OxClipboard().SetStream(ObjectsClipFormat, objects);
        OxClipboard().SetStream(c.rtfFormat.c_str(), c.rtfBytes);
        OxClipboard().SetText("from text");
        OxClipboard().Close();
        TargetPage other;
        ASSERT_NE(other.box(), nullptr);
        PasteFromClipboard(*other.box());
        EXPECT_EQ(words(other.box()->Model()).find(c.expected), 0u) << c.what << ": " << words(other.box()->Model());
    }
}

// Rich text pasted goes into the page it is pasted on: its header and footer make no pages of their own.
TEST_F(RtfClipboard, PastedRtfMakesNoPagesOfItsHeaderAndFooter)
{
    offerRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\header\\pard Head words\\par}"
             "{\\footer\\pard Foot words\\par}\\f0 Body words\\par}",
             "Body words");
    TargetPage other;
    ASSERT_NE(other.box(), nullptr);
    TVekset &doc = *other.box()->Model().Document();
    const int pages = doc.Objects().SlotCount(testoHtml);
    PasteFromClipboard(*other.box());
    EXPECT_EQ(words(other.box()->Model()).find("Body words"), 0u) << words(other.box()->Model());
    EXPECT_EQ(doc.Objects().SlotCount(testoHtml), pages);
}

} // namespace
