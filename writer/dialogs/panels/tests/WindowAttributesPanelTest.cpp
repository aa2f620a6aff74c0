// The window-attributes panel driven through its controls offscreen: the defaults of a new panel, records shown
// and written back unchanged (every field, the unset pairs with their kept second fields), a pair switched off
// by a click, reserved bytes written 0, a short stream refused, and the window name made safe for a script.
#include "writer/dialogs/panels/WindowAttributesPanel.h"
#include "platform/ByteStream.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Plain values copied out of the controls, so a test compares a whole group of them in one
// assertion. Pair 0 holds Left and Top, pair 1 Width and Height, pair 2 ScreenX and ScreenY.
struct Shown {
    std::array<bool, 3> include;
    std::array<std::array<int, 2>, 3> values;
    std::array<bool, 8> flags;
};

Shown shown(const TDatiFinPanel &panel)
{
    Shown s{};
    const TFdatiFinestra &f = *panel.Form();
    for (std::size_t i = 0; i < 3; ++i) {
        s.include[i] = f.PairChecks[i]->isChecked();
        for (std::size_t k = 0; k < 2; ++k)
            s.values[i][k] = f.PairEdits[i][k]->value();
    }
    for (std::size_t i = 0; i < 8; ++i)
        s.flags[i] = f.FlagChecks[i]->isChecked();
    return s;
}

std::string saved(TDatiFinPanel &panel)
{
    std::unique_ptr<plat::MemoryStream> stream;
    // Each save starts from an empty pointer, so the panel has to create the stream itself. A
    // record is 22 bytes whatever its pairs and flags hold.
    EXPECT_EQ(panel.SaveToStream(stream), 22);
    return stream->data();
}

void load(TDatiFinPanel &panel, const std::string &bytes)
{
    plat::MemoryStream stream(bytes);
    // Reading on from position 5 would leave only 17 of a record's 22 bytes.
    stream.setPosition(5); // read from the start whatever the position
    panel.LoadFromStream(&stream);
}

