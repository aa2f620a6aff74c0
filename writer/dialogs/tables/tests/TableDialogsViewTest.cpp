// The table dialogs offscreen: the new table's look list and live preview, the table properties with a caret
// cell (a colour moving "Apply to:" to the cell, the internal border held to a byte), and the rows-and-columns
// question; each rendered into the build folder.
#include "writer/dialogs/tables/TableDialogsView.h"
#include "document/VekObjects.h"
#include "edit/uMyyTableEdit.h"
#include "foundation/ImageView.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "objects/uMyyTable.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/tests/ModalDialogs.h"
#include "writer/dialogs/tests/PictureFixtures.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tables;
using testing_support::RenderShown;
using testing_support::WhenShown;

namespace {

TEST(TableDialogsView, NewTableShowsItsLookAndBuildsTheTable)
{
    // The text box factory and the table control go in before the dialog is made, because its
    // preview shows a text page with a table on it.
    InstallTextBoxFactory();
    InstallTableControl();
    testing_support::DocumentBuilder b;
    testing_support::ScriptedPrompter prompts;
    TFnewTab dialog(b.doc);
    dialog.resize(560, 360);
    // The list rows follow the look codes one to one, which lets the test select a look by its
    // enum value.
    ASSERT_EQ(dialog.Looks->count(), kLookCount);
    EXPECT_EQ(dialog.Looks->currentRow(), 0);
    dialog.Looks->setCurrentRow(static_cast<int>(TTableLook::AlternateColorRows));
    dialog.CBborder->setChecked(true);
    // The answer is queued before the click, since the click opens the colour dialog and waits for
    // it.
    prompts.expectColor(0x00FF8000u);
    QTest::mouseClick(dialog.BColor2, Qt::LeftButton);
    EXPECT_EQ(dialog.Model.Colours.SecondColour, 0x00FF8000u);
    ASSERT_NE(dialog.Preview->TopFrame, nullptr) << "the preview shows its sample page";
    const auto sample = ReadCellGrid(*dialog.PreviewDocument().Objects().GetObject(tabellaHtml, 0));
    ASSERT_TRUE(sample);
    // Alternating rows give row 1 the second colour, so this cell proves that the colour just
    // picked reached the rebuilt preview.
    EXPECT_EQ(sample->At(1, 0), 0x00FF8000);
    RenderShown(dialog, "new_table");
    // A blank or unlaid preview would have hardly any dark pixels; the limit only has to tell text
    // from none.
    EXPECT_GT(DarkPixels(dialog.Preview->grab().toImage(), dialog.Preview->rect()), 300)
        << "the sample's cell texts show";

    // The size applies to the table made on OK. With 4 rows the last is row 3, an odd one, so its
    // cells carry the second colour below.
    dialog.ERows->setValue(4);
    dialog.ECols->setValue(2);
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.Model.Result);
    EXPECT_EQ(vek::Table(*dialog.Model.Result).RowCount(), 4);
    // The ticked box stores a border one wide.
    EXPECT_EQ(vek::Table(*dialog.Model.Result).Border(), 1);
    EXPECT_EQ(ReadCellGrid(*dialog.Model.Result)->At(3, 1), 0x00FF8000);
}

TEST(TableDialogsView, TablePropertiesOnACaretCell)
{
    testing_support::DocumentBuilder b;
    TVekoggetto *table = b.gridTable(3, 5);
    testing_support::ScriptedPrompter prompts;
    // The caret cell is row 1, column 3, counted from zero. Without it the cell tab at index 1
    // would not be offered.
    TFtabelle dialog(table, std::pair{1, 3});
    ASSERT_TRUE(dialog.Loaded);
    EXPECT_TRUE(dialog.Tabs->isTabVisible(1));
    dialog.resize(480, 380);
    RenderShown(dialog, "table_properties_table");
    dialog.Tabs->setCurrentIndex(1);
    prompts.expectColor(0x000000FFu);
    QTest::mouseClick(dialog.BCellColor, Qt::LeftButton);
    // Nothing was picked in the list: choosing a colour moves it from None to Cell, and the
    // widgets follow the model.
    EXPECT_EQ(dialog.CBapply->currentIndex(), static_cast<int>(TApplyMode::Cell));
    EXPECT_TRUE(dialog.CellKind->button(TBackgroundChoice::Solid)->isChecked());
    // Even columns of row 1 are 0, 2 and 4, so the caret's own column 3 is not among them.
    dialog.CBapply->setCurrentIndex(static_cast<int>(TApplyMode::RowEvenColumns));
    dialog.EInternal->setValue(300);
    EXPECT_EQ(dialog.EInternal->value(), 255) << "the field holds no more than its byte";
    dialog.resize(480, 380);
    RenderShown(dialog, "table_properties");
    // The cell tab is still the open one here, which matters because Ok writes cell backgrounds
    // only from that tab.
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    const auto grid = ReadCellGrid(*table);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->At(1, 0), 0xFF);
    EXPECT_EQ(grid->At(1, 1), -1);
    EXPECT_EQ(grid->At(1, 4), 0xFF);
    EXPECT_EQ(vek::Table(*table).Padding(), 255);

    // The error box comes up inside the constructor, while the model loads, so it has to be
    // expected beforehand.
    prompts.expectMessage(TFtabelleModel::kNoTable);
    TFtabelle none(nullptr, std::nullopt);
    EXPECT_FALSE(none.Loaded);
    // With no table loaded there is nothing OK could write, so the button is off.
    EXPECT_FALSE(none.BOk->isEnabled());
}

