// The typed views of the object records: each field is written at the bytes the offsets table names and no
// others, with its stored width, and reads back with its type; strings keep what fits; a cleared record reads as
// its bytes always did.
#include "document/VekObjects.h"
#include "document/tests/FieldBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using field_bytes::le;
using field_bytes::str;

// The blank record the tests write on: all 668 bytes hold 0xFF, so a setter that touches a byte
// outside its field shows up as a byte that is no longer 0xFF. Signed integers read -1 from it at
// either width, which is what the later checks for untouched fields count on. It is returned by
// value, so a test can change its own record without disturbing the next.
TVekRecord cleared()
{
    TVekRecord r;
    r.fill(0xFF);
    return r;
}

using FieldCase = field_bytes::FieldCase<TVekRecord>;

// One row per field: a name for the failure trace, the offset, the exact bytes expected there, a
// write through the edit view and a check through the read view. Integers are stored low byte
// first, so the back colour 0x102030 lies as 30 20 10 00. Offsets into lists are spelled out from
// the element size: keyword 19 is at 19 * 4 = 76, column value 49 at 49 * 2 = 98, zone 2 at 2 * 16
// = 32. To cover a new field, add a row; the loop in the first test needs no change.
const std::vector<FieldCase> &fieldCases()
{
    // Built once, on the first call, and kept until the program ends, so the reference handed out
    // stays valid. The lambdas capture nothing and work only on the record they are given, which
    // lets rows share an offset (the two vertical alignment rows, for example) without affecting
    // each other.
    static const std::vector<FieldCase> cases = {
        {"page title", rec::page::Title, str("Home"),
         [](TVekRecord &r) { vek::PageEdit(r, testoHtml).SetTitle("Home"); },
         [](const TVekRecord &r) { return vek::Page(r, testoHtml).Title() == "Home"; }},
        {"page group", rec::page::Group, le(-3, 2), [](TVekRecord &r) { vek::PageEdit(r, testoHtml).SetGroup(-3); },
         [](const TVekRecord &r) { return vek::Page(r, testoHtml).Group() == -3; }},
        {"page back colour", rec::page::BackColor, le(0x102030, 4),
         [](TVekRecord &r) { vek::PageEdit(r, testoHtml).SetBackColor(RGBColor(0x30, 0x20, 0x10)); },
         [](const TVekRecord &r) { return vek::Page(r, testoHtml).BackColor() == 0x102030; }},
        {"page keyword 19", rec::page::Keywords + 76, le(7, 4),
         [](TVekRecord &r) { vek::PageEdit(r, testoHtml).SetKeyword(19, 7); },
         [](const TVekRecord &r) { return vek::Page(r, testoHtml).Keyword(19) == 7; }},
        {"page out of sequence", rec::page::OutOfSequence, le(1, 1),
         [](TVekRecord &r) { vek::PageEdit(r, testoHtml).SetOutOfSequence(true); },
         [](const TVekRecord &r) { return vek::Page(r, testoHtml).OutOfSequence(); }},
        {"page footer", rec::page::FooterPage, le(-2, 4),
         [](TVekRecord &r) { vek::PageEdit(r, testoHtml).SetFooterPage(-2); },
         [](const TVekRecord &r) { return vek::Page(r, testoHtml).FooterPage() == -2; }},
        {"page slide delay", rec::page::SlideDelay, le(30, 2),
         [](TVekRecord &r) { vek::PageEdit(r, testoHtml).SetSlideDelay(30); },
         [](const TVekRecord &r) { return vek::Page(r, testoHtml).SlideDelay() == 30; }},
        {"page export name", rec::page::ExportName, str("a.htm"),
         [](TVekRecord &r) { vek::PageEdit(r, testoHtml).SetExportName("a.htm"); },
         [](const TVekRecord &r) {
             return vek::Page(r, testoHtml).HasExportName() && vek::Page(r, testoHtml).ExportName() == "a.htm";
         }},
        {"link address", rec::link::Address, str("http://x"),
         [](TVekRecord &r) { vek::LinkEdit(r, internetLink).SetAddress("http://x"); },
         [](const TVekRecord &r) { return vek::Link(r, internetLink).Address() == "http://x"; }},
        {"link type", rec::Subtype, le(8, 1),
         [](TVekRecord &r) { vek::LinkEdit(r, internetLink).SetSubtype(vek::LinkType::Mail); },
         [](const TVekRecord &r) { return vek::Link(r, internetLink).Subtype() == vek::LinkType::Mail; }},
        {"file size", rec::file::DataSize, le(1000, 4),
         [](TVekRecord &r) { vek::FileEdit(r, genLink).SetDataSize(1000); },
         [](const TVekRecord &r) { return vek::File(r, genLink).DataSize() == 1000; }},
        {"keyword text", rec::keyword::Text, str("-"), [](TVekRecord &r) { vek::KeywordEdit(r, keyword).SetText("-"); },
         [](const TVekRecord &r) { return vek::Keyword(r, keyword).Text() == "-"; }},
        {"picture height", rec::picture::Height, le(480, 2),
         [](TVekRecord &r) { vek::PictureEdit(r, immagine).SetHeight(480); },
         [](const TVekRecord &r) { return vek::Picture(r, immagine).Height() == 480; }},
        {"picture transparency", rec::picture::Transparency, le(-2, 4),
         [](TVekRecord &r) { vek::PictureEdit(r, immagine).SetTransparency(vek::Transparency::Opaque); },
         [](const TVekRecord &r) { return vek::Picture(r, immagine).Transparency() == vek::Transparency::Opaque; }},
        {"picture zone 2 target", rec::picture::Zones + 32, le(0x0A000004, 4),
         [](TVekRecord &r) { vek::PictureEdit(r, immagine).SetZoneTarget(2, MakeObjectId(speclink, 4)); },
         [](const TVekRecord &r) { return vek::Picture(r, immagine).ZoneTarget(2) == MakeObjectId(speclink, 4); }},
        {"program file", rec::program::FileName, str("run.exe"),
         [](TVekRecord &r) { vek::ProgramEdit(r, programma).SetFileName("run.exe"); },
         [](const TVekRecord &r) { return vek::Program(r, programma).FileName() == "run.exe"; }},
        {"table column 49 value", rec::table::ColumnValues + 98, le(-5, 2),
         [](TVekRecord &r) { vek::TableEdit(r, tabellaHtml).SetColumnValue(49, -5); },
         [](const TVekRecord &r) { return vek::Table(r, tabellaHtml).ColumnValue(49) == -5; }},
        {"table column 3 kind", rec::table::Columns + 3, le(2, 1),
         [](TVekRecord &r) { vek::TableEdit(r, tabellaHtml).SetColumnKind(3, 2); },
         [](const TVekRecord &r) { return vek::Table(r, tabellaHtml).ColumnKind(3) == 2; }},
        {"table width percent", rec::table::Percentage, le(75, 1),
         [](TVekRecord &r) { vek::TableEdit(r, tabellaHtml).SetWidthPercent(75); },
         [](const TVekRecord &r) { return vek::Table(r, tabellaHtml).WidthPercent() == 75; }},
        {"table pixel width", rec::table::PixelWidth, le(640, 2),
         [](TVekRecord &r) { vek::TableEdit(r, tabellaHtml).SetPixelWidth(640); },
         [](const TVekRecord &r) { return vek::Table(r, tabellaHtml).PixelWidth() == 640; }},
        {"table look", rec::table::Look, le(9, 1), [](TVekRecord &r) { vek::TableEdit(r, tabellaHtml).SetLook(9); },
         [](const TVekRecord &r) { return vek::Table(r, tabellaHtml).Look() == 9; }},
        {"table rows", rec::table::RowCount, le(200, 1),
         [](TVekRecord &r) { vek::TableEdit(r, tabellaHtml).SetRowCount(200); },
         [](const TVekRecord &r) { return vek::Table(r, tabellaHtml).RowCount() == 200; }},
        {"table alignment", rec::table::Align, le(3, 1),
         [](TVekRecord &r) { vek::TableEdit(r, tabellaHtml).SetAlignment(vek::TableAlign::Right); },
         [](const TVekRecord &r) { return vek::Table(r, tabellaHtml).Alignment() == vek::TableAlign::Right; }},
        {"frame set block", rec::frameset::BlockPos, le(123456, 4),
         [](TVekRecord &r) { vek::FrameSetEdit(r, mappaFrame).SetBlockPosition(123456); },
         [](const TVekRecord &r) { return vek::FrameSet(r, mappaFrame).BlockPosition() == 123456; }},
        {"special link mode", rec::speclink::WindowMode, le(4, 1),
         [](TVekRecord &r) { vek::SpecialLinkEdit(r, speclink).SetMode(vek::WindowMode::Popup); },
         [](const TVekRecord &r) { return vek::SpecialLink(r, speclink).Mode() == vek::WindowMode::Popup; }},
        {"special link window", rec::speclink::WindowName, str("side"),
         [](TVekRecord &r) { vek::SpecialLinkEdit(r, speclink).SetWindowName("side"); },
         [](const TVekRecord &r) { return vek::SpecialLink(r, speclink).WindowName() == "side"; }},
        {"special link target kind", rec::speclink::TargetIsFrameSet, le(1, 1),
         [](TVekRecord &r) { vek::SpecialLinkEdit(r, speclink).SetTargetIs(vek::TargetKind::FrameSet); },
         [](const TVekRecord &r) { return vek::SpecialLink(r, speclink).TargetIs() == vek::TargetKind::FrameSet; }},
        {"element subject", rec::element::Subject, le(0x16000002, 4),
         [](TVekRecord &r) { vek::ElementEdit(r, shortObj).SetSubject(0x16000002); },
         [](const TVekRecord &r) { return vek::Element(r, shortObj).Subject() == 0x16000002; }},
        {"element in html", rec::element::InsertInHtml, le(0, 1),
         [](TVekRecord &r) { vek::ElementEdit(r, shortObj).SetInsertInHtml(false); },
         [](const TVekRecord &r) { return !vek::Element(r, shortObj).InsertInHtml(); }},
        {"component secondary", rec::component::SecondarySize, le(99, 4),
         [](TVekRecord &r) { vek::ComponentEdit(r, custom).SetSecondarySize(99); },
         [](const TVekRecord &r) { return vek::Component(r, custom).SecondarySize() == 99; }},
        {"data source link 3", rec::datasource::Links + 12, le(0x0A000001, 4),
         [](TVekRecord &r) { vek::DataSourceEdit(r, dbloc).SetLink(3, 0x0A000001); },
         [](const TVekRecord &r) { return vek::DataSource(r, dbloc).Link(3) == 0x0A000001; }},
        {"data source use", rec::datasource::Use, le(11, 1),
         [](TVekRecord &r) { vek::DataSourceEdit(r, dbloc).SetUse(vek::DataSourceUse::Listed); },
         [](const TVekRecord &r) { return vek::DataSource(r, dbloc).Use() == vek::DataSourceUse::Listed; }},
        {"placed alignment", rec::placed::VerticalAlign, le(5, 1),
         [](TVekRecord &r) { vek::PlacedPictureEdit(r, immagineNew).SetAlign(vek::VerticalAlign::Bottom); },
         [](const TVekRecord &r) { return vek::PlacedPicture(r, immagineNew).Align() == vek::VerticalAlign::Bottom; }},
        {"placed border", rec::placed::PlacementHigh, le(1, 1),
         [](TVekRecord &r) { vek::PlacedPictureEdit(r, immagineNew).SetBorder(true); },
         [](const TVekRecord &r) { return vek::PlacedPicture(r, immagineNew).Border(); }},
        {"placed picture width", rec::placed::PictureWidth, le(320, 2),
         [](TVekRecord &r) { vek::PlacedPictureEdit(r, immagineNew).SetPictureWidth(320); },
         [](const TVekRecord &r) { return vek::PlacedPicture(r, immagineNew).PictureWidth() == 320; }},
        {"placed zone 29 target", rec::placed::Zones + 29 * 16, le(0x7FFFFFFF, 4),
         [](TVekRecord &r) { vek::PlacedPictureEdit(r, immagineNew).SetZoneTarget(29, 0x7FFFFFFF); },
         [](const TVekRecord &r) { return vek::PlacedPicture(r, immagineNew).ZoneTarget(29) == 0x7FFFFFFF; }},
        {"style font", rec::style::FontName, str("Arial"),
         [](TVekRecord &r) { vek::StyleEdit(r, stileParagrafo).SetFontName("Arial"); },
         [](const TVekRecord &r) { return vek::Style(r, stileParagrafo).FontName() == "Arial"; }},
        {"style first indent", rec::style::FirstIndent, le(-20, 2),
         [](TVekRecord &r) { vek::StyleEdit(r, stileParagrafo).SetLength(vek::StyleLength::FirstIndent, -20); },
         [](const TVekRecord &r) {
             // The negative value checks the sign as well as the place: -20 is stored in two bytes
             // as EC FF, and a reader that took them as unsigned would return 65516.
             return vek::Style(r, stileParagrafo).Length(vek::StyleLength::FirstIndent) == -20;
         }},
        {"style top margin", rec::style::TopMargin, le(6, 2),
         [](TVekRecord &r) { vek::StyleEdit(r, stileParagrafo).SetLength(vek::StyleLength::Top, 6); },
         [](const TVekRecord &r) { return vek::Style(r, stileParagrafo).Length(vek::StyleLength::Top) == 6; }},
        {"style link colour", rec::style::LinkColor, le(0xFF0000, 4),
         [](TVekRecord &r) { vek::StyleEdit(r, stileParagrafo).SetLinkColor(0xFF0000); },
         [](const TVekRecord &r) { return vek::Style(r, stileParagrafo).LinkColor() == 0xFF0000; }},
        {"font face name", rec::fontface::Name, str("Serif"),
         [](TVekRecord &r) { vek::FontFaceEdit(r, fontFace).SetName("Serif"); },
         [](const TVekRecord &r) { return vek::FontFace(r, fontFace).Name() == "Serif"; }},
        {"field checked", rec::field::Checked, le(1, 1),
         [](TVekRecord &r) { vek::FieldEdit(r, inputStat).SetChecked(true); },
         [](const TVekRecord &r) { return vek::Field(r, inputStat).Checked(); }},
        {"field rows", rec::field::Rows, le(12, 2), [](TVekRecord &r) { vek::FieldEdit(r, inputStat).SetRows(12); },
         [](const TVekRecord &r) { return vek::Field(r, inputStat).Rows() == 12; }},
        {"floating margin colour", rec::field::FloatingMarginColor, le(0xABCDEF, 4),
         [](TVekRecord &r) { vek::FieldEdit(r, inputStat).SetFloatingMarginColor(0xABCDEF); },
         [](const TVekRecord &r) { return vek::Field(r, inputStat).FloatingMarginColor() == 0xABCDEF; }},
        {"floating width", rec::field::FloatingWidth, le(400, 2),
         [](TVekRecord &r) { vek::FieldEdit(r, inputStat).SetFloatingWidth(400); },
         [](const TVekRecord &r) { return vek::Field(r, inputStat).FloatingWidth() == 400; }},
        {"floating reserved", rec::field::FloatingReservedFrom,
         std::string(rec::field::FloatingReservedTo - rec::field::FloatingReservedFrom + 1, '\0'),
         [](TVekRecord &r) { vek::FieldEdit(r, inputStat).ClearFloatingReserved(); },
         [](const TVekRecord &r) { return !vek::Field(r, inputStat).FloatingAutoJump(); }},
        {"dynamic field secondary", rec::dynfield::SecondaryPos, le(77, 4),
         [](TVekRecord &r) { vek::DynFieldEdit(r, inputDin).SetSecondaryPosition(77); },
         [](const TVekRecord &r) { return vek::DynField(r, inputDin).SecondaryPosition() == 77; }},
        {"button caption", rec::button::Caption, str("Send"),
         [](TVekRecord &r) { vek::ButtonEdit(r, bottoneCGI).SetCaption("Send"); },
         [](const TVekRecord &r) { return vek::Button(r, bottoneCGI).Caption() == "Send"; }},
        {"button shown height", rec::button::ShownHeight, le(24, 2),
         [](TVekRecord &r) { vek::ButtonEdit(r, bottoneCGI).SetShownHeight(24); },
         [](const TVekRecord &r) { return vek::Button(r, bottoneCGI).ShownHeight() == 24; }},
        {"form start name", rec::formstart::Name, str("order"),
         [](TVekRecord &r) { vek::FormStartEdit(r, inizioForm).SetName("order"); },
         [](const TVekRecord &r) { return vek::FormStart(r, inizioForm).Name() == "order"; }},
        {"media loops", rec::media::Loops, le(-1, 2), [](TVekRecord &r) { vek::MediaEdit(r, multiMedia).SetLoops(-1); },
         [](const TVekRecord &r) { return vek::Media(r, multiMedia).Loops() == -1; }},
        {"media played", rec::media::Played, le(0x03000002, 4),
         [](TVekRecord &r) { vek::MediaEdit(r, multiMedia).SetPlayed(MakeObjectId(genLink, 2)); },
         [](const TVekRecord &r) { return vek::Media(r, multiMedia).Played() == MakeObjectId(genLink, 2); }},
        {"media percent", rec::media::Percent, le(1, 1),
         [](TVekRecord &r) { vek::MediaEdit(r, multiMedia).SetPercent(true); },
         [](const TVekRecord &r) { return vek::Media(r, multiMedia).Percent(); }},
        {"placed zone 3 rectangle", rec::placed::Zones + 3 * 16 + 8, le(-2, 2) + le(7, 2) + le(300, 2) + le(20, 2),
         [](TVekRecord &r) {
             // The order is left, top, width, height. The box starts 8 bytes into the 16 of its
             // zone, so the row expects FE FF 07 00 2C 01 14 00 there, and the whole-record
             // comparison proves that the zone's first 8 bytes, with its target, stay as they
             // were.
             vek::PlacedPictureEdit(r, immagineNew).SetZone(3, {-2, 7, 300, 20});
         },
         [](const TVekRecord &r) {
             // The four numbers all differ, so two sides read in the wrong order, or a box read
             // from a neighbouring zone, cannot pass by chance.
             const auto box = vek::PlacedPicture(r, immagineNew).Zone(3);
             return box.Left == -2 && box.Top == 7 && box.Width == 300 && box.Height == 20;
         }},
        {"floating reserved bytes", rec::field::FloatingReservedFrom, std::string(60, '\xAB'),
         [](TVekRecord &r) { vek::FieldEdit(r, inputStat).SetFloatingReserved(std::string(70, '\xAB')); },
         [](const TVekRecord &r) { return vek::Field(r, inputStat).FloatingReserved() == std::string(60, '\xAB'); }},
        {"dynamic field rows", rec::field::Rows, le(6, 2),
         [](TVekRecord &r) { vek::DynFieldEdit(r, inputDin).SetRows(6); },
         [](const TVekRecord &r) { return vek::DynField(r, inputDin).Rows() == 6; }},
        {"dynamic field multiple", rec::field::Multiple, le(1, 1),
         [](TVekRecord &r) { vek::DynFieldEdit(r, inputDin).SetMultiple(true); },
         [](const TVekRecord &r) { return vek::DynField(r, inputDin).Multiple(); }},
        {"data source height", rec::media::Height, le(120, 2),
         [](TVekRecord &r) { vek::DataSourceEdit(r, dbloc).SetHeight(120); },
         [](const TVekRecord &r) { return vek::DataSource(r, dbloc).Height() == 120; }},
        {"data source percent", rec::media::Percent, le(1, 1),
         [](TVekRecord &r) { vek::DataSourceEdit(r, dbloc).SetPercent(true); },
         [](const TVekRecord &r) { return vek::DataSource(r, dbloc).Percent(); }},
        {"table cell vertical alignment", rec::table::CellVerticalAlign, le(2, 1),
         [](TVekRecord &r) { vek::TableEdit(r, tabellaHtml).SetCellVerticalAlign(2); },
         [](const TVekRecord &r) { return vek::Table(r, tabellaHtml).CellVerticalAlign() == 2; }},
        {"placed alignment at the right margin", rec::placed::VerticalAlign, le(1, 1),
         [](TVekRecord &r) { vek::PlacedPictureEdit(r, immagineNew).SetAlign(vek::VerticalAlign::Right); },
         [](const TVekRecord &r) { return vek::PlacedPicture(r, immagineNew).Align() == vek::VerticalAlign::Right; }},
    };
    return cases;
}

