// The paragraph-style dialogs offscreen: the styles list choosing another style and storing the edited one, the
// unit switch refilling the lengths, the import of styles from a saved hypertext, and the style-choice question
// through its entry; each rendered into the build folder.
#include "foundation/tests/Rendered.h"
#include "frames/uVekstyleView.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/tests/ModalDialogs.h"
#include "writer/dialogs/u3stiliView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace styles;
using testing_support::RenderShown;
using testing_support::WhenShown;

namespace {

// Choosing another row is what stores the edits here: Ok is never clicked, and the checks after
// the switch read the record of the title style, not the controls.
TEST(StyleDialogsView, StylesListStoresTheEditedStyleWhenAnotherIsChosen)
{
    InstallTextBoxFactory(); // the example lays its sample out in a text box
    testing_support::DocumentBuilder b;
    TVekoggetto *title = b.paragraphStyle("Title");
    b.paragraphStyle("Quote");
    TFstili dialog(b.doc);
    dialog.Model.Mode = TFstiliModel::AllStyles;
    dialog.Model.StyleToEdit = title;
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_EQ(dialog.windowTitle(), "Styles properties");
    EXPECT_FALSE(dialog.PanelStili->isHidden());
    // Two of the four rows are the styles made above. Row 3, the last, is Quote, as the check
    // after the switch shows.
    ASSERT_EQ(dialog.Vekstili->count(), 4);
    EXPECT_EQ(dialog.Vekstili->currentItem()->text(), "Title");
    dialog.BoldButton->click();
    dialog.RGmis->button(0)->click(); // centimetres
    // At 96 pixels to the inch, 10 pixels are 10 / 96 * 2.54 = 0.2646 cm, which lies within 0.005
    // of 0.26.
    EXPECT_NEAR(dialog.Lengths[LeftMargin]->value(), 0.26, 0.005) << "10 pixels in centimetres";
    dialog.resize(640, 520);
    RenderShown(dialog, "styles_dialog");
    dialog.Vekstili->setCurrentRow(3);
    // The mask leaves out the other style bits, so only bold decides.
    EXPECT_EQ(title->Record.u8(rec::style::Style) & kBold, kBold);
    // Unit 0 is the id of the radio button clicked above.
    EXPECT_EQ(title->Record.u8(rec::style::MeasureUnit), 0);
    // Bold and the unit were two changes, yet storing them makes a single undo entry.
    EXPECT_EQ(b.doc.UndoList().UndoStack().size(), 1u);
    EXPECT_EQ(dialog.Model.StyleToEdit->DisplayName(), "Quote");
    // The button must follow the newly chosen style; the bold set for Title may not carry over to
    // Quote.
    EXPECT_FALSE(dialog.BoldButton->isChecked());
}

// A typed name that is already taken gets a number. "title" and "Title" differ only in case and
// still clash, so the new style becomes "Title 1".
TEST(StyleDialogsView, CreateModeNamesTheNewStyle)
{
    testing_support::DocumentBuilder b;
    b.paragraphStyle("title");
    TFstili dialog(b.doc);
    dialog.Model.Mode = TFstiliModel::Create;
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_EQ(dialog.windowTitle(), "Create style");
    EXPECT_TRUE(dialog.PanelStili->isHidden());
    // Key clicks add to the text already in the field, so it has to be emptied first.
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
    // The styles come from this second document, which reaches the dialog only through the saved
    // file.
    testing_support::DocumentBuilder other;
    other.paragraphStyle("Heading")->Record.setI16(rec::style::Size, 18);
    const std::string file = dir.path().toStdString() + "/styles.vek";
    ASSERT_TRUE(other.doc.SaveToFile(file));

    testing_support::DocumentBuilder b;
    TFimpStili dialog(b.doc);
    dialog.resize(560, 320);
    dialog.show();
    EXPECT_TRUE(dialog.PanelStiliAI->isHidden());
    dialog.EditFileAI->setText(QString::fromStdString(file));
    // Return loads the typed path; the missing file further down goes through the CercaFileAI
    // button instead.
    QTest::keyClick(dialog.EditFileAI, Qt::Key_Return);
    EXPECT_FALSE(dialog.PanelStiliAI->isHidden());
    ASSERT_EQ(dialog.VekListViewAI->count(), 3);
    EXPECT_FALSE(dialog.BOk->isEnabled());
    dialog.VekListViewAI->setCurrentRow(2);
    // The tick is what enables Ok: OkEnabled in the import model looks at the ticks and knows
    // nothing of a current row.
    dialog.VekListViewAI->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dialog.BOk->isEnabled());
    RenderShown(dialog, "style_import");
    QTest::mouseClick(dialog.BOk, Qt::LeftButton);
    EXPECT_NE(b.doc.StyleByName("Heading"), nullptr);

    // A path that does not count drops the earlier list, so the panel hides and Ok goes off
    // although a style had been ticked.
    dialog.EditFileAI->setText(QString::fromStdString(dir.path().toStdString() + "/missing.vek"));
    QTest::mouseClick(dialog.CercaFileAI, Qt::LeftButton);
    EXPECT_TRUE(dialog.PanelStiliAI->isHidden());
    EXPECT_FALSE(dialog.BOk->isEnabled());
}

int answerChoice(const char *name, int pick, bool ok)
{
    // The answer has to be registered before the dialog runs, because the call below returns only
    // once the dialog is closed.
    WhenShown<TFstileRif>([pick, ok](TFstileRif &d) {
        if (pick == 1)
            d.RadioButton1->setChecked(true);
        if (pick == 2)
            d.RadioButton2->setChecked(true);
        // One picture is enough for all calls. The flag stays false when saving fails, so the next
        // call tries again.
        static bool rendered = false;
        if (!rendered)
            rendered = SaveRendering(d.grab().toImage(), "style_choice");
        (ok ? d.Button1 : d.Button2)->click();
    });
    return RunStyleChoiceDialog(name);
}

TEST(StyleDialogsView, StyleChoiceResults)
{
    // The first button gives 1 and the second 3; Cancel gives 2 whichever button is set.
    EXPECT_EQ(answerChoice("Title", 1, true), 1);
    EXPECT_EQ(answerChoice("Title", 2, true), 3);
    // Pick 0 touches neither button, so the result 3 shows that the second one is set when the
    // dialog opens.
    EXPECT_EQ(answerChoice("Title", 0, true), 3);
    EXPECT_EQ(answerChoice("Title", 1, false), 2);
    WhenShown<TFstileRif>([](TFstileRif &d) {
        EXPECT_EQ(d.Label1->text(), "Style \"Body\"");
        d.close(); // the title bar's close
    });
    EXPECT_EQ(RunStyleChoiceDialog("Body"), 2);
}

} // namespace
