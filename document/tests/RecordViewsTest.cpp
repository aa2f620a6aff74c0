// The typed views of the object records: each field is written at the bytes the offsets table names and no
// others, with its stored width, and reads back with its type; strings keep what fits; a cleared record reads as
// its bytes always did.
#include "document/VekObjects.h"
#include "document/tests/FieldBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using field_bytes::le;
using field_bytes::str;

TVekRecord cleared()
{
    TVekRecord r;
    r.fill(0xFF);
    return r;
}

using FieldCase = field_bytes::FieldCase<TVekRecord>;

const std::vector<FieldCase> &fieldCases()
{
    static const std::vector<FieldCase> cases = {
        {"page title", rec::page::Title, str("Home"), [](TVekRecord &r) { vek::PageEdit(r).SetTitle("Home"); },
         [](const TVekRecord &r) { return vek::Page(r).Title() == "Home"; }},
        {"page group", rec::page::Group, le(-3, 2), [](TVekRecord &r) { vek::PageEdit(r).SetGroup(-3); },
         [](const TVekRecord &r) { return vek::Page(r).Group() == -3; }},
        {"page back colour", rec::page::BackColor, le(0x102030, 4),
         [](TVekRecord &r) { vek::PageEdit(r).SetBackColor(RGBColor(0x30, 0x20, 0x10)); },
         [](const TVekRecord &r) { return vek::Page(r).BackColor() == 0x102030; }},
        {"page keyword 19", rec::page::Keywords + 76, le(7, 4),
         [](TVekRecord &r) { vek::PageEdit(r).SetKeyword(19, 7); },
         [](const TVekRecord &r) { return vek::Page(r).Keyword(19) == 7; }},
        {"page out of sequence", rec::page::OutOfSequence, le(1, 1),
         [](TVekRecord &r) { vek::PageEdit(r).SetOutOfSequence(true); },
         [](const TVekRecord &r) { return vek::Page(r).OutOfSequence(); }},
        {"page footer", rec::page::FooterPage, le(-2, 4), [](TVekRecord &r) { vek::PageEdit(r).SetFooterPage(-2); },
         [](const TVekRecord &r) { return vek::Page(r).FooterPage() == -2; }},
        {"page slide delay", rec::page::SlideDelay, le(30, 2),
         [](TVekRecord &r) { vek::PageEdit(r).SetSlideDelay(30); },
         [](const TVekRecord &r) { return vek::Page(r).SlideDelay() == 30; }},
        {"page export name", rec::page::ExportName, str("a.htm"),
         [](TVekRecord &r) { vek::PageEdit(r).SetExportName("a.htm"); },
         [](const TVekRecord &r) { return vek::Page(r).HasExportName() && vek::Page(r).ExportName() == "a.htm"; }},
        {"link address", rec::link::Address, str("http://x"),
         [](TVekRecord &r) { vek::LinkEdit(r).SetAddress("http://x"); },
         [](const TVekRecord &r) { return vek::Link(r).Address() == "http://x"; }},
        {"link type", rec::Subtype, le(8, 1), [](TVekRecord &r) { vek::LinkEdit(r).SetSubtype(vek::LinkType::Mail); },
         [](const TVekRecord &r) { return vek::Link(r).Subtype() == vek::LinkType::Mail; }},
        {"file size", rec::file::DataSize, le(1000, 4), [](TVekRecord &r) { vek::FileEdit(r).SetDataSize(1000); },
         [](const TVekRecord &r) { return vek::File(r).DataSize() == 1000; }},
        {"keyword text", rec::keyword::Text, str("-"), [](TVekRecord &r) { vek::KeywordEdit(r).SetText("-"); },
         [](const TVekRecord &r) { return vek::Keyword(r).Text() == "-"; }},
        {"picture height", rec::picture::Height, le(480, 2), [](TVekRecord &r) { vek::PictureEdit(r).SetHeight(480); },
         [](const TVekRecord &r) { return vek::Picture(r).Height() == 480; }},
        {"picture transparency", rec::picture::Transparency, le(-2, 4),
         [](TVekRecord &r) { vek::PictureEdit(r).SetTransparency(vek::Transparency::Opaque); },
         [](const TVekRecord &r) { return vek::Picture(r).Transparency() == vek::Transparency::Opaque; }},
        {"picture zone 2 target", rec::picture::Zones + 32, le(0x0A000004, 4),
         [](TVekRecord &r) { vek::PictureEdit(r).SetZoneTarget(2, MakeObjectId(speclink, 4)); },
         [](const TVekRecord &r) { return vek::Picture(r).ZoneTarget(2) == MakeObjectId(speclink, 4); }},
        {"program file", rec::program::FileName, str("run.exe"),
         [](TVekRecord &r) { vek::ProgramEdit(r).SetFileName("run.exe"); },
         [](const TVekRecord &r) { return vek::Program(r).FileName() == "run.exe"; }},
        {"table column 49 value", rec::table::ColumnValues + 98, le(-5, 2),
         [](TVekRecord &r) { vek::TableEdit(r).SetColumnValue(49, -5); },
         [](const TVekRecord &r) { return vek::Table(r).ColumnValue(49) == -5; }},
        {"table column 3 kind", rec::table::Columns + 3, le(2, 1),
         [](TVekRecord &r) { vek::TableEdit(r).SetColumnKind(3, 2); },
         [](const TVekRecord &r) { return vek::Table(r).ColumnKind(3) == 2; }},
        {"table width percent", rec::table::Percentage, le(75, 1),
         [](TVekRecord &r) { vek::TableEdit(r).SetWidthPercent(75); },
         [](const TVekRecord &r) { return vek::Table(r).WidthPercent() == 75; }},
        {"table pixel width", rec::table::PixelWidth, le(640, 2),
         [](TVekRecord &r) { vek::TableEdit(r).SetPixelWidth(640); },
         [](const TVekRecord &r) { return vek::Table(r).PixelWidth() == 640; }},
        {"table look", rec::table::Look, le(9, 1), [](TVekRecord &r) { vek::TableEdit(r).SetLook(9); },
         [](const TVekRecord &r) { return vek::Table(r).Look() == 9; }},
        {"table rows", rec::table::RowCount, le(200, 1), [](TVekRecord &r) { vek::TableEdit(r).SetRowCount(200); },
         [](const TVekRecord &r) { return vek::Table(r).RowCount() == 200; }},
        {"table alignment", rec::table::Align, le(3, 1),
         [](TVekRecord &r) { vek::TableEdit(r).SetAlignment(vek::TableAlign::Right); },
         [](const TVekRecord &r) { return vek::Table(r).Alignment() == vek::TableAlign::Right; }},
        {"frame set block", rec::frameset::BlockPos, le(123456, 4),
         [](TVekRecord &r) { vek::FrameSetEdit(r).SetBlockPosition(123456); },
         [](const TVekRecord &r) { return vek::FrameSet(r).BlockPosition() == 123456; }},
        {"special link mode", rec::speclink::WindowMode, le(4, 1),
         [](TVekRecord &r) { vek::SpecialLinkEdit(r).SetMode(vek::WindowMode::Popup); },
         [](const TVekRecord &r) { return vek::SpecialLink(r).Mode() == vek::WindowMode::Popup; }},
        {"special link window", rec::speclink::WindowName, str("side"),
         [](TVekRecord &r) { vek::SpecialLinkEdit(r).SetWindowName("side"); },
         [](const TVekRecord &r) { return vek::SpecialLink(r).WindowName() == "side"; }},
        {"special link target kind", rec::speclink::TargetIsFrameSet, le(1, 1),
         [](TVekRecord &r) { vek::SpecialLinkEdit(r).SetTargetIs(vek::TargetKind::FrameSet); },
         [](const TVekRecord &r) { return vek::SpecialLink(r).TargetIs() == vek::TargetKind::FrameSet; }},
        {"element subject", rec::element::Subject, le(0x16000002, 4),
         [](TVekRecord &r) { vek::ElementEdit(r).SetSubject(0x16000002); },
         [](const TVekRecord &r) { return vek::Element(r).Subject() == 0x16000002; }},
        {"element in html", rec::element::InsertInHtml, le(0, 1),
         [](TVekRecord &r) { vek::ElementEdit(r).SetInsertInHtml(false); },
         [](const TVekRecord &r) { return !vek::Element(r).InsertInHtml(); }},
        {"component secondary", rec::component::SecondarySize, le(99, 4),
         [](TVekRecord &r) { vek::ComponentEdit(r).SetSecondarySize(99); },
         [](const TVekRecord &r) { return vek::Component(r).SecondarySize() == 99; }},
        {"data source link 3", rec::datasource::Links + 12, le(0x0A000001, 4),
         [](TVekRecord &r) { vek::DataSourceEdit(r).SetLink(3, 0x0A000001); },
         [](const TVekRecord &r) { return vek::DataSource(r).Link(3) == 0x0A000001; }},
        {"data source use", rec::datasource::Use, le(11, 1),
         [](TVekRecord &r) { vek::DataSourceEdit(r).SetUse(vek::DataSourceUse::Listed); },
         [](const TVekRecord &r) { return vek::DataSource(r).Use() == vek::DataSourceUse::Listed; }},
        {"placed alignment", rec::placed::VerticalAlign, le(5, 1),
         [](TVekRecord &r) { vek::PlacedPictureEdit(r).SetAlign(vek::VerticalAlign::Bottom); },
         [](const TVekRecord &r) { return vek::PlacedPicture(r).Align() == vek::VerticalAlign::Bottom; }},
        {"placed border", rec::placed::PlacementHigh, le(1, 1),
         [](TVekRecord &r) { vek::PlacedPictureEdit(r).SetBorder(true); },
         [](const TVekRecord &r) { return vek::PlacedPicture(r).Border(); }},
        {"placed picture width", rec::placed::PictureWidth, le(320, 2),
         [](TVekRecord &r) { vek::PlacedPictureEdit(r).SetPictureWidth(320); },
         [](const TVekRecord &r) { return vek::PlacedPicture(r).PictureWidth() == 320; }},
        {"placed zone 29 target", rec::placed::Zones + 29 * 16, le(0x7FFFFFFF, 4),
         [](TVekRecord &r) { vek::PlacedPictureEdit(r).SetZoneTarget(29, 0x7FFFFFFF); },
         [](const TVekRecord &r) { return vek::PlacedPicture(r).ZoneTarget(29) == 0x7FFFFFFF; }},
        {"style font", rec::style::FontName, str("Arial"),
         [](TVekRecord &r) { vek::StyleEdit(r).SetFontName("Arial"); },
         [](const TVekRecord &r) { return vek::Style(r).FontName() == "Arial"; }},
        {"style first indent", rec::style::FirstIndent, le(-20, 2),
         [](TVekRecord &r) { vek::StyleEdit(r).SetLength(vek::StyleLength::FirstIndent, -20); },
         [](const TVekRecord &r) { return vek::Style(r).Length(vek::StyleLength::FirstIndent) == -20; }},
        {"style top margin", rec::style::TopMargin, le(6, 2),
         [](TVekRecord &r) { vek::StyleEdit(r).SetLength(vek::StyleLength::Top, 6); },
         [](const TVekRecord &r) { return vek::Style(r).Length(vek::StyleLength::Top) == 6; }},
        {"style link colour", rec::style::LinkColor, le(0xFF0000, 4),
         [](TVekRecord &r) { vek::StyleEdit(r).SetLinkColor(0xFF0000); },
         [](const TVekRecord &r) { return vek::Style(r).LinkColor() == 0xFF0000; }},
        {"font face name", rec::fontface::Name, str("Serif"),
         [](TVekRecord &r) { vek::FontFaceEdit(r).SetName("Serif"); },
         [](const TVekRecord &r) { return vek::FontFace(r).Name() == "Serif"; }},
        {"field checked", rec::field::Checked, le(1, 1), [](TVekRecord &r) { vek::FieldEdit(r).SetChecked(true); },
         [](const TVekRecord &r) { return vek::Field(r).Checked(); }},
        {"field rows", rec::field::Rows, le(12, 2), [](TVekRecord &r) { vek::FieldEdit(r).SetRows(12); },
         [](const TVekRecord &r) { return vek::Field(r).Rows() == 12; }},
        {"floating margin colour", rec::field::FloatingMarginColor, le(0xABCDEF, 4),
         [](TVekRecord &r) { vek::FieldEdit(r).SetFloatingMarginColor(0xABCDEF); },
         [](const TVekRecord &r) { return vek::Field(r).FloatingMarginColor() == 0xABCDEF; }},
        {"floating width", rec::field::FloatingWidth, le(400, 2),
         [](TVekRecord &r) { vek::FieldEdit(r).SetFloatingWidth(400); },
         [](const TVekRecord &r) { return vek::Field(r).FloatingWidth() == 400; }},
        {"floating reserved", rec::field::FloatingReservedFrom,
         std::string(rec::field::FloatingReservedTo - rec::field::FloatingReservedFrom + 1, '\0'),
         [](TVekRecord &r) { vek::FieldEdit(r).ClearFloatingReserved(); },
         [](const TVekRecord &r) { return !vek::Field(r).FloatingAutoJump(); }},
        {"dynamic field secondary", rec::dynfield::SecondaryPos, le(77, 4),
         [](TVekRecord &r) { vek::DynFieldEdit(r).SetSecondaryPosition(77); },
         [](const TVekRecord &r) { return vek::DynField(r).SecondaryPosition() == 77; }},
        {"button caption", rec::button::Caption, str("Send"),
         [](TVekRecord &r) { vek::ButtonEdit(r).SetCaption("Send"); },
         [](const TVekRecord &r) { return vek::Button(r).Caption() == "Send"; }},
        {"button shown height", rec::button::ShownHeight, le(24, 2),
         [](TVekRecord &r) { vek::ButtonEdit(r).SetShownHeight(24); },
         [](const TVekRecord &r) { return vek::Button(r).ShownHeight() == 24; }},
        {"form start name", rec::formstart::Name, str("order"),
         [](TVekRecord &r) { vek::FormStartEdit(r).SetName("order"); },
         [](const TVekRecord &r) { return vek::FormStart(r).Name() == "order"; }},
        {"media loops", rec::media::Loops, le(-1, 2), [](TVekRecord &r) { vek::MediaEdit(r).SetLoops(-1); },
         [](const TVekRecord &r) { return vek::Media(r).Loops() == -1; }},
        {"media played", rec::media::Played, le(0x03000002, 4),
         [](TVekRecord &r) { vek::MediaEdit(r).SetPlayed(MakeObjectId(genLink, 2)); },
         [](const TVekRecord &r) { return vek::Media(r).Played() == MakeObjectId(genLink, 2); }},
        {"media percent", rec::media::Percent, le(1, 1), [](TVekRecord &r) { vek::MediaEdit(r).SetPercent(true); },
         [](const TVekRecord &r) { return vek::Media(r).Percent(); }},
        {"placed zone 3 rectangle", rec::placed::Zones + 3 * 16 + 8, le(-2, 2) + le(7, 2) + le(300, 2) + le(20, 2),
         [](TVekRecord &r) {
             vek::PlacedPictureEdit(r).SetZone(3, {-2, 7, 300, 20});
         },
         [](const TVekRecord &r) {
             const auto box = vek::PlacedPicture(r).Zone(3);
             return box.Left == -2 && box.Top == 7 && box.Width == 300 && box.Height == 20;
         }},
        {"floating reserved bytes", rec::field::FloatingReservedFrom, std::string(60, '\xAB'),
         [](TVekRecord &r) { vek::FieldEdit(r).SetFloatingReserved(std::string(70, '\xAB')); },
         [](const TVekRecord &r) { return vek::Field(r).FloatingReserved() == std::string(60, '\xAB'); }},
        {"dynamic field rows", rec::field::Rows, le(6, 2), [](TVekRecord &r) { vek::DynFieldEdit(r).SetRows(6); },
         [](const TVekRecord &r) { return vek::DynField(r).Rows() == 6; }},
        {"dynamic field multiple", rec::field::Multiple, le(1, 1),
         [](TVekRecord &r) { vek::DynFieldEdit(r).SetMultiple(true); },
         [](const TVekRecord &r) { return vek::DynField(r).Multiple(); }},
        {"data source height", rec::media::Height, le(120, 2),
         [](TVekRecord &r) { vek::DataSourceEdit(r).SetHeight(120); },
         [](const TVekRecord &r) { return vek::DataSource(r).Height() == 120; }},
        {"data source percent", rec::media::Percent, le(1, 1),
         [](TVekRecord &r) { vek::DataSourceEdit(r).SetPercent(true); },
         [](const TVekRecord &r) { return vek::DataSource(r).Percent(); }},
        {"table cell vertical alignment", rec::table::CellVerticalAlign, le(2, 1),
         [](TVekRecord &r) { vek::TableEdit(r).SetCellVerticalAlign(2); },
         [](const TVekRecord &r) { return vek::Table(r).CellVerticalAlign() == 2; }},
        {"placed alignment at the right margin", rec::placed::VerticalAlign, le(1, 1),
         [](TVekRecord &r) { vek::PlacedPictureEdit(r).SetAlign(vek::VerticalAlign::Right); },
         [](const TVekRecord &r) { return vek::PlacedPicture(r).Align() == vek::VerticalAlign::Right; }},
    };
    return cases;
}

