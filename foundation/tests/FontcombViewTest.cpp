// The font and colour combo boxes on screen, offscreen: this machine's fonts, choices by keyboard and the items as
// they are painted.
#include "foundation/FontcombView.h"
#include "Rendered.h"
#include "platform/Win1252.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A fixed set of fonts, so that the tests can name items by index whatever the machine has
// installed: 0 is Arial, 1 Courier New, 2 MS Sans Serif and 3 Times New Roman. The names are
// public because a test adds one after the combo is built; the combo sees the addition at its next
// reload.
class FakeFonts : public TScreenFonts {
public:
    std::vector<std::string> names{"Arial", "Courier New", "MS Sans Serif", "Times New Roman"};
    std::vector<std::string> FontNames() const override { return names; }
    // One face is denied so that the glyph test has an item without a glyph.
    bool IsTrueTypeFace(const std::string &Name) const override { return Name != "MS Sans Serif"; }
};

// Calls DrawItem directly on an image, so an item can be checked without showing the control or
// opening its list. The painter gets the combo's font because a painter on an image does not start
// with the widget's own.
QImage paintItem(TOwnerDrawComboBox &combo, int index, QSize size, bool selected, bool editField)
{
    QImage image(size, QImage::Format_RGB32);
    // Magenta marks what DrawItem leaves unpainted; a test that counts no magenta afterwards knows
    // that the whole item was filled.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.setFont(combo.font());
    combo.DrawItem(painter, index, QRect(QPoint(0, 0), size), selected, editField);
    return image;
}

// Counts exact matches, so blended edge pixels of text do not count. QRect's bottom() and right()
// are the last row and column inside the area, hence the <= in both loops. The area must lie
// within the image, because pixel() has no valid value outside it.
int countPixels(const QImage &image, const QRect &area, QRgb color)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == color ? 1 : 0;
    return n;
}

// A single dark pixel is enough. The tests use it to tell whether something was drawn in an area,
// not what was drawn.
bool hasDarkPixels(const QImage &image, const QRect &area)
{
    return DarkPixels(image, area, 100) > 0;
}

// The closed control and its open list side by side, for a person to look at.
QImage controlWithList(TOwnerDrawComboBox &combo)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The layout makes the combo a child of the local window, which is undone before the window
    // goes.
    layout->addWidget(&combo);
    window.resize(220, 40);
    window.show();
    combo.showPopup();
    const QImage closed = combo.grab().toImage();
    // The open list is a top-level window of its own and is not part of the combo's grab, so it is
    // grabbed separately, frame included.
    const QImage list = combo.view()->window()->grab().toImage();
    combo.hidePopup();
    layout->removeWidget(&combo);
    // The caller owns the combo, often on its stack. Were it still a child here, the window's
    // destructor would delete it.
    combo.setParent(nullptr);
    // As wide as the wider of the two, with a gap of 4 pixels between control and list.
    QImage both(std::max(closed.width(), list.width()), closed.height() + 4 + list.height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, closed);
    painter.drawImage(0, closed.height() + 4, list);
    return both;
}

} // namespace

TEST(FontComboView, ListsThisMachinesFontsWithTheWindowsNamesTheyStandFor)
{
    TFFontComboBox combo;
    const std::vector<std::string> &items = combo.List().Items();
    for (const char *name : {"Arial", "Courier New", "Times New Roman", "Liberation Sans", "DejaVu Sans"})
        EXPECT_NE(std::find(items.begin(), items.end(), name), items.end()) << name;
    // The order must be the one compareText gives, not plain byte order.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                               [](const std::string &a, const std::string &b) { return plat::compareText(a, b) < 0; }));
    // Stops the test on a mismatch, since the loop below uses the combo's indexes on the items.
    ASSERT_EQ(combo.count(), static_cast<int>(items.size()));
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_EQ(plat::fromQString(combo.itemText(i), '?'), items[i]);
}

