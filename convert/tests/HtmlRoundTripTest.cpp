// A page exported by the site writer and read back by the HTML reader: its text, runs, links, table, picture with
// its map, form fields and paragraph styles come back, into a new document and into the one it came from, where
// the styles it uses are found again and nothing of the document changes.
#include "HtmlImportFixture.h"
#include "document/VekPlainText.h"
#include "foundation/u3Utils.h"
#include "write/ObjectEditor.h"
#include "write/StyleTableEditor.h"

#include <QImage>

#include <array>

using namespace htmlimport;

namespace {

class HtmlRoundTrip : public HtmlImport {
protected:
    TVekoggetto *page = nullptr;
    TVekoggetto *body = nullptr, *heading = nullptr;

    // A page in two styles of its own with a bold run, a web link, a 2 x 2 table, a form with four kinds of
    // field and a picture whose zone links to the web.
    void SetUp() override
    {
        HtmlImport::SetUp();
        conv.ExportPath = dir.path().toStdString() + "/site";
        doc.SetExpPrefix("Book");
        body = b.paragraphStyle("Body");
        heading = b.paragraphStyle("Heading");
        const vek::StyleEdit headingStyle(*heading);
        headingStyle.SetSize(18);
        headingStyle.SetFontStyle(1);
        headingStyle.SetAlignment(2);
        headingStyle.SetLength(vek::StyleLength::Top, 6);
        TVekoggetto *web = b.link("http://example.org/docs");
        TVekoggetto *table = b.gridTable(2, 2);
        TVekoggetto *form = b.make(inizioForm, 2);
        vek::FormStartEdit(*form).SetName("/cgi/send");
        const auto field = [&](vek::FieldType subtype, const std::string &name, const std::string &value) {
            TVekoggetto *f = b.make(inputStat, stored(subtype));
            const vek::FieldEdit edit(*f);
            edit.SetName(name);
            edit.SetValue(value);
            edit.SetSize(12);
            edit.SetRows(3);
            edit.SetChecked(true);
            edit.SetMultiple(false);
            return f;
        };
        TVekoggetto *check = field(vek::FieldType::Check, "agree", "yes");
        TVekoggetto *hidden = field(vek::FieldType::Hidden, "id", "42 & more");
        TVekoggetto *list = field(vek::FieldType::List, "pick", "");
        DocumentBuilder::setData(list, "One\n1\n\nTwo & two\n2\nX\n");
        TVekoggetto *memo = field(vek::FieldType::Memo, "note", "");
        vek::FieldEdit(*memo).SetValueSet(true);
        DocumentBuilder::setData(memo, "first <line>\r\nsecond");
        TVekoggetto *send = b.make(bottoneCGI, stored(vek::ButtonType::Submit));
        vek::ButtonEdit(*send).SetLabel("go");
        vek::ButtonEdit(*send).SetCaption("Send");
        TVekoggetto *sky = b.picture("sky");
        vek::PictureEdit(*sky).SetFileName("sky.jpg");
        TVekoggetto *shown = b.placed(sky->Number);
        const vek::PlacedPictureEdit placed(*shown);
        placed.SetWidth(40);
        placed.SetHeight(30);
        placed.SetName("Sky");
        for (int z = 0; z < vek::PlacedPicture::ZoneCount; ++z)
            placed.SetZoneTarget(z, -1);
        placed.SetZoneTarget(0, web->Id());
        placed.SetZone(0, {2, 3, 20, 10});
        const std::string s2 = "<Z S" + std::to_string(body->Number) + " >";
        const std::string s3 = "<Z S" + std::to_string(heading->Number) + " >";
        page = b.page("Round trip");
        DocumentBuilder::setData(page, s3 + "Chapter one" + s2 + "Plain <Y c000000 F\"Arial\" s12 y1 p0 >bold" +
                                           "<Y c000000 F\"Arial\" s12 y0 p0 > and a <$" + hex(web->Id()) +
                                           ">link<%> here." + s2 + "<$" + hex(table->Id()) +
                                           "><Z S1 >a<T><Z S1 >b<T><Z S1 >c<T><Z S1 >d<T>" + s2 + "Fields <$" +
                                           hex(form->Id()) + "><$" + hex(check->Id()) + "><$" + hex(hidden->Id()) +
                                           "><$" + hex(list->Id()) + "><$" + hex(memo->Id()) + "><$" + hex(send->Id()) +
                                           ">" + s2 + "<$" + hex(shown->Id()) + "> end" + std::string(1, '\0'));
    }

