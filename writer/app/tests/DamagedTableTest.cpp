// A table whose stored column count passes the 50 columns its record has room for (a damaged file): the writer
// opens the document, shows and edits the table's first 50 columns, and every export and the print show the same
// 50, none reading past the record's column table.
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "objects/uMyyTable.h"
#include "platform/Services.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "write/VeksetEditor.h"
#include "writer/app/WriterWindowModel.h"
#include "writer/app/tests/EditingWindowFixture.h"
#include "writer/app/tests/PrintAllPages.h"
#include "writer/app/u3MainForm.h"
#include "writer/dialogs/convert/ExportDialogView.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using testing_support::DocumentBuilder;

namespace {

int occurrences(const std::string &text, const std::string &needle)
{
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

std::string readAll(const fs::path &path)
{
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The cells "c1" to "c<count>" separated as a row of the text export separates them.
std::string textRow(int count)
{
    std::string row;
    for (int c = 1; c <= count; ++c)
        row += (c > 1 ? "\t" : "") + ("c" + std::to_string(c));
    return row;
}

class DamagedTableCount : public EditingWindowFixture {
protected:
    std::string out = testing_support::testRoot() + "/out";

    // One row stored as `stored` columns, the page's text holding that many cells ("c1", "c2", ...) as the writer
    // of that count put them there; the columns' widths are the record's 50, 2% each.
    void open(int stored)
    {
        if (form) {
            form->SetModified(false);
            form.reset();
        }
        fs::remove_all(out);
        openPages(1, [&](DocumentBuilder &b) {
            TVekoggetto *t = b.gridTable(1, 50);
            vek::TableEdit(*t).SetColCount(stored);
            std::string text = "Before.<Z S0 ><$" + testing_support::hex(t->Id()) + ">";
            for (int c = 1; c <= stored; ++c)
                text += "<Z S0 >c" + std::to_string(c) + "<T>";
            DocumentBuilder::setText(b.doc.Objects().GetObject(0, 0), text + "<Z S0 >After.");
        });
        // No word processor here: looking for one would start the office suite.
        plat::services().Get<writerapp::WordAutomationService>().Kind = 0;
        QApplication::processEvents();
    }
    TMyyTable *table()
    {
        const QList<TMyyTable *> tables = form->findChildren<TMyyTable *>();
        return tables.size() == 1 ? tables.front() : nullptr;
    }
    static std::string cellText(TMyyTable &t, int row, int col)
    {
        std::string all;
        for (const auto &paragraph : t.Cell(row, col).Paragraphs)
            all += paragraph->Text;
        return all;
    }
    // "Save as" a file of another format: the Export dialog, answered with its Export button. The text of the file
    // written whose name ends in `extension` and that holds the page.
    std::string exported(const std::string &name, const std::string &extension)
    {
        form->RunModal = [](QDialog &dialog) {
            auto *d = dynamic_cast<TFexp *>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            d->BExport->click();
            return d->result();
        };
        form->Files->SaveDocumentAs(out + "/" + extension + "/" + name, -1, false, false);
        form->RunModal = nullptr;
        std::error_code ec;
        for (const auto &entry : fs::recursive_directory_iterator(out + "/" + extension, ec)) {
            const std::string text = entry.path().extension() == extension ? readAll(entry.path()) : std::string();
            if (text.find("Before.") != std::string::npos)
                return text;
        }
        return "no " + extension + " file holds the page";
    }
    // File > Print..., all pages into a PDF file; its text.
    std::string printed()
    {
        const std::string pdf = out + "/printed.pdf";
        fs::create_directories(out);
        prompts.expectFiles({pdf});
        form->RunModal = PrintAllPages;
        form->PrintAction->trigger();
        form->RunModal = nullptr;
        QProcess p;
        p.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return "pdftotext failed: " + p.readAllStandardError().toStdString();
        return p.readAllStandardOutput().toStdString();
    }
};

TEST_F(DamagedTableCount, TheWindowExportsAndPrintShowTheFirstFiftyColumns)
{
    for (const int stored : {60, 255}) {
        SCOPED_TRACE(testing::Message() << "stored column count " << stored);
        open(stored);
        TMyyTable *t = table();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->RowCount(), 1);
        ASSERT_EQ(t->ColCount(), 50);
        EXPECT_EQ(cellText(*t, 0, 0), "c1");
        EXPECT_EQ(cellText(*t, 0, 49), "c50");

        // Typed into a cell and saved: the save keeps the document whole.
        TVekbox *first = t->CellAt(0, 0);
        ASSERT_NE(first, nullptr);
        testing_support::ClickInWindow(*first, Qt::LeftButton, testing_support::PointInBox(*first, 0, 0));
        QTest::keyClicks(QApplication::focusWidget(), "x");
        EXPECT_EQ(cellText(*t, 0, 0), "xc1");
        QTest::keySequence(form.get(), QKeySequence::Save);
        EXPECT_FALSE(form->IsModified());
        {
            // The cells past the 50 the table takes stay on the page after it, with the text that follows.
            TVekset saved;
            ASSERT_TRUE(saved.LoadFromFile(book));
            const std::string page = saved.Objects().GetObject(0, 0)->PrimaryBytes();
            EXPECT_NE(page.find("xc1<T>"), std::string::npos) << page;
            EXPECT_NE(page.find("c50<T><Z S0 >c51"), std::string::npos) << page;
            EXPECT_NE(page.find(">c" + std::to_string(stored) + "<"), std::string::npos) << page;
            EXPECT_NE(page.find(">After."), std::string::npos) << page;
        }

        const std::string html = exported("index.htm", ".htm");
        const std::size_t from = html.find("<TABLE"), to = html.find("</TABLE>");
        ASSERT_NE(from, std::string::npos) << html;
        ASSERT_NE(to, std::string::npos) << html;
        const std::string rows = html.substr(from, to - from);
        EXPECT_EQ(occurrences(rows, "<TD"), 50) << rows;
        EXPECT_EQ(occurrences(rows, "<TD WIDTH=2%"), 50) << "every width from the record's column table";
        EXPECT_NE(rows.find("xc1"), std::string::npos);
        EXPECT_EQ(rows.find("c51"), std::string::npos) << "the cells past the table follow it";

        const std::string rtf = exported("book.rtf", ".rtf");
        EXPECT_EQ(occurrences(rtf, "\\cellx"), 50) << rtf.substr(0, 4000);

        const std::string text = exported("book.txt", ".txt");
        EXPECT_NE(text.find("\r\nx" + textRow(50) + "\r\n"), std::string::npos) << text;

        const std::string pdf = printed();
        EXPECT_TRUE(prompts.finished());
        for (const char *words : {"Before.", "c51", "After."})
            EXPECT_NE(pdf.find(words), std::string::npos) << words << " in " << pdf;
    }
}

} // namespace