TEST(FontComboView, SettingTheNameSelectsTheFontInAnyCase)
{
    TFFontComboBox combo;
    combo.SetFontName("arial");
    // A match in another case takes over the spelling of the list; the name as typed is kept when
    // nothing matches, as the next step shows.
    EXPECT_EQ(combo.FontName(), "Arial");
    ASSERT_GE(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), "Arial");

    combo.SetFontName("No Such Font");
    EXPECT_EQ(combo.currentIndex(), -1) << "no item selected";
    EXPECT_EQ(combo.FontName(), "No Such Font") << "the text as it was set";

    combo.SetFontName("LIBERATION SERIF");
    EXPECT_EQ(combo.currentText(), "Liberation Serif");
    EXPECT_TRUE(combo.IsTrueType(combo.currentIndex()));
    EXPECT_EQ(combo.List().ItemObject(combo.currentIndex()), 1);
}

// Pins down which calls raise events. Setting a name in code raises a change without a click,
// reloading raises nothing, and a key raises both.
TEST(FontComboView, OnChangeIsQuietWhileReloadingAndFiresForTheUsersChoice)
{
    FakeFonts fonts;
    TFFontComboBox combo(nullptr, fonts);
    std::vector<std::string> events;
    combo.OnChange = [&](QObject *sender) {
        EXPECT_EQ(sender, &combo);
        events.emplace_back("change " + combo.FontName());
    };
    combo.OnClick = [&](QObject *) { events.emplace_back("click " + combo.FontName()); };

    combo.SetFontName("courier new");
    EXPECT_EQ(events, std::vector<std::string>{"change Courier New"});
    events.clear();

    // The combo does not notice the new name by itself; the reload that follows brings it in.
    fonts.names.emplace_back("Verdana");
    combo.ReloadKeepingName();
    combo.Reload("verdana");
    combo.SetTrueTypeOnly(true);
    EXPECT_TRUE(events.empty()) << "reloads are silent";
    // The fake's four names and Verdana. MS Sans Serif is still counted after
    // SetTrueTypeOnly(true).
    EXPECT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.currentText(), "Verdana");

    // Verdana is last at index 4, so Up goes to index 3. The click comes before the change here,
    // and both handlers already read the new name.
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(events, (std::vector<std::string>{"click Times New Roman", "change Times New Roman"}));
    EXPECT_EQ(combo.FontName(), "Times New Roman");
}

