// The search window offscreen on a real page host: F3 through the page's hits to "Page search complete" and on
// from the page start again, replacing in the shown page's text, the reader's window without a replace page, and
// both rendered for a person to look at.
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakeMainForm.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekbox.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/search/ReplaceInBox.h"
#include "writer/dialogs/search/SearchWindowView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using testing_support::DocumentBuilder;

namespace {

// A fixture with a real editor standing on page 1, "Pets", whose text holds "cat" twice; page 0
// holds it nowhere.
class SearchDialog : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    std::unique_ptr<TInsiemeCornici> editor;
    // Declared last and so destroyed first, while the document and the editor it was given still
    // exist.
    std::unique_ptr<FakeMainForm> main;

    void SetUp() override
    {
        InstallTextBoxFactory();
        InstallTextEditor();
        b.page("Cover", "Nothing here.");
        b.page("Pets", "A cat, a dog and another cat.");
        editor = std::make_unique<TInsiemeCornici>();
        editor->resize(400, 300);
        editor->SetLinkedVekset(&doc);
        editor->SetMainPageNumber(1);
        editor->show();
        main = std::make_unique<FakeMainForm>(&doc, editor.get());
    }
    // The text of the main page's box as it is shown.
    std::string shownText() const
    {
        // Paragraph texts are joined with no separator, and a page without a box model gives an
        // empty string, so a comparison with a full sentence also proves that the box was there.
        std::string text;
        if (TVekboxModel *box = BoxModelOf(editor->MainPageBox()))
            for (const auto &p : box->Paragraphs)
                text += p->Text;
        return text;
    }
};

TEST_F(SearchDialog, F3WalksThePageHitsReportsCompletionAndStartsOver)
{
    TReplaceInBox replace(editor.get());
    TFcerca dialog(&replace);
    dialog.show();
    dialog.ShowTab(TFcercaModel::Tab::Word);
    dialog.Edit2->setEditText("cat");
    // The page has two hits, so the third F3 is the first that finds nothing, and the caption
    // changes there.
    for (const char *expected : {"&Continue in page  F3", "&Continue in page  F3", "Page search complete"}) {
        QTest::keyClick(&dialog, Qt::Key_F3);
        EXPECT_EQ(dialog.BCNellaPagina->text().toStdString(), expected);
    }
    EXPECT_EQ(main->status, "Page search complete");
    EXPECT_FALSE(dialog.BCNellaPagina->isEnabled());
    // Setting "cat" over "cat" would be no change of text and would signal nothing, so the field
    // goes through "cats" and back.
    dialog.Edit2->setEditText("cats");
    dialog.Edit2->setEditText("cat");
    EXPECT_TRUE(dialog.BCNellaPagina->isEnabled()) << "typing enables the button again";
    QTest::keyClick(&dialog, Qt::Key_F3);
    EXPECT_EQ(dialog.BCNellaPagina->text().toStdString(), "&Continue in page  F3") << "from the page start again";

    // Replacing every "cat" of the page without confirmation.
    dialog.ShowTab(TFcercaModel::Tab::Word);
    // An ASSERT, because the replacing below has no meaning without the replace page.
    ASSERT_TRUE(dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TSsost)));
    dialog.PageControl1->setCurrentWidget(dialog.TSsost);
    // No answers are scripted in this test, so the replacing has to run without questions.
    dialog.CBconfT->setChecked(false);
    dialog.EsostSrc->setEditText("cat");
    dialog.EsostDest->setEditText("lion");
    // The last F3 left the search at the first hit. From the page start both hits lie ahead, and
    // both must become "lion".
    editor->Navigator.CaretToPageStart();
    dialog.BsostTutte->click();
    EXPECT_EQ(main->status, "Page replace complete");
    EXPECT_EQ(shownText(), "A lion, a dog and another lion.");

    dialog.PageControl1->setCurrentWidget(dialog.TSparola);
    dialog.resize(420, 560);
    SaveRendering(dialog.grab().toImage(), "search-dialog");
}

TEST_F(SearchDialog, TheReadersWindowHasNoReplacePage)
{
    // The identity is shared by the whole program, so it is kept here and put back at the end.
    const ProgramIdentity saved = Identity();
    SetIdentity(ProgramIdentity::readerProgram());
    {
        // The inner block destroys the window before the writer's identity returns, so it lives
        // wholly as the reader's window.
        TReplaceInBox replace(editor.get());
        TFcerca dialog(&replace);
        dialog.show();
        EXPECT_FALSE(dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TSsost)));
        dialog.EsostSrc->setEditText("cat");
        dialog.EsostDest->setEditText("lion");
        // Called directly because its page is hidden: the click itself must leave the text alone
        // even with both words filled in.
        dialog.BsostClick();
        EXPECT_EQ(shownText().find("lion"), std::string::npos);
        dialog.resize(420, 560);
        SaveRendering(dialog.grab().toImage(), "search-dialog-reader");
    }
    // The checks above are EXPECTs, which go on after a failure, so this line is still reached; an
    // ASSERT would return before it and leave the reader's identity to later tests.
    SetIdentity(saved);
}

} // namespace
