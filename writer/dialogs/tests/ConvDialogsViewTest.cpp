// The export and import dialogs offscreen: the export dialog writes the checked pages when "&Export" is clicked
// and closes; the import dialog takes a dropped file and imports it; a picture of each for a person to look at.
#include "FakeOffice.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/u3expFView.h"
#include "writer/dialogs/u3impFView.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

using testing_support::DocumentBuilder;

namespace {

// Both dialogs work on a two-page document through a host that points at the fixture's document,
// its three converters and its main page number. The host owns none of these, so a dialog made
// from it must not outlive the fixture; the tests keep theirs as local variables. Each test fills
// its dialog by a target name or a dropped file, clicks the button that does the work, and then
// looks at the file written or the pages added.
class ConvDialogsView : public ::testing::Test {
protected:
    testing_support::ScriptedPrompter prompts;
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TVektoHtml html;
    TVektortf rtf;
    TVektoTxt txt;
    QTemporaryDir dir;
    int mainPage = 0;

    void SetUp() override
    {
        // An empty file is enough: the document only takes over its name, while its pages are
        // built in memory.
        QFile vek(dir.path() + "/Guide.vek");
        vek.open(QIODevice::WriteOnly);
        vek.close();
        doc.SetVekFileName(vek.fileName().toStdString());
        b.page("Welcome", "Hello there");
        b.page("Second", "More text");
    }
    TConvertHost host()
    {
        TConvertHost h;
        h.Document = &doc;
        h.Html = &html;
        h.Rtf = &rtf;
        h.Txt = &txt;
        // The main page number lives in the fixture, so whatever a dialog sets through the host is
        // what it reads back.
        h.MainPageNumber = [this] { return mainPage; };
        h.SetMainPageNumber = [this](int n) { mainPage = n; };
        return h;
    }
};

TEST_F(ConvDialogsView, ExportWritesTheCheckedPagesAndCloses)
{
    TFexp dialog(host());
    // The .txt ending selects the text format in the list. The folder "out" is not made by the
    // test, so the export has to create it.
    dialog.SetTargetFile(dir.path().toStdString() + "/out/guide.txt");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.FormatList->currentItem()->text(), "ASCII (Notes,...)");
    ASSERT_EQ(dialog.PageList->topLevelItemCount(), 2);
    dialog.PageList->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "export_dialog"));
    QTest::mouseClick(dialog.BExport, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QFile out(dir.path() + "/out/guide.txt");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray text = out.readAll();
    // The two truth values add up to 1 only when exactly one page was written. Which one is left
    // open, so the order of the page list does not matter.
    EXPECT_EQ(text.contains("Hello there") + text.contains("More text"), 1) << text.toStdString();
}

TEST_F(ConvDialogsView, ImportTakesADroppedFile)
{
    QFile notes(dir.path() + "/notes.txt");
    notes.open(QIODevice::WriteOnly);
    notes.write("first line\r\nsecond line\r\n");
    notes.close();
    TFimp dialog(host());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QMimeData data;
    // One of the two addresses is a local file and the other a web page; only the local one is
    // expected in the list.
    data.setUrls({QUrl::fromLocalFile(notes.fileName()), QUrl("https://example.org/page.txt")});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Qt delivers a drop to the widget that accepted the drag before it, so the enter event has to
    // be sent, and accepted, first.
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    ASSERT_EQ(dialog.ChosenList->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.FormatList->currentItem()->text(), "ASCII (Blocco note,...)");
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "import_dialog"));
    // The document already has pages, so the import is judged by growth over this count.
    const int before = doc.SlotCount(testoHtml);
    QTest::mouseClick(dialog.BImport, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_GT(doc.SlotCount(testoHtml), before);
}

} // namespace