// A combo of a window that is not on screen yet keeps its list of fonts for later: the window's first paint or the
// combo's first use loads it, and the name set meanwhile is then selected in it.
TEST(FontComboView, AListLeftForTheFirstPaintComesWithItOrWithTheFirstUse)
{
    struct Case {
        const char *use;
        std::function<void(QWidget &window, TFFontComboBox &combo)> act;
        int index; // the item current after the use
    };
    // Courier New is item 1, and that is the current item after a use that merely loads the list.
    // The key does two things: the list is loaded with item 1 selected, then Down moves on to item
    // 2.
    const Case cases[] = {
        {"the window painted",
         [](QWidget &window, TFFontComboBox &combo) {
             window.show();
             EXPECT_TRUE(QTest::qWaitFor([&] { return combo.count() > 0; }, 60000));
         },
         1},
        {"a key", [](QWidget &, TFFontComboBox &combo) { QTest::keyClick(&combo, Qt::Key_Down); }, 2},
        {"the focus",
         [](QWidget &, TFFontComboBox &combo) {
             // The event is sent by hand because the window is not shown in this case and could
             // not get the focus.
             QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
             QApplication::sendEvent(&combo, &focus);
         },
         1},
        {"the list asked for", [](QWidget &, TFFontComboBox &combo) { static_cast<void>(combo.List()); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.use);
        // Declared before the window so that it outlives the combo, which the window deletes as
        // its child and which reads its fonts from here.
        FakeFonts fonts;
        QWidget window;
        window.resize(220, 40);
        // Passing the window is what puts off the loading; the combos built without it in the
        // other tests have their items at once.
        auto *combo = new TFFontComboBox(&window, window, fonts);
        combo->SetFontName("courier new");
        EXPECT_EQ(combo->count(), 0) << "nothing loaded before the use";
        EXPECT_EQ(combo->FontName(), "courier new") << "the field shows the name as it was set";

        c.act(window, *combo);
        ASSERT_EQ(combo->count(), 4);
        EXPECT_EQ(combo->currentIndex(), c.index);
        EXPECT_EQ(combo->FontName(), fonts.names[c.index]);
    }
}

TEST(FontComboView, TrueTypeFacesGetTheirGlyphInTheListButNotInTheField)
{
    FakeFonts fonts;
    TFFontComboBox combo(nullptr, fonts);
    combo.SetFontName("Arial");
    const QSize size(160, combo.ItemHeight());
    // The glyph's place comes from the same helper and sizes the view offers, so the check follows
    // a change of layout.
    const QRect glyph(FontGlyphPos(QRect(QPoint(0, 0), size)), QSize(FontGlyphWidth, FontGlyphHeight));

    const QImage trueType = paintItem(combo, 0, size, false, false);
    EXPECT_TRUE(hasDarkPixels(trueType, glyph));
    EXPECT_EQ(countPixels(trueType, trueType.rect(), qRgb(255, 0, 255)), 0) << "the whole item is filled";
    EXPECT_TRUE(hasDarkPixels(trueType, QRect(26, 0, 40, size.height()))) << "the name after the glyph";

    // Item 2 is MS Sans Serif, which the fake says is not TrueType.
    const QImage bitmapFont = paintItem(combo, 2, size, false, false);
    EXPECT_FALSE(hasDarkPixels(bitmapFont, glyph));

    // In the field the name starts within the first 6 pixels, where the list would have the glyph.
    // "Arial" is short enough to end before x = 60, so dark pixels further right would mean
    // something else was drawn.
    const QImage field = paintItem(combo, 0, size, false, true);
    EXPECT_TRUE(hasDarkPixels(field, QRect(0, 0, 6, size.height()))) << "the name from the left edge";
    EXPECT_FALSE(hasDarkPixels(field, QRect(60, 0, 100, size.height())));

    const QImage selected = paintItem(combo, 1, size, true, false);
    const QRgb highlight = combo.palette().color(QPalette::Highlight).rgb();
    // The text covers part of the highlight, so more than half of the item is asked for and not
    // all of it.
    EXPECT_GT(countPixels(selected, selected.rect(), highlight), size.width() * size.height() / 2);
}

TEST(FontComboView, ItemsAreAsHighAsTheFontAndTheGlyphNeed)
{
    FakeFonts fonts;
    TFFontComboBox combo(nullptr, fonts);
    EXPECT_EQ(combo.ItemHeight(), FontItemHeight(combo.fontMetrics().height()));
    QFont big = combo.font();
    // At 30 pixels the font decides the height, not the glyph, which leaves the plain rule of font
    // height plus one.
    big.setPixelSize(30);
    combo.SetFontName("Arial");
    combo.setFont(big);
    EXPECT_EQ(combo.ItemHeight(), combo.fontMetrics().height() + 1);
    EXPECT_EQ(combo.FontName(), "Arial") << "the list made again keeps the name";
    // The open list must use the same height as DrawItem's items, or its rows would cut the text.
    EXPECT_EQ(combo.view()->sizeHintForRow(0), combo.ItemHeight());
}

TEST(FontComboView, RenderedWithItsList)
{
    TFFontComboBox combo;
    combo.SetFontName("Arial");
    const QImage image = controlWithList(combo);
    ASSERT_TRUE(SaveRendering(image, "font-combo"));
    EXPECT_GT(image.height(), 40);
}

TEST(ColorComboView, AColourOutsideTheTableIsCustom)
{
    TFColorComboBox combo;
    // Items 0 to 15 are the fixed colours, and 16 is "Custom".
    EXPECT_EQ(combo.count(), 17);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemText(16), "Custom");

    const TColor odd = RGBColor(0x12, 0x9A, 0x56);
    combo.SetColorValue(odd);
    EXPECT_EQ(combo.currentIndex(), 16);
    // The colour is stored in the "Custom" item itself, so the list can paint it and ColorValue
    // can give it back.
    EXPECT_EQ(combo.List().Items()[16].Color, odd);

    combo.SetColorValue(clWhite);
    EXPECT_EQ(combo.currentIndex(), 15);
    EXPECT_EQ(combo.currentText(), "White");
}