// Runs every row of the table in three steps: the field's own bytes, then the whole record, then
// the typed value. The bytes are compared with the table and not just read back through the view,
// because a setter and a getter that shared the same wrong offset would still agree with each
// other.
TEST(RecordViews, EachFieldWritesTheBytesTheOffsetsNameAndNoOthersAndReadsThemBack)
{
    for (const FieldCase &c : fieldCases()) {
        SCOPED_TRACE(c.name);
        // A new blank record for each row; otherwise the bytes of the row before would count as
        // stray writes in the whole-record comparison.
        TVekRecord r = cleared();
        c.write(r);
        // Checked on its own first, so that a wrong value or width is reported as a few bytes
        // before the comparison of the full record repeats it. EXPECT lets the remaining checks
        // and rows run after a failure.
        EXPECT_EQ(r.view(c.offset, c.bytes.size()), c.bytes);
        std::string expected = cleared().view();
        // Lays the expected bytes over a blank record without changing its length. A setter that
        // is too wide fails here: 200 rows must be the single byte C8, and a two-byte write of C8
        // 00 would pass the check above but turn the next 0xFF into 00.
        expected.replace(c.offset, c.bytes.size(), c.bytes);
        EXPECT_EQ(r.view(), expected) << "no byte beside the field changes";
        // Reads through the const view, which adds what raw bytes cannot show: the sign, the
        // enumeration or the flag the field comes back as.
        EXPECT_TRUE(c.readsBack(r));
    }
}

