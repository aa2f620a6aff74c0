// Format > "&Font..." and the format tool bar's Font button in the real penmoor window: the font dialog opens on
// the font of the selected text, its font is applied as one undo step, a wrong face or size keeps it open with a
// message, Cancel changes nothing, and without a selection the font chosen is the one the next typed character
// takes.
#include "document/uVekset.h"
#include "edit/uVekTextEdit.h"
#include "foundation/u3MyFont.h"
#include "frames/uVekCornice.h"
#include "platform/ByteStream.h"
#include "platform/Services.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/u3MainForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::ScriptedPrompter;
using testing_support::SendMouse;

class FontCommand : public StartedWriterTest {
protected:
    FontCommand() : StartedWriterTest("font.vek") {}

    void SetUp() override
    {
        StartedWriterTest::SetUp();
        testing_support::DocumentBuilder b;
        testing_support::DocumentBuilder::setText(b.page("Cover"), "Alpha beta gamma");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartEditingWriter(book);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        box().setFocus();
    }
    // A point inside character Index of the first paragraph.
    QPoint at(int index)
    {
        TVekTextPos pos;
        pos.CharIndex = index;
        box().Model().ResolvePosition(pos);
        return {pos.X + 1, pos.Y + std::max(pos.Height, 2) / 2};
    }
    void clickAt(int index)
    {
        SendMouse(&box(), QEvent::MouseButtonPress, Qt::LeftButton, at(index));
        SendMouse(&box(), QEvent::MouseButtonRelease, Qt::LeftButton, at(index));
    }
    // A double click on the word at Index selects it.
    void doubleClickAt(int index)
    {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease})
            SendMouse(&box(), type, Qt::LeftButton, at(index));
    }
    // The font of the character before the caret, or of the selection's start.
    TMyFont fontHere()
    {
        TMyFont font;
        TVekTextEditor(box().Model()).AssignTo(font);
        return font;
    }
    // Act runs on the font dialog once the next step shows it, inside its own loop; False when it never showed.
    std::function<bool()> whenFontDialog(std::function<void(QDialog &)> act)
    {
        return testing_support::WhenModalShown<QDialog>(form.get(), std::move(act), "Font");
    }
    // The author's keys and clicks in the dialog.
    static void typeInto(QDialog &dialog, const char *field, const QString &text)
    {
        auto *edit = dialog.findChild<QLineEdit *>(field);
        ASSERT_NE(edit, nullptr) << field;
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    static void clickRow(QDialog &dialog, const char *list, const QString &caption)
    {
        auto *l = dialog.findChild<QListWidget *>(list);
        ASSERT_NE(l, nullptr) << list;
        const auto found = l->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        l->scrollToItem(found.front());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found.front()).center());
    }
    static void clickButton(QDialog &dialog, const char *name)
    {
        auto *b = dialog.findChild<QAbstractButton *>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    static std::string fieldText(QDialog &dialog, const char *field)
    {
        auto *edit = dialog.findChild<QLineEdit *>(field);
        return edit ? edit->text().toStdString() : "(no " + std::string(field) + ")";
    }
    // A face of the dialog's list other than Name.
    static QString otherFace(QDialog &dialog, const std::string &name)
    {
        auto *names = dialog.findChild<QListWidget *>("NameList");
        for (int i = 0; names && i < names->count(); ++i)
            if (names->item(i)->text().toStdString() != name)
                return names->item(i)->text();
        return {};
    }
    QAction *toolbarFontButton()
    {
        auto *bar = form->findChild<QToolBar *>("ToolbarFormato");
        if (!bar)
            return nullptr;
        for (QAction *a : bar->actions())
            if (a->text() == "Font")
                return a;
        return nullptr;
    }
};

