// Tables: the arrangement of percent, pixel and rest columns, the limits of the record, header drags, moves
// between cells, rows and columns added and removed, the cell stream for undo, a table on a real page that a
// search walks into, and a rendered page with a table.
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "objects/tests/ObjectsOnPage.h"
#include "objects/uMyyImage.h"
#include "objects/uMyyTable.h"
#include "objects/uMyyZoneModel.h"
#include "pageview/uVekpage.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"
#include "textbox/TextMeasurer.h"
#include "textbox/VekTableModel.h"
#include "textbox/uVekTextAttributes.h"
#include "edit/uMyyTableEdit.h"
#include "write/UndoEditor.h"
#include "write/VeksetEditor.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testing_support::DocumentBuilder;
using testing_support::FakeFrameSet;
using testing_support::ScriptedPrompter;

namespace {

struct Column {
    std::uint8_t kind;
    int width;
};

// A table object of one row per entry of Cells' outer list, with the columns given.
TVekoggetto *tableObject(DocumentBuilder &b, int rows, const std::vector<Column> &cols, int spacing = 0)
{
    TVekoggetto *t = b.make(tabellaHtml);
    vek::TableEdit(*t).SetRowCount(rows);
    vek::TableEdit(*t).SetColCount(static_cast<int>(cols.size()));
    vek::TableEdit(*t).SetSpacing(spacing);
    vek::TableEdit(*t).SetPadding(0);
    for (std::size_t c = 0; c < cols.size(); ++c) {
        vek::TableEdit(*t).SetColumnKind(static_cast<int>(c), cols[c].kind);
        vek::TableEdit(*t).SetColumnValue(static_cast<int>(c), cols[c].width);
    }
    return t;
}

// The table model loaded from cell texts ("" leaves the cell without paragraphs).
struct LoadedTable {
    FixedTextMeasurer m;
    TVekboxModel parent;
    VekTableModel model;
    LoadedTable(DocumentBuilder &b, TVekoggetto &t, const std::string &cells)
        : parent(&b.doc, m), model(t, &b.doc, m, nullptr)
    {
        if (cells.empty())
            return;
        plat::MemoryStream s(cells + '\0');
        model.LoadCells(parent, s, {}, 0);
    }
    std::vector<int> widths(int row = 0)
    {
        std::vector<int> w;
        for (int c = 0; c < model.ColCount(); ++c)
            w.push_back(model.Cell(row, c).BoxWidth);
        return w;
    }
};

TEST(TableArrangement, PercentPixelAndRestColumnsShareTheWidth)
{
    struct Case {
        const char *name;
        std::vector<Column> cols;
        int spacing, width;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        // The remainder adds a pixel only once it exceeds the percent sum.
        {"33/34/33", {{ckPercent, 33}, {ckPercent, 33}, {ckPercent, 33}}, 0, 101, {33, 34, 33}},
        {"50/50", {{ckPercent, 50}, {ckPercent, 50}}, 0, 101, {50, 50}},
        // Pixel and rest columns first; the percent column takes what they leave (200 - 4 x 2 - 40 - 30).
        {"pixel, percent, rest", {{ckPixels, 40}, {ckPercent, 100}, {ckRest, 0}}, 2, 200, {40, 122, 30}},
        // A width smaller than the spacings arranges over 10 pixels.
        {"narrow", {{ckPercent, 50}, {ckPercent, 50}}, 5, 10, {5, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentBuilder b;
        TVekoggetto *t = tableObject(b, 2, c.cols, c.spacing);
        LoadedTable table(b, *t, "");
        TVekTableFormat f = TVekTableFormat::FromRecord(t->Record);
        const ObjectSize size = ArrangeTableCells(table.model, f, c.width);
        EXPECT_EQ(table.widths(0), c.expected);
        EXPECT_EQ(table.widths(1), c.expected);
        int x = c.spacing;
        for (int col = 0; col < table.model.ColCount(); ++col) {
            EXPECT_EQ(table.model.Cell(1, col).BoxLeft, x);
            x += c.expected[static_cast<std::size_t>(col)] + c.spacing;
        }
        EXPECT_EQ(size.Width, x);
    }
}

TEST(TableArrangement, AWideCellWidensItsColumnWhileTheRecordKeepsTheAuthorsWidth)
{
    DocumentBuilder b;
    TVekoggetto *t = tableObject(b, 2, {{ckPixels, 30}, {ckRest, 0}}, 1);
    LoadedTable table(b, *t, "<Z S0 >w<T><Z S0 >x<T><Z S0 >a<T><Z S0 >b c<T>");
    // The first cell's character stands for an embedded object of a fixed width, wider than the pixel column.
    TVekCharInfo &object = table.model.Cell(0, 0).Paragraphs.front()->Chars.front();
    object.Width = object.DrawWidth = 120;
    TVekTableFormat f = TVekTableFormat::FromRecord(t->Record);
    ArrangeTableCells(table.model, f, 500);
    const int wide = table.model.Cell(0, 0).BoxWidth;
    EXPECT_GT(wide, 30);
    EXPECT_EQ(table.model.Cell(1, 0).BoxWidth, wide); // the whole column
    EXPECT_EQ(f.Widths[0], 30);                       // the author's width stays
    EXPECT_GE(f.Widths[1], 30);                       // a rest column keeps its natural width
    // The row's cells share its tallest height.
    EXPECT_EQ(table.model.Cell(0, 0).BoxHeight, table.model.Cell(0, 1).BoxHeight);
}

TEST(TableFormat, BadRecordsAreBroughtIntoRangeWithTheirProblemsNamed)
{
    DocumentBuilder b;
    TVekoggetto *t = b.make(tabellaHtml);
    vek::TableEdit(*t).SetRowCount(0);
    vek::TableEdit(*t).SetColCount(200);
    vek::TableEdit(*t).SetColumnKind(0, 9);
    vek::TableEdit(*t).SetColumnValue(0, -5);
    const TVekTableFormat f = TVekTableFormat::FromRecord(t->Record);
    EXPECT_EQ(f.Rows, 1);
    EXPECT_EQ(f.Cols, TVekTableFormat::MaxColumns);
    EXPECT_EQ(f.Kinds[0], ckPercent);
    EXPECT_EQ(f.Widths[0], 0);
    EXPECT_GE(f.Problems.size(), 4u);
    // The table built from it has the clamped shape and arranges without trouble.
    LoadedTable table(b, *t, "");
    TVekTableFormat g = f;
    const ObjectSize size = ArrangeTableCells(table.model, g, 300);
    EXPECT_GT(size.Width, 0);
}

TEST(TableFormat, ColumnAndRowLimitsAndRangesToDelete)
{
    TVekTableFormat f;
    f.Cols = 48;
    EXPECT_FALSE(f.InsertColumns(0, 3));
    EXPECT_EQ(f.Cols, 48);
    EXPECT_TRUE(f.InsertColumns(1, 2));
    EXPECT_EQ(f.Cols, 50);
    EXPECT_EQ(f.Kinds[1], ckPercent);
    EXPECT_EQ(f.Widths[2], 10);
    f.Rows = 254;
    EXPECT_FALSE(f.InsertRows(2));
    EXPECT_TRUE(f.InsertRows(1));
    EXPECT_EQ(f.Rows, 255);

    TVekTableFormat one;
    EXPECT_FALSE(one.DeleteRows(0, 0));    // the only row
    EXPECT_FALSE(one.DeleteColumns(0, 0)); // the only column
    TVekTableFormat three;
    three.Cols = 3;
    three.Kinds = {ckPixels, ckRest, ckPercent};
    three.Widths = {10, 20, 30};
    EXPECT_FALSE(three.DeleteColumns(-1, 0));
    EXPECT_FALSE(three.DeleteColumns(1, 3));
    EXPECT_TRUE(three.DeleteColumns(0, 1));
    EXPECT_EQ(three.Cols, 1);
    EXPECT_EQ(three.Kinds[0], ckPercent);
    EXPECT_EQ(three.Widths[0], 30);
}

TEST(TableHeader, DraggingABorderChangesTheColumnByItsKind)
{
    TVekTableFormat f;
    f.Cols = 3;
    f.Spacing = 2;
    f.WidthInPercent = false;
    f.Kinds = {ckRest, ckPixels, ckPercent};
    f.Widths = {30, 40, 100};
    // A rest column becomes a pixel column of the dragged width less the spacing.
    EXPECT_EQ(TrackColumnBorder(f, 0, 52, 32, 200), 220);
    EXPECT_EQ(f.Kinds[0], ckPixels);
    EXPECT_EQ(f.Widths[0], 50);
    EXPECT_EQ(HeaderText(f, 0), "50");
    EXPECT_EQ(TrackColumnBorder(f, 1, 32, 42, 220), 210);
    EXPECT_EQ(f.Widths[1], 30);
    // No change, and a table that would be narrower than 10 pixels: nothing.
    EXPECT_EQ(TrackColumnBorder(f, 1, 32, 32, 210), std::nullopt);
    EXPECT_EQ(TrackColumnBorder(f, 1, 2, 210, 210), std::nullopt);
    EXPECT_EQ(RefreshedHeaderText(f, 2, 77), "100%");
    f.Kinds[2] = ckRest;
    EXPECT_EQ(RefreshedHeaderText(f, 2, 77), "* (77)");
}

TEST(TableNavigation, NeighbourCellsByDirection)
{
    struct Case {
        int row, col, direction, toRow, toCol;
    };
    // A table of 3 rows by 2 columns.
    const std::vector<Case> cases = {
        {1, 1, 1, 1, 0}, {1, 0, 1, 0, 1}, {0, 0, 1, 0, 0}, // previous
        {1, 0, 2, 1, 1}, {1, 1, 2, 2, 0}, {2, 1, 2, 2, 1}, // next
        {1, 1, 3, 0, 1}, {0, 1, 3, 0, 1},                  // above
        {1, 1, 4, 2, 1}, {2, 1, 4, 2, 1},                  // below
        {1, 0, 5, 2, 1}, {2, 1, 6, 0, 0}, {2, 1, 8, 0, 0}, {0, 1, 7, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " dir " << c.direction);
        EXPECT_EQ(NeighbourCellOf(3, 2, c.row, c.col, c.direction), std::make_pair(c.toRow, c.toCol));
    }
    EXPECT_EQ(NeighbourCellOf(3, 2, 5, 0, 1), std::nullopt);
}

TEST(TableBackground, CodesRoundTrip)
{
    EXPECT_EQ(TVekCellBackground::Decode(0x123456).What, TVekCellBackground::Colour);
    EXPECT_EQ(TVekCellBackground::Decode(0x3000007).Value, 7);
    EXPECT_EQ(TVekCellBackground::Decode(0x2500000).What, TVekCellBackground::Transparent);
    EXPECT_EQ(TVekCellBackground::Decode(-1).Encode(), -1);
    EXPECT_EQ(TVekCellBackground::Decode(0x3000007).Encode(), 0x3000007);
}

// ---- the widget

class TableWidget : public ::testing::Test {
protected:
    DocumentBuilder b;
    FakeFrameSet fs{&b.doc};
    testing_support::FakePageView *page = new testing_support::FakePageView(&fs, &fs);
    FixedTextMeasurer m;
    std::unique_ptr<TVekbox> box;
    TMyyTable *table = nullptr;

    void SetUp() override
    {
        InstallTextEditor();
        InstallTableEditing();
        page->resize(400, 300);
        fs.UndoIndex();
        page->UndoIndex();
        box = std::make_unique<TVekbox>(&b.doc, m, page, false, page);
    }
    void TearDown() override { fs.hide(); }

    // A table of Rows x Cols percent columns, its cells filled with "r<row>c<col>".
    void make(int rows, int cols)
    {
        std::vector<Column> c(static_cast<std::size_t>(cols), Column{ckPercent, 10});
        TVekoggetto *t = tableObject(b, rows, c, 2);
        table = new TMyyTable(&b.doc, m, page, box.get());
        table->SetObject(t);
        std::string text;
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k)
                text += "<Z S0 >r" + std::to_string(r) + "c" + std::to_string(k) + "<T>";
        plat::MemoryStream s(text + '\0');
        table->LoadCells(box->Model(), s, {}, 0);
        table->ArrangeCells(300, true);
    }
    std::string cellText(int row, int col) { return table->Cell(row, col).Paragraphs.front()->Text; }
};

TEST_F(TableWidget, CellsLoadArrangeAndAnswerTheirPositions)
{
    make(3, 2);
    EXPECT_EQ(table->RowCount(), 3);
    EXPECT_EQ(cellText(2, 1), "r2c1");
    int row = -1, col = -1;
    EXPECT_TRUE(table->CellPosition(table->CellAt(2, 1), row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(2, 1));
    EXPECT_FALSE(table->CellPosition(box.get(), row, col));
    EXPECT_EQ(table->CellAt(3, 0), nullptr);
    EXPECT_EQ(table->NeighbourCell(0, 1, 2), table->CellAt(1, 0));
    EXPECT_EQ(table->width(), 300);
    EXPECT_EQ(table->CellAt(1, 1)->geometry().left(), table->Cell(1, 1).BoxLeft);
    ASSERT_EQ(table->HeaderBar->Sections.size(), 2u);
    EXPECT_EQ(table->HeaderBar->Sections[0].Text, "10%");
}

TEST_F(TableWidget, RowsAndColumnsAddedWithinTheLimits)
{
    ScriptedPrompter prompts;
    make(1, 48);
    EXPECT_TRUE(InsertCols(*table, 1, 2));
    EXPECT_EQ(table->ColCount(), 50);
    EXPECT_EQ(vek::Table(*table->TableObject).ColCount(), 50);
    EXPECT_EQ(cellText(0, 3), "r0c1");
    prompts.expectMessage(kTooManyColumns);
    EXPECT_FALSE(InsertCols(*table, 0, 1));
    EXPECT_EQ(table->ColCount(), 50);

    EXPECT_TRUE(InsertRows(*table, 0, 254));
    EXPECT_EQ(table->RowCount(), 255);
    prompts.expectMessage(kTooManyRows);
    EXPECT_FALSE(InsertRows(*table, 0, 1));
    EXPECT_EQ(table->RowCount(), 255);
    EXPECT_EQ(vek::Table(*table->TableObject).RowCount(), 255);
}

TEST_F(TableWidget, RemovingRowsAndColumnsKeepsTheShapeAndTheRecordInStep)
{
    make(3, 3);
    EXPECT_EQ(RemoveRows(*table, 0, 2, true), nullptr); // every row: ignored
    EXPECT_EQ(table->RowCount(), 3);
    RemoveRows(*table, 1, 1, true);
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(cellText(1, 0), "r2c0");
    RemoveCols(*table, 0, 1, true);
    EXPECT_EQ(table->ColCount(), 1);
    EXPECT_EQ(cellText(0, 0), "r0c2");
    EXPECT_EQ(vek::Table(*table->TableObject).RowCount(), 2);
    EXPECT_EQ(vek::Table(*table->TableObject).ColCount(), 1);
    // Deleting the only column, or a range outside the table, does nothing; a row goes from the message loop.
    EXPECT_FALSE(DeleteCols(*table, 0, 0));
    EXPECT_FALSE(DeleteRows(*table, 1, 2));
    EXPECT_TRUE(DeleteRows(*table, 0, 0));
    EXPECT_EQ(table->RowCount(), 2);
    QCoreApplication::sendPostedEvents(table);
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_EQ(cellText(0, 0), "r2c2");
}

// The current cell among the removed ones hands the focus on along its column (row): past the range, or before
// it when the range reaches the table's end.
TEST_F(TableWidget, RemovingTheCurrentCellsRowOrColumnMovesTheFocusAlongIt)
{
    make(3, 3);
    fs.current = table->CellAt(1, 2);
    QObject *focus = RemoveRows(*table, 1, 1, true);
    EXPECT_EQ(focus, table->CellAt(1, 2));
    EXPECT_EQ(cellText(1, 2), "r2c2");
    fs.current = table->CellAt(1, 1);
    focus = RemoveCols(*table, 1, 2, true);
    EXPECT_EQ(focus, table->CellAt(1, 0));
    fs.current = table->CellAt(1, 0);
    focus = RemoveRows(*table, 1, 1, true);
    EXPECT_EQ(focus, table->CellAt(0, 0));
}

TEST_F(TableWidget, CellContentsAndIdsRoundTripThroughTheCellStream)
{
    make(2, 2);
    plat::MemoryStream out;
    WriteCellsToStream(*table, out, 0, 1, 0, 1);
    WriteCellIds(*table, out);
    TMyyTable *source = table;
    make(2, 2);
    ASSERT_NE(source, table);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table->Cell(r, c).Paragraphs.front()->Text.clear();
    out.setPosition(0);
    ASSERT_TRUE(ReadCellsFromStream(*table, out, 0, 1, 0, 1));
    ReadCellIds(table, out);
    EXPECT_EQ(cellText(0, 0), "r0c0");
    EXPECT_EQ(cellText(1, 1), "r1c1");
    EXPECT_EQ(table->Cell(1, 1).RegistryIndex, source->Cell(1, 1).RegistryIndex);

    // A stream cut short changes nothing; ids of another shape are skipped.
    plat::MemoryStream cut(out.data().substr(0, 20));
    EXPECT_FALSE(ReadCellsFromStream(*table, cut, 0, 1, 0, 1));
    EXPECT_EQ(cellText(0, 0), "r0c0");
    plat::MemoryStream ids;
    ids.writeI32(12);
    ids.writeI32(7);
    ids.setPosition(0);
    ReadCellIds(table, ids);
    EXPECT_EQ(table->Cell(0, 0).RegistryIndex, source->Cell(0, 0).RegistryIndex);
}

TEST_F(TableWidget, DraggingARestColumnInTheHeaderMakesItAPixelColumn)
{
    make(1, 2);
    table->Format.Kinds[1] = ckRest;
    table->Format.WidthInPercent = false;
    table->WriteFormat();
    table->ArrangeCells(300, true);
    const int section = table->HeaderBar->Sections[1].Width;
    table->HeaderSectionTrack(1, section + 20);
    EXPECT_EQ(table->Format.Kinds[1], ckPixels);
    EXPECT_EQ(vek::Table(*table->TableObject).ColumnKind(1), ckPixels);
    EXPECT_EQ(table->Format.Widths[1], section + 20 - 2);
    EXPECT_EQ(table->width(), 320);
}

TEST_F(TableWidget, DraggingAHeaderBorderShowsALineAcrossThePageAndRestsTheCaret)
{
    make(1, 2);
    TVekbox *cell = table->CellAt(0, 0);
    fs.SetCurrentControl(cell);
    cell->CaretMark()->SetBlinking(true);
    TMyyTableHeader &header = *table->HeaderBar;
    header.show();
    auto mouse = [&](QEvent::Type type, int x) { testing_support::SendMouse(&header, type, Qt::LeftButton, {x, 2}); };
    const int border = header.Sections[0].Width;
    mouse(QEvent::MouseButtonPress, border);
    EXPECT_FALSE(cell->CaretMark()->Blinking()) << "the caret rests while the border is dragged";
    mouse(QEvent::MouseMove, border + 20);
    ASSERT_NE(header.TrackLine(), nullptr);
    EXPECT_TRUE(header.TrackLine()->isVisibleTo(page));
    EXPECT_EQ(header.TrackLine()->x(), header.mapTo(page, QPoint(border + 20, 0)).x());
    EXPECT_EQ(header.TrackLine()->height(), page->height()) << "the line crosses the whole page view";
    mouse(QEvent::MouseButtonRelease, border + 20);
    EXPECT_EQ(header.TrackLine(), nullptr);
    EXPECT_TRUE(cell->CaretMark()->Blinking());
    EXPECT_GT(header.Sections[0].Width, border + 10) << "the column took the new width (as its percentage allows)";

    // A drag that ends where it began changes nothing but still gives the caret back.
    const int now = header.Sections[0].Width;
    mouse(QEvent::MouseButtonPress, now);
    mouse(QEvent::MouseButtonRelease, now);
    EXPECT_TRUE(cell->CaretMark()->Blinking());
    EXPECT_EQ(header.Sections[0].Width, now);
}

// Every change of a table's rows, columns or widths records its undo entry first; undoing it brings back the
// shape, the record and the cells (deleted cells with their text and their registry indexes).
TEST_F(TableWidget, EachChangeRecordsItsUndoEntryAndUndoPutsTheTableBack)
{
    struct Case {
        const char *caption;
        std::function<void(TMyyTable &)> change;
    };
    const std::vector<Case> cases = {
        {"Add rows", [](TMyyTable &t) { InsertRows(t, 1, 2); }},
        {"Add cols", [](TMyyTable &t) { InsertCols(t, 0, 1); }},
        {"Delete rows", [](TMyyTable &t) { DeleteRows(t, 0, 1); }},
        {"Delete cols", [](TMyyTable &t) { DeleteCols(t, 1, 1); }},
        {"Cells resize", [](TMyyTable &t) { t.HeaderSectionTrack(0, t.HeaderBar->Sections[0].Width + 30); }},
        {"Table resize",
         [](TMyyTable &t) {
             t.BeginResize(nullptr);
             t.resize(200, t.height());
             t.EndResize(nullptr);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        make(3, 2);
        table->LastAvailableWidth = 300;
        const TVekRecord before = table->TableObject->Record;
        const int width = table->width();
        const int index = table->CellAt(0, 1)->GetUndoIndex();
        const std::size_t entries = b.doc.UndoList().UndoStack().size();
        c.change(*table);
        QCoreApplication::sendPostedEvents(table); // deletions run from the message loop
        ASSERT_EQ(b.doc.UndoList().UndoStack().size(), entries + 1);
        EXPECT_EQ(b.doc.UndoList().UndoStack().back().Caption, c.caption);
        EXPECT_NE(table->TableObject->Record.view(), before.view());

        TVekundoListEditor(b.doc.UndoList()).Undo();
        EXPECT_EQ(table->TableObject->Record.view(), before.view());
        ASSERT_EQ(table->RowCount(), 3);
        ASSERT_EQ(table->ColCount(), 2);
        EXPECT_EQ(table->Format.Widths, TVekTableFormat::FromRecord(before).Widths);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 2; ++col)
                EXPECT_EQ(cellText(r, col), "r" + std::to_string(r) + "c" + std::to_string(col));
        EXPECT_EQ(table->width(), width);
        // A cell that came back has its registry index, and the page's registry finds it there.
        EXPECT_EQ(table->Cell(0, 1).RegistryIndex, index);
        EXPECT_EQ(page->registry.Get(index), table->CellAt(0, 1));
    }
}

// ---- on a real page

class TableOnPage : public testing_support::ObjectsOnPage {
protected:
    void SetUp() override
    {
        ObjectsOnPage::SetUp();
        InstallTableControl();
        page->resize(400, 300);
    }

    TVektesto *pageWithTable()
    {
        TVekoggetto *t = tableObject(b, 2, {{ckPercent, 33}, {ckPercent, 33}, {ckPercent, 34}}, 2);
        vek::TableEdit(*t).SetBorder(1);
        vek::TableEdit(*t).SetPadding(2);
        vek::TableEdit(*t).SetPercentWidth(true);
        vek::TableEdit(*t).SetWidthPercent(100);
        std::string cells;
        const char *words[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"};
        for (const char *w : words)
            cells += std::string("<Z S0 >") + w + "<T>";
        // The cells follow the table's tag at once, as the writer stores them (no link text between).
        return static_cast<TVektesto *>(b.page("Tabled", "Before the table<Z S0 ><$" + testing_support::hex(t->Id()) +
                                                             ">" + cells + "<Z S0 >After the table"));
    }
};

TEST_F(TableOnPage, TheTableControlGivesThePageItsCellsAndASearchFindsAWordInACell)
{
    page->ShowPage(pageWithTable());
    ASSERT_NE(page->Box(), nullptr);
    TVekboxModel &m = page->Box()->Model();
    ASSERT_GE(m.Paragraphs.size(), 3u);
    TVekoggetto *table = m.Paragraphs[1]->GetTableObject();
    ASSERT_NE(table, nullptr);
    auto *control = qobject_cast<TMyyTable *>(table->Control());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(page->TableOf(*table), static_cast<TVekTableCells *>(control));
    EXPECT_EQ(control->Cell(1, 2).Paragraphs.front()->Text, "Foxtrot");
    // The first layout after loading arranged the table at the box's width.
    EXPECT_GT(control->width(), 300);
    EXPECT_GT(control->height(), 0);

    page->PrepareSearch();
    ASSERT_TRUE(page->StartTextWalkAt());
    EXPECT_TRUE(page->FindText("Echo"));
    const TVekboxModel &cell = control->Cell(1, 1);
    EXPECT_TRUE(cell.SelectionExists);
    EXPECT_EQ(cell.GetSelStart(), std::make_pair(0, 0));
    EXPECT_EQ(cell.GetSelEnd(), std::make_pair(0, 4));
}

TEST_F(TableOnPage, RendersAPageWithATableWhoseEveryCellShowsItsText)
{
    page->ShowPage(pageWithTable());
    page->show();
    QCoreApplication::processEvents();
    const QImage image = page->grab().toImage();
    EXPECT_TRUE(SaveRendering(image, "table_page"));
    auto *control = qobject_cast<TMyyTable *>(page->Box()->Model().Paragraphs[1]->GetTableObject()->Control());
    ASSERT_NE(control, nullptr);
    std::vector<int> textLefts;
    for (int r = 0; r < control->RowCount(); ++r)
        for (int c = 0; c < control->ColCount(); ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            TVekbox *cell = control->CellAt(r, c);
            // Inside the cell's sunken line.
            const QRect inner = QRect(cell->mapTo(page.get(), QPoint(0, 0)), cell->size()).adjusted(2, 2, -2, -2);
            EXPECT_GT(DarkPixels(image, inner), 20);
            // Where its text starts, relative to the cell: the same in every column (within a glyph's bearing).
            int left = -1;
            for (int x = inner.left(); x <= inner.right() && left < 0; ++x)
                if (DarkPixels(image, QRect(x, inner.top(), 1, inner.height())) > 0)
                    left = x - inner.left();
            textLefts.push_back(left);
        }
    for (int left : textLefts)
        EXPECT_NEAR(left, textLefts.front(), 2);
}

} // namespace

namespace {

// The caret crosses a table's edges: from the box around it into its first or last cells, and out of its edge
// cells back into the paragraphs before and after it; a move inside goes to the neighbouring cell.
TEST_F(TableOnPage, TheCaretEntersAndLeavesATableAtItsEdges)
{
    page->ShowPage(pageWithTable());
    page->show();
    TVekbox *box = page->Box();
    ASSERT_NE(box, nullptr);
    auto *table = qobject_cast<TMyyTable *>(box->Model().Paragraphs[1]->GetTableObject()->Control());
    ASSERT_NE(table, nullptr);
    const int before = static_cast<int>(std::string("Before the table").size());
    constexpr int kBox = -1; // the box around the table, not a cell
    struct Case {
        const char *name;
        int fromRow, fromCol, fromPara, fromChar;
        TVekKeyMove key;
        int toRow, toCol, toPara, toChar;
    };
    const std::vector<Case> cases = {
        {"right into the first cell", kBox, 0, 0, before, TVekKeyMove::Right, 0, 0, 0, 0},
        {"down into the first cell", kBox, 0, 0, 3, TVekKeyMove::Down, 0, 0, 0, 0},
        {"left into the last cell's end", kBox, 0, 2, 0, TVekKeyMove::Left, 1, 2, 0, 7},
        {"up into the last row's first cell", kBox, 0, 2, 0, TVekKeyMove::Up, 1, 0, 0, 5},
        {"left out of the first cell", 0, 0, 0, 0, TVekKeyMove::Left, kBox, 0, 0, before},
        {"up out of the first row", 0, 1, 0, 0, TVekKeyMove::Up, kBox, 0, 0, 0},
        {"right out of the last cell", 1, 2, 0, 7, TVekKeyMove::Right, kBox, 0, 2, 0},
        {"down out of the last row", 1, 0, 0, 2, TVekKeyMove::Down, kBox, 0, 2, 0},
        {"down inside the table", 0, 1, 0, 2, TVekKeyMove::Down, 1, 1, 0, 0},
        {"right to the next row", 0, 2, 0, 7, TVekKeyMove::Right, 1, 0, 0, 0},
    };
    const auto boxAt = [&](int row, int col) { return row == kBox ? box : table->CellAt(row, col); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TVekbox *from = boxAt(c.fromRow, c.fromCol);
        TVekTextPos at;
        at.ParaIndex = c.fromPara;
        at.CharIndex = c.fromChar;
        from->Model().ResolvePosition(at);
        from->SetSelectionEnds(at, at);
        from->MoveKey(c.key, false, false);
        TVekbox *to = boxAt(c.toRow, c.toCol);
        // The box the caret went to blinks it (the one blink timer serves the caret started last).
        EXPECT_TRUE(to->CaretMark()->OwnsTimer());
        EXPECT_EQ(std::make_pair(to->Model().Caret.ParaIndex, to->Model().Caret.CharIndex),
                  std::make_pair(c.toPara, c.toChar));
    }
}

TEST_F(TableOnPage, EnteringATableBelowTheViewScrollsItsParagraphIntoView)
{
    std::string lines;
    for (int i = 0; i < 30; ++i)
        lines += "Line " + std::to_string(i) + "<Z S0 >";
    TVektesto *text = pageWithTable();
    b.setText(text, lines + text->PrimaryMemory()->data().substr(std::string("<Z S0 >").size()));
    page->show();
    page->ShowPage(text);
    TVekbox *box = page->Box();
    ASSERT_NE(box, nullptr);
    TVekboxModel &m = box->Model();
    int tablePara = -1;
    for (int i = 0; i < static_cast<int>(m.Paragraphs.size()) && tablePara < 0; ++i)
        if (m.Paragraphs[static_cast<std::size_t>(i)]->GetTableObject())
            tablePara = i;
    ASSERT_GT(tablePara, 0);
    const TVekparag &table = *m.Paragraphs[static_cast<std::size_t>(tablePara)];
    ASSERT_GT(table.Bottom, page->ClientHeight()) << "the fixture's table starts below the view";
    page->SetVertScrollPos(0);
    TVekTextPos at;
    at.ParaIndex = tablePara - 1;
    at.CharIndex = 0;
    m.ResolvePosition(at);
    box->SetSelectionEnds(at, at);
    box->MoveKey(TVekKeyMove::Down, false, false);
    EXPECT_GE(page->VertScrollPos() + page->ClientHeight(), table.Bottom) << "the table's paragraph is in view";
    EXPECT_LE(page->VertScrollPos(), table.Top);
}

} // namespace

// A page as a reader sees it, with all the objects drawn on it: a placed picture with a click zone in a line of
// text, then a table.
TEST_F(TableOnPage, RendersAPageWithAPictureItsZoneAndATable)
{
    InstallImageControl();
    QTemporaryDir dir;
    TVekoggetto *picture = testing_support::PictureFromBitmap(b.doc, dir, "meadow.bmp", {120, 60}, QColor(40, 160, 60));
    ASSERT_NE(picture, nullptr);
    TVekoggetto *const placed = b.doc.Objects().Register(TVeksetEditor(b.doc).AddImmagineNew(picture));
    ASSERT_NE(placed, nullptr);
    vek::PlacedPictureEdit(*placed).SetZoneBytes(ClickZoneRecord::Make(0, {70, 10, 40, 30}).Bytes());
    TVektesto *text = pageWithTable();
    b.setText(text, "A picture <$" + testing_support::hex(placed->Id()) + "> in a line<Z S0 >" +
                        text->PrimaryMemory()->data().substr(std::string("<Z S0 >").size()));

    page->SetReadOnly(true);
    page->ShowPage(text);
    page->show();
    QCoreApplication::processEvents();
    const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(SaveRendering(shot, "objects_page"));

    // The page shows the working copy's objects: the picture's control is found on the page.
    const auto images = page->findChildren<TMyyImage *>();
    ASSERT_EQ(images.size(), 1);
    TMyyImage *image = images.front();
    ASSERT_EQ(image->Zones.size(), 1u);
    const QPoint inPicture = image->mapTo(page.get(), QPoint(5, 5));
    EXPECT_EQ(QColor(shot.pixel(inPicture)), QColor(40, 160, 60));
    TVekoggetto *table = nullptr;
    for (const auto &p : page->Box()->Model().Paragraphs)
        if (!table)
            table = p->GetTableObject();
    ASSERT_NE(table, nullptr);
    auto *control = qobject_cast<TMyyTable *>(table->Control());
    ASSERT_NE(control, nullptr);
    EXPECT_GT(control->mapTo(page.get(), QPoint(0, 0)).y(), image->mapTo(page.get(), QPoint(0, 0)).y())
        << "the table stands below the line with the picture";
    const QRect cells(control->mapTo(page.get(), QPoint(0, 0)), control->size());
    EXPECT_GT(DarkPixels(shot, cells), 50) << "the cells show their text";
}

TEST_F(TableOnPage, AWidePictureInACellWidensItsColumnOnAPage)
{
    InstallImageControl();
    QTemporaryDir dir;
    QImage bitmap(220, 40, QImage::Format_RGB32);
    bitmap.fill(Qt::darkBlue);
    const QString file = dir.path() + "/wide.bmp";
    ASSERT_TRUE(bitmap.save(file, "BMP"));
    TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(file.toStdString());
    ASSERT_NE(picture, nullptr);
    TVekoggetto *placed = b.doc.Objects().Register(TVeksetEditor(b.doc).AddImmagineNew(picture));
    ASSERT_NE(placed, nullptr);
    TVekoggetto *t = tableObject(b, 1, {{ckPercent, 33}, {ckPercent, 33}, {ckPercent, 34}}, 2);
    vek::TableEdit(*t).SetPercentWidth(true);
    vek::TableEdit(*t).SetWidthPercent(100);
    const std::string cells = "<Z S0 ><$" + testing_support::hex(placed->Id()) + "><T><Z S0 >b<T><Z S0 >c<T>";
    page->show(); // the viewport takes the page's size
    page->ShowPage(
        static_cast<TVektesto *>(b.page("Wide", "<$" + testing_support::hex(t->Id()) + ">" + cells + "<Z S0 >After")));
    TVekoggetto *shown = page->Box()->Model().Paragraphs[0]->GetTableObject();
    ASSERT_NE(shown, nullptr);
    auto *control = qobject_cast<TMyyTable *>(shown->Control());
    ASSERT_NE(control, nullptr);
    // A third of the page is about 130 pixels; the picture needs 220.
    EXPECT_GE(control->Cell(0, 0).BoxWidth, 220);
    EXPECT_LT(control->Cell(0, 1).BoxWidth, 130);
}