    // Exports the page, puts a real picture where the page looks for it, and returns the page's file.
    std::string exportPage()
    {
        conv.ExportPage(static_cast<int>(page->Number));
        const std::string file = conv.ExportPath + "/" + conv.ObjectFileName(page, 0);
        const std::string html = htmltest_read(file);
        const std::size_t src = html.find("<IMG SRC=\"");
        if (src != std::string::npos) {
            const std::size_t q = html.find('"', src + 10);
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::green);
            image.save(QString::fromStdString(conv.ExportPath + "/" + html.substr(src + 10, q - src - 10)), "JPG");
        }
        return file;
    }
    static std::string htmltest_read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string plain(const std::string &tagged)
    {
        return TaggedToPlainText(tagged,
                                 [&](ObjectId id) -> const TVekoggetto * { return doc.Objects().ObjectById(id); });
    }
};

// The words of a plain text, in order.
std::vector<std::string> words(const std::string &text)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : text + ' ') {
        if (static_cast<unsigned char>(c) > 32 && c != '\xA0') {
            w += c;
        } else if (!w.empty()) {
            out.push_back(w);
            w.clear();
        }
    }
    return out;
}

// What comes back, checked on the page read from the exported file. What does not: an edit field's value (its
// initial-value flag stays off), markup characters in a list's options (read as titles), a list's count of
// options (the item lines carry it), the picture's bytes (read
// again from the exported file), and lengths of styles finer than the unit the style sheet writes them in.
void expectSamePage(TVekset &from, TVekset &into, const std::string &original, const std::string &back)
{
    const auto plainOf = [](TVekset &d, const std::string &tagged) {
        return TaggedToPlainText(tagged,
                                 [&](ObjectId id) -> const TVekoggetto * { return d.Objects().ObjectById(id); });
    };
    EXPECT_EQ(words(plainOf(into, back)), words(plainOf(from, original)));
    EXPECT_NE(back.find("s12 y1 p0 >bold<Y c000000 F\"Arial\" s12 y0"), std::string::npos) << "the bold run";
    std::vector<TVekoggetto *> o;
    vektext::forEachObjectTag(const_cast<std::string &>(back), [&](std::size_t, const vektext::ObjectTag &tag) {
        o.push_back(into.Objects().ObjectById(tag.id));
    });
    struct Want {
        TOggettiHel kind;
        int subtype;
    } want[] = {{internetLink, stored(vek::LinkType::Other)},
                {tabellaHtml, -1},
                {inizioForm, 2},
                {inputStat, stored(vek::FieldType::Check)},
                {inputStat, stored(vek::FieldType::Hidden)},
                {inputStat, stored(vek::FieldType::List)},
                {inputStat, stored(vek::FieldType::Memo)},
                {bottoneCGI, stored(vek::ButtonType::Submit)},
                {immagineNew, -1}};
    ASSERT_EQ(o.size(), std::size(want)) << back;
    for (std::size_t k = 0; k < o.size(); ++k) {
        ASSERT_NE(o[k], nullptr) << k;
        EXPECT_EQ(o[k]->Kind, want[k].kind) << k;
        if (want[k].subtype >= 0) {
            EXPECT_EQ(o[k]->Subtype(), want[k].subtype) << k;
        }
    }
    EXPECT_EQ(o[0]->DisplayName(), "http://example.org/docs");
    EXPECT_NE(back.find(">link<%>"), std::string::npos);
    EXPECT_EQ(vek::Table(*o[1]).RowCount(), 2);
    EXPECT_EQ(vek::Table(*o[1]).ColCount(), 2);
    EXPECT_EQ(countOf(back, "<T>"), 4);
    EXPECT_EQ(vek::FormStart(*o[2]).Name(), "/cgi/send");
    EXPECT_EQ(vek::Field(*o[3]).Name(), "agree");
    EXPECT_TRUE(vek::Field(*o[3]).Checked());
    EXPECT_EQ(vek::Field(*o[4]).Value(), "42 & more");
    EXPECT_EQ(o[5]->PrimaryBytes(), "One\n1\n\nTwo   two\n2\nX\n") << "options are read as titles: no markup";
    EXPECT_EQ(vek::Field(*o[5]).Size(), 12);
    EXPECT_EQ(o[6]->PrimaryBytes(), "first <line>\r\nsecond");
    EXPECT_EQ(vek::Field(*o[6]).Rows(), 3);
    EXPECT_EQ(vek::Button(*o[7]).Label(), "go");
    EXPECT_EQ(vek::Button(*o[7]).Caption(), "Send");
    const vek::PlacedPicture pic(*o[8]);
    EXPECT_EQ(pic.Width(), 40);
    EXPECT_EQ(pic.Height(), 30);
    EXPECT_EQ(pic.Name(), "Sky");
    EXPECT_EQ(into.Objects().ObjectById(pic.ZoneTarget(0)), o[0]) << "the zone links where it did";
    const auto zone = pic.Zone(0);
    EXPECT_EQ((std::array{zone.Left, zone.Top, zone.Width, zone.Height}), (std::array{2, 3, 20, 10}));
    EXPECT_EQ(pic.ZoneTarget(1), -1) << "one zone only";
}

