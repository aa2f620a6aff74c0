// The small choosers' windows offscreen: the choice list by double click and with nothing chosen, the error
// list, the open-HTML choice for a plain page and for a page whose hypertext is missing (found again through its
// search), the file search run through its button over a temporary folder, with a name its caller preset and a
// preview of what is chosen; the places the windows keep; each rendered into the build folder.
#include "writer/dialogs/choosers/ChoosersView.h"
#include "document/uVekset.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uFormPlace.h"
#include "frames/uVekCornice.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/choosers/ChoosersView.h"
#include "writer/dialogs/links/NewHypertextView.h"
#include "writer/dialogs/links/SpecialLinkView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

void render(QWidget &w, const char *name)
{
    // The window is shown and given a moment of event processing, so that it is laid out and
    // painted before it is grabbed.
    w.show();
    QTest::qWait(10);
    EXPECT_TRUE(SaveRendering(w.grab().toImage(), name));
}

TEST(ChoosersView, ChoiceAndErrorLists)
{
    TFlist list;
    list.Model.Items = {"width", "height", "depth"};
    // The items are put in the model first, and Fill then carries them over to the list widget.
    list.Fill();
    render(list, "choice_list");
    QTest::mouseClick(list.BOk, Qt::LeftButton);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.Model.Result, -1);

    // Accepting closed the dialog, so it is shown again before the row's position is asked for and
    // clicked.
    list.show();
    QListWidgetItem *second = list.ListBox->item(1);
    const QPoint at = list.ListBox->visualItemRect(second).center();
    // Item views receive the mouse in their viewport, and visualItemRect gives its position in the
    // viewport's coordinates, so the events are sent there.
    QTest::mouseClick(list.ListBox->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.ListBox->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list.Model.Result, 1);

    TFlistErr errors({"Cannot write file \"a.vek\".", "Disk full"});
    render(errors, "error_list");
    EXPECT_EQ(errors.ListaErr->count(), 2);
}

TEST(ChoosersView, OpenHtmlChoice)
{
    TFScegliApriHtml plain;
    // With no source document the choices for a plain page are shown and those for a hypertext are
    // hidden.
    plain.Prepare();
    render(plain, "open_html_plain");
    EXPECT_TRUE(plain.RGkind->isVisible());
    EXPECT_FALSE(plain.RGvek->isVisible());

    TFScegliApriHtml exported;
    // A path that does not exist makes the hypertext count as missing. It is set before Prepare,
    // which sets the window up for it.
    exported.Model.SourceDocument = "/nowhere/book.vek";
    exported.Prepare();
    render(exported, "open_html_missing");
    EXPECT_TRUE(exported.BCerca->isVisible());
    // Button 1 stands for the second hypertext choice, which gives 3 + 1 = 4 once the question is
    // answered Yes.
    exported.VekGroup->button(1)->setChecked(true);
    testing_support::ScriptedPrompter prompter;
    // Just the kind of prompt and its answer are given here; the wording of the question is
    // checked in the model's test.
    prompter.expect({.kind = testing_support::ScriptedPrompter::Kind::Message, .result = plat::IdYes});
    QTest::mouseClick(exported.Button1, Qt::LeftButton);
    EXPECT_EQ(exported.result(), QDialog::Accepted);
    EXPECT_EQ(exported.Model.Choice, 4);
}

// Runs the search through the button over Folder and waits for it to end.
void searchIn(TFTrovaFile &search, const QString &folder)
{
    // The temporary folder is not among the places on offer, so it is added at the end and
    // selected by the last index.
    search.CBplace->addItem(folder);
    search.CBplace->setCurrentIndex(search.CBplace->count() - 1);
    QTest::mouseClick(search.BSearch, Qt::LeftButton);
    // A failed assertion leaves this helper alone and not the test that called it, so callers
    // check the results for themselves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search.Model.Search.Running(); }, 60000));
}

// Looks at the tooltips, which hold the full path, as the visible text of a long path is
// shortened. Gives -1 when no row fits, which callers check before using it as a row.
int rowEndingWith(const TFTrovaFile &search, const std::string &end)
{
    for (int row = 0; row < search.Results->count(); ++row)
        if (search.Results->item(row)->toolTip().toStdString().ends_with(end))
            return row;
    return -1;
}

