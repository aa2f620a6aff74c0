// The export and import dialogs offscreen: the export dialog writes the checked pages when "&Export" is clicked
// and closes; the import dialog takes a dropped file and imports it; a picture of each for a person to look at.
#include "FakeOffice.h"

#include "convert/uVekexp.h"
#include "convert/uVekrtf.h"
#include "convert/uVektoTxt.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uFormPlace.h"
#include "foundation/uOptionStore.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "writer/dialogs/convert/ConvertPathPanel.h"
#include "writer/dialogs/convert/ExportDialogView.h"
#include "writer/dialogs/convert/ImportDialogView.h"
#include "writer/sfx/u3err.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

using testing_support::DocumentBuilder;

namespace {

// Each test gets a fresh two-page hypertext in its own temporary folder, and host() joins it to
// real converters. Dialogs therefore write and read actual files, which the tests open afterwards.
class ConvDialogsView : public ::testing::Test {
protected:
    testing_support::ScriptedPrompter prompts;
    DocumentBuilder b;
    // A reference into b, so b has to be declared before it.
    TVekset &doc = b.doc;
    TVektoHtml html;
    TVektortf rtf;
    TVektoTxt txt;
    QTemporaryDir dir;
    int mainPage = 0;

    void SetUp() override
    {
        // An empty file is enough: the name given to the document then belongs to a file that
        // exists.
        QFile vek(dir.path() + "/Guide.vek");
        vek.open(QIODevice::WriteOnly);
        vek.close();
        doc.SetVekFileName(vek.fileName().toStdString());
        b.page("Welcome", "Hello there");
        b.page("Second", "More text");
    }
    // The struct holds pointers to the fixture's members and its lambdas capture the fixture, so a
    // host and the dialogs made from it must not outlive the test. Optional functions stay unset
    // until a test fills them in.
    TConvertHost host()
    {
        TConvertHost h;
        h.Document = &doc;
        h.Html = &html;
        h.Rtf = &rtf;
        h.Txt = &txt;
        h.MainPageNumber = [this] { return mainPage; };
        h.SetMainPageNumber = [this](int n) { mainPage = n; };
        return h;
    }
};

TEST_F(ConvDialogsView, ExportWritesTheCheckedPagesAndCloses)
{
    TFexp dialog(host());
    // Nothing has made the "out" folder yet, so the export has to create it. The extension .txt is
    // what picks the ASCII format checked below.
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
    // Each contains() counts as 0 or 1, so a sum of 1 means one page was written and the other
    // left out. 2 would mean the unchecked page came along, 0 that nothing did. The check does not
    // depend on which row holds which page.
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
    // Both events keep only a pointer to this object, so it has to live until the drop has been
    // handled.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(notes.fileName()), QUrl("https://example.org/page.txt")});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    // Two addresses were dropped but one row is expected: the local file is taken and the web
    // address is passed over.
    ASSERT_EQ(dialog.ChosenList->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.FormatList->currentItem()->text(), "ASCII (Blocco note,...)");
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "import_dialog"));
    // Counted before the click because the document already has pages; the import has to add to
    // them.
    const int before = doc.Objects().SlotCount(testoHtml);
    QTest::mouseClick(dialog.BImport, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_GT(doc.Objects().SlotCount(testoHtml), before);
}