TEST(WindowAttributesPanel, ANewPanelShowsTheDefaultRecord)
{
    TDatiFinPanel panel;
    const Shown s = shown(panel);
    EXPECT_EQ(s.include, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(s.values[1], (std::array<int, 2>{400, 300}));
    EXPECT_EQ(s.flags, (std::array<bool, 8>{}));
    EXPECT_EQ(panel.Form()->PanelFin->parentWidget(), &panel) << "the form's content lives in the panel";
    // The controls and a default-constructed record have to agree on the defaults, or a panel
    // nobody touched would write something else.
    EXPECT_EQ(saved(panel), TDatiFinestraRec{}.toBytes());
}

TEST(WindowAttributesPanel, RecordsGoIntoTheControlsAndBackUnchanged)
{
    // Top, Height and ScreenY get fixed values other than zero even where the pair is unset, so a
    // second field lost on the way shows up in the bytes.
    auto make = [](std::int16_t left, std::int16_t width, std::int16_t screenX, std::uint8_t flagBits) {
        TDatiFinestraRec r;
        r.Left = left;
        r.Top = -7;
        r.Width = width;
        r.Height = 123;
        r.ScreenX = screenX;
        r.ScreenY = 32000;
        // Bit i sets the flag at place i of this list: 0x55 (bits 0, 2, 4 and 6) turns on
        // Dependent, AddressBar, Resizable and StatusBar.
        std::uint8_t *flags[] = {&r.Dependent, &r.FullScreen, &r.AddressBar, &r.MenuBar,
                                 &r.Resizable, &r.ScrollBars, &r.StatusBar,  &r.Toolbar};
        for (int i = 0; i < 8; ++i)
            *flags[i] = (flagBits >> i) & 1;
        return r;
    };
    // 0x55 and 0xAA are complements, so each flag is seen both on and off.
    const TDatiFinestraRec records[] = {
        make(10, 640, 5, 0xFF),
        make(TDatiFinestraRec::Unset, 300, TDatiFinestraRec::Unset, 0x55),
        make(-300, TDatiFinestraRec::Unset, 0, 0xAA),
        make(TDatiFinestraRec::Unset, TDatiFinestraRec::Unset, TDatiFinestraRec::Unset, 0x01),
    };
    // One panel takes all the records in turn, so a state left over from the record before would
    // be caught.
    TDatiFinPanel panel;
    for (const TDatiFinestraRec &r : records) {
        SCOPED_TRACE(testing::Message() << r.Left << " " << r.Width << " " << r.ScreenX);
        load(panel, r.toBytes());
        const Shown s = shown(panel);
        EXPECT_EQ(s.include, (std::array<bool, 3>{r.positionSet(), r.sizeSet(), r.screenSet()}));
        // The numbers are compared only for a set pair, because the edits of an unset one still
        // show earlier values.
        if (r.positionSet()) {
            EXPECT_EQ(s.values[0], (std::array<int, 2>{r.Left, r.Top}));
        }
        if (r.screenSet()) {
            EXPECT_EQ(s.values[2], (std::array<int, 2>{r.ScreenX, r.ScreenY}));
        }
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(s.flags[i], r.*DatiFinFlags[i].field != 0) << DatiFinFlags[i].check;
        // The second record has Left unset but Top -7, which no edit shows: it can only come from
        // the record that was loaded.
        EXPECT_EQ(saved(panel), r.toBytes()) << "an unset pair keeps its second field";
    }
}

TEST(WindowAttributesPanel, AnUnsetPairLeavesItsEditsAndAClickUnsetsOnlyTheFirstField)
{
    TDatiFinPanel panel;
    TDatiFinestraRec r;
    r.Left = 15;
    r.Top = 25;
    r.Width = TDatiFinestraRec::Unset;
    r.Height = 999;
    load(panel, r.toBytes());
    EXPECT_FALSE(panel.Form()->PairChecks[1]->isChecked());
    // 400 and 300 are the new panel's defaults; the loaded Height of 999 is kept for saving but
    // not shown.
    EXPECT_EQ(shown(panel).values[1], (std::array<int, 2>{400, 300})) << "the edits keep what they showed";

    QCheckBox *lt = panel.Form()->PairChecks[0];
    // The panel is shown before the click, whose point is worked out from the check box's height.
    panel.show();
    QTest::mouseClick(lt, Qt::LeftButton, {}, QPoint(5, lt->height() / 2));
    ASSERT_FALSE(lt->isChecked());
    panel.Form()->PairEdits[0][1]->setValue(77); // ignored: the pair is off
    const auto bytes = TDatiFinestraRec::fromBytes(saved(panel));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->Left, TDatiFinestraRec::Unset);
    // Top is the loaded 25 and not the 77 just put in the edit, and Height is still 999 although
    // its edit shows 300.
    EXPECT_EQ(bytes->Top, 25);
    EXPECT_EQ(bytes->Height, 999);

    std::string reserved = r.toBytes();
    // The reserved bytes go in as something other than zero, so a zero coming out proves they are
    // not copied through.
    reserved[12] = reserved[14] = '\x5A';
    load(panel, reserved);
    const std::string out = saved(panel);
    EXPECT_EQ(out[12], 0);
    EXPECT_EQ(out[14], 0);
}

TEST(WindowAttributesPanel, NilRestoresTheDefaultsAndAShortStreamIsRefused)
{
    TDatiFinPanel panel;
    TDatiFinestraRec r;
    r.Left = 1;
    r.Toolbar = 1;
    load(panel, r.toBytes());
    // One byte less than a whole record.
    plat::MemoryStream shortStream(std::string(21, '\0'));
    EXPECT_THROW(panel.LoadFromStream(&shortStream), plat::StreamError);
    EXPECT_TRUE(panel.Form()->PairChecks[0]->isChecked()) << "a refused stream changes nothing";
    // Comparing all the bytes shows that the refusal comes before any field is taken over.
    EXPECT_EQ(saved(panel), r.toBytes());

    // The panel still holds Left 1 and Toolbar 1 here, so matching the default record means a real
    // reset.
    panel.LoadFromStream(nullptr);
    EXPECT_EQ(saved(panel), TDatiFinestraRec{}.toBytes());
}

TEST(WindowAttributesPanel, TheNameComesBackSafeForAScript)
{
    TDatiFinPanel panel;
    panel.show();
    QTest::keyClicks(panel.Form()->Enome, "two words?");
    // Each unsuitable character becomes one underscore, so the length stays the same: ten
    // characters in, ten out.
    EXPECT_EQ(panel.Nome(), "two_words_");
    panel.SetNome("a<b=c>d");
    EXPECT_EQ(panel.Nome(), "a_b_c_d");
}

} // namespace