TEST(RecordViews, EachFieldWritesTheBytesTheOffsetsNameAndNoOthersAndReadsThemBack)
{
    for (const FieldCase &c : fieldCases()) {
        SCOPED_TRACE(c.name);
        TVekRecord r = cleared();
        c.write(r);
        EXPECT_EQ(r.view(c.offset, c.bytes.size()), c.bytes);
        std::string expected = cleared().view();
        expected.replace(c.offset, c.bytes.size(), c.bytes);
        EXPECT_EQ(r.view(), expected) << "no byte beside the field changes";
        EXPECT_TRUE(c.readsBack(r));
    }
}

TEST(RecordViews, StringsOverTheirMaximumKeepTheCharactersThatFit)
{
    TVekRecord r = cleared();
    const std::string longTitle(100, 'T');
    vek::PageEdit(r).SetTitle(longTitle);
    EXPECT_EQ(vek::Page(r).Title(), longTitle.substr(0, vek::Page::TitleMax));
    EXPECT_EQ(r.u8(rec::page::Title), rec::page::TitleLen);
    EXPECT_EQ(r.u8(rec::page::Title + 1 + rec::page::TitleLen), 0xFF) << "the field after the title is untouched";

    r = cleared();
    vek::SpecialLinkEdit(r).SetWindowName(std::string(40, 'w'));
    EXPECT_EQ(vek::SpecialLink(r).WindowName(), std::string(rec::speclink::WindowNameLen, 'w'));
    EXPECT_EQ(r.i32(rec::speclink::SecondaryPos), -1);

    r = cleared();
    vek::PlacedPictureEdit(r).SetZoneBytes(std::string(600, 'z'));
    EXPECT_EQ(vek::PlacedPicture(r).ZoneBytes(), std::string(480, 'z'));
    EXPECT_EQ(r.view(rec::placed::Zones + 480), std::string(TVekRecord::Size - rec::placed::Zones - 480, '\xFF'));
}