TEST_F(HtmlRoundTrip, ExportedPageComesBackIntoItsOwnDocument)
{
    const std::string file = exportPage();
    std::vector<std::string> stylesBefore;
    for (int n = 0; n < doc.Objects().SlotCount(stileParagrafo); ++n)
        stylesBefore.push_back(std::string(doc.Objects().GetObject(stileParagrafo, n)->Record.view(0, 103)));
    const std::string original = page->PrimaryBytes();
    const int n = conv.ImportFiles({file}, 0);
    ASSERT_GT(n, static_cast<int>(page->Number));
    EXPECT_EQ(page->PrimaryBytes(), original) << "the exported page is left as it was";
    ASSERT_EQ(doc.Objects().SlotCount(stileParagrafo), static_cast<int>(stylesBefore.size()))
        << "equal styles are reused";
    for (int k = 0; k < doc.Objects().SlotCount(stileParagrafo); ++k)
        EXPECT_EQ(std::string(doc.Objects().GetObject(stileParagrafo, k)->Record.view(0, 103)), stylesBefore[k]) << k;
    const std::string back = doc.Objects().GetObject(testoHtml, n)->PrimaryBytes();
    EXPECT_EQ(back.rfind("<Z S" + std::to_string(heading->Number) + " >", 0), 0u) << back;
    EXPECT_NE(back.find("<Z S" + std::to_string(body->Number) + " >Plain"), std::string::npos) << back;
    expectSamePage(doc, doc, original, back);
}

TEST_F(HtmlRoundTrip, ExportedPageBringsItsStylesIntoANewDocument)
{
    const std::string file = exportPage();
    DocumentBuilder fresh;
    conv.LinkedVekset = &fresh.doc;
    const int n = conv.ImportFiles({file}, 0);
    ASSERT_GE(n, 0);
    TVekoggetto *h = TVekStyleTableEditor(fresh.doc.Styles()).StyleByName("Heading");
    TVekoggetto *bd = TVekStyleTableEditor(fresh.doc.Styles()).StyleByName("Body");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(bd, nullptr);
    // Every field a style sheet carries, lengths in pixels included, comes back equal.
    EXPECT_TRUE(EqualsStyle(*h, *heading));
    EXPECT_TRUE(EqualsStyle(*bd, *body));
    const std::string back = fresh.doc.Objects().GetObject(testoHtml, n)->PrimaryBytes();
    EXPECT_EQ(back.rfind("<Z S" + std::to_string(h->Number) + " >", 0), 0u) << back;
    expectSamePage(doc, fresh.doc, page->PrimaryBytes(), back);
}

} // namespace
