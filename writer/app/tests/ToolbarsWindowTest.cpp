// Tools > Toolbars... in the real penmoor window: the dialog lists the window's bars dock by dock, and the modes
// chosen in it by mouse reach the bars at once; a bar in the automatic mode follows what is being edited and leaves
// in preview.
#include "foundation/OxRulerView.h"
#include "foundation/uTB97extView.h"
#include "objects/tests/ObjectsOnPage.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/WidgetEvents.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/options/uWindowsToolbarsView.h"

#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::WhenModalShown;
using writeroptions::TFtoolbar;

class ToolbarsWindow : public StartedWriterTest {
protected:
    ToolbarsWindow() : StartedWriterTest("toolbars/book.vek") {}

    QTemporaryDir files;

    // A page of text with a picture in it, opened in edit mode with its text being edited.
    void SetUp() override
    {
        StartedWriterTest::SetUp();
        std::filesystem::create_directories(testing_support::testRoot() + "/toolbars");
        testing_support::DocumentBuilder b;
        TVekoggetto *cover = b.page("Cover");
        TVekoggetto *placed = testing_support::PlacedPictureFromBitmap(b, files, "meadow.bmp", {80, 60}, Qt::darkGreen);
        ASSERT_NE(placed, nullptr);
        testing_support::DocumentBuilder::setText(cover, "Words " + testing_support::tag(placed->Id()) + " end.");
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartEditingWriter(book);
        ASSERT_TRUE(testing_support::ShowActive(*form));
        clickText();
    }

    TOxToolBar97 *bar(const char *objectName) const { return form->findChild<TOxToolBar97 *>(objectName); }

    void clickText()
    {
        auto *box = qobject_cast<TVekbox *>(form->EditorHost()->MainPageBox());
        ASSERT_NE(box, nullptr);
        testing_support::ClickInWindow(*box, Qt::LeftButton, testing_support::PointInBox(*box, 0, 1));
        QCoreApplication::processEvents();
    }

    // Opens Tools > Toolbars... with the mouse and runs Act in the dialog, which is closed with its OK button after.
    void inDialog(const std::function<void(TFtoolbar &)> &act)
    {
        const auto shown = WhenModalShown<TFtoolbar>(form.get(), [&](TFtoolbar &dialog) {
            act(dialog);
            QTest::mouseClick(button<QPushButton>(dialog, "&Ok"), Qt::LeftButton);
        });
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Tools", "&Toolbars..."));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 60000));
        // The window is active again once the dialog closed, as the desktop makes it.
        ASSERT_TRUE(testing_support::ShowActive(*form));
    }
    template <class T> static T *button(QWidget &dialog, const QString &text)
    {
        for (T *b : dialog.findChildren<T *>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    static std::vector<std::string> lines(TFtoolbar &dialog)
    {
        std::vector<std::string> out;
        for (int i = 0; i < dialog.ListaTool()->count(); ++i)
            out.push_back(dialog.ListaTool()->item(i)->text().toStdString());
        return out;
    }
    // A click on the list's line Caption, then on the radio button Mode of the selected toolbar.
    static void choose(TFtoolbar &dialog, const QString &caption, const QString &mode)
    {
        QListWidget &list = *dialog.ListaTool();
        const QList<QListWidgetItem *> found = list.findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        list.scrollToItem(found.front());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.front()).center());
        ASSERT_EQ(list.currentItem(), found.front());
        QRadioButton *radio = nullptr;
        for (QRadioButton *b : dialog.findChildren<QRadioButton *>())
            if (b->text() == mode && b->parentWidget()->objectName() == "groupBoxSelectedToolbar")
                radio = b;
        ASSERT_NE(radio, nullptr) << mode.toStdString();
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
};

} // namespace