TEST(RecordViews, AZoneReadsItsPlaceFromTheInt16sAfterItsTarget)
{
    TVekRecord r = cleared();
    const std::size_t zone3 = rec::placed::Zones + 3 * rec::placed::ZoneSize;
    r.setI32(zone3, 0x0A000001);
    r.setI32(zone3 + 4, 0);
    for (const auto &[at, v] : {std::pair{8, 12}, std::pair{10, -4}, std::pair{12, 300}, std::pair{14, 40}})
        r.setI16(zone3 + static_cast<std::size_t>(at), static_cast<std::int16_t>(v));
    const vek::ZoneBox box = vek::PlacedPicture(r).Zone(3);
    EXPECT_EQ(vek::PlacedPicture(r).ZoneTarget(3), 0x0A000001);
    EXPECT_EQ(box.Left, 12);
    EXPECT_EQ(box.Top, -4);
    EXPECT_EQ(box.Width, 300);
    EXPECT_EQ(box.Height, 40);
    EXPECT_EQ(vek::PlacedPicture(r).Zone(4).Left, -1) << "a zone never set reads its cleared bytes";
}

TEST(RecordViews, AClearedRecordReadsAsItsBytesDid)
{
    const TVekRecord r = cleared();
    // Flags only hold when they read 1.
    EXPECT_FALSE(vek::Page(r).FixedBackground());
    EXPECT_FALSE(vek::Field(r).Checked());
    EXPECT_FALSE(vek::Media(r).Autostart());
    EXPECT_FALSE(vek::Table(r).PercentWidth());
    // Enumerations keep the stored byte, known or not.
    EXPECT_EQ(static_cast<int>(vek::PlacedPicture(r).Align()), 255);
    EXPECT_EQ(static_cast<int>(vek::SpecialLink(r).Mode()), 255);
    // A table's alignment reads as the default for any other value.
    EXPECT_EQ(vek::Table(r).Alignment(), vek::TableAlign::Default);
    // Numbers read -1, references none.
    EXPECT_EQ(vek::Page(r).HeaderPage(), NoObject);
    EXPECT_EQ(vek::Table(r).RowCount(), 255);
    EXPECT_EQ(vek::Style(r).LinkSize(), -1);
    // Strings read what the bytes hold, as far as the field goes; each says it holds none.
    EXPECT_EQ(vek::Page(r).Title(), r.str(rec::page::Title, rec::page::TitleLen));
    EXPECT_FALSE(vek::Page(r).HasExportName());
    EXPECT_FALSE(vek::Page(r).HasTitle());
    EXPECT_FALSE(vek::SpecialLink(r).HasWindowName());
    EXPECT_FALSE(vek::PlacedPicture(r).HasName());
    // An empty string is one.
    TVekRecord set = cleared();
    vek::FieldEdit(set).SetValue("");
    EXPECT_TRUE(vek::Field(set).HasValue());
    EXPECT_EQ(vek::Field(set).Value(), "");
}