TEST(ChoosersView, OpenHtmlSearchFindsTheMovedHypertext)
{
    QTemporaryDir dir;
    std::filesystem::create_directories(dir.path().toStdString() + "/moved");
    const std::string found = dir.path().toStdString() + "/moved/book.vek";
    {
        // A real hypertext is built and saved, and the document is gone again at the end of this
        // block, so the rest of the test has just the file to work with.
        InstallTextBoxFactory();
        TVekset document;
        testing_support::DocumentBuilder(document).page("Cover", "Moved here.");
        ASSERT_TRUE(TVeksetEditor(document).SaveToFile(found));
    }
    TFScegliApriHtml choice;
    choice.Model.SourceDocument = "/nowhere/book.vek";
    choice.Prepare();
    choice.show();
    int searches = 0;
    // Takes the place of the modal run, which would block the test. It operates the file search as
    // a user would and returns its result to the dialog that asked for it.
    choice.RunModal = [&](QDialog &dialog) {
        ++searches;
        auto *search = dynamic_cast<TFTrovaFile *>(&dialog);
        if (!search) {
            // A fatal assertion can be used only in a function returning void, so the failure is
            // recorded and the dialog reported as rejected.
            ADD_FAILURE() << "the file search runs";
            return int(QDialog::Rejected);
        }
        search->show();
        EXPECT_TRUE(search->RByName->isChecked()) << "the hypertext is searched for by its name";
        EXPECT_EQ(search->EName->text().toStdString(), "book.vek");
        // The hypertext lies in the subfolder "moved", so it is found only because the search goes
        // into subfolders.
        searchIn(*search, dir.path());
        search->Results->setCurrentRow(0);
        QTest::mouseClick(search->BOk, Qt::LeftButton);
        return search->result();
    };
    QTest::mouseClick(choice.BCerca, Qt::LeftButton);
    EXPECT_EQ(searches, 1);
    // The path found has replaced the missing one, so Ok with the first hypertext choice now gives
    // 3.
    EXPECT_EQ(choice.Model.SourceDocument, found);
    testing_support::ScriptedPrompter none; // found now: no question
    QTest::mouseClick(choice.Button1, Qt::LeftButton);
    EXPECT_EQ(choice.result(), QDialog::Accepted);
    EXPECT_EQ(choice.Model.Choice, 3);
}

TEST(ChoosersView, FileSearchTakesAPresetNameAndPreviewsWhatIsChosen)
{
    InstallTextBoxFactory();
    InstallTextEditor();
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    std::filesystem::create_directories(root + "/sub");
    // The same file name is used in the root and in a subfolder, so that the single result below
    // proves that the search did not go into "sub".
    for (const char *book : {"/top.vek", "/sub/top.vek"}) {
        TVekset document;
        testing_support::DocumentBuilder(document).page("Cover", "Welcome to the book.");
        ASSERT_TRUE(TVeksetEditor(document).SaveToFile(root + book));
    }
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(root + "/strip.bmp")));
    std::ofstream(root + "/notes.txt") << "notes";

    TFTrovaFile search(0);
    // The presets go into the model before the window is shown, and the checks after show()
    // confirm that its controls took them over.
    search.Model.ByType = false;
    search.Model.Name = "top.vek";
    search.Model.Recursive = false;
    search.resize(560, 380);
    search.show();
    EXPECT_TRUE(search.RByName->isChecked());
    EXPECT_EQ(search.EName->text().toStdString(), "top.vek");
    EXPECT_FALSE(search.CBsub->isChecked());
    searchIn(search, dir.path());
    ASSERT_EQ(search.Results->count(), 1) << "the named file in the folder itself only";
    search.Results->setCurrentRow(0);
    EXPECT_EQ(search.PreviewArea->currentWidget(), search.PreviewPage);
    // The page number is -1 while the preview is empty, so any other value means that a page is
    // loaded.
    EXPECT_NE(search.PreviewPage->MainPageNumber(), -1) << "the hypertext's cover page is shown";
    render(search, "file_search_preview");

    // Every file: a picture shows as such, anything else shows nothing.
    search.RByType->setChecked(true);
    // The second file type replaces the preset name, so the picture and the text file are found as
    // well.
    search.CBtype->setCurrentIndex(1);
    searchIn(search, dir.path());
    EXPECT_EQ(search.PreviewPage->MainPageNumber(), -1) << "a new search empties the preview";
    // The order of the results depends on how the folder is walked, so the rows are looked up by
    // their ending.
    const int bitmap = rowEndingWith(search, "/strip.bmp"), text = rowEndingWith(search, "/notes.txt");
    ASSERT_GE(bitmap, 0);
    ASSERT_GE(text, 0);
    search.Results->setCurrentRow(bitmap);
    EXPECT_EQ(search.PreviewArea->currentWidget(), search.PreviewPicture);
    EXPECT_FALSE(search.PreviewPicture->pixmap().isNull());
    // The text file is selected straight after the picture, which shows that the old picture is
    // cleared and does not stay on display.
    search.Results->setCurrentRow(text);
    EXPECT_TRUE(search.PreviewPicture->pixmap().isNull());
    EXPECT_EQ(search.PreviewPage->MainPageNumber(), -1);
}

