// The table-properties dialog's logic on a table of the document builder, with the table's control faked by what
// it was asked: the apply modes over a caret cell, a change of the table tab alone, the background choices, the
// border switch and the byte-sized internal border; and where the add-rows dialog puts its rows and columns.
#include "writer/dialogs/tables/TablePropertiesModel.h"
#include "document/VekObjects.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/tables/AddRowsColumnsModel.h"

#include <gtest/gtest.h>

using namespace tables;

namespace {

// Each test gets a fresh table of three rows and five columns and a model whose host callbacks
// write what they were asked into one shared list of calls. The width callback is the exception:
// it answers 400 and leaves no entry. A test drives the model as a window would, with Load, then
// changes to fields or through setters, then Ok, and reads the outcome back from the table, not
// from the model. The list of calls is not emptied between two Ok calls of one test, so later
// checks count from its end.
class TableProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = b.gridTable(3, 5);
        m.Host.BeginModify = [this] { calls.push_back("modify"); };
        m.Host.AvailableWidth = [] { return 400; };
        m.Host.Arrange = [this](int w) { calls.push_back("arrange " + std::to_string(w)); };
        m.Host.LoadCellBackgrounds = [this] { calls.push_back("backgrounds"); };
        m.Host.RelayoutInBox = [this] { calls.push_back("relayout"); };
    }
    // The result runs row by row, so the cell at row r and column c stands at r * 5 + c. The grid
    // is dereferenced unchecked, so call this only once the table has one, for instance after an
    // Ok.
    std::vector<std::int32_t> cells() { return ReadCellGrid(*table)->Cells(); }

    testing_support::DocumentBuilder b;
    TVekoggetto *table = nullptr;
    TFtabelleModel m;
    std::vector<std::string> calls;
};

TEST_F(TableProperties, ApplyModesOnARowOfFiveColumns)
{
    struct Case {
        TApplyMode mode;
        std::vector<int> columns; // of row 1 that take the colour
    } cases[] = {
        {TApplyMode::RowEvenColumns, {0, 2, 4}},
        {TApplyMode::RowOddColumns, {1, 3}},
        {TApplyMode::Cell, {3}},
        {TApplyMode::Row, {0, 1, 2, 3, 4}},
    };
    for (const auto &c : cases) {
        // All cases share one table. Without this reset the colours of columns 0, 2 and 4 from the
        // first case would still be there when the second expects only 1 and 3.
        table->ClearPrimary();
        // The caret stands in column 3, which the even mode leaves out: even and odd go by the
        // column's index from zero, not by its distance from the caret.
        ASSERT_TRUE(m.Load(table, std::pair{1, 3}));
        // The cell choice is written only when Ok happens with the cell tab in front, so the tab
        // has to be set for each case.
        m.Active = TFtabelleModel::Tab::Cell;
        m.ChooseColour(TFtabelleModel::Tab::Cell, 0x7F00FF00u);
        m.Apply = c.mode;
        m.Ok();
        const auto grid = ReadCellGrid(*table);
        ASSERT_TRUE(grid);
        for (int col = 0; col < 5; ++col) {
            const bool coloured = std::find(c.columns.begin(), c.columns.end(), col) != c.columns.end();
            // The chosen 0x7F00FF00 comes back as 0x0000FF00, because the top byte is dropped
            // before storing. A cell without a background of its own holds -1.
            EXPECT_EQ(grid->At(1, col), coloured ? 0x0000FF00 : -1) << static_cast<int>(c.mode) << " col " << col;
            EXPECT_EQ(grid->At(0, col), -1);
        }
    }
}

