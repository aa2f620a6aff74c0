// The option pages' input checks and widget helpers: numbers that must be plain digits (and fit), file names,
// check-box handlers taken off and put back through nested containers, a picture centred in its scroll box.
#include "camera/profiles/FormUtils.h"
#include "camera/profiles/FormUtilsView.h"
#include "testing/ScriptedPrompter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <gtest/gtest.h>

using namespace cam;

TEST(FormInput, StrToIntOrMinusOneTakesOnlyPlainDigitsThatFit)
{
    const std::pair<const char *, int> cases[] = {
        {"", -1},           {" 12", -1},
        {"12 ", -1},        {"-5", -1},
        {"+5", -1},         {"007", 7},
        {"0", 0},           {"2147483647", INT32_MAX},
        {"2147483648", -1}, {"99999999999999999999", -1},
        {"1x", -1},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(StrToIntOrMinusOne(text), value) << text;
    EXPECT_EQ(AbsStrToInt("-42"), 42);
    EXPECT_EQ(AbsStrToInt("42"), 42);
    EXPECT_EQ(AbsStrToInt("--4"), 0);
    EXPECT_EQ(AbsStrToInt("99999999999"), 0);
}

TEST(FormInput, FileNamesRefuseTheNineCharacters)
{
    EXPECT_TRUE(IsValidFileName(""));
    EXPECT_TRUE(IsValidFileName("web\x01"
                                "cam.jpg"));
    EXPECT_TRUE(IsValidFileName("my cam_1.jpg"));
    for (char c : std::string("\"*/:<>?\\|"))
        EXPECT_FALSE(IsValidFileName(std::string("a") + c + "b")) << c;
}

TEST(FormWidgets, CheckBoxesInNestedBoxesLoseAndGetTheirHandler)
{
    QWidget page;
    auto *direct = new QCheckBox(&page);
    auto *group = new QGroupBox(&page);
    auto *inner = new QGroupBox(group);
    auto *nested = new QCheckBox(inner);
    auto *radio = new QRadioButton(&page);
    int radioClicks = 0;
    QObject::connect(radio, &QRadioButton::toggled, [&](bool) { ++radioClicks; });

    std::vector<QCheckBox *> clicked;
    AttachCheckBoxClicks(&page, [&](QCheckBox *b) { clicked.push_back(b); });
    nested->setChecked(true);
    direct->setChecked(true);
    EXPECT_EQ(clicked, (std::vector<QCheckBox *>{nested, direct}));

    clicked.clear();
    DetachCheckBoxClicks(&page);
    nested->setChecked(false);
    direct->setChecked(false);
    radio->setChecked(true);
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(radioClicks, 1);

    // Attaching twice still raises once per change.
    AttachCheckBoxClicks(&page, [&](QCheckBox *b) { clicked.push_back(b); });
    AttachCheckBoxClicks(&page, [&](QCheckBox *b) { clicked.push_back(b); });
    nested->setChecked(true);
    EXPECT_EQ(clicked, (std::vector<QCheckBox *>{nested}));
}

TEST(FormWidgets, APictureIsCentredWhereItFitsAndAtTheMarginWhereNot)
{
    EXPECT_EQ(CenteredPlace(200, 100, 50, 40).Left, 75);
    EXPECT_EQ(CenteredPlace(200, 100, 50, 40).Top, 30);
    EXPECT_EQ(CenteredPlace(200, 100, 300, 40).Left, 0);
    EXPECT_EQ(CenteredPlace(200, 100, 300, 40).Top, 30);
    EXPECT_EQ(CenteredPlace(200, 100, 50, 101, 0, 3).Top, 3);

    QScrollArea box;
    box.setFrameStyle(QFrame::NoFrame);
    box.resize(200, 100);
    auto *inner = new QWidget;
    box.setWidget(inner);
    auto *picture = new QWidget(inner);
    picture->resize(300, 40);
    box.show();
    CenterInScrollBox(&box, picture);
    const QSize client = box.viewport()->size();
    EXPECT_EQ(picture->geometry(), QRect(0, (client.height() - 40) / 2, 300, 40));
}

// A box's text as the profile keeps it: in the profile's code page, or the letters it lacks and nothing kept; a
// box of a folder or file name as the file system spells it, whatever its letters.
TEST(FormWidgets, ControlTextIsTheKeptForm)
{
    struct Case {
        const char *typed;
        bool localName;
        bool memo;
        std::string bytes;
        const char *lacking;
    } cases[] = {
        {"caf\u00e9 \u20ac", false, false, "caf\xe9 \x80", ""},
        {"one\ntwo", false, true, "one\r\ntwo", ""},
        {"\u0141\u00f3d\u017a noc\u0105", false, false, "", "\u0141\u017a\u0105"},
        {"\u041c\u043e\u0439 \u0441\u0430\u0434", false, true, "", "\u041c\u043e\u0439\u0441\u0430\u0434"},
        {"/tmp/\u6771\u4eac", true, false, "/tmp/\u6771\u4eac", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit edit;
        QPlainTextEdit memo;
        QWidget *box = c.memo ? static_cast<QWidget *>(&memo) : &edit;
        if (c.localName)
            SetLocalNameBox(box);
        edit.setText(QString::fromUtf8(c.typed));
        memo.setPlainText(QString::fromUtf8(c.typed));
        const plat::CodePageText kept = ControlText(box);
        EXPECT_EQ(kept.bytes, c.bytes);
        EXPECT_EQ(kept.lacking, QString::fromUtf8(c.lacking));
        if (kept.ok()) {
            EXPECT_EQ(BoxText(box, kept.bytes), QString::fromUtf8(c.typed).replace("\n", "\r\n"));
        }
    }
}

// A box kept as it is typed (the setup wizard's server, folder and user name): a letter the profile's code page
// lacks, typed or pasted, is taken back at once with the letters named, and the kept text stays what it was.
TEST(FormWidgets, KeepTypedTextTakesBackALetterTheCodePageLacks)
{
    testing_support::ScriptedPrompter prompts;
    QLineEdit edit;
    std::vector<std::string> kept;
    KeepTypedText(&edit, [&kept](const std::string &text) { kept.push_back(text); });
    edit.insert(QString::fromUtf8("caf\u00e9"));
    prompts.expect({.kind = testing_support::ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Warning});
    edit.insert(QString::fromUtf8(" \u0141\u00f3d\u017a"));
    EXPECT_TRUE(prompts.finished());
    EXPECT_TRUE(prompts.seen().back().text.starts_with("The profile cannot hold these letters: \u0141 \u017a.\n"))
        << prompts.seen().back().text;
    EXPECT_EQ(edit.text(), QString::fromUtf8("caf\u00e9"));
    EXPECT_EQ(kept, std::vector<std::string>{"caf\xe9"});
}