// An overlong string is cut by its setter, not refused, and nothing is written past the field. Two
// of the cases are strings with a length byte in front; the third is a plain run of bytes.
TEST(RecordViews, StringsOverTheirMaximumKeepTheCharactersThatFit)
{
    TVekRecord r = cleared();
    const std::string longTitle(100, 'T');
    vek::PageEdit(r, testoHtml).SetTitle(longTitle);
    EXPECT_EQ(vek::Page(r, testoHtml).Title(), longTitle.substr(0, vek::Page::TitleMax));
    // The length byte holds the number of characters kept, not the 100 that were offered. A stored
    // 100 would make a reader run on into the following field.
    EXPECT_EQ(r.u8(rec::page::Title), rec::page::TitleLen);
    // The title takes one length byte and then TitleLen characters, so this is the first byte
    // behind it.
    EXPECT_EQ(r.u8(rec::page::Title + 1 + rec::page::TitleLen), 0xFF) << "the field after the title is untouched";

    r = cleared();
    vek::SpecialLinkEdit(r, speclink).SetWindowName(std::string(40, 'w'));
    EXPECT_EQ(vek::SpecialLink(r, speclink).WindowName(), std::string(rec::speclink::WindowNameLen, 'w'));
    // All four bytes of this field are still 0xFF, which reads as -1: the 40 characters did not
    // spill over it.
    EXPECT_EQ(r.i32(rec::speclink::SecondaryPos), -1);

    r = cleared();
    // The zones are written as one raw block with no length byte. It has room for 30 zones of 16
    // bytes, 480 in all, so the last 120 of these 600 characters must be dropped.
    vek::PlacedPictureEdit(r, immagineNew).SetZoneBytes(std::string(600, 'z'));
    EXPECT_EQ(vek::PlacedPicture(r, immagineNew).ZoneBytes(), std::string(480, 'z'));
    // Compares everything from the end of the zone block to the end of the record, not just the
    // next byte, since a copy of all 600 characters would overrun by 120.
    EXPECT_EQ(r.view(rec::placed::Zones + 480), std::string(TVekRecord::Size - rec::placed::Zones - 480, '\xFF'));
}