TEST_F(TableProperties, TableTabLeavesTheGridButCreatesAMissingOne)
{
    ASSERT_TRUE(m.Load(table, std::pair{0, 0}));
    m.ChooseColour(TFtabelleModel::Tab::Cell, 0x123456); // chosen, but OK happens on the table tab
    m.ChooseColour(TFtabelleModel::Tab::Table, 0xABCDEF);
    m.Ok();
    // All 3 * 5 = 15 entries are -1: Ok on the table tab writes a complete grid of uncoloured
    // cells and ignores the colour chosen on the cell tab.
    EXPECT_EQ(cells(), std::vector<std::int32_t>(15, -1));
    EXPECT_EQ(vek::Table(*table).BackPicture(), 0xABCDEF);
    // The order counts as well as the calls: the modification is announced first, the table is
    // arranged to the full 400, and the box is laid out again last, once widths and backgrounds
    // are in place.
    EXPECT_EQ(calls, (std::vector<std::string>{"modify", "arrange 400", "backgrounds", "relayout"}));

    TCellGrid grid(3, 5);
    grid.Set(2, 2, 0x42);
    WriteCellGrid(*table, grid);
    // Loading without a caret cell leaves nothing for the cell tab to act on, so it is not
    // offered.
    ASSERT_TRUE(m.Load(table, std::nullopt));
    EXPECT_FALSE(m.CellTabOffered());
    m.SetXSize(50);
    m.Ok();
    // A grid that already exists has to survive an Ok on the table tab unchanged, including the
    // single coloured cell at row 2, column 2.
    EXPECT_EQ(*ReadCellGrid(*table), grid);
    EXPECT_EQ(vek::Table(*table).WidthPercent(), 50);
    EXPECT_EQ(calls.back(), "relayout");
    // The list still holds the calls of the first Ok, hence the count from the end: the last three
    // are arrange, backgrounds and relayout. The width is 400 * 50 / 100 = 200.
    EXPECT_EQ(calls[calls.size() - 3], "arrange 200") << "half the width of the box that holds the table";
}

TEST_F(TableProperties, BackgroundChoicesStoreTheirCodes)
{
    TVekoggetto *picture = b.picture("tile");
    struct Case {
        TBackgroundChoice::Kind kind;
        bool withPicture;
        std::int32_t expected;
    } cases[] = {
        {TBackgroundChoice::Transparent, true, -1},
        {TBackgroundChoice::Image, false, 0x00C0FFEE},
        {TBackgroundChoice::Image, true, PictureCode(picture->Number)},
        {TBackgroundChoice::Solid, true, 0x00C0FFEE},
    };
    for (const auto &c : cases) {
        TBackgroundChoice choice;
        choice.What = c.kind;
        // The colour carries 0xFF in its top byte, and the expected code 0x00C0FFEE shows that
        // this byte is cleared. Kept, it would make the stored number negative, like the -1 of a
        // transparent background.
        choice.Colour = 0xFFC0FFEE;
        if (c.withPicture)
            choice.Picture.Existing = picture;
        EXPECT_EQ(choice.Code(b.doc), c.expected) << c.kind;
    }
    // A picture new to the document is registered when its code is written.
    TBackgroundChoice fresh;
    fresh.What = TBackgroundChoice::Image;
    fresh.Picture.Created = b.doc.Objects().NewObject(immagine);
    fresh.Picture.Created->InitNew();
    // Code is more than a getter here: it moves the new picture from Created to Existing and
    // registers it, and the returned code is built from the number of that registered object.
    const std::int32_t code = fresh.Code(b.doc);
    ASSERT_TRUE(fresh.Picture.Existing);
    EXPECT_TRUE(fresh.Picture.Existing->Registered);
    EXPECT_EQ(code, PictureCode(fresh.Picture.Existing->Number));

    // Loading shows what the table holds.
    vek::TableEdit(*table).SetBackPicture(PictureCode(picture->Number));
    ASSERT_TRUE(m.Load(table, std::nullopt));
    EXPECT_EQ(m.TableBackground.What, TBackgroundChoice::Image);
    EXPECT_EQ(m.TableBackground.Picture.Existing, picture);
}

TEST_F(TableProperties, PictureAndColourMoveApplyToTheCell)
{
    ASSERT_TRUE(m.Load(table, std::pair{2, 1}));
    int asked = 0;
    // Returning nothing plays a user who cancels the picture chooser; the counter shows that the
    // chooser was opened.
    m.PickPicture = [&](TVekoggetto *) -> std::optional<TVekPictureResult> {
        ++asked;
        return std::nullopt;
    };
    m.ChooseKind(TFtabelleModel::Tab::Cell, TBackgroundChoice::Transparent);
    EXPECT_EQ(m.Apply, TApplyMode::Cell) << "any choice on the cell tab leaves \"Non applicare\"";
    m.Apply = TApplyMode::Row;
    m.ChooseKind(TFtabelleModel::Tab::Cell, TBackgroundChoice::Image);
    EXPECT_EQ(asked, 1);
    // Only the "do not apply" state is moved to Cell by a choice; a mode the user has already set,
    // here Row, stays.
    EXPECT_EQ(m.Apply, TApplyMode::Row);
    m.Active = TFtabelleModel::Tab::Cell;
    // The colour is set in the field directly, so the kind stays Image and the fallback to the
    // colour is what gets tested.
    m.CellBackground.Colour = 0x00ABCD;
    m.Ok();
    // The caret is in column 1 but the check looks at column 0 of row 2, index 10, so it also
    // proves that the whole row was coloured.
    EXPECT_EQ(cells()[2 * 5 + 0], 0x00ABCD) << "\"Immagine\" without a picture stores the colour";
}

