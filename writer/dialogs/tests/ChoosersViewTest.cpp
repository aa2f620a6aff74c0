// The small choosers' windows offscreen: the choice list by double click and with nothing chosen, the error
// list, the open-HTML choice for a plain page and for a page whose hypertext is missing, and the file search run
// through its button over a temporary folder; each rendered into the build folder.
#include "foundation/tests/Rendered.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/u3choosersView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The windows are shown without a modal loop and worked with simulated mouse clicks, after which
// the tests read the dialog result and the model behind it. Data goes into the model first and
// then into the widgets through Fill or Prepare, so these calls have to come before the window is
// shown. The render helper leaves its window open, and the clicks and visibility checks that
// follow rely on that.
void render(QWidget &w, const char *name)
{
    w.show();
    // The short wait lets Qt process the pending layout and paint events before the window is
    // grabbed.
    QTest::qWait(10);
    EXPECT_TRUE(SaveRendering(w.grab().toImage(), name));
}

TEST(ChoosersView, ChoiceAndErrorLists)
{
    TFlist list;
    list.Model.Items = {"width", "height", "depth"};
    list.Fill();
    render(list, "choice_list");
    QTest::mouseClick(list.BOk, Qt::LeftButton);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    // Ok is accepted with nothing chosen, so a caller must look for -1 in Result and not rely on
    // the dialog being accepted.
    EXPECT_EQ(list.Model.Result, -1);

    // Ok has closed the list, so it is shown again before the place of an item is measured.
    list.show();
    QListWidgetItem *second = list.ListBox->item(1);
    const QPoint at = list.ListBox->visualItemRect(second).center();
    // Item rectangles are in the viewport's coordinates, so the clicks go to the viewport and not
    // to the list itself. Item 1 is "height", which gives the result 1.
    QTest::mouseClick(list.ListBox->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.ListBox->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list.Model.Result, 1);

    TFlistErr errors({"Cannot write file \"a.vek\".", "Disk full"});
    render(errors, "error_list");
    EXPECT_EQ(errors.ListaErr->count(), 2);
}

TEST(ChoosersView, OpenHtmlChoice)
{
    TFScegliApriHtml plain;
    plain.Prepare();
    render(plain, "open_html_plain");
    // A widget counts as visible only while its window is shown, so these checks come after
    // rendering.
    EXPECT_TRUE(plain.RGkind->isVisible());
    EXPECT_FALSE(plain.RGvek->isVisible());

    TFScegliApriHtml exported;
    exported.Model.SourceDocument = "/nowhere/book.vek";
    exported.Prepare();
    render(exported, "open_html_missing");
    EXPECT_TRUE(exported.BCerca->isVisible());
    exported.VekGroup->button(1)->setChecked(true);
    testing_support::ScriptedPrompter prompter;
    // The answer is scripted before the click, because the question comes up while the click is
    // being handled.
    prompter.expect({.kind = testing_support::ScriptedPrompter::Kind::Message, .result = plat::IdYes});
    QTest::mouseClick(exported.Button1, Qt::LeftButton);
    EXPECT_EQ(exported.result(), QDialog::Accepted);
    EXPECT_EQ(exported.Model.Choice, 4);
}

TEST(ChoosersView, FileSearchThroughItsButtons)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    std::filesystem::create_directories(root + "/pages/old");
    for (const char *f : {"pages/index.htm", "pages/old/a-page-with-a-rather-long-name.htm", "pages/x.txt"})
        std::ofstream(root + "/" + f) << "x";
    TFTrovaFile search(3);
    EXPECT_EQ(search.BOk->text(), "&Ok");
    EXPECT_EQ(search.BClose->text(), "&Cancel");
    search.CBplace->addItem(dir.path());
    // The added folder is the last entry of the place list, whatever places were there before it.
    search.CBplace->setCurrentIndex(search.CBplace->count() - 1);
    EXPECT_FALSE(search.BOk->isEnabled());
    QTest::mouseClick(search.BSearch, Qt::LeftButton);
    // The search goes on after the click returns, so the test keeps the event loop turning until
    // it stops, for five seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search.Model.Search.Running(); }, 5000));
    // Two of the three files match: the text file is left out, and the page in the subfolder is
    // found.
    ASSERT_EQ(search.Results->count(), 2);
    EXPECT_EQ(search.BSearch->text(), "&Search...");
    search.Results->setCurrentRow(0);
    EXPECT_TRUE(search.BOk->isEnabled());
    render(search, "file_search");
    QTest::mouseClick(search.BOk, Qt::LeftButton);
    EXPECT_EQ(search.result(), QDialog::Accepted);
    // Only the ending is checked, so the test does not depend on the order in which the two pages
    // are found.
    EXPECT_TRUE(search.Model.FoundFile.ends_with(".htm"));
}

} // namespace