TEST(RecordViews, AViewOfAnObjectReadsAndWritesItsRecord)
{
    TVekoggetto picture;
    picture.Kind = immagineNew;
    picture.ResetRecord();
    vek::PlacedPictureEdit edit(picture);
    edit.SetWidth(90);
    const vek::PlacedPicture read = edit;
    EXPECT_EQ(read.Width(), 90);
    EXPECT_EQ(picture.Record.i16(rec::placed::Width), 90);
    EXPECT_EQ(vek::PlacedPicture(static_cast<const TVekoggetto &>(picture)).Width(), 90);
}

TEST(RecordViews, ATableBackgroundNamesAPictureOnlyUnderThePictureTag)
{
    const struct {
        std::int32_t code;
        std::int32_t number;
    } cases[] = {
        {0x03000007, 7}, {0x03FFFFFF, 0xFFFFFF}, {0x00FF0000, -1}, {0x04000007, -1}, {-1, -1}, {0x7F000001, -1},
    };
    for (const auto &c : cases) {
        TVekRecord r = cleared();
        vek::TableEdit(r).SetBackPicture(c.code);
        EXPECT_EQ(vek::Table(r).BackPictureNumber(), c.number) << std::hex << c.code;
    }
    EXPECT_EQ(vek::Table::PictureBackground(7), 0x03000007);
    EXPECT_EQ(vek::Table::PictureBackground(0xFFFFFF), 0x03FFFFFF);
}

} // namespace
