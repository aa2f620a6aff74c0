// The print dialog's window offscreen: pages listed and printed to a PDF one sheet per page in list order, the
// empty list printing the page the preview shows, the order mode and the reader's dialog without its order tab;
// both modes rendered for a person to look at.
#include "document/VekObjects.h"
#include "document/uVekPageModel.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/PageSetup.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/tests/Rendered.h"
#include "frames/uVekCornice.h"
#include "print/uVekpageP.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakeMainForm.h"
#include "textbox/uVekboxView.h"
#include "writer/dialogs/choosers/PagePickerView.h"
#include "writer/dialogs/print/PrintDialogView.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

using testing_support::DocumentBuilder;

namespace {

std::string run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return p.readAllStandardOutput().toStdString();
}

int pdfPages(const QString &pdf)
{
    std::smatch m;
    const std::string info = run("pdfinfo", {pdf});
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

class PrintDialog : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    std::unique_ptr<TInsiemeCornici> editor;
    std::unique_ptr<FakeMainForm> main;
    QTemporaryDir out;
    QString pdf;
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<TPageSetupDialog> setup;

    void SetUp() override
    {
        InstallTextBoxFactory();
        InstallPrintables();
        for (const char *title : {"Cover", "Second", "Third"})
            b.page(title, std::string("The page called ") + title + ".");
        editor = std::make_unique<TInsiemeCornici>();
        editor->SetLinkedVekset(&doc);
        editor->SetMainPageNumber(1);
        main = std::make_unique<FakeMainForm>(&doc, editor.get());
        pdf = out.path() + "/pages.pdf";
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setOutputFileName(pdf);
        setup = std::make_unique<TPageSetupDialog>(&printer);
        main->pageSetup = setup.get();
    }
};

TEST_F(PrintDialog, PrintsOneSheetPerListedPageInListOrderAndThePreviewPageForAnEmptyList)
{
    TFprint dialog;
    dialog.show();
    ASSERT_EQ(dialog.Tabs->currentWidget(), dialog.TSstampa);
    EXPECT_TRUE(dialog.Bokey->isHidden());

    // Nothing listed: the page the preview shows (the main window's current page).
    dialog.BOkClick();
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_NE(run("pdftotext", {pdf, "-"}).find("The page called Second."), std::string::npos);

    dialog.Model().Items.clear();
    for (int page : {2, 0, 1, 2})
        dialog.Model().AddPageToList(page);
    QFile::remove(pdf);
    dialog.BOkClick();
    EXPECT_EQ(pdfPages(pdf), 3);
    const std::string text = run("pdftotext", {pdf, "-"});
    const auto third = text.find("Third."), cover = text.find("Cover."), second = text.find("Second.");
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(third, cover);
    EXPECT_LT(cover, second);
    EXPECT_EQ(main->calls, std::vector<std::string>{}) << "printing asks nothing of the main window";
    EXPECT_TRUE(editor->Modified) << "the writer saves the stored order with the document";

    // "All, with default order" as the main window's "Print all" presses it.
    dialog.BtutteClick();
    EXPECT_EQ(dialog.PagScelte->topLevelItemCount(), 3);
    QFile::remove(pdf);
    dialog.BOkClick();
    EXPECT_EQ(pdfPages(pdf), 3);

    dialog.show();
    dialog.resize(760, 480);
    SaveRendering(dialog.grab().toImage(), "print-dialog");
}

