// What other programs hand the real penmoor window keeps what they meant. An HTML page with a text field given a
// value, opened with File > Open ebook and imported into the book: the field on the page shows the value, and does
// again once the book was saved with Ctrl+S and opened anew. Two bullet items LibreOffice put on the clipboard,
// pasted with Ctrl+V: each item keeps its bullet, its hanging indent and a line as high as its words, the second
// drawn below the first.
#include "objects/uMyyForms.h"
#include "testing/OfficeBullets.h"
#include "testing/WidgetEvents.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/choosers/ChoosersView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

class OtherProgramsWindow : public StartedWriterTest {
protected:
    OtherProgramsWindow() : StartedWriterTest("others/book.vek") {}
    QWidget *keyTarget() { return QApplication::focusWidget() ? QApplication::focusWidget() : form.get(); }
    // The text each text field on the page on screen shows.
    std::vector<std::string> fieldsShown()
    {
        std::vector<std::string> out;
        for (TMyyEdit *field : form->findChildren<TMyyEdit *>())
            out.push_back(field->InnerEdit->text().toStdString());
        return out;
    }
    // Hypertext > Page +1 until a page shows a text field; false when none does.
    bool browseToAField()
    {
        for (int turns = 0; turns < 4; ++turns) {
            if (!form->findChildren<TMyyEdit *>().isEmpty())
                return true;
            if (!ChooseFromMenuBar(*form->menuBar(), "&Hypertext", "Page +1"))
                return false;
            static_cast<void>(QTest::qWaitFor([this] { return !form->EditorHost()->PageChanging; }, 60000));
            QCoreApplication::processEvents();
        }
        return !form->findChildren<TMyyEdit *>().isEmpty();
    }
};

TEST_F(OtherProgramsWindow, ATextFieldImportedFromHtmlShowsItsValueBeforeAndAfterASave)
{
    const std::string page = fs::path(book).parent_path().string() + "/form.htm";
    std::ofstream(page, std::ios::binary)
        << "<html><body><form action=\"send\"><p>Who: <input name=\"who\" value=\"Ann\"></p></form></body></html>";
    startOn({{"Cover", "Start here."}});

    // File > Open ebook, the page chosen; asked what to do with a page of another program, "import it here".
    prompts->expectFiles({page});
    prompts->expect({.kind = ScriptedPrompter::Kind::Message, .icon = plat::MsgIcon::Information});
    const auto chose = WhenModalShown<TFScegliApriHtml>(form.get(), [](TFScegliApriHtml &choice) {
        QAbstractButton *here = choice.KindGroup->button(0);
        QTest::mouseClick(here, Qt::LeftButton, {}, QPoint(4, here->height() / 2));
        QTest::mouseClick(choice.Button1, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseFromMenuBar(*form->menuBar(), "&File", "&Open ebook"));
    ASSERT_TRUE(QTest::qWaitFor(chose, 60000));
    EXPECT_TRUE(prompts->finished());
    ASSERT_TRUE(browseToAField()) << "no page shows the imported field";
    EXPECT_EQ(fieldsShown(), std::vector<std::string>{"Ann"});

    ASSERT_TRUE(ShowActive(*form));
    QTest::keyClick(keyTarget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(form->IsModified());
    form.reset();
    form = StartEditingWriter(book);
    ASSERT_TRUE(ShowActive(*form));
    ASSERT_TRUE(browseToAField()) << "no page of the saved book shows the field";
    EXPECT_EQ(fieldsShown(), std::vector<std::string>{"Ann"}) << "the value is not kept in the book";
}

TEST_F(OtherProgramsWindow, BulletsPastedFromLibreOfficeStandApart)
{
    startOn({{"Cover", "<Z S0 >"}});
    auto *offered = new QMimeData;
    offered->setData("text/rtf", QByteArray(kOfficeBullets));
    offered->setText("First bullet\nSecond bullet");
    QGuiApplication::clipboard()->setMimeData(offered);

    TVekbox &b = box();
    b.setFocus();
    QTest::keyClick(&b, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();

    std::vector<const TVekparag *> items;
    for (const char *words : {"First bullet", "Second bullet"})
        for (const auto &p : b.Model().Paragraphs)
            if (p->Text.find(words) != std::string::npos)
                items.push_back(p.get());
    ASSERT_EQ(items.size(), 2u) << "each item a paragraph of its own";
    for (const TVekparag *p : items) {
        SCOPED_TRACE(p->Text);
        EXPECT_EQ(p->Text.rfind("\x95", 0), 0u) << "the bullet opens its item";
        ASSERT_EQ(p->Lines.size(), 1u);
        EXPECT_GE(p->Lines[0].Height, p->Chars[p->Text.find("bullet")].Height) << "the line is lower than its words";
    }
    // The first item lands in the paragraph pasted into and takes its format; the second keeps its hanging indent.
    EXPECT_LT(items[1]->FirstIndent(), 0);
    EXPECT_GE(items[1]->LeftMargin(), -items[1]->FirstIndent());
    EXPECT_GT(items[1]->Top, items[0]->Bottom) << "the items are drawn into each other";
    EXPECT_GE(items[1]->Top - items[0]->Top, items[0]->Lines[0].Height);
}

} // namespace
