// Printing from the writer's window without a printer queue: the pages go into a PDF file the author names, read
// back with poppler (pages, text, pictures); a missing printer is said once; printer setup opens the desktop's
// print dialog.
#include "document/ProtectedOutput.h"
#include "document/VekObjects.h"
#include "document/uVekebookpass.h"
#include "document/uVekset.h"
#include "foundation/PageSetup.h"
#include "foundation/tests/Rendered.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "write/VeksetEditor.h"
#include "writer/app/tests/EditingWindowFixture.h"
#include "writer/app/tests/PrintAllPages.h"
#include "writer/app/u3MainForm.h"
#include "writer/dialogs/print/PrintDialogView.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <regex>

#include <memory>
#include <optional>
#include <string>

namespace {

using testing_support::DocumentBuilder;

// A tool of poppler run on File; its output.
std::string poppler(const QString &tool, const QStringList &args)
{
    // The arguments go over as a list without a shell, so a file name with a space in it needs no
    // quoting.
    QProcess p;
    p.start(tool, args);
    // waitForFinished also returns false when the tool could not be started or takes longer than
    // 30 seconds. The text returned then fits none of the patterns looked for, and it shows up in
    // the message of the failed check.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return "failed: " + p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

// Prints through the window's own menu actions and reads the resulting PDF files back with outside
// tools. The form, the scripted prompts and openPages come from the base fixture; what a test
// expects from the prompts has to be set before the action, which runs the whole print before it
// returns.
class PrintToPdf : public EditingWindowFixture {
protected:
    // Holds the source bitmap and the printed files, and is deleted with its contents when the
    // fixture goes.
    QTemporaryDir dir;

    // Three pages, the second with a picture.
    void open()
    {
        // Pages are counted from 0 here and from 1 in the PDF, so the picture put on page 1 is
        // looked for on page 2.
        openPages(3, [&](DocumentBuilder &b) {
            DocumentBuilder::setText(b.doc.Objects().GetObject(0, 0), "Cover words.");
            DocumentBuilder::setText(b.doc.Objects().GetObject(0, 2), "Closing words.");
            QImage image(120, 80, QImage::Format_RGB32);
            image.fill(QColor(200, 30, 30));
            const QString path = dir.path() + "/red.bmp";
            // A failed ASSERT leaves only this lambda, and it needs the lambda to return nothing.
            ASSERT_TRUE(image.save(path, "BMP"));
            TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(path.toStdString());
            ASSERT_NE(picture, nullptr);
            // The order matters: the placed object refers to the picture, and only after
            // registering can its id be written into the page's tag below.
            TVekoggetto *placed = b.doc.Objects().Register(TVeksetEditor(b.doc).AddImmagineNew(picture));
            ASSERT_NE(placed, nullptr);
            const vek::PlacedPictureEdit placedPicture(*placed);
            placedPicture.SetPictureWidth(120);
            placedPicture.SetPictureHeight(80);
            placedPicture.SetWidth(120);
            placedPicture.SetHeight(80);
            DocumentBuilder::setText(b.doc.Objects().GetObject(0, 1),
                                     "Picture page <$" + testing_support::hex(placed->Id()) + "> here.");
        });
    }
    // File > Print... answered with "All" and "Print"; the dialog's picture is kept.
    void printAll()
    {
        // Set anew on each call, so a test that put in its own answer before gets this one back.
        form->RunModal = [](QDialog &dialog) {
            auto *print = dynamic_cast<TFprint *>(&dialog);
            if (!print)
                return int(QDialog::Rejected);
            // The dialog is shown and grabbed before BOk is clicked, as the click ends it; its
            // result is then what the window gets back.
            print->show();
            print->SpeedButton2->click();
            SaveRendering(print->grab().toImage(), "print_dialog_to_pdf");
            print->BOk->click();
            return print->result();
        };
        form->PrintAction->trigger();
    }
};

TEST_F(PrintToPdf, WithoutAPrinterQueueThePagesGoIntoTheNamedPdfFile)
{
    open();
    // The test stops here on a machine whose printer is a real queue, before anything could be
    // sent to it.
    ASSERT_EQ(form->PageSetupDialog()->Printer()->outputFormat(), QPrinter::PdfFormat)
        << "the test machine has no printer queue";
    const QString pdf = dir.path() + "/pages printed.pdf";
    prompts.expectFiles({pdf.toStdString()});
    printAll();
    EXPECT_TRUE(prompts.finished());
    // The one prompt is the question for the file name, so an error message would make it two.
    EXPECT_EQ(prompts.seen().size(), 1u) << "no error message";

    const std::string info = poppler("pdfinfo", {pdf});
    // The line breaks on both sides pin the whole line, so a count such as 30 does not pass for 3.
    EXPECT_TRUE(std::regex_search(info, std::regex("\\nPages: +3\\n"))) << info;
    // The last argument "-" sends the text to standard output, where poppler() picks it up.
    const std::string text = poppler("pdftotext", {"-layout", pdf, "-"});
    for (const char *words : {"Cover words.", "Picture page", "Closing words."})
        EXPECT_NE(text.find(words), std::string::npos) << words << " in " << text;
    const std::string images = poppler("pdfimages", {"-list", pdf});
    // Each row of the list starts with the page number, so this finds a row for page 2.
    EXPECT_NE(images.find("\n   2 "), std::string::npos) << "the picture on page 2:\n" << images;
    EXPECT_TRUE(form->PageSetupDialog()->Printer()->outputFileName().isEmpty())
        << "the next print asks for its file again";

    // A cancelled file dialog prints nothing and says nothing more.
    QFile::remove(pdf);
    // An empty list stands for Cancel. The first PDF was removed just before, so a file found
    // afterwards could only come from this second print.
    prompts.expectFiles({});
    printAll();
    EXPECT_TRUE(prompts.finished());
    EXPECT_FALSE(QFile::exists(pdf));
}

// File > "Print all" with a protected page: left out unless the author gives its password (asked once for the
// print), and then said to be printed readable; a wrong password or Cancel prints the other pages only.
TEST_F(PrintToPdf, PrintAllLeavesAProtectedPageOutUnlessItsPasswordIsGiven)
{
    const std::string secret = "Secret tips: water the roses at dawn";
    openPages(3, [&](DocumentBuilder &b) {
        DocumentBuilder::setText(b.doc.Objects().GetObject(0, 0), "Cover words.");
        DocumentBuilder::setText(b.doc.Objects().GetObject(0, 1), secret);
        DocumentBuilder::setText(b.doc.Objects().GetObject(0, 2), "Closing words.");
        // The password is stored under the book's name, and the document is given the store name
        // made from that same book, so that the print finds it.
        SetPagePassword(1, book, "sesame");
        b.doc.PrivateFolder().SetPasswordStoreName(PagePasswordStoreName(book));
        vek::PageEdit(*b.doc.Objects().GetObject(testoHtml, 1)).SetProtection(129);
    });
    ASSERT_TRUE(testing_support::ShowActive(*form));
    struct Case {
        std::optional<std::string> answer; // nothing: Cancel
        const char *told;                  // the message after the answer
        int pages;
    };
    // Both messages are kept in named strings because the cases hold bare pointers into them; a
    // temporary would be gone before the loop runs.
    const std::string wrong = ProtectedPageWrongPassword;
    const std::string printed = ProtectedPagesPublicText(TProtectedOutput::Use::Print);
    // Cancel brings no message and leaves two pages, and a wrong password is told and leaves two
    // as well. "Sesame" is accepted although "sesame" was stored, so case does not count, and the
    // third page is printed.
    const Case cases[] = {
        {std::nullopt, nullptr, 2}, {"open sesame", wrong.c_str(), 2}, {"Sesame", printed.c_str(), 3}};
    int run = 0;
    QStringList printedFiles;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.value_or("Cancel"));
        const QString pdf = dir.path() + "/all " + QString::number(++run) + ".pdf";
        // The prompts are expected in the order they come: the file name, the password once, then
        // the message if the case has one.
        prompts.expectFiles({pdf.toStdString()});
        prompts.expect({.kind = testing_support::ScriptedPrompter::Kind::Input,
                        .caption = ProtectedPageCaption,
                        .text = ProtectedPagePrompt("P1", TProtectedOutput::Use::Print),
                        .inputAnswer = c.answer});
        // While the answer is told the print is under way: nothing stands under the file's name yet.
        bool cutFileSeen = false;
        if (c.told)
            prompts.expect({.text = c.told, .whileShown = [&] { cutFileSeen = QFile::exists(pdf); }});
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*form->menuBar(), "&File", "Print all"));
        EXPECT_TRUE(prompts.finished());
        EXPECT_FALSE(cutFileSeen) << "a cut PDF stood under the name while the print waited";
        printedFiles << QFileInfo(pdf).fileName();
        // Hidden files are listed too, so a leftover working file would be noticed. The list is
        // sorted by name, which matches the order of the runs while their numbers have one digit;
        // "all 10.pdf" would sort before "all 2.pdf".
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), printedFiles)
            << "the print leaves only its file in the folder";

        const std::string info = poppler("pdfinfo", {pdf});
        EXPECT_TRUE(std::regex_search(info, std::regex("\\nPages: +" + std::to_string(c.pages) + "\\n"))) << info;
        const std::string text = poppler("pdftotext", {"-layout", pdf, "-"});
        EXPECT_NE(text.find("Cover words."), std::string::npos) << text;
        EXPECT_NE(text.find("Closing words."), std::string::npos) << text;
        // Compares two truths: the protected text is found exactly when the case prints three
        // pages, so it checks both that it is left out and that it is let in.
        EXPECT_EQ(text.find("Secret tips") != std::string::npos, c.pages == 3) << text;
    }
}

TEST_F(PrintToPdf, NoPrinterAtAllIsSaidOnceAndPrinterSetupOpensThePrintDialog)
{
    open();
    bool setupShown = false;
    // Notes whether the dialog is the desktop's print dialog and rejects it whatever it is. It is
    // replaced further down, before the print itself.
    form->RunModal = [&](QDialog &dialog) {
        setupShown = dynamic_cast<QPrintDialog *>(&dialog) != nullptr;
        if (setupShown) {
            dialog.show();
            dialog.adjustSize();
            SaveRendering(dialog.grab().toImage(), "printer_setup");
        }
        return int(QDialog::Rejected);
    };
    form->PrinterSetupAction->trigger();
    EXPECT_TRUE(setupShown);

    form->SetPrinter(nullptr);
    // No file name is expected here, since the print has to end with this message instead of
    // asking for a file.
    prompts.expectMessage(kNoPrinterMessage);
    form->RunModal = PrintAllPages;
    form->PrintAction->trigger();
    EXPECT_TRUE(prompts.finished());
    // The document has three pages, so a message from each page would give three. The count covers
    // the whole test, which means the printer setup above brought no prompt either.
    EXPECT_EQ(prompts.seen().size(), 1u) << "said once, not once per page";
}

} // namespace