// The zone is put together with plain integer writes at fixed offsets and only read through the
// view. This way the getter is held to the stored layout itself and not to whatever SetZone
// writes.
TEST(RecordViews, AZoneReadsItsPlaceFromTheInt16sAfterItsTarget)
{
    TVekRecord r = cleared();
    const std::size_t zone3 = rec::placed::Zones + 3 * rec::placed::ZoneSize;
    r.setI32(zone3, 0x0A000001);
    // The four bytes between the target and the box are set to zero, a value none of the sides
    // has, so a box read four bytes too early would show it.
    r.setI32(zone3 + 4, 0);
    // Pairs of an offset within the zone and the value to store there: left at 8, top at 10, width
    // at 12, height at 14. The negative top checks that the sides are read as signed numbers.
    for (const auto &[at, v] : {std::pair{8, 12}, std::pair{10, -4}, std::pair{12, 300}, std::pair{14, 40}})
        r.setI16(zone3 + static_cast<std::size_t>(at), static_cast<std::int16_t>(v));
    const vek::ZoneBox box = vek::PlacedPicture(r, immagineNew).Zone(3);
    EXPECT_EQ(vek::PlacedPicture(r, immagineNew).ZoneTarget(3), 0x0A000001);
    EXPECT_EQ(box.Left, 12);
    EXPECT_EQ(box.Top, -4);
    EXPECT_EQ(box.Width, 300);
    EXPECT_EQ(box.Height, 40);
    // Zone 4 begins right behind the last side of zone 3, so the -1 also shows that the view steps
    // a full zone from one index to the next.
    EXPECT_EQ(vek::PlacedPicture(r, immagineNew).Zone(4).Left, -1) << "a zone never set reads its cleared bytes";
}