TEST(ChoosersView, TheWindowsKeepTheirPositionOnly)
{
    InstallTextBoxFactory();
    testing_support::DocumentBuilder b;
    // Pairs the name under which a window's place is stored with a function that makes a new
    // window, since each case needs two of them.
    const struct Window {
        const char *formName;
        std::function<std::unique_ptr<QDialog>()> make;
    } windows[] = {
        {"Flist", [] { return std::make_unique<TFlist>(); }},
        {"FScegliApriHtml", [] { return std::make_unique<TFScegliApriHtml>(); }},
        {"FTrovaFile", [] { return std::make_unique<TFTrovaFile>(1); }},
        {"FLinkSpec", [&b] { return std::make_unique<TFLinkSpec>(b.doc); }},
        {"Fcommenti", [&b] { return std::make_unique<TFcommenti>(b.doc); }},
        {"FNewHyp", [] { return std::make_unique<TFNewHyp>(); }},
    };
    for (const Window &w : windows) {
        SCOPED_TRACE(w.formName);
        {
            // The first window is moved, hidden and destroyed before the stored place is read, so
            // the second one can learn the position from storage alone.
            std::unique_ptr<QDialog> first = w.make();
            first->show();
            first->setGeometry(QRect(QPoint(130, 70), first->size()));
            first->hide();
        }
        const std::optional<QRect> stored = ReadFormPlace(w.formName);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->topLeft(), QPoint(130, 70));
        // Position and size are told apart here: the new window has to take 150, 90 from the
        // stored place but ignore the 3 by 3 size.
        WriteFormPlace(w.formName, QRect(150, 90, 3, 3)); // a size no window could take
        std::unique_ptr<QDialog> again = w.make();
        // The hinted size, raised to the minimum where that is larger, is set before showing, so
        // the test knows which size has to remain.
        const QSize own = again->sizeHint().expandedTo(again->minimumSize());
        again->resize(own);
        again->show();
        EXPECT_EQ(again->geometry().topLeft(), QPoint(150, 90));
        EXPECT_EQ(again->size(), own);
    }
    // The error list is a fixed-size window that keeps nothing.
    TFlistErr errors({"Disk full"});
    errors.show();
    errors.hide();
    // Nothing is stored under the error list's name even after it was shown and hidden.
    EXPECT_FALSE(ReadFormPlace("FlistErr"));
    EXPECT_EQ(errors.minimumSize(), errors.maximumSize());
}

TEST(ChoosersView, FileSearchThroughItsButtons)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    // The nested folder puts one of the pages two levels down, within reach of a search that
    // includes subfolders.
    std::filesystem::create_directories(root + "/pages/old");
    // HTML pages under both names, ".html" as the HTML export writes them.
    for (const char *f :
         {"pages/index.htm", "pages/old/a-page-with-a-rather-long-name.htm", "pages/x.txt", "pages/exported.html"})
        std::ofstream(root + "/" + f) << "x";
    TFTrovaFile search(3);
    EXPECT_EQ(search.BOk->text(), "&Ok");
    EXPECT_EQ(search.BClose->text(), "&Cancel");
    search.CBplace->addItem(dir.path());
    search.CBplace->setCurrentIndex(search.CBplace->count() - 1);
    // Ok stays disabled until a result is selected, which happens further down with row 0.
    EXPECT_FALSE(search.BOk->isEnabled());
    EXPECT_EQ(search.BSearch->text(), "&Search...");
    QTest::mouseClick(search.BSearch, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search.Model.Search.Running(); }, 60000));
    // Of the four files, the two ending in ".htm" and the one ending in ".html" fit the pattern
    // "*.htm;*.html"; "x.txt" is left out.
    ASSERT_EQ(search.Results->count(), 3);
    EXPECT_EQ(search.BSearch->text(), "&Search");
    search.Results->setCurrentRow(0);
    EXPECT_TRUE(search.BOk->isEnabled());
    render(search, "file_search");
    QTest::mouseClick(search.BOk, Qt::LeftButton);
    EXPECT_EQ(search.result(), QDialog::Accepted);
    // Row 0 stands for the first path of the search, so the rows follow the order of the results,
    // and the file returned is the full path, not its shortened text.
    EXPECT_EQ(search.Model.FoundFile, search.Model.Search.Results().front());
}

} // namespace
