/*
 * Drives a real, shown property grid with mouse and keyboard and checks both its rows and its
 * pixels. Definitions come first as pairs of name and kind; in value mode a second stream fills
 * the rows by name, editors shown over a cell change them, and SaveValues writes them back. Rows
 * are sorted by lower-case name, so an index can point to another property after a rename.
 * Messages and colour choices are answered by a ScriptedPrompter, which has to be told its answers
 * before the call that asks.
 */
#include "foundation/u3propListView.h"

#include "foundation/ColorIdents.h"
#include "foundation/FontcombView.h"
#include "foundation/tests/Rendered.h"
#include "testing/ScriptedPrompter.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "foundation/tests/PropListFixtures.h"

#include <gtest/gtest.h>

using plat::MemoryStream;
using testing_support::ScriptedPrompter;

namespace {

struct Grid {
    TOxPropList grid;
    Grid()
    {
        grid.resize(300, 200);
        grid.show();
        // Cell positions and clicks need a window that is laid out and on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    QPoint cell(int row, bool value)
    {
        const QRect r = grid.visualItemRect(grid.item(row));
        // 30 pixels past the divider lies inside the value column, and 20 from the left inside the
        // name column at its starting width.
        return QPoint(value ? grid.Divider() + 30 : 20, r.center().y());
    }
    void click(int row, bool value) { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell(row, value)); }
    // Value mode with these definitions and values (property-list streams).
    void fill(const std::string &definitions, const std::string &values)
    {
        // The order matters: a change of kind frees the rows, and values find their place only
        // among names already defined.
        grid.SetKind(pgPropEdit);
        MemoryStream defs(definitions);
        grid.LoadDefinitions(defs);
        MemoryStream vals(values);
        grid.LoadValues(vals);
    }
};

} // namespace

TEST(PropertyGrid, DefiningNamesTheyAreMadeValidAndUnique)
{
    Grid g;
    // The leading number counts lines, not rows: four lines make two rows, each a name followed by
    // the number of its kind.
    MemoryStream defs(le32(4) + "Alpha\r\n1\r\nBeta\r\n3\r\n");
    g.grid.LoadDefinitions(defs);
    ASSERT_EQ(g.grid.count(), 2);
    // A refused list leaves the rows held.
    MemoryStream refused(le32(-4) + "Gamma\r\n1\r\n");
    EXPECT_THROW(g.grid.LoadDefinitions(refused), PropertyListError);
    ASSERT_EQ(g.grid.count(), 2);
    EXPECT_EQ(g.grid.PropAt(1)->Name, "Beta");

    // Renaming Alpha to Size moves it behind beta, from row 0 to row 1.
    g.click(0, false);
    ASSERT_TRUE(g.grid.EditBox()->isVisible());
    g.grid.EditBox()->selectAll();
    QTest::keyClicks(g.grid.EditBox(), "Size");
    QTest::keyClick(g.grid.EditBox(), Qt::Key_Return);
    EXPECT_EQ(g.grid.PropAt(1)->Name, "Size") << "rows stay sorted by their lower-case names";

    g.click(0, false); // beta
    g.grid.EditBox()->selectAll();
    // The name is already taken by the other row, so this one gets a 1 added. It then sorts
    // second, which is why its colour kind is looked for at row 1.
    QTest::keyClicks(g.grid.EditBox(), "Size");
    QTest::keyClick(g.grid.EditBox(), Qt::Key_Return);
    EXPECT_EQ(g.grid.item(0)->text(), "size");
    EXPECT_EQ(g.grid.item(1)->text(), "size1");
    EXPECT_EQ(g.grid.PropAt(1)->Kind, pkColor) << "the renamed row keeps its kind";

    g.click(0, false);
    g.grid.EditBox()->selectAll();
    // A name cannot start with a digit or hold a blank, and each turns into an underscore. The
    // underscore sorts before "s", so the row stays first.
    QTest::keyClicks(g.grid.EditBox(), "2nd value");
    QTest::keyClick(g.grid.EditBox(), Qt::Key_Return);
    EXPECT_EQ(g.grid.PropAt(0)->Name, "_nd_value");

    // The kind column: the kind list over the value cell.
    g.click(0, true);
    ASSERT_TRUE(g.grid.KindBox()->isVisible());
    const int number = g.grid.KindBox()->findData(int(pkNumber));
    g.grid.KindBox()->setCurrentIndex(number);
    // setCurrentIndex alone does not send activated, which Qt keeps for a choice by the user, so
    // the test sends it.
    emit g.grid.KindBox()->activated(number);
    EXPECT_EQ(g.grid.PropAt(0)->Kind, pkNumber);

    ScriptedPrompter prompter;
    prompter.expectMessage("incorrect usage");
    MemoryStream out;
    g.grid.SaveValues(out);
    EXPECT_EQ(out.size(), 0) << "definition mode writes no values";
    EXPECT_TRUE(prompter.finished());
}