// Views must cope with a record in which nothing has been set. Each type of field has its own
// answer for bytes of 0xFF, and callers rely on these to tell an unset field from a set one.
TEST(RecordViews, AClearedRecordReadsAsItsBytesDid)
{
    const TVekRecord r = cleared();
    // Flags only hold when they read 1.
    EXPECT_FALSE(vek::Page(r, testoHtml).FixedBackground());
    EXPECT_FALSE(vek::Field(r, inputStat).Checked());
    EXPECT_FALSE(vek::Media(r, multiMedia).Autostart());
    EXPECT_FALSE(vek::Table(r, tabellaHtml).PercentWidth());
    // Enumerations keep the stored byte, known or not.
    EXPECT_EQ(static_cast<int>(vek::PlacedPicture(r, immagineNew).Align()), 255);
    EXPECT_EQ(static_cast<int>(vek::SpecialLink(r, speclink).Mode()), 255);
    // A table's alignment reads as the default for any other value.
    EXPECT_EQ(vek::Table(r, tabellaHtml).Alignment(), vek::TableAlign::Default);
    // Numbers read -1, references none.
    EXPECT_EQ(vek::Page(r, testoHtml).HeaderPage(), NoObject);
    // The row count is a single unsigned byte, so it reads 255 where the signed fields read -1.
    // Code that looks for an unset count has to compare with 255.
    EXPECT_EQ(vek::Table(r, tabellaHtml).RowCount(), 255);
    EXPECT_EQ(vek::Style(r, stileParagrafo).LinkSize(), -1);
    // Strings read what the bytes hold, as far as the field goes; each says it holds none.
    EXPECT_EQ(vek::Page(r, testoHtml).Title(), r.str(rec::page::Title, rec::page::TitleLen));
    // Whether a string is set is asked separately, because the text getter still returns something
    // for a cleared field. An empty result from the getter is therefore not the sign of an unset
    // string.
    EXPECT_FALSE(vek::Page(r, testoHtml).HasExportName());
    EXPECT_FALSE(vek::Page(r, testoHtml).HasTitle());
    EXPECT_FALSE(vek::SpecialLink(r, speclink).HasWindowName());
    EXPECT_FALSE(vek::PlacedPicture(r, immagineNew).HasName());
    // An empty string is one.
    TVekRecord set = cleared();
    // Writing an empty string replaces the cleared length byte with 0. The field then counts as
    // set, with no characters, and that must stay distinct from a field never written.
    vek::FieldEdit(set, inputStat).SetValue("");
    EXPECT_TRUE(vek::Field(set, inputStat).HasValue());
    EXPECT_EQ(vek::Field(set, inputStat).Value(), "");
}