TEST_F(ConvDialogsView, ThePathTabShowsTheTreeOrTheListAndMakesFolders)
{
    const QString target = dir.path() + "/site";
    // Makes "site" and "inner" in one call, so the target's folder exists before the dialog is
    // given it.
    QDir().mkpath(target + "/inner");
    TFexp dialog(host());
    dialog.SetTargetFile(target.toStdString() + "/guide.htm");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The path tab comes to the front first, because isVisible() is false for any widget on a tab
    // that is not current.
    dialog.Tabs->setCurrentIndex(1);
    EXPECT_TRUE(dialog.Path->TreeShown()) << "HTML writes a folder of files: the tree alone";
    EXPECT_FALSE(dialog.EMainFile->isVisible());
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "export_dialog_path"));

    // "New folder" in the tree's folder, then a format with a main file shows the list on the typed folder.
    dialog.Path->BNewFolder->click();
    // No folder was picked in the tree, so the new one landing here shows that the tree stands on
    // the target file's folder.
    EXPECT_TRUE(QDir(target + "/New folder").exists());
    dialog.FormatList->setCurrentRow(2);
    EXPECT_FALSE(dialog.Path->TreeShown());
    EXPECT_TRUE(dialog.EMainFile->isVisible());
    dialog.Path->EFolder->setText(target + "/inner");
    // The click sends the list to the typed folder before "New folder" is used, so the next folder
    // is made in "inner" and not in "site".
    QTest::mouseClick(dialog.Path->BSearch, Qt::LeftButton);
    dialog.Path->BNewFolder->click();
    EXPECT_TRUE(QDir(target + "/inner/New folder").exists());
    dialog.Path->BUp->click();
    // Canonical paths make two spellings of one folder equal, such as one with a trailing slash or
    // reached through a link.
    EXPECT_EQ(QDir(dialog.Path->EFolder->text()).canonicalPath(), QDir(target).canonicalPath())
        << "the field follows the list up a level";
}

TEST_F(ConvDialogsView, TheIconViewsKeepTheChecksAndTheDialogKeepsItsPlace)
{
    const std::string out = dir.path().toStdString() + "/out/guide.txt";
    int helpAsked = 0;
    QRect placed;
    {
        // The block ends this dialog's life before its stored place is read and a second dialog is
        // made from it.
        TFexp dialog(host());
        dialog.ShowDialogHelp = [&] { ++helpAsked; };
        dialog.SetTargetFile(out);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // isHidden() tells whether the button itself was hidden, whichever tab is in front, which
        // isVisible() would not.
        EXPECT_TRUE(dialog.BHtml->isHidden()) << "no HTML options to open";
        dialog.SetPageView(0);
        ASSERT_EQ(dialog.PageIcons->count(), 2);
        dialog.PageIcons->item(0)->setCheckState(Qt::Unchecked);
        // View 0 shows the icons and view 1 the list. The check removed in one has to survive the
        // change to the other, and the exported text further down shows that it also counts for
        // the export.
        dialog.SetPageView(1);
        EXPECT_EQ(dialog.PageIcons->item(0)->checkState(), Qt::Unchecked) << "the list view takes the icons' checks";
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_EQ(helpAsked, 1);
        dialog.move(dialog.pos() + QPoint(37, 23));
        // Read before the click, since the export closes the dialog. The uneven shift above makes
        // it unlikely that a new dialog lands on the same spot by default.
        placed = dialog.geometry();
        QTest::mouseClick(dialog.BExport, Qt::LeftButton);
    }
    QFile written(QString::fromStdString(out));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_EQ(text.contains("Hello there") + text.contains("More text"), 1) << text.toStdString();

    const auto place = ReadFormPlace("TFexp");
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->topLeft(), placed.topLeft());
    TFexp again(host());
    // An empty function will do, as the button is not clicked. Two things differ from the first
    // dialog: this function is set and the target is HTML.
    again.ShowHtmlOptions = [] {};
    again.SetTargetFile(dir.path().toStdString() + "/site/index.htm");
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.geometry().topLeft(), placed.topLeft());
    EXPECT_FALSE(again.BHtml->isHidden()) << "HTML offers its options";
}

