// The cell-background grid and the new-table dialog's logic: every look over a few shapes, the column shares, the
// picture or colour as the main background, the preview's private document, and the record a table is stored as.
#include "writer/dialogs/tables/NewTableModel.h"
#include "document/VekObjects.h"
#include "document/tests/RecordBytes.h"
#include "testing/DocumentBuilder.h"

#include <gtest/gtest.h>

using namespace tables;

namespace {

// Both have a zero high byte, so neither can be mistaken for a picture code, which pattern
// recognises by its high byte.
constexpr std::int32_t A = 0x00112233, B = 0x00445566;

// One character a cell, rows separated by "/": A, B, "." for none, "P" for a picture code.
std::string pattern(const TCellGrid &grid)
{
    // Any code that is neither A, B, none nor a picture comes out as "?", so an unexpected colour
    // shows up in the comparison instead of passing as empty. A 2 x 3 grid with its first column
    // in A reads "A../A..".
    std::string out;
    for (int r = 0; r < grid.Rows(); ++r) {
        if (r)
            out += '/';
        for (int c = 0; c < grid.Cols(); ++c) {
            const std::int32_t v = grid.At(r, c);
            out += v == A                             ? 'A'
                   : v == B                           ? 'B'
                   : v == kNoBackground               ? '.'
                   : (v & 0xFF000000) == kPictureBase ? 'P'
                                                      : '?';
        }
    }
    return out;
}

struct LookCase {
    TTableLook look;
    int rows, cols;
    const char *expected;
};

TEST(CellGrid, EveryLookColoursTheCellsItNames)
{
    // The shapes are chosen so that rules overlap. List gives the last column B on every row and
    // the other columns A on rows 0, 2 and so on; at 1 x 1 both rules meet in one cell and B wins.
    // LastRowAndColumn at 1 x 1 still colours its single cell once.
    const LookCase cases[] = {
        {TTableLook::AlternateRows, 3, 3, "AAA/.../AAA"},
        {TTableLook::AlternateColorRows, 3, 2, "AA/BB/AA"},
        {TTableLook::AlternateColumns, 2, 4, "A.A./A.A."},
        {TTableLook::AlternateColorColumns, 2, 3, "ABA/ABA"},
        {TTableLook::FirstColumn, 2, 3, "A../A.."},
        {TTableLook::LastColumn, 2, 3, "..A/..A"},
        {TTableLook::FirstRowAndColumn, 3, 3, "AAA/A../A.."},
        {TTableLook::FirstRowAndLastColumn, 3, 3, "AAA/..A/..A"},
        {TTableLook::LastRowAndColumn, 3, 3, "..A/..A/AAA"},
        {TTableLook::LastRowAndFirstColumn, 3, 3, "A../A../AAA"},
        {TTableLook::List, 3, 2, "AB/.B/AB"},
        {TTableLook::List, 1, 1, "B"},
        {TTableLook::LastRowAndColumn, 1, 1, "A"},
    };
    for (const auto &c : cases) {
        const auto grid = LookGrid(static_cast<int>(c.look), c.rows, c.cols, A, B);
        // The assertion stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(grid) << kLookNames[static_cast<std::size_t>(c.look)];
        EXPECT_EQ(pattern(*grid), c.expected) << kLookNames[static_cast<std::size_t>(c.look)];
    }
    EXPECT_FALSE(LookGrid(static_cast<int>(TTableLook::Simple), 3, 3, A, B));
    EXPECT_FALSE(LookGrid(kLookCount, 3, 3, A, B)) << "a look code beyond the list colours nothing";
}

TEST(CellGrid, ApplyModesPickTheirCells)
{
    // Even and odd count from zero: RowEvenColumns takes columns 0, 2 and 4. The caret cell itself
    // can stay uncoloured, as with caret (1, 3) in that mode, because the caret only picks the row
    // or column.
    struct Case {
        TApplyMode mode;
        int row, col;
        const char *expected;
    } cases[] = {
        {TApplyMode::None, 1, 1, "...../...../....."},
        {TApplyMode::Cell, 1, 3, "...../...A./....."},
        {TApplyMode::Row, 2, 0, "...../...../AAAAA"},
        {TApplyMode::Column, 0, 4, "....A/....A/....A"},
        {TApplyMode::RowEvenColumns, 1, 3, "...../A.A.A/....."},
        {TApplyMode::RowOddColumns, 1, 0, "...../.A.A./....."},
        {TApplyMode::ColumnEvenRows, 1, 2, "..A../...../..A.."},
        {TApplyMode::ColumnOddRows, 0, 2, "...../..A../....."},
        {TApplyMode::Row, 3, 0, "...../...../....."}, // a caret row outside the grid changes nothing
    };
    for (const auto &c : cases) {
        // Each case starts from a new grid with no backgrounds, so one mode's cells can't leak
        // into the next.
        TCellGrid grid(3, 5);
        ApplyBackground(grid, c.mode, c.row, c.col, A);
        EXPECT_EQ(pattern(grid), c.expected) << kApplyModeNames[static_cast<std::size_t>(c.mode)];
    }
}

TEST(CellGrid, BytesRoundTripAndRefuseAnotherShape)
{
    TCellGrid grid(2, 2);
    grid.Set(0, 1, A);
    grid.Set(1, 0, PictureCode(7));
    const std::string bytes = grid.Bytes();
    // Four cells of four bytes each.
    ASSERT_EQ(bytes.size(), 16u);
    // Cells are stored row by row, low byte first: (0, 0) is -1, four ff bytes, then (0, 1) is
    // 0x00112233, stored as 33 22 11 00. The length 8 is passed because the literal holds a zero
    // byte, at which the string would otherwise end.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xff\xff\xff\xff\x33\x22\x11\x00", 8));
    EXPECT_EQ(TCellGrid::FromBytes(bytes, 2, 2), grid);
    // A 3 x 2 grid needs 24 bytes and gets 16; the next case is one byte short of its 16.
    EXPECT_FALSE(TCellGrid::FromBytes(bytes, 3, 2));
    EXPECT_FALSE(TCellGrid::FromBytes(bytes.substr(0, 15), 2, 2));
    // The byte count fits a grid of no cells, yet an empty shape is refused as well.
    EXPECT_FALSE(TCellGrid::FromBytes({}, 0, 0));
}

class NewTable : public ::testing::Test {
protected:
    testing_support::DocumentBuilder b;
    // No border and no picture, then the main and the second colour. Tests change their own copy,
    // since the fixture is built anew for each.
    TTableColours colours{false, false, 0xFFC0A0, 0xFFF0E0};
};

TEST_F(NewTable, ColumnsShareTheWidthInWholePercents)
{
    // The share is 100 / columns rounded down and the rest is not handed out: 7 columns get 14
    // each, so the table is 98 percent wide, not 100.
    for (auto [cols, share, total] : {std::tuple{3, 33, 99}, {1, 100, 100}, {7, 14, 98}, {50, 2, 100}}) {
        // The arguments are the document, the rows, the picture slot or -1 for none, the look, the
        // columns and the colours. Rows and columns do not stand side by side, so they are easy to
        // swap.
        const auto t = BuildTable(b.doc, 2, -1, 0, cols, colours);
        EXPECT_EQ(vek::Table(*t).ColCount(), cols);
        EXPECT_EQ(vek::Table(*t).WidthPercent(), total) << cols;
        EXPECT_EQ(vek::Table(*t).PercentWidth(), 1);
        for (int c = 0; c < cols; ++c) {
            EXPECT_EQ(vek::Table(*t).ColumnKind(c), 0);
            EXPECT_EQ(vek::Table(*t).ColumnValue(c), share);
        }
    }
}

TEST_F(NewTable, SimpleWritesNoGridAndListColoursItsLastColumn)
{
    const auto simple = BuildTable(b.doc, 3, -1, static_cast<int>(TTableLook::Simple), 3, colours);
    // A look without cell colours stores no primary stream at all, and HasCells says so to readers
    // of the record.
    EXPECT_FALSE(simple->HasPrimary());
    EXPECT_EQ(vek::Table(*simple).HasCells(), 0);

    const auto list = BuildTable(b.doc, 3, -1, static_cast<int>(TTableLook::List), 2, colours);
    const auto grid = ReadCellGrid(*list);
    ASSERT_TRUE(grid);
    // Three rows of two cells: main and second, none and second, main and second.
    EXPECT_EQ(grid->Cells(), (std::vector<std::int32_t>{0xFFC0A0, 0xFFF0E0, -1, 0xFFF0E0, 0xFFC0A0, 0xFFF0E0}));
    EXPECT_EQ(vek::Table(*list).HasCells(), 1);
}

TEST_F(NewTable, ImageUsesThePictureOnlyWhenOneWasGiven)
{
    colours.UseImage = true;
    colours.MainColour = 0xAA123456; // the high byte never reaches a cell
    const auto without = BuildTable(b.doc, 1, -1, static_cast<int>(TTableLook::FirstColumn), 2, colours);
    EXPECT_EQ(ReadCellGrid(*without)->Cells(), (std::vector<std::int32_t>{0x123456, -1}));
    // Slot 4 becomes 0x03000000 + 4.
    const auto with = BuildTable(b.doc, 1, 4, static_cast<int>(TTableLook::FirstColumn), 2, colours);
    EXPECT_EQ(ReadCellGrid(*with)->Cells(), (std::vector<std::int32_t>{0x03000004, -1}));
    // With UseImage off, the slot that is still passed is ignored and the colour returns.
    colours.UseImage = false;
    const auto colour = BuildTable(b.doc, 1, 4, static_cast<int>(TTableLook::FirstColumn), 2, colours);
    EXPECT_EQ(ReadCellGrid(*colour)->Cells(), (std::vector<std::int32_t>{0x123456, -1}));
}

// The stored form of a 3 x 3 "Alternate color rows" table with a border, byte for byte where the dialog writes.
TEST_F(NewTable, GoldenAlternateColorRows)
{
    colours.Border = true;
    const auto t = BuildTable(b.doc, 3, -1, static_cast<int>(TTableLook::AlternateColorRows), 3, colours);
    // The table comes back outside the document's list; registering it is left to the caller.
    EXPECT_FALSE(t->Registered);
    EXPECT_EQ(t->Kind, tabellaHtml);
    EXPECT_FALSE(t->IsFree());
    const TVekRecord &r = t->Record;
    struct Field {
        std::size_t offset;
        int value;
    } bytes[] = {{5, 0}, {6, 0}, {7, 0}, {55, 1}, {66, 2}, {89, 99}, {91, 0}, {92, 1}, {93, 3}, {94, 3}};
    // These offsets are the stored format, so a changed value here means that saved tables read
    // differently.
    for (auto f : bytes)
        EXPECT_EQ(recordbytes::Byte(r, f.offset), f.value) << "offset " << f.offset;
    // The column shares are 16-bit values two bytes apart, at 97, 99 and 101, each 100 / 3 = 33.
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_EQ(recordbytes::Int16(r, 97 + 2 * c), 33);
    // The two colours low byte first: 0xFFC0A0 is stored as a0 c0 ff 00. The explicit length keeps
    // the closing zero byte.
    const std::string a("\xa0\xc0\xff\x00", 4), bb("\xe0\xf0\xff\x00", 4);
    EXPECT_EQ(t->PrimaryBytes(), a + a + a + bb + bb + bb + a + a + a);
}

TEST_F(NewTable, RowsAndColumnsStayWithinTheirFields)
{
    // The model holds rows to 1 to 200 and columns to 1 to 50, moving a value outside to the
    // nearest end rather than refusing it.
    TFnewTabModel m;
    m.SetRows(0);
    m.SetCols(51);
    EXPECT_EQ(m.Rows, 1);
    EXPECT_EQ(m.Cols, 50);
    m.SetRows(500);
    EXPECT_EQ(m.Rows, 200);
}

TEST_F(NewTable, ChoosingImageSelectsItEvenWhenCancelled)
{
    TFnewTabModel m;
    int asked = 0;
    // An empty result stands for Cancel in the picture dialog. The choice still moves to the
    // image, with no picture behind it, and only a main colour moves it back.
    m.PickPicture = [&](TVekoggetto *) -> std::optional<TVekPictureResult> {
        ++asked;
        return std::nullopt;
    };
    m.ChooseImage();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m.Colours.UseImage);
    EXPECT_EQ(m.Picture.get(), nullptr);
    m.ChooseMainColour(0x010203);
    EXPECT_FALSE(m.Colours.UseImage);
    m.ChooseSecondColour(0x040506);
    EXPECT_EQ(m.Colours.SecondColour, 0x040506u);
    EXPECT_FALSE(m.Colours.UseImage) << "the second colour leaves the choice alone";
}

