// The submission of page forms without widgets: which fields a button sends, how each method writes them and
// where the text goes; the item streams of lists.
#include "objects/uMyyFormModel.h"

#include <gtest/gtest.h>

namespace {

using K = TFormElement::Kind;
using Send = TFormSubmission::Send;

// The action travels in the last member, the one that holds a field's value, and the name stays
// empty. The method shares the number that is a subtype in the other kinds; the table uses 1 for
// an address with a query, 2 for POST, 4 for mail and 5 for saving.
TFormElement Start(unsigned method, std::string action)
{
    return {K::FormStart, method, "", std::move(action)};
}
TFormElement Field(unsigned subtype, std::string name, std::string value)
{
    return {K::Field, subtype, std::move(name), std::move(value)};
}
// With the defaults the button has no name and so adds nothing of its own: the first case ends at
// a1=x&. A name makes the caption its value, as in go=Go+now. Subtype 1 submits; the last case
// shows that 0 does not.
TFormElement Button(std::string name = "", std::string caption = "Send", unsigned subtype = 1)
{
    return {K::Button, subtype, std::move(name), std::move(caption)};
}

struct Case {
    const char *what;
    std::vector<TFormElement> elements;
    // An index into elements counted from 0, form starts included, so an element put in front of
    // the button shifts it.
    std::size_t button;
    bool readOnly;
    Send send;
    std::string address;
    // Empty for a GET, whose fields are part of the address. With an empty action the collected
    // text moves into address and this stays empty as well.
    std::string text;
};

class SubmitFormTest : public ::testing::TestWithParam<Case> {};

TEST_P(SubmitFormTest, SendsWhatTheFormHolds)
{
    const Case &c = GetParam();
    const TFormSubmission s = SubmitForm(c.elements, c.button, c.readOnly);
    // The generated tests are only called Case0, Case1 and so on, so the row's own words are added
    // to each failure.
    EXPECT_EQ(s.send, c.send) << c.what;
    EXPECT_EQ(s.address, c.address) << c.what;
    EXPECT_EQ(s.text, c.text) << c.what;
}

// Elements 0 to 2 are form A and 3 to 6 are form B, which gives the button indices 2 and 6 used
// below. A button's form runs from the nearest start before it, and nothing marks its end but the
// next start.
const std::vector<TFormElement> TwoForms = {
    Start(1, "http://a.example/q"), Field(1, "a1", "x"), Button(),
    Start(1, "http://b.example/q"), Field(1, "b1", "y"), Field(7, "b2", "on"),
    Button("go", "Go now"),
};

// In the mail row the field t keeps its own line: a=b becomes a%3db, ended by CR LF. The hidden h
// and the box c end with the three characters %0d instead, so c and then s follow on the same
// line, and only the button closes it with CR LF. In the POST row every line ends in CR LF and the
// values are url-encoded, 1&2 giving 1%262. In the row with the long action 300 characters are cut
// to 255 before ?a=b& is added, so the query survives whole.
INSTANTIATE_TEST_SUITE_P(
    Table, SubmitFormTest,
    ::testing::Values(
        Case{"form A sends only its own fields", TwoForms, 2, true, Send::Shell, "http://a.example/q?a1=x&", ""},
        Case{"form B sends its fields and its named button, none of A's", TwoForms, 6, true, Send::Shell,
             "http://b.example/q?b1=y&b2=on&go=Go+now", ""},
        Case{"no form start: nothing", {Field(1, "a", "x"), Button("b")}, 1, true, Send::Nothing, "", ""},
        Case{"a page being edited submits nothing", TwoForms, 2, false, Send::Nothing, "", ""},
        Case{"unchecked box left out, empty edit still sent",
             {Start(1, "http://h/f"), Field(7, "box", ""), Field(6, "radio", ""), Field(1, "name", ""), Button()},
             4,
             true,
             Send::Shell,
             "http://h/f?name=&",
             ""},
        Case{"GET escapes blanks and ampersands and ends every field with &",
             {Start(1, "http://h/f"), Field(1, "a", "x y"), Field(1, "b", "1&2"), Button()},
             3,
             true,
             Send::Shell,
             "http://h/f?a=x+y&b=1%262&",
             ""},
        Case{"POST: url-encoded lines ended by CR LF",
             {Start(2, "http://h/post"), Field(1, "a", "x y"), Field(5, "h", "1&2"), Button("ok", "Yes sir")},
             3,
             true,
             Send::Post,
             "http://h/post",
             "a=x+y\r\nh=1%262\r\nok=Yes+sir\r\n"},
        Case{"mail: = in a text field as %3d, hidden fields and boxes ended by %0d",
             {Start(4, "me@example.org"), Field(1, "t", "a=b"), Field(5, "h", "v"), Field(7, "c", "on"),
              Button("s", "Go")},
             4,
             true,
             Send::Mail,
             "me@example.org",
             "t=a%3db\r\nh=v%0dc=on%0ds=Go\r\n"},
        Case{"save: values as they are, one a line",
             {Start(5, "Save the form"), Field(1, "t", "a b&c"), Field(4, "m", "x=y"), Button()},
             3,
             true,
             Send::Save,
             "Save the form",
             "t=a b&c\r\nm=x=y\r\n"},
        Case{"server-side list and html fields are skipped",
             {Start(1, "http://h/f"), Field(11, "live", "x"), Field(14, "x", "y"), Field(8, "list", ""), Button()},
             4,
             true,
             Send::Shell,
             "http://h/f?list=&",
             ""},
        Case{"dynamic fields do not count",
             {Start(1, "http://h/f"), {K::DynField, 1, "d", "v"}, Button()},
             2,
             true,
             Send::Shell,
             "http://h/f?",
             ""},
        Case{"a long action is cut at 255 characters",
             {Start(1, std::string(300, 'u')), Field(1, "a", "b"), Button()},
             2,
             true,
             Send::Shell,
             std::string(255, 'u') + "?a=b&",
             ""},
        Case{"empty action: the collected text goes to the shell",
             {Start(2, ""), Field(1, "a", "b"), Button()},
             2,
             true,
             Send::Shell,
             "a=b\r\n",
             ""},
        Case{"unknown method: names without values go to the shell",
             {Start(3, "http://h"), Field(1, "a", "b"), Button()},
             2,
             true,
             Send::Shell,
             "a=",
             ""},
        Case{"not a button: nothing", TwoForms, 1, true, Send::Nothing, "", ""},
        Case{"a button of another subtype: nothing",
             {Start(1, "http://h"), Button("", "x", 0)},
             1,
             true,
             Send::Nothing,
             "",
             ""}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST(SubmitForm, ResetNamesTheElementsOfItsFormOnly)
{
    // The reset button has index 4 and the start before it is at 2, so the first form, 0 and 1,
    // must stay out of the result.
    const std::vector<TFormElement> elements = {Start(1, "a"), Field(1, "x", ""), Start(1, "b"), Field(1, "y", ""),
                                                Button("", "Reset", FormResetButton)};
    const TFormSubmission s = SubmitForm(elements, 4, true);
    EXPECT_EQ(s.send, Send::Reset);
    // The list names the form start and the button itself too, not just the fields between them.
    EXPECT_EQ(s.reset, (std::vector<std::size_t>{2, 3, 4}));
    EXPECT_EQ(SubmitForm(elements, 4, false).send, Send::Reset) << "a reset works while editing too";
}

TEST(SubmitForm, RadioSiblingsAreTheSameNameInTheSameForm)
{
    // Around element 1 stand one true sibling at 2, another name at 3, a box of the same name at 4
    // (subtype 7, not 6) and, past the next form start, the same name at 6.
    const std::vector<TFormElement> elements = {Start(1, "a"),      Field(6, "g", "1"), Field(6, "g", "2"),
                                                Field(6, "h", "3"), Field(7, "g", "4"), Start(1, "b"),
                                                Field(6, "g", "5")};
    // The element asked about is not part of its own answer.
    EXPECT_EQ(RadioGroupSiblings(elements, 1), (std::vector<std::size_t>{2}));
    EXPECT_TRUE(RadioGroupSiblings(elements, 6).empty());
    // An index past the end gives an empty list.
    EXPECT_TRUE(RadioGroupSiblings(elements, 99).empty());
}

TEST(FormItems, ParsedInGroupsOfThree)
{
    // The line ends are mixed on purpose, and the third group has an empty line as its flag. The
    // last group, Half and 5, has no flag line and is dropped, which leaves four items of five.
    const auto items = ParseFormItems("One\r\n1\r\nn\r\nTwo\n2\ny\nThree\n3\n\nFour\n4\nN\nHalf\n5");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].caption, "One");
    EXPECT_EQ(items[0].value, "1");
    EXPECT_FALSE(items[0].selected) << "a flag ended by CR LF is still read as n";
    EXPECT_TRUE(items[1].selected);
    EXPECT_FALSE(items[2].selected) << "an empty flag";
    EXPECT_FALSE(items[3].selected);
    EXPECT_EQ(LastSelectedItem(items), 1);
    // A capital N counts as not selected, just like n.
    EXPECT_EQ(LastSelectedItem(ParseFormItems("a\n1\nn\nb\n2\nN\n")), -1) << "all n: a drop-down shows its first";
}

TEST(FormItems, ValueOfAnItem)
{
    // The second item lacks its flag line. ParseFormItems would drop such a group, but the value
    // of the item can still be read here.
    const std::string stream = "One\r\n1\r\nn\r\nTwo\n2";
    EXPECT_EQ(FormItemValue(stream, 0), "1");
    EXPECT_EQ(FormItemValue(stream, 1), "2") << "a last line without an end counts";
    EXPECT_EQ(FormItemValue(stream, 2), "");
    // Since -1 is also what LastSelectedItem gives when nothing is selected, its result can be
    // passed on without a check.
    EXPECT_EQ(FormItemValue(stream, -1), "");
}

} // namespace