TEST_F(ConvDialogsView, ImportAddsFromTheFileListAndShowsTheHelpReport)
{
    const QString topics = dir.path() + "/topics.rtf";
    // This local hides the fixture's converter of the same name within the test; host() still
    // passes on the member.
    QFile rtf(topics);
    rtf.open(QIODevice::WriteOnly);
    // A help topic in RTF: the # footnote gives its identifier "one", the $ footnote its title,
    // and the hidden text after "it" names the topic to jump to. No topic is called "nowhere", so
    // that link cannot be resolved and has to turn up in the report.
    rtf.write("{\\rtf1\\ansi#{\\footnote # one}${\\footnote $ One}See {\\uldb it}{\\v nowhere}.\\par}");
    rtf.close();
    TFimp dialog(host());
    std::string reportText, reportTitle;
    // Stands in for the modal loop, which would otherwise hold the test inside the click on
    // BImport. The texts are copied out here because the window is only lent for the call. The
    // cast relies on the report being the window passed in.
    dialog.RunModal = [&](QDialog &window) {
        reportTitle = window.windowTitle().toStdString();
        reportText = static_cast<TFErr &>(window).Memo2->toPlainText().toStdString();
        return int(QDialog::Accepted);
    };
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.FormatList->setCurrentRow(3);
    dialog.Path->EFolder->setText(dir.path());
    QTest::mouseClick(dialog.Path->BSearch, Qt::LeftButton);
    QAbstractItemView *files = dialog.Path->FileView();
    // match() looks through the rows beside its start index. The exact flag replaces the default,
    // which would also accept names that merely begin with the text.
    const QModelIndexList found =
        files->model()->match(files->model()->index(0, 0), Qt::DisplayRole, "topics.rtf", 1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    files->setCurrentIndex(found.front());
    QTest::mouseClick(dialog.BAdd, Qt::LeftButton);
    ASSERT_EQ(dialog.ChosenList->topLevelItemCount(), 1);
    EXPECT_TRUE(SaveRendering(dialog.grab().toImage(), "import_dialog_path"));
    QTest::mouseClick(dialog.BImport, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(reportTitle, "Win Help import report:");
    EXPECT_NE(reportText.find("  Non imported links:\nnowhere"), std::string::npos) << reportText;
}

// Enter in the folder field goes to the folder typed; the dialog stays open.
TEST_F(ConvDialogsView, EnterInTheFolderFieldGoesThereAndKeepsTheDialogOpen)
{
    QDir(dir.path()).mkpath("typed");
    TFimp dialog(host());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.Path->EFolder->setFocus();
    dialog.Path->EFolder->setText(dir.path() + "/typed");
    // QDialog answers a Return that its child leaves unhandled by clicking the default button, so
    // the field has to keep the key for itself.
    QTest::keyClick(dialog.Path->EFolder, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter did not close the dialog";
    // 0 is also the value of QDialog::Rejected, so this only rules out acceptance; the visibility
    // check above shows that the dialog is still open.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(QDir(QString::fromStdString(dialog.Path->Folder())).canonicalPath(),
              QDir(dir.path() + "/typed").canonicalPath());
}

TEST_F(ConvDialogsView, TheWordProcessorButtonLooksAgainOnlyAfterYes)
{
    int detections = 0;
    // No has to come first: the counter runs through both rounds, and is expected to be 0 after No
    // and 1 after Yes.
    for (const int answer : {plat::IdNo, plat::IdYes}) {
        TConvertHost h = host();
        h.DetectWordAgain = [&] { ++detections; };
        TFimp dialog(h);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Written anew in each round, because the first leaves "-10" behind and the second would
        // then pass without a reset.
        WriteOption("LastDetWordN", "2");
        // Queued before the click, since the question is asked and answered while the click is
        // being handled.
        prompts.expectMessage("Reload import list? This will require few seconds.", answer);
        QTest::mouseClick(dialog.BWord, Qt::LeftButton);
        EXPECT_EQ(ReadOption("LastDetWordN"), "-10") << "the kind is reset whatever the answer";
        EXPECT_EQ(dialog.isVisible(), answer == plat::IdNo);
        EXPECT_EQ(detections, answer == plat::IdYes ? 1 : 0);
    }
}

} // namespace