TEST_F(NewTable, OkRegistersAChosenPictureOnlyForALookWithCells)
{
    for (auto [look, registers] : {std::pair{0, false}, {3, true}}) {
        // A new document for each look, so slot 0 is unused at the start and is the one a
        // registered picture takes.
        testing_support::DocumentBuilder main;
        TFnewTabModel m;
        m.Look = look;
        m.PickPicture = [&](TVekoggetto *) -> std::optional<TVekPictureResult> {
            TVekPictureResult r;
            // The picture is created in the same document that Ok is given, but stays unregistered
            // and owned by the result until then.
            r.Created = main.doc.Objects().NewObject(immagine);
            r.Created->InitNew();
            return r;
        };
        m.ChooseImage();
        m.Ok(main.doc);
        ASSERT_TRUE(m.Result);
        // An unused slot may answer null or a free object, and both count as not registered.
        EXPECT_EQ(main.doc.Objects().GetObject(immagine, 0) != nullptr &&
                      !main.doc.Objects().GetObject(immagine, 0)->IsFree(),
                  registers)
            << look;
        if (registers) {
            EXPECT_EQ(ReadCellGrid(*m.Result)->At(0, 0), PictureCode(0));
        }
    }
}

TEST_F(NewTable, PreviewIsASampleTableOnPageZero)
{
    // The text embeds the table by its object id between the opening tags, then lists the cell
    // texts.
    EXPECT_EQ(TFnewTabModel::PreviewText(MakeObjectId(tabellaHtml, 0)).substr(0, 45),
              "<Z S0 ><$08000000><Z S1 >Tab<Z S1 >Test1<T><Z");
    TVekset preview;
    TFnewTabModel m;
    m.Look = static_cast<int>(TTableLook::LastColumn);
    m.BuildPreview(preview);
    m.BuildPreview(preview); // built again after a change: the private document starts over
    TVekoggetto *table = preview.Objects().GetObject(tabellaHtml, 0);
    ASSERT_TRUE(table);
    // The second build has not left another table next to the first.
    EXPECT_EQ(preview.Objects().GetObject(tabellaHtml, 1), nullptr);
    // The last column reads "?" because the model's own default colour is neither A nor B; the
    // test checks which cells are coloured, not the shade.
    EXPECT_EQ(pattern(*ReadCellGrid(*table)), "..?/..?/..?");
    TVekoggetto *page = preview.Objects().GetObject(testoHtml, 0);
    ASSERT_TRUE(page);
    const std::string text = page->PrimaryBytes();
    EXPECT_EQ(text, TFnewTabModel::PreviewText(table->Id()));
    // The stored page text keeps its closing zero byte as part of the stream.
    EXPECT_EQ(text.back(), '\0');
}

} // namespace