// The handler of OnCustomColor runs while the old colour is still in force, and what it sets is
// the colour that the change then reports.
TEST(ColorComboView, ChoosingCustomAsksBeforeTheColourIsTaken)
{
    TFColorComboBox combo;
    combo.SetColorValue(clRed);
    std::vector<std::string> events;
    combo.OnCustomColor = [&](QObject *sender) {
        EXPECT_EQ(sender, &combo);
        events.emplace_back("custom " + ColorName(combo.ColorValue()));
        combo.SetColorValue(RGBColor(1, 2, 3));
    };
    combo.OnChange = [&](QObject *) { events.emplace_back("change " + ColorName(combo.ColorValue())); };
    combo.OnClick = [&](QObject *) { events.emplace_back("click"); };

    // End goes to "Custom". The name $00030201 has blue first: RGBColor(1, 2, 3) has red 1 in the
    // lowest byte and blue 3 in the third. Unlike in the font combo, the change comes before the
    // click.
    QTest::keyClick(&combo, Qt::Key_End);
    EXPECT_EQ(events, (std::vector<std::string>{"custom Red", "change $00030201", "click"}));
    EXPECT_EQ(combo.currentIndex(), 16);
    EXPECT_EQ(combo.ColorValue(), RGBColor(1, 2, 3));

    events.clear();
    // Black is a fixed colour, so nothing is asked.
    QTest::keyClick(&combo, Qt::Key_Home);
    EXPECT_EQ(events, (std::vector<std::string>{"change Black", "click"}));
}

TEST(ColorComboView, ItemsShowASwatchAndTheName)
{
    TFColorComboBox combo;
    // No fixed item has this colour, so it lands in "Custom", which the last case paints.
    combo.SetColorValue(clBtnFace);
    const QSize size(140, combo.ItemHeight());
    const QRect item(QPoint(0, 0), size);
    struct Case {
        int index;
        bool names;
        QRgb fill;
    };
    const Case cases[] = {
        {9, true, qRgb(255, 0, 0)},
        {4, false, qRgb(0, 0, 128)},
        // A system colour in "Custom" paints as the scheme has it.
        {16, true, qRgb(192, 192, 192)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        combo.SetDisplayNames(c.names);
        const QImage image = paintItem(combo, c.index, size, false, false);
        // The swatch's rectangle depends on whether names are shown, so it is computed anew for
        // each case.
        const QRect swatch = ColorSwatchRect(item, c.names);
        const QRect inside = swatch.adjusted(1, 1, -1, -1);
        EXPECT_EQ(countPixels(image, inside, c.fill), inside.width() * inside.height());
        // The four sides less the corners counted twice: a swatch of 20 by 10 has 40 + 20 - 4 = 56
        // outline pixels. The count over the whole swatch works because none of the fills is
        // black.
        const int outline = 2 * swatch.width() + 2 * swatch.height() - 4;
        EXPECT_EQ(countPixels(image, swatch, qRgb(0, 0, 0)), outline);
        const QRect nameArea(ColorNameLeft(item), 0, size.width() - ColorNameLeft(item), size.height());
        if (c.names) {
            EXPECT_TRUE(hasDarkPixels(image, nameArea));
        }
    }
    // Index -1 is what a combo with no selection paints in its field.
    EXPECT_EQ(countPixels(paintItem(combo, -1, size, false, true), item, combo.palette().color(QPalette::Base).rgb()),
              size.width() * size.height())
        << "no item: only the background";
}

TEST(ColorComboView, RenderedWithItsList)
{
    TFColorComboBox combo;
    combo.SetColorValue(clTeal);
    const QImage image = controlWithList(combo);
    ASSERT_TRUE(SaveRendering(image, "colour-combo"));

    TFColorComboBox plain;
    plain.SetDisplayNames(false);
    plain.SetColorValue(clFuchsia);
    // This combo is in no layout, so it needs a size of its own before it is grabbed.
    plain.resize(120, plain.sizeHint().height());
    ASSERT_TRUE(SaveRendering(plain.grab().toImage(), "colour-combo-without-names"));
}