// A word double-clicked, then Format > "&Font...": the dialog shows the word's font; a face, "Bold Italic", size 18
// and underline chosen with the mouse and keys and OK put them on the word alone, and one Ctrl+Z takes all of it
// back.
TEST_F(FontCommand, TheFontChosenGoesOnTheSelectionAsOneUndoStep)
{
    const std::vector<std::string> before = page();
    const std::vector<std::string> stepsBefore = captions();
    doubleClickAt(7);
    ASSERT_TRUE(box().Model().SelectionExists);
    const TMyFont start = fontHere();
    std::string shownName, shownSize;
    QString face;
    const auto shown = whenFontDialog([&](QDialog &dialog) {
        shownName = fieldText(dialog, "NameEdit");
        shownSize = fieldText(dialog, "SizeEdit");
        face = otherFace(dialog, start.Name);
        clickRow(dialog, "NameList", face);
        clickRow(dialog, "StyleList", "Bold Italic");
        typeInto(dialog, "SizeEdit", "18");
        clickButton(dialog, "UnderlineBox");
        clickButton(dialog, "BOk");
    });
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "Fo&rmat", "&Font..."));
    ASSERT_TRUE(shown());
    EXPECT_EQ(shownName, start.Name);
    EXPECT_EQ(shownSize, std::to_string(start.Size));
    ASSERT_FALSE(face.isEmpty());

    ASSERT_TRUE(box().Model().SelectionExists) << "the word stays selected";
    const TMyFont applied = fontHere();
    EXPECT_EQ(applied.Name, face.toStdString());
    EXPECT_EQ(applied.Size, 18);
    EXPECT_EQ(applied.Style, (TFontStyles{fsBold, fsItalic, fsUnderline}));
    EXPECT_EQ(applied.Color, start.Color);
    clickAt(13);
    EXPECT_EQ(fontHere(), start) << "the next word keeps its look";
    EXPECT_EQ(captions().size(), stepsBefore.size() + 1) << "one step";

    QTest::keyClick(&box(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page(), before);
    EXPECT_EQ(captions(), stepsBefore);
}

// The format tool bar's Font button opens the same dialog. A size that is no number within the range, and a face
// this machine lacks, are refused with a message and the dialog stays open on the field to correct; Cancel
// changes nothing. With only the caret in the text, the size chosen is the one the next typed character takes.
TEST_F(FontCommand, TheToolBarButtonRefusesWrongFieldsAndWithoutASelectionSetsTheNextCharacter)
{
    QAction *button = toolbarFontButton();
    ASSERT_NE(button, nullptr);
    auto *bar = form->findChild<QToolBar *>("ToolbarFormato");
    QWidget *clicked = bar->widgetForAction(button);
    ASSERT_NE(clicked, nullptr);
    const std::vector<std::string> before = page();
    const std::vector<std::string> stepsBefore = captions();
    doubleClickAt(1);
    const TMyFont start = fontHere();

    struct Refused {
        const char *what;
        const char *field;
        QString typed;
        const char *message;
    };
    const Refused refused[] = {
        {"a size that is no number", "SizeEdit", "big", "The size must be a whole number from 1 to 1638."},
        {"a size beyond the range", "SizeEdit", "2000", "The size must be a whole number from 1 to 1638."},
        {"a face not on this machine", "NameEdit", "No Such Face",
         "There is no font of that name. Choose one of the list of fonts."},
    };
    for (const Refused &r : refused)
        prompts->expectMessage(r.message);
    std::vector<std::string> focusAfter;
    bool stillOpen = true;
    const auto shown = whenFontDialog([&](QDialog &dialog) {
        for (const Refused &r : refused) {
            typeInto(dialog, r.field, r.typed);
            clickButton(dialog, "BOk");
            stillOpen = stillOpen && dialog.isVisible();
            QWidget *focus = dialog.focusWidget();
            focusAfter.push_back(focus ? focus->objectName().toStdString() : "");
            typeInto(dialog, r.field, r.field == std::string("SizeEdit") ? "12" : QString::fromStdString(start.Name));
        }
        clickButton(dialog, "BCancel");
    });
    QTest::mouseClick(clicked, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_TRUE(prompts->finished());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focusAfter, (std::vector<std::string>{"SizeEdit", "SizeEdit", "NameEdit"}));
    EXPECT_EQ(page(), before) << "Cancel";
    EXPECT_EQ(captions(), stepsBefore);

    clickAt(5);
    ASSERT_FALSE(box().Model().SelectionExists);
    const auto again = whenFontDialog([&](QDialog &dialog) {
        clickRow(dialog, "SizeList", "20");
        clickButton(dialog, "BOk");
    });
    QTest::mouseClick(clicked, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again() && !QApplication::activeModalWidget(); }, 10000));
    box().setFocus();
    QTest::keyClicks(&box(), "Q");
    EXPECT_EQ(box().Model().Paragraphs.front()->Text, "AlphaQ beta gamma");
    EXPECT_EQ(fontHere().Size, 20) << "the typed character";
    clickAt(12);
    EXPECT_EQ(fontHere().Size, start.Size) << "the text around it";
}

} // namespace