// The picture buttons show the chosen picture in their tab's preview; a colour leaves the preview as it is, and a
// table whose background is a picture shows it when the dialog opens.
TEST(TableDialogsView, TablePropertiesPreviewTheChosenPictures)
{
    QTemporaryDir dir;
    testing_support::DocumentBuilder b;
    // The two pictures differ in width, 40 and 12, so the width alone tells which one a preview
    // shows.
    TVekoggetto *wide = pictures_test::registeredPicture(b.doc, dir.path().toStdString(), "wide", 40, 20);
    TVekoggetto *tall = pictures_test::registeredPicture(b.doc, dir.path().toStdString(), "tall", 12, 30);
    TVekoggetto *table = b.gridTable(2, 2);
    // The background is set before the dialog opens, because the dialog reads it once while
    // loading.
    vek::TableEdit(*table).SetBackPicture(0x03000000 + tall->Number);
    testing_support::ScriptedPrompter prompts;
    TFtabelle dialog(table, std::pair{0, 1});
    ASSERT_TRUE(dialog.Loaded);
    EXPECT_EQ(dialog.TableImage->Picture().Width(), 12) << "the table's own picture";
    EXPECT_TRUE(dialog.CellImage->Picture().Empty());
    // The stub answers with a picture that is already registered and so skips the picture dialog
    // and any new registration.
    dialog.Model.PickPicture = [wide](TVekoggetto *) {
        TVekPictureResult chosen;
        chosen.Existing = wide;
        return std::optional<TVekPictureResult>(std::move(chosen));
    };
    dialog.Tabs->setCurrentIndex(1);
    QTest::mouseClick(dialog.BCellImage, Qt::LeftButton);
    EXPECT_EQ(dialog.CellImage->Picture().Width(), 40);
    // A picture chosen on the cell tab moves the list to Cell just as a colour does.
    EXPECT_EQ(dialog.CBapply->currentIndex(), static_cast<int>(TApplyMode::Cell));
    prompts.expectColor(0x000000FFu);
    QTest::mouseClick(dialog.BTableColor, Qt::LeftButton);
    EXPECT_EQ(dialog.TableImage->Picture().Width(), 12);
    dialog.resize(480, 380);
    RenderShown(dialog, "table_properties_pictures");
}

TEST(TableDialogsView, AddRowsAndColumnsKeepsNumberInRange)
{
    TFaggInTab dialog;
    // Both groups are switched to their second button, so the model's values below can't be mere
    // defaults.
    dialog.RGposition->button(1)->click();
    dialog.RGadd->button(1)->click();
    dialog.ENumber->setValue(25);
    // The field holds 1 to 20: 25 becomes 20, and 0 becomes 1.
    EXPECT_EQ(dialog.ENumber->value(), 20);
    dialog.ENumber->setValue(0);
    EXPECT_EQ(dialog.ENumber->value(), 1);
    dialog.ENumber->setValue(3);
    RenderShown(dialog, "add_rows_columns");
    EXPECT_EQ(dialog.Model.Add, 1);
    EXPECT_EQ(dialog.Model.Position, 1);
    EXPECT_EQ(dialog.Model.Number, 3);
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(TableDialogsView, NewTableEntryReturnsNothingAfterCancel)
{
    testing_support::DocumentBuilder b;
    // The handler is set up first because the next call blocks in the modal dialog until something
    // closes it.
    WhenShown<TFnewTab>([](TFnewTab &d) { d.BCancel->click(); });
    // An empty picture picker will do, since no picture button is pressed.
    EXPECT_EQ(RunNewTableDialog(b.doc, {}), nullptr);
}

// A table of 3 rows and 2 columns standing in a box of a page, as the commands find it.
class TableOnPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallTextEditor();
        InstallTableEditing();
        page->resize(400, 300);
        fs.UndoIndex();
        page->UndoIndex();
        box = std::make_unique<TVekbox>(&b.doc, m, page, false, page);
        TVekoggetto *t = b.gridTable(3, 2);
        table = new TMyyTable(&b.doc, m, page, box.get());
        table->SetObject(t);
        std::string text;
        // Each cell's text names its place, such as "r2c1", so a test can see where a cell went
        // after rows or columns are added.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                text += "<Z S0 >r" + std::to_string(r) + "c" + std::to_string(c) + "<T>";
        plat::MemoryStream s(text + '\0');
        // The cells are read from the stream first, since arranging them needs their contents. The
        // stream ends with a zero byte, like stored page text.
        table->LoadCells(box->Model(), s, {}, 0);
        table->ArrangeCells(300, true);
    }
    void TearDown() override { fs.hide(); }
    // Reads the first paragraph only, so the cell must have at least one.
    std::string cellText(int row, int col) { return table->Cell(row, col).Paragraphs.front()->Text; }

    testing_support::DocumentBuilder b;
    // Members are built in this order and destroyed in reverse. The frame set takes the document
    // above it, the page takes the frame set, and the box goes before the measurer and page it was
    // given.
    testing_support::FakeFrameSet fs{&b.doc};
    testing_support::FakePageView *page = new testing_support::FakePageView(&fs, &fs);
    FixedTextMeasurer m;
    std::unique_ptr<TVekbox> box;
    TMyyTable *table = nullptr;
};