TEST_F(TableProperties, BorderSwitchAndByteSizedFields)
{
    vek::TableEdit(*table).SetBorder(3);
    ASSERT_TRUE(m.Load(table, std::nullopt));
    EXPECT_TRUE(m.BorderOn);
    // Width and switch follow each other: zero turns the border off, and a width above zero turns
    // it on again.
    m.SetBorderWidth(0);
    EXPECT_FALSE(m.BorderOn);
    m.SetBorderWidth(5);
    EXPECT_TRUE(m.BorderOn);
    m.SetBorderChecked(false);
    // The switch wins over the width. With the border off, Ok stores 0 even though 7 is still in
    // the field.
    m.BorderWidth = 7; // what the number field may still show
    // The internal border is kept in one byte, so 300 is cut to 255 instead of wrapping round to
    // 44.
    m.SetInternalBorder(300);
    EXPECT_EQ(m.InternalBorder, 255);
    // With percent off the size is taken as pixels: 20000 is limited to 10000, and the table's
    // percent width is stored as 0.
    m.Percent = false;
    m.SetXSize(20000);
    m.Ok();
    EXPECT_EQ(vek::Table(*table).Border(), 0);
    EXPECT_EQ(vek::Table(*table).Padding(), 255);
    EXPECT_EQ(vek::Table(*table).PercentWidth(), 0);
    EXPECT_EQ(vek::Table(*table).PixelWidth(), 10000);
}

TEST_F(TableProperties, ColumnOfTheCaretCellAndAMissingTable)
{
    // Load takes the kind and size of the caret's column, here column 2, and Ok writes them back
    // to that same column.
    ASSERT_TRUE(m.Load(table, std::pair{0, 2}));
    EXPECT_EQ(m.ColumnKind, 0);
    EXPECT_EQ(m.ColumnSize, 20);
    m.ColumnKind = 1;
    m.ColumnSize = 120;
    m.Ok();
    EXPECT_EQ(vek::Table(*table).ColumnKind(2), 1);
    EXPECT_EQ(vek::Table(*table).ColumnValue(2), 120);

    testing_support::ScriptedPrompter prompts;
    // The message is scripted before Load, which reports the missing table and returns false.
    prompts.expectMessage(TFtabelleModel::kNoTable);
    TFtabelleModel none;
    EXPECT_FALSE(none.Load(nullptr, std::nullopt));
    none.Ok(); // nothing to write, nothing breaks
}

TEST(AddRowsAndColumns, PositionAndNumber)
{
    TFaggInTabModel m;
    m.Position = 1;
    m.SetNumber(2);
    // Position 1 means after the caret's row, so row 2 gives 2 + 1 = 3, one past the last index of
    // a table of three rows.
    const TInsertion rows = m.InsertionAt(2, 1); // the last row of three
    EXPECT_TRUE(rows.Rows);
    EXPECT_EQ(rows.Position, 3) << "after the last row: appended";
    EXPECT_EQ(rows.Count, 2);
    m.Add = 1;
    m.Position = 0;
    // With Add at 1 the caret's column counts instead of its row, and position 0 means before it,
    // so the new columns go in at index 1.
    const TInsertion cols = m.InsertionAt(2, 1);
    EXPECT_FALSE(cols.Rows);
    EXPECT_EQ(cols.Position, 1);
    // The number is held between 1 and 20, both included: 0 and -5 become 1, 21 becomes 20, and 20
    // and 7 pass unchanged.
    for (auto [typed, kept] : {std::pair{0, 1}, {-5, 1}, {21, 20}, {20, 20}, {7, 7}}) {
        m.SetNumber(typed);
        EXPECT_EQ(m.Number, kept) << typed;
    }
}

} // namespace