TEST_F(PrintDialog, TheOrderModeAndTheReadersDialog)
{
    {
        InstallPagePicker();
        TFprint dialog;
        dialog.PrintDialogMode = 1;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Predefined page order; Chapters;");
        EXPECT_EQ(dialog.Tabs->currentWidget(), dialog.TSordine);
        EXPECT_FALSE(dialog.Tabs->isTabVisible(dialog.Tabs->indexOf(dialog.TSstampa)));
        EXPECT_TRUE(dialog.BOk->isHidden());
        EXPECT_FALSE(dialog.BScegli->isHidden());
        // The root is selected: a chapter may be added under it, then a page into the chapter.
        dialog.BaddCapitolo->click();
        ASSERT_NE(dialog.VekorderedTree1->currentItem(), nullptr);
        dialog.VekorderedTree1->currentItem()->setText(0, "Introduction"); // its caption typed in place
        dialog.PreviewOrd->SetMainPageNumber(2);
        dialog.BaddPagina->click();
        dialog.Bokey->click();
        EXPECT_EQ(dialog.VekorderedTree1->topLevelItem(0)->childCount(), 4);
        TVekorderedTree stored(&doc);
        stored.Reload();
        ASSERT_EQ(stored.Nodes().size(), 6u);
        EXPECT_EQ(stored.Nodes()[4]->Caption, "Introduction");
        EXPECT_EQ(stored.Nodes()[5]->Caption, "Third");
        dialog.show();
        dialog.resize(760, 480);
        SaveRendering(dialog.grab().toImage(), "print-dialog-order");
        plat::services().Get<PagePickerService>().Pick = nullptr;
    }
    const ProgramIdentity saved = Identity();
    SetIdentity(ProgramIdentity::readerProgram());
    {
        TFprint dialog;
        dialog.show();
        EXPECT_FALSE(dialog.Tabs->isTabVisible(dialog.Tabs->indexOf(dialog.TSordine)));
        EXPECT_TRUE(dialog.Tabs->isTabVisible(dialog.Tabs->indexOf(dialog.TSOpzioni)));
        EXPECT_TRUE(dialog.SpeedButton2->isHidden());
        EXPECT_TRUE(dialog.BScegli->isHidden());
        editor->Modified = false;
        dialog.BOkClick();
        EXPECT_FALSE(editor->Modified) << "the reader marks nothing modified";
    }
    SetIdentity(saved);
}

// The order tab shows the stored order in the document's tree view; a node moved there is the order "All, with
// default order" prints in.
TEST_F(PrintDialog, TheOrderTabsTreeShowsAndEditsTheOrderPrinted)
{
    auto pageId = [&](int n) { return std::to_string(doc.Objects().GetObject(testoHtml, n)->Id()); };
    TVekorderedTree stored(&doc);
    stored.LoadFromText("a0,-2,doc\r\na1," + pageId(2) + ",x\r\na1," + pageId(0) + ",x\r\na1," + pageId(1) + ",x\r\n");
    stored.StoreOrder();

    TFprint dialog;
    dialog.show();
    QTreeWidgetItem *root = dialog.VekorderedTree1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), "Third");
    EXPECT_EQ(root->child(1)->text(0), "Cover");

    dialog.Tabs->setCurrentWidget(dialog.TSordine);
    dialog.VekorderedTree1->setCurrentItem(root->child(1));
    dialog.BupN->click();
    root = dialog.VekorderedTree1->topLevelItem(0);
    EXPECT_EQ(root->child(0)->text(0), "Cover");
    EXPECT_EQ(dialog.VekorderedTree1->currentItem()->text(0), "Cover") << "the moved node stays selected";

    dialog.BtutteClick();
    ASSERT_EQ(dialog.PagScelte->topLevelItemCount(), 3);
    QFile::remove(pdf);
    dialog.BOkClick();
    const std::string text = run("pdftotext", {pdf, "-"});
    const auto cover = text.find("Cover."), third = text.find("Third."), second = text.find("Second.");
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(cover, third);
    EXPECT_LT(third, second);
}