TEST(PropertyGrid, FillingInValuesAndSavingThem)
{
    Grid g;
    g.grid.SetKind(pgPropEdit);
    MemoryStream defs(le32(8) + "Title\r\n1\r\nBack\r\n3\r\nFace\r\n4\r\nTarget\r\n6\r\n");
    g.grid.LoadDefinitions(defs);
    // Names are matched without regard to case, so TITLE fills title. The pair for "nobody" has no
    // row and is dropped; it does not appear in the saved text either.
    MemoryStream values(le32(4) + "TITLE\r\nold\r\nnobody\r\nx\r\n");
    g.grid.LoadValues(values);
    // Rows by name: back, face, target, title.
    ASSERT_EQ(g.grid.item(3)->text(), "title");
    EXPECT_EQ(g.grid.PropAt(3)->Value, "old");

    g.click(3, false);
    EXPECT_FALSE(g.grid.EditBox()->isVisible()) << "no editor over names when filling in values";
    g.click(3, true);
    ASSERT_TRUE(g.grid.EditBox()->isVisible());
    g.grid.EditBox()->selectAll();
    QTest::keyClicks(g.grid.EditBox(), "New title");
    QTest::keyClick(g.grid.EditBox(), Qt::Key_Return);
    EXPECT_EQ(g.grid.PropAt(3)->Value, "New title");

    g.click(0, true);
    ASSERT_TRUE(g.grid.ColorBox()->isVisible());
    g.grid.ColorBox()->SetColorValue(RGBColor(0x12, 0xAB, 0xEF));
    emit g.grid.ColorBox()->activated(g.grid.ColorBox()->currentIndex());
    EXPECT_EQ(g.grid.PropAt(0)->Value, "#12ABEF");

    g.click(1, true);
    EXPECT_TRUE(g.grid.FontBox()->isVisible());
    // The row had no value; opening the font list over it is enough to write one.
    EXPECT_EQ(g.grid.PropAt(1)->Value, "Arial") << "an empty face becomes Arial";

    int edits = 0;
    // The handler gets the property by reference and changes its value directly. The row then
    // shows the text from OnGetName, while the stored value stays the identifier, as the saved
    // stream below proves.
    g.grid.OnEdit = [&](QObject *, TProp &p) {
        ++edits;
        p.Value = "$06000002";
    };
    g.grid.OnGetName = [](QObject *, const std::string &v, std::string &name) { name = "Page " + v; };
    g.click(2, true);
    ASSERT_TRUE(g.grid.ObjectButton()->isVisible());
    EXPECT_TRUE(g.grid.EditBox()->isReadOnly());
    QTest::mouseClick(g.grid.ObjectButton(), Qt::LeftButton);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(g.grid.EditBox()->text(), "Page $06000002");
    QTest::mouseDClick(g.grid.viewport(), Qt::LeftButton, {}, g.cell(2, true));
    EXPECT_EQ(edits, 2) << "a double click on an object row edits it too";

    MemoryStream out;
    g.grid.SaveValues(out);
    // Saved names are in lower case and in row order; 8 is again the number of lines, two for each
    // of four rows.
    EXPECT_EQ(out.data(),
              le32(8) + "back\r\n#12ABEF\r\nface\r\nArial\r\ntarget\r\n$06000002\r\ntitle\r\nNew title\r\n");

    // Defining again in a fresh grid and loading what was saved gives the same values.
    Grid again;
    again.grid.SetKind(pgPropEdit);
    // The first load read the stream to its end, so it has to be rewound.
    defs.setPosition(0);
    again.grid.LoadDefinitions(defs);
    out.setPosition(0);
    again.grid.LoadValues(out);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(again.grid.PropAt(row)->Value, g.grid.PropAt(row)->Value);

    ScriptedPrompter prompter;
    prompter.expectMessage("incorrect usage");
    g.grid.SetKind(pgPropCreate);
    EXPECT_EQ(g.grid.count(), 0) << "a new kind frees the rows";
    MemoryStream more(le32(2) + "a\r\nb\r\n");
    g.grid.LoadValues(more);
    EXPECT_EQ(more.position(), 0) << "nothing read in definition mode";
}

