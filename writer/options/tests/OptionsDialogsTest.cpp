#include "writer/options/uDocumentOptionsView.h"
#include "writer/options/uProgramOptionsView.h"

#include "document/uVekebookpass.h"
#include "document/uVekset.h"
#include "testing/DocumentBuilder.h"
#include "testing/TestEnv.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uOptionStore.h"

#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace writeroptions;

namespace {
ProgramOptionsHost plainHost(int &formLim)
{
    ProgramOptionsHost h;
    h.formLim = [&formLim] { return formLim; };
    h.setFormLim = [&formLim](int v) { formLim = v; };
    return h;
}
} // namespace

TEST(ProgramOptionsView, ShowsTheStoredOptionsAndWritesThemOnOk)
{
    SetIdentity(ProgramIdentity::writer());
    WriteWriterKeyInt("ext\\.pdf", "comp", 2);
    WriteWriterKey("ext\\.pdf", "nam", "Documents");
    WriteOption("undoDeep", "40");
    int formLim = 3;
    TFopzProg dialog(plainHost(formLim), TFopzProg::Tab::Browser);
    dialog.resize(720, 420);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0); // the browser tab is never shown
    ASSERT_EQ(dialog.ListViewExt()->count(), 1);
    EXPECT_EQ(dialog.ListViewExt()->item(0)->text(), ".pdf");
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "program_options"));
    dialog.Tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "program_options_extensions"));
    dialog.BOkClick();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(ReadOption("undoDeep"), "40");
    EXPECT_EQ(ReadOption("Bak"), "1");
    EXPECT_EQ(ReadWriterKey("ext\\.pdf", "nam"), "Documents");
}

TEST(ProgramOptionsView, ClosingIsRefusedWhileACaptionIsEdited)
{
    SetIdentity(ProgramIdentity::writer());
    int formLim = 3;
    TFopzProg dialog(plainHost(formLim));
    dialog.show();
    dialog.Tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    dialog.BaggiungiClick();
    QApplication::processEvents();
    ASSERT_TRUE(dialog.CaptionEdited());
    dialog.reject();
    dialog.BOkClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ListViewExt()->item(0)->text(), ".new");
    EXPECT_EQ(ReadWriterKey("ext\\.new", "comp"), "");
}

TEST(DocumentOptionsView, ShowsTheHeaderAndThePasswordTab)
{
    SetIdentity(ProgramIdentity::writer());
    TVekset doc;
    testing_support::DocumentBuilder build(doc);
    build.page("Cover", "welcome");
    build.page("Chapter one", "text");
    doc.Header().setTitle("A small book");
    ASSERT_TRUE(doc.SaveToFile(testing_support::testRoot() + "/small.vek"));
    SetPagePassword(3, doc.PasswordStoreName(), "gate");
    TFopzHyp dialog(doc, {}, true);
    dialog.resize(720, 460);
    dialog.show();
    QApplication::processEvents();
    ASSERT_EQ(dialog.Model().rows.size(), 1u);
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "document_options_password"));
    dialog.Tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "document_options"));
    dialog.BOkClick();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(doc.Header().title(), "A small book");
    EXPECT_EQ(GetPagePassword(3, doc.PasswordStoreName()), "gate");
}