// The tests above build their views from a loose record and a kind; this one builds them from an
// object, which supplies both. The views hold no copy of the fields, so a write is in the object's
// record at once, with no step to store it.
TEST(RecordViews, AViewOfAnObjectReadsAndWritesItsRecord)
{
    TVekoggetto picture;
    // Set before any view is made, because a view built from an object is checked against the kind
    // found there.
    picture.Kind = immagineNew;
    picture.ResetRecord();
    vek::PlacedPictureEdit edit(picture);
    edit.SetWidth(90);
    // An edit view can be handed on as a read view of the same record, so code that only reads can
    // take the read type and still see what was just written.
    const vek::PlacedPicture read = edit;
    EXPECT_EQ(read.Width(), 90);
    // Goes past the views to the object's own record, which proves that the edit did not work on a
    // private copy.
    EXPECT_EQ(picture.Record.i16(rec::placed::Width), 90);
    // The cast makes the object const, which shows that reading needs no write access to it.
    EXPECT_EQ(vek::PlacedPicture(static_cast<const TVekoggetto &>(picture)).Width(), 90);
}

// A view of one kind over another kind's record would write its fields over the other's: a table's first column
// kind is a page's title length, so "Home page" would read "Ho". Every build refuses the view before it writes.
TEST(RecordViews, AViewOfAnotherKindIsRefusedAndWritesNothing)
{
    TVekoggetto page;
    page.Kind = testoHtml;
    page.ResetRecord();
    vek::PageEdit(page).SetTitle("Home page");
    // A copy does not follow later writes to the original, so it can serve as the state to compare
    // with at the end.
    const TVekRecord before = page.Record;

    // Here the kind comes from the object; the next line passes the record and the kind
    // separately. Both ways of making a view have to refuse the page.
    EXPECT_THROW(vek::TableEdit(page).SetColumnKind(0, 2), std::out_of_range);
    EXPECT_THROW(vek::TableEdit(page.Record, page.Kind).SetColumnKind(0, 2), std::out_of_range);
    // Reading is refused as well as writing, since a column count taken from a page's bytes would
    // be a meaningless number. The const object selects the read view, and the cast to void drops
    // the unused result.
    EXPECT_THROW((void)vek::Table(std::as_const(page)).ColCount(), std::out_of_range);
    EXPECT_THROW(vek::PlacedPictureEdit(page).SetWidth(90), std::out_of_range);
    EXPECT_THROW((void)vek::Picture(std::as_const(page)).Width(), std::out_of_range);
    EXPECT_EQ(vek::Page(page).Title(), "Home page");
    // The title alone would miss a write elsewhere in the record, so all of its bytes are
    // compared.
    EXPECT_TRUE(page.Record == before);

    // Each view takes every kind it reads and no other (over a record on its own, whose maker names its kind).
    TVekRecord loose = page.Record;
    // Tries every kind there is, so a view that accepts one too many is caught as surely as one
    // that accepts too few. The record is a separate copy because the page's own record is tied to
    // the page's kind and would refuse the file kinds too.
    for (unsigned kind = 0; kind < KindCount; ++kind) {
        // The accepted kinds are written out by hand as the expected answer. When a view is meant
        // to take a further kind, this line has to change with it.
        const bool file = kind == zipLink || kind == genLink, picture = kind == immagine || kind == mappaClic;
        EXPECT_EQ(vek::File::Holds(kind), file) << kind;
        EXPECT_EQ(vek::Picture::Holds(kind), picture) << kind;
        // Holds only answers the question; this checks that making a view follows the same answer.
        // The view is refused as it is made, before any field is used.
        if (file)
            EXPECT_NO_THROW(vek::FileEdit(loose, kind));
        else
            EXPECT_THROW(vek::FileEdit(loose, kind), std::out_of_range) << kind;
    }
}