// The list holds the window's bars, top dock first, then bottom, left and right, each dock in its order; the ruler
// is no toolbar of the list.
TEST_F(ToolbarsWindow, TheDialogListsTheWindowsBarsDockByDock)
{
    auto *history = form->findChild<QToolBar *>("ToolbarHistory");
    auto *paragraphs = form->findChild<QToolBar *>("ToolbarParag");
    ASSERT_TRUE(history && paragraphs);
    form->addToolBar(Qt::LeftToolBarArea, history);
    form->addToolBar(Qt::BottomToolBarArea, paragraphs);
    history->show();
    paragraphs->show();
    QCoreApplication::processEvents();
    std::vector<std::string> listed;
    inDialog([&](TFtoolbar &dialog) { listed = lines(dialog); });
    EXPECT_EQ(listed, (std::vector<std::string>{"Main", "Page", "Format", "Insert", "Image", "Table", "Floating frame",
                                                "Paragraphs", "Browsed pages"}));
}

// "Hide" and "Show" act on the chosen bar at once; "Automatic" lets an object bar follow what is edited; "Apply
// global" with "Hide all" hides every bar.
TEST_F(ToolbarsWindow, TheModesChosenByMouseReachTheBars)
{
    TOxToolBar97 *main = bar("ToolbarFile"), *image = bar("ToolbarImage"), *format = bar("ToolbarFormato");
    ASSERT_TRUE(main && image && format);
    ASSERT_TRUE(format->isVisible()) << "the text is edited";
    ASSERT_FALSE(image->isVisible()) << "no picture is edited";

    inDialog([&](TFtoolbar &dialog) {
        choose(dialog, "Main", "Hide");
        EXPECT_FALSE(main->isVisible());
        choose(dialog, "Main", "Show");
        EXPECT_TRUE(main->isVisible());
        // Always shown, the picture bar is in sight but greyed while no picture is edited.
        choose(dialog, "Image", "Show");
        EXPECT_TRUE(image->isVisible());
        EXPECT_FALSE(image->isEnabled());
        choose(dialog, "Image", "Automatic");
        EXPECT_FALSE(image->isVisible());
    });

    clickPicture();
    EXPECT_TRUE(image->isVisible());
    EXPECT_TRUE(image->isEnabled());
    EXPECT_FALSE(format->isVisible());
    clickText();
    EXPECT_FALSE(image->isVisible());
    EXPECT_TRUE(format->isVisible());

    inDialog([&](TFtoolbar &dialog) {
        QTest::mouseClick(button<QRadioButton>(dialog, "Hide all"), Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseClick(button<QPushButton>(dialog, "Apply global"), Qt::LeftButton);
    });
    for (TOxToolBar97 *b : form->findChildren<TOxToolBar97 *>())
        EXPECT_FALSE(b->isVisible()) << b->windowTitle().toStdString();
    clickPicture();
    EXPECT_FALSE(image->isVisible()) << "hidden stays hidden";
}

// Preview edits nothing: the bars of the edited text and objects leave with the page bar and the ruler, a bar set
// to be always shown stays in sight greyed, and edit mode brings them back with the text edited again.
TEST_F(ToolbarsWindow, PreviewTakesTheEditingBarsAwayAndEditModeBringsThemBack)
{
    TOxToolBar97 *format = bar("ToolbarFormato"), *page = bar("ToolbarEdit"), *insert = bar("ToolbarInsert");
    ASSERT_TRUE(format && page && insert);
    inDialog([&](TFtoolbar &dialog) { choose(dialog, "Insert", "Show"); });
    QToolBar *main = bar("ToolbarFile");
    const auto clickEditButton = [&] {
        QTest::mouseClick(main->widgetForAction(form->Editing().EditButton), Qt::LeftButton);
        QCoreApplication::processEvents();
    };

    clickEditButton();
    ASSERT_FALSE(form->EditMode());
    EXPECT_FALSE(format->isVisible());
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(insert->isVisible());
    EXPECT_FALSE(insert->isEnabled());
    EXPECT_FALSE(form->Editing().Ruler->isVisible()) << "the ruler leaves with the bars";

    clickEditButton();
    ASSERT_TRUE(form->EditMode());
    clickText();
    EXPECT_TRUE(format->isVisible());
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_TRUE(form->Editing().Ruler->isVisible());
}
