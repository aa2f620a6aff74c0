// The raw-HTML panel driven through its controls offscreen: a host's stream shown and kept when untouched, the
// buttons inserting references (nothing for a cancelled pick), a template chosen in the list, and the panel as
// the special-link dialog sets it up, rendered.
#include "foundation/tests/Rendered.h"
#include "platform/ByteStream.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/uWrapperPanel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::ScriptedPrompter;

namespace {

// Four zero bytes, the text, then a closing zero. The length 4 is given because a string made from
// the bare literal would end at its first zero.
const std::string kStream = std::string("\0\0\0\0", 4) + "target=\"_blank\" !RefL:0000002a" + '\0';

// SaveToStream returns 0 and leaves the given stream alone when the text was not edited; after an
// edit it returns more than 0 and hands back a new stream.
TEST(WrapperPanelView, ShowsTheStreamAndKeepsItWhenUntouched)
{
    QTemporaryDir program;
    TWrapperPanel panel(nullptr, program.path().toStdString());
    plat::MemoryStream in(kStream);
    panel.LoadFromStream(&in);
    EXPECT_EQ(panel.EditHtml->toPlainText(), "target=\"_blank\" !RefL:0000002a");

    auto out = std::make_unique<plat::MemoryStream>(kStream);
    EXPECT_EQ(panel.SaveToStream(out), 0);
    EXPECT_EQ(out->data(), kStream);

    panel.EditHtml->moveCursor(QTextCursor::End);
    QTest::keyClicks(panel.EditHtml, " x");
    // Starts null, so the stream checked below must have been made by the panel.
    std::unique_ptr<plat::MemoryStream> made;
    EXPECT_GT(panel.SaveToStream(made), 0);
    ASSERT_TRUE(made);
    // The typed text lands before the closing zero, and the four leading bytes are kept.
    EXPECT_EQ(made->data(), std::string("\0\0\0\0", 4) + "target=\"_blank\" !RefL:0000002a x" + '\0');
}

TEST(WrapperPanelView, ReferenceButtonsAskThePickAndInsertAtTheCaret)
{
    QTemporaryDir program;
    TWrapperPanel panel(nullptr, program.path().toStdString());
    panel.SetCanIns(true, true, true);
    panel.LoadFromStream(nullptr);
    std::int32_t answer = -1;
    // The callback returns nothing, so a cancelled pick is told only by the value being left as it
    // was.
    panel.Model().OnGetRif = [&](int, std::int32_t &value) {
        if (answer >= 0)
            value = answer;
    };
    QTest::mouseClick(panel.BImage, Qt::LeftButton);
    EXPECT_EQ(panel.EditHtml->toPlainText(), "") << "a cancelled pick inserts nothing";
    // The picked number is written as eight hex digits: 0xab becomes 000000ab.
    answer = 0xab;
    QTest::mouseClick(panel.BImage, Qt::LeftButton);
    // These two buttons insert ffffffff, which is -1 in 32 bits, although the answer is still
    // 0xab.
    QTest::mouseClick(panel.BImageGeneric, Qt::LeftButton);
    QTest::mouseClick(panel.BSizeX, Qt::LeftButton);
    EXPECT_EQ(panel.EditHtml->toPlainText(), "!RefI:000000ab!RefI:ffffffff!RefX:ffffffff");
}

TEST(WrapperPanelView, AsTheSpecialLinkDialogSetsItUp)
{
    QTemporaryDir program;
    // The template must be on disk before SetMask, which fills the list from this folder.
    QDir(program.path()).mkpath("HtmlTemplates");
    QFile file(program.path() + "/HtmlTemplates/popup.lk_txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("onclick=\"return false\"");
    file.close();

    TWrapperPanel panel(nullptr, program.path().toStdString());
    panel.SetCaption("You can insert HTML parameters. They will be inserted in <A> (or other) tag, without any "
                     "check.");
    panel.Model().Confirm = true;
    // The list then holds "None" and the one matching file, hence the count of 2.
    panel.SetMask("*.lk_txt;");
    ASSERT_EQ(panel.CBmodelli->count(), 2);
    EXPECT_EQ(panel.CBmodelli->itemText(0), "None");
    // The panel is not shown yet, so isVisible would be false for any control; isVisibleTo asks
    // whether it would appear along with the panel.
    EXPECT_FALSE(panel.BMainObject->isVisibleTo(&panel));
    {
        ScriptedPrompter prompter;
        prompter.expectMessage("By loading new model, current modifications will be lost. Are you sure?", plat::IdYes);
        panel.CBmodelli->setCurrentIndex(1);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test has to
        // emit it.
        emit panel.CBmodelli->activated(1);
    }
    EXPECT_EQ(panel.EditHtml->toPlainText(), "onclick=\"return false\"");
    EXPECT_TRUE(panel.BSave->isVisibleTo(&panel));
    EXPECT_TRUE(panel.Lfile->text().endsWith("popup.lk_txt"));

    panel.resize(760, 320);
    panel.show();
    // Lets the event loop lay out and paint the shown panel before it is grabbed.
    QTest::qWait(10);
    EXPECT_TRUE(SaveRendering(panel.grab().toImage(), "wrapper_panel"));
}

} // namespace
