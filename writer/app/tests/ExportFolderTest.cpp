// The exchange folder under the author's documents, which the Export dialog offers when no folder is stored: the
// real penmoor window makes it only once an export writes there, never for a dialog merely opened. And the folders
// the Import dialog lists.
#include "testing/WidgetEvents.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/dialogs/convert/ExportDialogView.h"
#include "writer/dialogs/convert/ImportDialogView.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

class ExportFolder : public StartedWriterTest {
protected:
    ExportFolder() : StartedWriterTest("export.vek")
    {
    }
    fs::path exchange;

    void SetUp() override
    {
        StartedWriterTest::SetUp();
        exchange = fs::path(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString()) /
                   "Corvane exchange";
        fs::remove_all(exchange);
        startOn({{"Cover", "The cover page."}, {"Second", "The second page."}});
    }
    // File > "Save other formats / export pages..." with the mouse, the format named Format clicked in the
    // dialog's list; Press gives the button then clicked. The folder the dialog offers for that format.
    std::string runExport(const QString &format, const std::function<QPushButton *(TFexp &)> &press)
    {
        std::string offered;
        const auto ran = testing_support::WhenModalShown<TFexp>(form.get(), [&](TFexp &dialog) {
            const QList<QListWidgetItem *> rows = dialog.FormatList->findItems(format, Qt::MatchExactly);
            if (rows.size() == 1)
                QTest::mouseClick(dialog.FormatList->viewport(), Qt::LeftButton, {},
                                  dialog.FormatList->visualItemRect(rows.front()).center());
            offered = dialog.EFolder->text().toStdString();
            QTest::mouseClick(press(dialog), Qt::LeftButton);
        });
        EXPECT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File",
                                                       "Save other formats / e&xport pages..."));
        EXPECT_TRUE(QTest::qWaitFor(ran, 60000));
        return offered;
    }
};

} // namespace

// A format with no folder of its own offers the exchange folder: cancelled, nothing is made; exported, the folder
// is made and the file written into it.
TEST_F(ExportFolder, TheExchangeFolderIsMadeOnlyByAnExportIntoIt)
{
    const QString text = "ASCII (Notes,...)";
    EXPECT_EQ(fs::path(runExport(text, [](TFexp &d) { return d.BCancel; })), exchange / "");
    EXPECT_FALSE(fs::exists(exchange)) << "made by a dialog only opened and cancelled";

    EXPECT_EQ(fs::path(runExport(text, [](TFexp &d) { return d.BExport; })), exchange / "");
    ASSERT_TRUE(fs::is_directory(exchange));
    EXPECT_TRUE(fs::is_regular_file(exchange / "export.txt")) << "the text written into the folder offered";
}

// Edit > "Import pages..." with HTML clicked in its list shows the folder typed into it with its pages of either
// ending, in any letter case, and no file of another format.
TEST_F(ExportFolder, TheImportDialogListsTheHtmlPagesOfEitherEnding)
{
    const fs::path site = fs::path(testing_support::testRoot()) / "site";
    fs::create_directories(site);
    for (const char *name : {"a.htm", "b.html", "C.HTML", "notes.rtf", "readme.txt"})
        std::ofstream(site / name) << "<html><body><p>Words.</p></body></html>";
    std::set<std::string> listed;
    const auto ran = testing_support::WhenModalShown<TFimp>(form.get(), [&](TFimp &dialog) {
        const QList<QListWidgetItem *> rows = dialog.FormatList->findItems("HTML", Qt::MatchExactly);
        EXPECT_EQ(rows.size(), 1);
        if (rows.size() == 1)
            QTest::mouseClick(dialog.FormatList->viewport(), Qt::LeftButton, {},
                              dialog.FormatList->visualItemRect(rows.front()).center());
        QTest::mouseClick(dialog.EFolder, Qt::LeftButton);
        dialog.EFolder->selectAll();
        QTest::keyClicks(dialog.EFolder, QString::fromStdString(site.string()));
        QTest::keyClick(dialog.EFolder, Qt::Key_Return);
        const QAbstractItemModel &files = *dialog.FileList->model();
        for (int row = 0; row < files.rowCount(); ++row)
            listed.insert(files.index(row, 0).data().toString().toStdString());
        QTest::mouseClick(dialog.BCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&Edit", "&Import pages..."));
    ASSERT_TRUE(QTest::qWaitFor(ran, 60000));
    EXPECT_EQ(listed, (std::set<std::string>{"a.htm", "b.html", "C.HTML"}));
}