// A record that is part of an object is held to the object's own kind, whatever kind the view's maker names: a
// table's record taken for a page's would take "Ho" as a title where the table keeps its columns.
TEST(RecordViews, ARecordOfAnObjectIsHeldToTheObjectsOwnKind)
{
    TVekoggetto table;
    table.Kind = tabellaHtml;
    table.ResetRecord();
    vek::TableEdit(table).SetColCount(3);
    const TVekRecord before = table.Record;
    // The kind named here would suit a page view, so only the record's tie to its table can cause
    // the refusal. A check of the argument alone would let the title through.
    EXPECT_THROW(vek::PageEdit(table.Record, testoHtml).SetTitle("Ho"), std::out_of_range);
    EXPECT_THROW((void)vek::Page(std::as_const(table).Record, testoHtml).Title(), std::out_of_range);
    EXPECT_TRUE(table.Record == before);
    // The same form of call with the right kind is accepted, so the refusals above come from the
    // mismatch and not from using an object's record directly. It stands after the comparison
    // because it changes the record.
    EXPECT_NO_THROW(vek::TableEdit(table.Record, tabellaHtml).SetColCount(4));

    // An object whose kind is not set yet takes the kind its record is being built as.
    TVekoggetto fresh;
    // No kind has been assigned to this object, so there is nothing for the named kind to
    // contradict. This lets a record be filled in before its object is given a kind.
    EXPECT_NO_THROW(vek::PageEdit(fresh.Record, testoHtml).SetTitle("New"));
}

