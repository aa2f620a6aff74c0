/*
 * Tests how translated texts are looked up by key and applied to the widgets of a form. The first
 * two tests work on strings alone: unescaping a value, then finding it in a text where a key line
 * is followed by its value line. The other two build a small form, hand a text to a localiser and
 * read the widgets back. The form is designed in Italian and mostly expected in English, so a
 * property left alone is easy to tell from a translated one.
 */
#include "foundation/uOxLangs.h"
#include "foundation/uOxLangsView.h"

#include "testing/TestEnv.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A single byte 167, built by a cast because the same sign in a UTF-8 literal would take two
// bytes.
const std::string S = std::string(1, static_cast<char>(167)); // the section sign

} // namespace

// Quotes pair up from the left: in "a'''b" the first two become one and the third stays, giving
// two. The section sign before "!" makes a line break, a doubled sign gives one sign, and before
// another character or at the end it vanishes.
TEST(LocalizationText, EscapeTable)
{
    const std::pair<std::string, std::string> cases[] = {
        {"It''s", "It's"},        {"It's", "It's"}, {"a'''b", "a''b"},  {"one" + S + "!two", "one\r\ntwo"},
        {"10" + S + S, "10" + S}, {S + "xy", "xy"}, {"end" + S, "end"}, {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(UnescapeLocalized(in), out) << in;
}

TEST(LocalizationText, KeysValuesAndTheLastLine)
{
    // The text mixes a bare CR, CR LF and a bare LF, so each has to end a line. FORM_CAPTION
    // repeats the first key in other case with another value, which shows which of the two is
    // found.
    const TLocalizationText text(
        "*_*Form_Caption\n value\r*_*form_hint\r\n hint\n*_*FORM_CAPTION\n second\n*_*last_key");
    EXPECT_EQ(text.Find("_", "form_caption"), "value") << "case-blind, and the first match wins";
    EXPECT_EQ(text.Find("_", "form_hint"), "hint");
    EXPECT_EQ(text.Find("_", "last_key"), std::nullopt) << "a key on the last line has no value";
    EXPECT_EQ(text.ReadLocalized("_", "last_key", "designed"), "designed");
    EXPECT_EQ(text.Find("_", "missing"), std::nullopt);
    // Nothing follows the line break here, so there is no value line; the second break in the next
    // case creates an empty one.
    EXPECT_EQ(TLocalizationText("*_*a\n").Find("_", "a"), std::nullopt);
    EXPECT_EQ(TLocalizationText("*_*a\n\n").Find("_", "a"), "") << "an empty value line is a value";
    // The first character of a value line is not part of the value: " value" reads as "value", and
    // "x" as empty.
    EXPECT_EQ(TLocalizationText("*_*a\nx").Find("_", "a"), "");
}

TEST(FormLocaliser, FixtureFormFromItsLanguageFile)
{
    QWidget form;
    form.setObjectName("mainform");
    form.setWindowTitle("Impostazioni");
    auto *label1 = new QLabel("Etichetta", &form);
    label1->setObjectName("label1");
    label1->setToolTip("  Suggerimento  ");
    auto *label2 = new QLabel("Altro", &form);
    label2->setObjectName("label2");
    auto *combo = new QComboBox(&form);
    combo->setObjectName("combo1");
    combo->addItems({"Sinistra", "Destra", "Centro"});
    auto *tree = new QTreeWidget(&form);
    tree->setObjectName("tree1");
    tree->setHeaderLabels({"Nome", "Dimensione"});
    auto *edit = new QLineEdit("scritto", &form);
    edit->setObjectName("edit1");
    auto *tabs = new QTabWidget(&form);
    tabs->setObjectName("tabs1");
    tabs->addTab(new QWidget, "Generale");
    tabs->addTab(new QWidget, "Avanzate");
    auto *button1 = new QPushButton(" Chiudi ", &form);
    button1->setObjectName("button1");
    auto *unnamed = new QPushButton(" Annulla ", &form);
    unnamed->setToolTip(" Non toccare ");
    auto *localiser = new TOxLanguager(&form);
    localiser->setObjectName("label1"); // a localiser is never a target, whatever its name

    const std::string text =
        LoadLocalizationFile(testing_support::sourceDir() + "/foundation/tests/fixtures/english.lng");
    // Stops the test here, since without the file the later expectations would fail for the wrong
    // reason.
    ASSERT_FALSE(text.empty());
    const auto names = localiser->PropertiesList();
    EXPECT_EQ(names.front(), "mainform.caption");
    EXPECT_NE(std::find(names.begin(), names.end(), "tree1.columns"), names.end());
    localiser->SetLocalizationString(text);

    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Café settings")) << "read as Windows-1252, then trimmed";
    EXPECT_EQ(label1->text(), "First line\r\nsecond line");
    EXPECT_EQ(label1->toolTip(), "Suggerimento") << "a hint the text does not mention is only trimmed";
    EXPECT_EQ(label2->text(), QString::fromUtf8("It's § 10x"));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), " Left ") << "list items are not trimmed";
    EXPECT_EQ(combo->itemText(1), "") << "a counted item that is missing is an empty line";
    EXPECT_EQ(tree->headerItem()->text(0), "Nome");
    EXPECT_EQ(tree->headerItem()->text(1), "Size");
    EXPECT_EQ(edit->text(), "typed");
    EXPECT_EQ(tabs->count(), 2) << "a huge count neither adds tabs nor fills memory";
    EXPECT_EQ(tabs->tabText(0), "General");
    EXPECT_EQ(tabs->tabText(1), "");
    EXPECT_EQ(button1->text(), "Chiudi") << "its key is the last line: no value, the designed text trimmed";
    // Without an object name the button is neither translated nor trimmed, unlike button1, whose
    // designed spaces are removed.
    EXPECT_EQ(unnamed->text(), " Annulla ");
    EXPECT_EQ(unnamed->toolTip(), " Non toccare ");
}

TEST(FormLocaliser, ListsWithoutACountKeepTheirLines)
{
    QWidget form;
    form.setObjectName("f");
    auto *combo = new QComboBox(&form);
    combo->setObjectName("c");
    combo->addItems({"a", "b"});
    // Declared after the form it works on, so it is destroyed before it.
    TOxLanguager localiser(&form);
    // A count that is no number, zero or negative leaves both designed items in place, though
    // Item0 is present each time.
    localiser.SetLocalizationString("*_.c_items*Count\n zero\n*_.c_items*Item0\n x\n");
    EXPECT_EQ(combo->count(), 2);
    localiser.SetLocalizationString("*_.c_items*Count\n 0\n*_.c_items*Item0\n x\n");
    EXPECT_EQ(combo->count(), 2);
    localiser.SetLocalizationString("*_.c_items*Count\n -3\n*_.c_items*Item0\n x\n");
    EXPECT_EQ(combo->count(), 2);
    // With a count of 1 the same Item0 replaces the whole list, which shrinks from two items to
    // one. The key's changed case also shows that list keys are case-blind.
    localiser.SetLocalizationString("*_.C_ITEMS*count\n 1\n*_.c_items*Item0\n x\n");
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "x");
}