// The tree's pop-up adds chapters and pages last under the selection's chapter or right after the selection, its
// items enabled as the add buttons are; a preview's "Next slide..." shows the page its slide show names next.
TEST_F(PrintDialog, TheTreesPopupAddsAfterTheSelectionAndAPreviewGoesToTheNextSlide)
{
    auto pageId = [&](int n) { return std::to_string(doc.Objects().GetObject(testoHtml, n)->Id()); };
    TVekorderedTree stored(&doc);
    stored.LoadFromText("a0,-2,doc\r\na1," + pageId(0) + ",x\r\na1," + pageId(1) + ",x\r\n");
    stored.StoreOrder();
    vek::PageEdit(*doc.Objects().GetObject(testoHtml, 0)).SetNextSlide(doc.Objects().GetObject(testoHtml, 2)->Id());

    TFprint dialog;
    dialog.show();
    dialog.Tabs->setCurrentWidget(dialog.TSordine);
    const auto titles = [&] {
        std::vector<std::string> out;
        QTreeWidgetItem *root = dialog.VekorderedTree1->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            out.push_back(root->child(i)->text(0).toStdString());
        return out;
    };
    std::vector<std::string> items;
    for (QAction *a : dialog.PopOrdina->actions())
        items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"Add &chapter", "Add chapter after", "Add &page", "Add page after", "-",
                                               "&Cancel"}));

    // A page selected: no chapter under it, pages beside it.
    dialog.VekorderedTree1->setCurrentItem(dialog.VekorderedTree1->topLevelItem(0)->child(0));
    EXPECT_FALSE(dialog.AddChapterItem->isEnabled());
    EXPECT_FALSE(dialog.AddChapterAfterItem->isEnabled());
    ASSERT_TRUE(dialog.AddPageAfterItem->isEnabled());
    dialog.PreviewOrd->SetMainPageNumber(2);
    dialog.AddPageAfterItem->trigger();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Cover", "Third", "Second"}));
    dialog.AddPageItem->trigger();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Cover", "Third", "Second", "Third"}));

    // The root selected: a chapter last; that chapter selected: another right after it.
    dialog.VekorderedTree1->setCurrentItem(dialog.VekorderedTree1->topLevelItem(0));
    ASSERT_TRUE(dialog.AddChapterItem->isEnabled());
    dialog.AddChapterItem->trigger();
    EXPECT_EQ(titles().back(), "New chapter");
    QTreeWidgetItem *root = dialog.VekorderedTree1->topLevelItem(0);
    dialog.VekorderedTree1->setCurrentItem(root->child(root->childCount() - 1));
    ASSERT_TRUE(dialog.AddChapterAfterItem->isEnabled());
    dialog.AddChapterAfterItem->trigger();
    // A chapter selected takes the new chapter in it.
    root = dialog.VekorderedTree1->topLevelItem(0);
    ASSERT_EQ(root->child(root->childCount() - 1)->childCount(), 1);
    EXPECT_EQ(root->child(root->childCount() - 1)->child(0)->text(0), "New chapter");

    QMenu *previewMenu = dialog.PreviewOrd->Menus.Popup(TFramePopup::Frame);
    ASSERT_NE(previewMenu, nullptr);
    ASSERT_EQ(previewMenu->actions().size(), 1);
    EXPECT_EQ(previewMenu->actions()[0]->text(), "Next slide...");
    dialog.PreviewOrd->SetMainPageNumber(0);
    previewMenu->actions()[0]->trigger();
    EXPECT_EQ(dialog.PreviewOrd->MainPageNumber(), 2) << "the cover names the third page as its next slide";
    previewMenu->actions()[0]->trigger();
    EXPECT_EQ(dialog.PreviewOrd->MainPageNumber(), 2) << "the third page names none";
}

// Enter in the picker's search field searches and leaves the picker open; the page found can be added once.
TEST_F(PrintDialog, EnterInThePickersSearchFieldSearchesInsteadOfClosing)
{
    TFscegliPag picker;
    picker.show();
    picker.Edit1->setFocus();
    QTest::keyClicks(picker.Edit1, "th");
    QTest::keyClick(picker.Edit1, Qt::Key_Return);
    EXPECT_TRUE(picker.isVisible());
    ASSERT_NE(picker.VekListViewPag->currentItem(), nullptr);
    EXPECT_EQ(picker.VekListViewPag->currentItem()->text(0).toStdString(), "Third");
    picker.BAggiungiPagina->click();
    picker.BAggiungiPagina->click();
    EXPECT_EQ(picker.PagScelte->topLevelItemCount(), 1);
    picker.BOk->click();
    EXPECT_TRUE(picker.Model().Accepted);
}

} // namespace