// A place past one of a record's lists would read or write the field after the list: refused in every build.
TEST(RecordViews, APlacePastARecordsListIsRefused)
{
    TVekRecord r = cleared();
    const TVekRecord before = r;
    // Each case pairs a name for the failure message with a call to run later. The calls capture
    // the record by reference, so all of them act on the same one.
    const struct {
        const char *what;
        std::function<void()> use;
    } cases[] = {
        {"page keyword", [&] { vek::PageEdit(r, testoHtml).SetKeyword(vek::Page::KeywordCount, 1); }},
        {"page keyword below", [&] { (void)vek::Page(r, testoHtml).Keyword(-1); }},
        {"table column", [&] { vek::TableEdit(r, tabellaHtml).SetColumnKind(vek::Table::MaxColumns, 1); }},
        {"table column value", [&] { (void)vek::Table(r, tabellaHtml).ColumnValue(vek::Table::MaxColumns); }},
        {"picture zone", [&] { vek::PictureEdit(r, immagine).SetZoneTarget(vek::Picture::ZoneCount, 1); }},
        {"placed zone", [&] { (void)vek::PlacedPicture(r, immagineNew).Zone(vek::PlacedPicture::ZoneCount); }},
        {"data source link", [&] { vek::DataSourceEdit(r, dbloc).SetLink(vek::DataSource::LinkCount, 1); }},
    };
    // The record is not reset between cases, so a refused call that wrote something would fail its
    // own comparison and those after it.
    for (const auto &c : cases) {
        // A list takes places from 0 to its count minus 1. The cases use the count itself, the
        // first place past the end, and for one list -1, the first place before the start.
        EXPECT_THROW(c.use(), std::out_of_range) << c.what;
        EXPECT_TRUE(r == before) << c.what;
    }
    // The last place of each list is the record's own.
    vek::TableEdit(r, tabellaHtml).SetColumnKind(vek::Table::MaxColumns - 1, 1);
    // Guards against a limit set one too low, which would pass every refusal above. It comes last
    // because its write makes the record differ from the saved copy.
    EXPECT_EQ(vek::Table(r, tabellaHtml).ColumnKind(vek::Table::MaxColumns - 1), 1);
}

// The background code carries a tag in its top byte and a number in the lower 24 bits. Only the
// tag 03 names a picture: 0x03000007 gives 7, while 0x04000007 has the same lower bits and gives
// -1, for no picture.
TEST(RecordViews, ATableBackgroundNamesAPictureOnlyUnderThePictureTag)
{
    // The cases cover the largest number 24 bits can hold, a top byte of zero, the tag next to the
    // right one, the -1 of a cleared field and a high positive code.
    const struct {
        std::int32_t code;
        std::int32_t number;
    } cases[] = {
        {0x03000007, 7}, {0x03FFFFFF, 0xFFFFFF}, {0x00FF0000, -1}, {0x04000007, -1}, {-1, -1}, {0x7F000001, -1},
    };
    for (const auto &c : cases) {
        TVekRecord r = cleared();
        vek::TableEdit(r, tabellaHtml).SetBackPicture(c.code);
        // The code is printed in hexadecimal when a case fails, so that its tag can be read
        // straight from the message.
        EXPECT_EQ(vek::Table(r, tabellaHtml).BackPictureNumber(), c.number) << std::hex << c.code;
    }
    // The opposite direction puts the tag on a number: 7 becomes 0x03000007, the code that the
    // first case above takes apart again.
    EXPECT_EQ(vek::Table::PictureBackground(7), 0x03000007);
    // The largest number fills all 24 lower bits and must leave the tag as it is.
    EXPECT_EQ(vek::Table::PictureBackground(0xFFFFFF), 0x03FFFFFF);
}

} // namespace
