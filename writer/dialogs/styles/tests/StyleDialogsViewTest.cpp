// The paragraph-style dialogs offscreen: the styles list choosing another style and storing the edited one, the
// unit switch refilling the lengths, renaming a style in the list and the close refused meanwhile, the import of
// styles from a saved hypertext through its field and its file list, and the style-choice question through its
// entry; each rendered into the build folder.
#include "writer/dialogs/styles/StyleDialogsView.h"
#include "document/VekObjects.h"
#include "document/uVekListView.h"
#include "foundation/FontcombView.h"
#include "foundation/OxFileViewsView.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekstyleView.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/uVekboxView.h"
#include "write/StyleTableEditor.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/tests/ModalDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace styles;
using testing_support::RenderShown;
using testing_support::WhenShown;

namespace {

TEST(StyleDialogsView, StylesListStoresTheEditedStyleWhenAnotherIsChosen)
{
    InstallTextBoxFactory(); // the example lays its sample out in a text box
    InstallBoxEditing();     // which the writer measures again after every edit of the style
    testing_support::DocumentBuilder b;
    TVekoggetto *title = b.paragraphStyle("Title");
    b.paragraphStyle("Quote");
    TFstili dialog(b.doc);
    dialog.Model.Mode = TFstiliModel::AllStyles;
    dialog.Model.StyleToEdit = title;
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_EQ(dialog.windowTitle(), "Styles properties");
    EXPECT_FALSE(dialog.PanelStili->isHidden());
    ASSERT_EQ(dialog.Vekstili->topLevelItemCount(), 4);
    EXPECT_EQ(dialog.Vekstili->currentItem()->text(0), "Title");
    const auto sampleQ = [&dialog] {
        // The "q" of the sample's first "quick", as the example measured it.
        auto *sample = qobject_cast<TVekbox *>(dialog.VekstyleView1->CurrentBox());
        return sample ? sample->Model().Paragraphs.front()->Chars[4].Width : -1;
    };
    const int plainQ = sampleQ();
    ASSERT_GT(plainQ, 0);
    dialog.BoldButton->click();
    EXPECT_GT(sampleQ(), plainQ) << "the example is measured again in bold";
    dialog.RGmis->button(0)->click(); // centimetres
    EXPECT_NEAR(dialog.Lengths[LeftMargin]->value(), 0.26, 0.005) << "10 pixels in centimetres";
    dialog.resize(640, 520);
    RenderShown(dialog, "styles_dialog");
    dialog.Vekstili->setCurrentItem(dialog.Vekstili->topLevelItem(3));
    EXPECT_EQ(vek::Style(*title).FontStyle() & kBold, kBold);
    EXPECT_EQ(vek::Style(*title).MeasureUnit(), 0);
    EXPECT_EQ(b.doc.UndoList().UndoStack().size(), 1u);
    EXPECT_EQ(dialog.Model.StyleToEdit->DisplayName(), "Quote");
    EXPECT_FALSE(dialog.BoldButton->isChecked());
}

// The link tab's "Apply" and its size box: checked, links take the font size (then the box's); unchecked, links
// keep the text size (-1).
TEST(StyleDialogsView, LinkSizeApplyFollowsTheFontSize)
{
    testing_support::DocumentBuilder b;
    TVekoggetto *quote = b.paragraphStyle("Quote");
    TFstili dialog(b.doc);
    dialog.Model.Mode = TFstiliModel::Modify;
    dialog.Model.StyleToEdit = quote;
    ASSERT_TRUE(dialog.Prepare());
    const TVekoggetto &working = dialog.Model.Working();
    EXPECT_FALSE(dialog.cbLkSiz->isChecked());
    EXPECT_FALSE(dialog.ELinkSize->isEnabled());
    dialog.FontSize->setValue(14);
    dialog.cbLkSiz->setChecked(true);
    EXPECT_EQ(vek::Style(working).LinkSize(), 14);
    EXPECT_TRUE(dialog.ELinkSize->isEnabled());
    dialog.ELinkSize->setValue(9);
    EXPECT_EQ(vek::Style(working).LinkSize(), 9);
    dialog.cbLkSiz->setChecked(false);
    EXPECT_EQ(vek::Style(working).LinkSize(), -1);
    EXPECT_FALSE(dialog.ELinkSize->isEnabled());
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(vek::Style(*quote).LinkSize(), -1);
    EXPECT_EQ(vek::Style(*quote).Size(), 14);
}

// The text and link colours are the program's colour boxes: a colour chosen in the list, "Custom" and "..." (both
// through the colour dialog) reach the working copy; the font box's choice too.
TEST(StyleDialogsView, ColourAndFontBoxesEditTheWorkingCopy)
{
    testing_support::DocumentBuilder b;
    TVekoggetto *quote = b.paragraphStyle("Quote");
    testing_support::ScriptedPrompter prompts;
    TFstili dialog(b.doc);
    dialog.Model.Mode = TFstiliModel::Modify;
    dialog.Model.StyleToEdit = quote;
    ASSERT_TRUE(dialog.Prepare());
    const TVekoggetto &working = dialog.Model.Working();
    EXPECT_EQ(dialog.FontColor->ColorValue(), 0) << "the style's black shown";
    EXPECT_EQ(dialog.LinkColor->ColorValue(), 0xFF0000);
    EXPECT_EQ(dialog.FontName->FontName(), "Arial");

    const auto &items = dialog.FontColor->List().Items();
    ASSERT_GT(items.size(), 2u);
    emit dialog.FontColor->activated(2);
    EXPECT_EQ(static_cast<TColor>(vek::Style(working).Color()), items[2].Color);
    prompts.expectColor(0x00336699u);
    dialog.BcustomFC->click();
    EXPECT_EQ(vek::Style(working).Color(), 0x00336699);
    prompts.expectColor(0x00445566u);
    emit dialog.LinkColor->activated(TFColorList::CustomIndex);
    EXPECT_EQ(vek::Style(working).LinkColor(), 0x00445566);
    EXPECT_EQ(vek::Style(working).Color(), 0x00336699) << "the text colour stays";

    const auto &fonts = dialog.FontName->List().Items();
    ASSERT_FALSE(fonts.empty());
    emit dialog.FontName->activated(0);
    EXPECT_EQ(vek::Style(working).FontName(), fonts.front().substr(0, 32));
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_EQ(vek::Style(*quote).LinkColor(), 0x00445566);
}

// A length far beyond what the old boxes held survives an edit of another length.
TEST(StyleDialogsView, LongLengthsSurviveAnotherEdit)
{
    testing_support::DocumentBuilder b;
    TVekoggetto *quote = b.paragraphStyle("Quote");
    vek::StyleEdit(*quote).SetLength(vek::StyleLength::Right, 20000);
    TFstili dialog(b.doc);
    dialog.Model.Mode = TFstiliModel::Modify;
    dialog.Model.StyleToEdit = quote;
    ASSERT_TRUE(dialog.Prepare());
    dialog.Lengths[LeftMargin]->setValue(12);
    EXPECT_EQ(vek::Style(dialog.Model.Working()).Length(vek::StyleLength::Left), 12);
    EXPECT_EQ(vek::Style(dialog.Model.Working()).Length(vek::StyleLength::Right), 20000);
}

TEST(StyleDialogsView, CreateModeNamesTheNewStyle)
{
    testing_support::DocumentBuilder b;
    b.paragraphStyle("title");
    TFstili dialog(b.doc);
    dialog.Model.Mode = TFstiliModel::Create;
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_EQ(dialog.windowTitle(), "Create style");
    EXPECT_TRUE(dialog.PanelStili->isHidden());
    dialog.Enome->clear();
    QTest::keyClicks(dialog.Enome, "Title");
    dialog.CBint->click();
    EXPECT_TRUE(dialog.Lengths[LineHeight]->isEnabled());
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    ASSERT_TRUE(dialog.Model.StyleToEdit);
    EXPECT_EQ(dialog.Model.StyleToEdit->DisplayName(), "Title 1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(StyleDialogsView, ImportListsTheStylesOfATypedHypertext)
{
    InstallTextBoxFactory();
    QTemporaryDir dir;
    testing_support::DocumentBuilder other;
    vek::StyleEdit(*other.paragraphStyle("Heading")).SetSize(18);
    const std::string file = dir.path().toStdString() + "/styles.vek";
    ASSERT_TRUE(TVeksetEditor(other.doc).SaveToFile(file));

    testing_support::DocumentBuilder b;
    TFimpStili dialog(b.doc);
    dialog.resize(560, 320);
    dialog.show();
    EXPECT_TRUE(dialog.PanelStiliAI->isHidden());
    dialog.EditFileAI->setText(QString::fromStdString(file));
    QTest::keyClick(dialog.EditFileAI, Qt::Key_Return);
    EXPECT_FALSE(dialog.PanelStiliAI->isHidden());
    EXPECT_TRUE(dialog.RefreshCount->isHidden());
    EXPECT_EQ(dialog.RefreshCount->text(), "0") << "the first refresh shows the count before it grows";
    ASSERT_EQ(dialog.VekListViewAI->count(), 3);
    EXPECT_FALSE(dialog.BOk->isEnabled());
    dialog.VekListViewAI->setCurrentRow(2);
    dialog.VekListViewAI->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dialog.BOk->isEnabled());
    RenderShown(dialog, "style_import");
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_NE(TVekStyleTableEditor(b.doc.Styles()).StyleByName("Heading"), nullptr);

    dialog.EditFileAI->setText(QString::fromStdString(dir.path().toStdString() + "/missing.vek"));
    QTest::mouseClick(dialog.CercaFileAI, Qt::LeftButton);
    EXPECT_TRUE(dialog.PanelStiliAI->isHidden());
    EXPECT_FALSE(dialog.BOk->isEnabled());
    const int refreshed = dialog.RefreshCount->text().toInt();
    EXPECT_GE(refreshed, 2);

    // Shown again: the count starts over and the panel is hidden until a file counts.
    dialog.EditFileAI->setText(QString::fromStdString(file));
    QTest::keyClick(dialog.EditFileAI, Qt::Key_Return);
    EXPECT_FALSE(dialog.PanelStiliAI->isHidden());
    dialog.hide();
    dialog.show();
    EXPECT_TRUE(dialog.PanelStiliAI->isHidden());
    QTest::mouseClick(dialog.CercaFileAI, Qt::LeftButton);
    EXPECT_EQ(dialog.RefreshCount->text(), "0");
}

// Renaming the style being edited in the list: the new name survives storing the working copy (which still held
// the old one), a name another style has (without case) is made unique, and OK or Cancel while the caption is
// being edited only end the editing.
TEST(StyleDialogsView, RenamingInTheListKeepsTheNameAndHoldsTheDialogOpen)
{
    InstallTextBoxFactory();
    struct Case {
        const char *name;
        const char *typed;
        const char *stored;
    };
    const Case cases[] = {
        {"a new name", "Heading", "Heading"},
        {"another style's name in other case", "quote", "quote 1"},
        {"its own name in other case", "TITLE", "TITLE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::DocumentBuilder b;
        TVekoggetto *title = b.paragraphStyle("Title");
        b.paragraphStyle("Quote");
        int modified = 0;
        TFstili dialog(b.doc);
        dialog.Model.StyleToEdit = title;
        dialog.Model.OnModified = [&modified] { ++modified; };
        ASSERT_TRUE(dialog.Prepare());
        dialog.show();
        dialog.BoldButton->click(); // the working copy changes, with the old name in it
        QTreeWidgetItem *item = dialog.Vekstili->currentItem();
        ASSERT_NE(item, nullptr);
        dialog.Vekstili->editItem(item, 0);
        auto *editor = qobject_cast<QLineEdit *>(dialog.Vekstili->CaptionEditor());
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromLatin1(c.typed));
        QTest::mouseClick(dialog.BOk, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "OK while editing only ends the editing";
        EXPECT_EQ(dialog.Vekstili->CaptionEditor(), nullptr);
        EXPECT_EQ(title->DisplayName(), c.stored);
        EXPECT_EQ(item->text(0).toStdString(), c.stored);
        EXPECT_EQ(modified, 1);
        QTest::mouseClick(dialog.BOk, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(title->DisplayName(), c.stored) << "storing the working copy keeps the new name";
        EXPECT_EQ(vek::Style(*title).FontStyle() & kBold, kBold);
    }

    // The title bar's close while editing is refused too.
    testing_support::DocumentBuilder b;
    TVekoggetto *title = b.paragraphStyle("Title");
    TFstili dialog(b.doc);
    dialog.Model.StyleToEdit = title;
    ASSERT_TRUE(dialog.Prepare());
    dialog.show();
    dialog.Vekstili->editItem(dialog.Vekstili->currentItem(), 0);
    ASSERT_NE(dialog.Vekstili->CaptionEditor(), nullptr);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
}

// The file panel: a file chosen in the list goes into the field and lists its styles, a folder or another kind of
// file lists none, "Previous directory" goes up, and a typed full path selects its file in the list.
TEST(StyleDialogsView, ImportFilePanelFollowsTheListAndTheTypedPath)
{
    InstallTextBoxFactory();
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    std::filesystem::create_directories(root + "/inner");
    testing_support::DocumentBuilder other;
    other.paragraphStyle("Heading");
    ASSERT_TRUE(TVeksetEditor(other.doc).SaveToFile(root + "/inner/b styles.vek"));
    ASSERT_TRUE(TVeksetEditor(other.doc).SaveToFile(root + "/inner/a.vek"));
    std::ofstream(root + "/inner/notes.txt") << "text";

    testing_support::DocumentBuilder b;
    TFimpStili dialog(b.doc);
    dialog.resize(760, 380);
    dialog.show();
    dialog.FileListAI->SetDirectory(root + "/inner");
    const auto select = [&](const char *caption) {
        for (int i = 0; i < dialog.FileListAI->topLevelItemCount(); ++i)
            if (dialog.FileListAI->topLevelItem(i)->text(0) == caption)
                dialog.FileListAI->setCurrentItem(dialog.FileListAI->topLevelItem(i));
    };
    struct Case {
        const char *chosen;
        bool listed;
    };
    const Case cases[] = {{"b styles.vek", true}, {"notes.txt", false}, {"a.vek", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        select(c.chosen);
        EXPECT_EQ(dialog.EditFileAI->text().toStdString(), root + "/inner/" + c.chosen);
        EXPECT_EQ(dialog.PanelStiliAI->isHidden(), !c.listed);
        EXPECT_EQ(dialog.VekListViewAI->count(), c.listed ? 3 : 0);
    }
    RenderShown(dialog, "style_import_files");
    QTest::mouseClick(dialog.BFileGoBack, Qt::LeftButton);
    EXPECT_EQ(dialog.FileListAI->Directory(), root + "/");

    // A typed path: its folder shown, its file selected (the same name before a longer one it begins).
    dialog.EditFileAI->setText(QString::fromStdString(root + "/inner/a.vek"));
    QTest::keyClick(dialog.EditFileAI, Qt::Key_Return);
    EXPECT_EQ(dialog.FileListAI->Directory(), root + "/inner/");
    ASSERT_NE(dialog.FileListAI->currentItem(), nullptr);
    EXPECT_EQ(dialog.FileListAI->currentItem()->text(0), "a.vek");
    EXPECT_EQ(dialog.Model.LoadedFile(), root + "/inner/a.vek");
    // OK while the field has the focus searches and the dialog stays.
    dialog.VekListViewAI->item(2)->setCheckState(Qt::Checked);
    ASSERT_TRUE(dialog.BOk->isEnabled());
    dialog.activateWindow();
    dialog.EditFileAI->setFocus();
    dialog.EditFileAI->setText(QString::fromStdString(root + "/inner/b st"));
    dialog.BOk->click(); // as Return does: the focus stays in the field
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Model.LoadedFile(), root + "/inner/b styles.vek");
    EXPECT_EQ(TVekStyleTableEditor(b.doc.Styles()).StyleByName("Heading"), nullptr);
}

int answerChoice(const char *name, int pick, bool ok)
{
    WhenShown<TFstileRif>([pick, ok](TFstileRif &d) {
        if (pick == 1)
            d.RadioButton1->setChecked(true);
        if (pick == 2)
            d.RadioButton2->setChecked(true);
        static bool rendered = false;
        if (!rendered)
            rendered = SaveRendering(d.grab().toImage(), "style_choice");
        (ok ? d.Button1 : d.Button2)->click();
    });
    return RunStyleChoiceDialog(name);
}

TEST(StyleDialogsView, StyleChoiceResults)
{
    EXPECT_EQ(answerChoice("Title", 1, true), 1);
    EXPECT_EQ(answerChoice("Title", 2, true), 3);
    EXPECT_EQ(answerChoice("Title", 0, true), 3);
    EXPECT_EQ(answerChoice("Title", 1, false), 2);
    WhenShown<TFstileRif>([](TFstileRif &d) {
        EXPECT_EQ(d.Label1->text(), "Style \"Body\"");
        d.close(); // the title bar's close
    });
    EXPECT_EQ(RunStyleChoiceDialog("Body"), 2);
}

} // namespace
