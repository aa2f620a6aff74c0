// The new-hypertext window offscreen: the first template chosen and previewed, a preset document found by its
// full path from the search box, a folder leaving OK off and the preview empty, "New" giving an empty path, F1
// asking for the program's help; rendered into the build folder.
#include "writer/dialogs/links/NewHypertextView.h"
#include "document/uVekset.h"
#include "foundation/OxFileViewsView.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "testing/DocumentBuilder.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/links/NewHypertextView.h"
#include "writer/dialogs/parts/ListViewStyle.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

using testing_support::DocumentBuilder;

namespace {

// Gives a test its own folder tree: a program folder with one template, and a books folder with
// one document and an empty subfolder. The windows get the program path with its closing slash and
// look for templates in HypTemplates below it.
class NewHypertextView : public ::testing::Test {
protected:
    // Deleted with its contents when the test ends. It must stay declared before root, whose
    // initializer reads its path.
    QTemporaryDir dir;
    std::string root = dir.path().toStdString();

    void SetUp() override
    {
        InstallTextBoxFactory();
        InstallTextEditor();
        // Missing parent folders are made too, so books exists before diary.vek is saved into it.
        std::filesystem::create_directories(root + "/program/HypTemplates");
        std::filesystem::create_directories(root + "/books/old");
        save(root + "/program/HypTemplates/album.vek", "Album cover");
        save(root + "/books/diary.vek", "Dear diary");
    }
    // Writes a one-page document to path. The builder is a temporary working on the document
    // passed to it, so the page outlives it and is there to save. The return type must stay void,
    // since ASSERT_TRUE does not compile in a function returning a value.
    static void save(const std::string &path, const std::string &text)
    {
        TVekset document;
        DocumentBuilder(document).page("Cover", text);
        ASSERT_TRUE(TVeksetEditor(document).SaveToFile(path));
    }
};

TEST_F(NewHypertextView, TheFirstTemplateIsChosenAndPreviewed)
{
    // No path is preset here, so Prepare has to open on the template tab and choose album.vek by
    // itself.
    TFNewHyp d(nullptr, root + "/program/");
    d.Prepare();
    d.resize(680, 420);
    d.show();
    QTest::qWait(20);
    EXPECT_TRUE(SaveRendering(d.grab().toImage(), "new_hypertext"));
    EXPECT_EQ(d.Tabs->currentWidget(), d.TSmodel);
    EXPECT_EQ(d.EditMod->text().toStdString(), root + "/program/HypTemplates/album.vek");
    for (TListViewStyle *style : {d.ModelliStyle, d.FileAIStyle}) {
        EXPECT_EQ(style->BBig->text(), "Big icons");
        EXPECT_EQ(style->BList->text(), "List");
    }
    d.ModelliStyle->BBig->click();
    EXPECT_EQ(d.ModelliStyle->CurrentStyle(), TListViewStyle::BigIcons);
    EXPECT_TRUE(d.BOk->isEnabled()) << "the chosen template stays chosen in another view";
    // A main page number of -1 stands for an empty preview, so any other value shows that the
    // template was loaded.
    EXPECT_NE(d.PreviewMod->MainPageNumber(), -1);
    ASSERT_TRUE(d.BOk->isEnabled());
    QTest::mouseClick(d.BOk, Qt::LeftButton);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Model.ChosenPath, root + "/program/HypTemplates/album.vek");
}

TEST_F(NewHypertextView, APresetDocumentIsFoundAndAFolderIsNoChoice)
{
    TFNewHyp d(nullptr, root + "/program/");
    // Set before Prepare, which takes the tab, the folder and the selected row from it.
    d.Model.ChosenPath = root + "/books/diary.vek";
    d.Prepare();
    d.show();
    EXPECT_EQ(d.Tabs->currentWidget(), d.TSdaEsis);
    EXPECT_EQ(d.FileListAI->Directory(), root + "/books/");
    EXPECT_NE(d.PreviewAI->MainPageNumber(), -1);
    EXPECT_TRUE(d.BOk->isEnabled());

    // The row is found by its text, so the test does not depend on how the list sorts folders and
    // files.
    for (int i = 0; i < d.FileListAI->topLevelItemCount(); ++i)
        if (d.FileListAI->topLevelItem(i)->text(0) == "old")
            d.FileListAI->setCurrentItem(d.FileListAI->topLevelItem(i));
    EXPECT_FALSE(d.BOk->isEnabled());
    EXPECT_EQ(d.PreviewAI->MainPageNumber(), -1) << "the preview is emptied";

    // Enter in the search box with a full path selects it again instead of pressing OK.
    d.EditFileAI->setText(QString::fromStdString(root + "/books/diary.vek"));
    QTest::keyClick(d.EditFileAI, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.BOk->isEnabled());
}

TEST_F(NewHypertextView, NewGivesAnEmptyPath)
{
    TFNewHyp d(nullptr, root + "/program/");
    // A path is preset so that the empty one at the end proves that "New" clears it; without this
    // the check would also pass if OK left the path alone.
    d.Model.ChosenPath = root + "/books/diary.vek";
    d.Prepare();
    d.show();
    d.Tabs->setCurrentWidget(d.TSnuovo);
    ASSERT_TRUE(d.BOk->isEnabled());
    QTest::mouseClick(d.BOk, Qt::LeftButton);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.Model.ChosenPath.empty());
}

TEST_F(NewHypertextView, F1AsksForTheProgramsHelp)
{
    TFNewHyp d(nullptr, root + "/program/");
    int asked = 0;
    // Counting the calls, instead of setting a flag, also catches a key press handled twice.
    d.ShowHelp = [&asked] { ++asked; };
    d.Prepare();
    d.show();
    QTest::keyClick(&d, Qt::Key_F1);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(d.isVisible());
}

} // namespace
