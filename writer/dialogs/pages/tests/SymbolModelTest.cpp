// The symbol table's cells: codes 32 to 255 row by row, the characters of the writer's code page, the geometry
// that fits a grid, and a choice only after Ok.
#include "writer/dialogs/pages/SymbolTableModel.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbolModel, CellsHoldTheCodesRowByRow)
{
    struct Case {
        int row, column;
        unsigned code;
        const char *text;
    } cases[] = {
        {0, 0, 32, " "},         {0, 1, 33, "!"}, {1, 0, 64, "@"}, {4, 0, 160, "\xC2\xA0"}, {3, 0, 128, "\xE2\x82\xAC"},
        {6, 31, 255, "\xC3\xBF"}};
    for (const Case &c : cases) {
        EXPECT_EQ(TFInsSymModel::CodeAt(c.row, c.column), c.code);
        EXPECT_EQ(TFInsSymModel::CellText(c.row, c.column), c.text);
    }
}

TEST(SymbolModel, ChoiceIsTheByteOfTheSelectedCellOnlyAfterOk)
{
    TFInsSymModel model;
    EXPECT_EQ(model.FontName, "Arial");
    EXPECT_TRUE(model.Select(3, 0));
    EXPECT_FALSE(model.Symbol);
    EXPECT_FALSE(model.Select(7, 0));
    EXPECT_FALSE(model.Select(0, 32));
    model.Ok();
    ASSERT_TRUE(model.Symbol);
    EXPECT_EQ(*model.Symbol, 0x80);
}

TEST(SymbolModel, GeometryFitsTheGridAndPlacesTheMagnifier)
{
    const TFInsSymModel::Geometry g = TFInsSymModel::Fit(708, 186);
    EXPECT_EQ(g.columnWidth, 21);
    EXPECT_EQ(g.rowHeight, 25);
    EXPECT_EQ(g.gridWidth, 21 * 32 + 36);
    EXPECT_EQ(g.gridHeight, 25 * 7 + 11);
    EXPECT_EQ(TFInsSymModel::MagnifierAt(g, 10, 20, 2, 3), std::make_pair(10 + 3 * 22 - 13, 20 + 2 * 26 - 9));
}

} // namespace