TEST_F(TableOnPage, AfterTheLastRowAppendsTheRows)
{
    WhenShown<TFaggInTab>([](TFaggInTab &d) {
        // The second position is after the caret cell. From the last row, row 2, this appends, and
        // the new rows are 3 and 4.
        d.RGposition->button(1)->click();
        d.ENumber->setValue(2);
        d.BOk->click();
    });
    ASSERT_TRUE(RunAddRowsColumnsDialog(*table, table->CellAt(2, 1)));
    ASSERT_EQ(table->RowCount(), 5);
    EXPECT_EQ(cellText(2, 1), "r2c1");
    EXPECT_EQ(cellText(3, 0), "");
    // The stored record must grow along with the control, or the two would disagree about the
    // shape.
    EXPECT_EQ(vek::Table(*table->TableObject).RowCount(), 5);

    // Only the second kind, columns, is chosen. Position and number keep their defaults, before
    // the cell and one, so the old column 0 moves to column 1.
    WhenShown<TFaggInTab>([](TFaggInTab &d) {
        d.RGadd->button(1)->click();
        d.BOk->click();
    });
    ASSERT_TRUE(RunAddRowsColumnsDialog(*table, table->CellAt(0, 0)));
    ASSERT_EQ(table->ColCount(), 3);
    EXPECT_EQ(cellText(0, 1), "r0c0") << "before the caret cell";
    EXPECT_FALSE(RunAddRowsColumnsDialog(*table, nullptr)) << "no caret cell, no question";
}

TEST_F(TableOnPage, PropertiesColourTheCaretColumnWithOneUndoEntry)
{
    WhenShown<TFtabelle>([](TFtabelle &d) {
        // The cell tab must be open when OK is clicked, or the column's colour would not be
        // written.
        d.Tabs->setCurrentIndex(1);
        // Set straight on the model, which avoids the colour dialog. This also moves the mode to
        // Cell, so Column is picked after it.
        d.Model.ChooseColour(TFtabelleModel::Tab::Cell, 0x0000FF00);
        d.CBapply->setCurrentIndex(static_cast<int>(TApplyMode::Column));
        d.CBpercent->setChecked(true);
        d.EXSize->setValue(50);
        d.BOk->click();
    });
    // Taken before the dialog runs: all the changes together, colour and width, may add just one
    // entry.
    const std::size_t before = b.doc.UndoList().UndoStack().size();
    ASSERT_TRUE(RunTablePropertiesDialog(*table, table->CellAt(1, 1), {}));
    EXPECT_EQ(b.doc.UndoList().UndoStack().size(), before + 1);
    EXPECT_EQ(b.doc.UndoList().UndoStack().back().Caption, "Modify table");
    // Looks at the control's own cells rather than the stored grid, so it also proves that the
    // backgrounds were loaded again after the write. Column 0 must stay as it was.
    for (int r = 0; r < 3; ++r) {
        EXPECT_FALSE(table->Cell(r, 1).Transparent) << r;
        EXPECT_EQ(table->Cell(r, 1).BackColor, static_cast<TColor>(0x0000FF00)) << r;
        EXPECT_TRUE(table->Cell(r, 0).Transparent) << r;
    }
    EXPECT_EQ(vek::Table(*table->TableObject).WidthPercent(), 50);
}

} // namespace