// A value is read and kept in the code page the grid is given (a book's): windows-1251 bytes show as Cyrillic and
// Cyrillic typed is kept as those bytes. Keys typed while the grid has the focus reach the shown editor, and one the
// editor leaves (Ctrl pressed alone) ends there rather than going round between the two.
TEST(PropertyGrid, ValuesAreTheirCodePagesTextAndKeysReachTheEditorOnce)
{
    Grid g;
    g.grid.SetCodePage(1251);
    g.fill(le32(2) + "Title\r\n1\r\n", le32(2) + "title\r\n\xCC\xEE\xE9\r\n");
    g.click(0, true);
    QLineEdit *editor = g.grid.EditBox();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QString::fromUtf8("Мой"));
    // Pasted with the grid in focus: Ctrl goes down alone first.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(" сад"));
    g.grid.setFocus();
    // End is sent to the grid but must move the editor's caret, so that the paste lands behind the
    // text.
    QTest::keyClick(&g.grid, Qt::Key_End);
    QTest::keyClick(&g.grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QString::fromUtf8("Мой сад"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(g.grid.PropAt(0)->Value, "\xCC\xEE\xE9 \xF1\xE0\xE4");
}

TEST(PropertyGrid, DividerDragStaysInside)
{
    Grid g;
    MemoryStream defs(le32(2) + "Alpha\r\n1\r\n");
    g.grid.LoadDefinitions(defs);
    const int y = g.cell(0, false).y();
    const int start = g.grid.Divider();
    // Two pixels beside the divider still count as grabbing it.
    QTest::mousePress(g.grid.viewport(), Qt::LeftButton, {}, QPoint(start + 2, y));
    EXPECT_FALSE(g.grid.EditBox()->isVisible()) << "the editors hide while the divider moves";
    // Built by hand so that the event carries the left button as held down, with no button as the
    // cause of the move, as in a real drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, y), g.grid.viewport()->mapToGlobal(QPointF(2, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g.grid.viewport(), &move);
    QTest::mouseRelease(g.grid.viewport(), Qt::LeftButton, {}, QPoint(2, y));
    // The pointer went to 2, but the divider stops at 20, which keeps the name column from
    // vanishing.
    EXPECT_EQ(g.grid.Divider(), 20);
    EXPECT_TRUE(g.grid.EditBox()->isVisible());
}

TEST(PropertyGrid, CustomColourGoesThroughTheLinkedDialog)
{
    Grid g;
    g.fill(le32(2) + "Back\r\n3\r\n", le32(2) + "back\r\n#FF0000\r\n");
    auto *dialog = new TColorDialog(&g.grid);
    g.grid.SetLinkedColorDialog(dialog);
    g.click(0, true);
    TFColorComboBox *box = g.grid.ColorBox();
    ASSERT_TRUE(box->isVisible());
    // Acts as a user's choice: the index is set first, because the slot behind activated finds the
    // box already changed.
    const auto choose = [&](int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    };

    ScriptedPrompter prompter;
    // The answers are used in order: the first choice of "Custom" gets a colour, the second is
    // cancelled. The later choice, without a dialog, must not ask at all.
    prompter.expectColor(RGBColor(0x12, 0xAB, 0xEF)).expectColor(std::nullopt);
    choose(TFColorList::CustomIndex);
    EXPECT_EQ(g.grid.PropAt(0)->Value, "#12ABEF");
    ASSERT_EQ(prompter.seen().size(), 1u);
    EXPECT_EQ(prompter.seen()[0].color, std::uint32_t(clRed)) << "the dialog starts at the row's colour";

    // Back to a basic colour; "Custom" still carries the colour chosen before. Cancelling keeps the row's red.
    box->SetColorValue(clRed);
    choose(box->currentIndex());
    EXPECT_EQ(g.grid.PropAt(0)->Value, "#FF0000");
    choose(TFColorList::CustomIndex);
    EXPECT_EQ(g.grid.PropAt(0)->Value, "#FF0000") << "a cancelled dialog changes nothing";
    EXPECT_EQ(box->ColorValue(), clRed);
    EXPECT_TRUE(prompter.finished());

    // A destroyed dialog is forgotten: "Custom" takes the colour it carries, asking nothing.
    delete dialog;
    EXPECT_EQ(g.grid.LinkedColorDialog(), nullptr);
    choose(TFColorList::CustomIndex);
    EXPECT_EQ(g.grid.PropAt(0)->Value, "#12ABEF");
}

TEST(PropertyGrid, RowsAreBevelledAndTheDividerIsAShadowAndALight)
{
    Grid g;
    g.fill(le32(6) + "Back\r\n3\r\nTitle\r\n1\r\nFore\r\n3\r\n",
           le32(6) + "back\r\n#FF0000\r\ntitle\r\nHello\r\nfore\r\n#12ABEF\r\n");
    // The rows sort as back, fore, title, so the edit box lies over row 2 and leaves row 0, whose
    // pixels are measured below, uncovered.
    g.grid.setCurrentRow(2);
    g.click(2, true); // the title's edit box over its value
    ASSERT_TRUE(g.grid.EditBox()->isVisible());
    // Only the viewport is grabbed, so the item rectangles can serve as image coordinates without
    // an offset.
    const QImage image = g.grid.viewport()->grab().toImage();
    EXPECT_TRUE(SaveRendering(image, "property-grid"));

    const QRect row = g.grid.visualItemRect(g.grid.item(0));
    const int d = g.grid.Divider();
    const QRgb face = ToQColor(clBtnFace).rgb(), shadow = ToQColor(clBtnShadow).rgb(),
               light = ToQColor(clBtnHighlight).rgb();
    struct Case {
        const char *what;
        QPoint at;
        QRgb colour;
    };
    // The points are chosen to miss the text. From the divider at d the row runs shadow at d,
    // light at d + 1, the swatch's black frame from d + 3, its fill at d + 10 and plain face again
    // at d + 26.
    const Case cases[] = {
        {"top edge", {2, row.top()}, light},
        {"bottom edge", {2, row.bottom()}, shadow},
        {"divider", {d, row.top() + 3}, shadow},
        {"beside the divider", {d + 1, row.top() + 3}, light},
        {"name cell", {3, row.top() + 3}, face},
        {"swatch frame", {d + 3, row.top() + 2}, qRgb(0, 0, 0)},
        {"swatch", {d + 10, row.center().y()}, qRgb(255, 0, 0)},
        {"after the swatch", {d + 26, row.top() + 3}, face},
    };
    for (const Case &c : cases)
        EXPECT_EQ(image.pixel(c.at), c.colour) << c.what;
    EXPECT_GT(DarkPixels(image, QRect(5, row.top(), d - 5, row.height())), 0) << "the name";
    // Letter shapes depend on the font, so text is only checked for dark pixels. Starting at d +
    // 30 keeps the swatch's black frame out of the count.
    EXPECT_GT(DarkPixels(image, QRect(d + 30, row.top(), 40, row.height())), 0) << "the colour's name";
}
