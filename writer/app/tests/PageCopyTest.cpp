// Pages copied as an author copies them, in the real penmoor window started as `main` starts it: Insert > "New
// page..." from a page of this book, of another book, of a template and of an HTML page, and Insert > "Paste
// pa&ge from...", each reached through the menu bar with the mouse, the tab and the page chosen with the mouse in
// the link dialog and OK clicked. The copy holds the source's words, pictures and background, one Ctrl+Z takes it
// out again with the background it brought, and a save keeps it. Pages previewed in the dialog leave the author's
// undo steps alone.
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekListView.h"
#include "document/uVekogge.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "foundation/OxFileViewsView.h"
#include "foundation/OxSpellers.h"
#include "foundation/PropListStream.h"
#include "foundation/tests/Rendered.h"
#include "foundation/uOptionStore.h"
#include "frames/uVekCornice.h"
#include "platform/CommandMenus.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/WriterProgram.h"
#include "writer/app/tests/LinkDialogDriving.h"
#include "writer/app/tests/StartedWriter.h"
#include "writer/app/u3MainForm.h"
#include "writer/dialogs/links/LinkDialogView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using collega::Tab;
using linkdialog_driving::ClickRow;
using linkdialog_driving::ClickTab;
using linkdialog_driving::WithLinkDialog;
using testing_support::DocumentBuilder;
namespace fs = std::filesystem;

namespace {

// A page of a fixture book: its words, a picture of its own size (none when 0), its background colour and its
// background picture (a file; none when empty).
struct SourcePage {
    std::string title, words;
    int pictureWidth = 0, pictureHeight = 0;
    TColor background = 0xFFFFFF;
    std::string backPicture;
};

std::string boxText(const TVekbox &box)
{
    std::string all;
    for (const auto &paragraph : box.Model().Paragraphs)
        all += paragraph->Text + "\n";
    return all;
}

// The sizes of the pictures the box shows, in text order.
std::vector<std::pair<int, int>> boxPictures(const TVekbox &box)
{
    std::vector<std::pair<int, int>> sizes;
    for (const auto &paragraph : box.Model().Paragraphs)
        for (TVekoggetto *o : paragraph->Objects)
            if (o && o->Kind == immagineNew)
                if (const auto picture = ObjectPicture(*o))
                    sizes.emplace_back(picture->Width(), picture->Height());
    return sizes;
}

class PageCopy : public ::testing::Test {
protected:
    std::string folder = testing_support::testRoot() + "/books";
    std::string book = folder + "/book.vek";
    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        InstallWriterProgram(plat::services());
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        fs::create_directories(folder + "/pictures");
        writeBook(folder + "/other.vek",
                  {{"Elsewhere", "Another book's cover."}, {"Far page", "Far words", 50, 20, 0x80FF80}});
        const std::string templates = plat::programFolder("penmoor") + "Templates";
        fs::create_directories(templates);
        writeBook(templates + "/letter.vek", {{"Letter", "Dear reader", 30, 60, 0xE0E0FF}});
        QImage web(24, 12, QImage::Format_RGB32);
        web.fill(QColor(200, 40, 40));
        ASSERT_TRUE(web.save(QString::fromStdString(folder + "/web.jpg"), "JPG"));
        std::ofstream(folder + "/web.htm") << "<html><body bgcolor=\"#C0E0C0\"><p>Web words</p>"
                                              "<p><img src=\"web.jpg\" width=24 height=12></p></body></html>";
        // A page as the HTML export names it.
        std::ofstream(folder + "/exported.html") << "<html><body bgcolor=\"#B0D0B0\"><p>Exported words</p>"
                                                    "<p><img src=\"web.jpg\" width=24 height=12></p></body></html>";
        QImage paper(16, 16, QImage::Format_RGB32);
        paper.fill(QColor(230, 220, 190));
        ASSERT_TRUE(paper.save(QString::fromStdString(folder + "/paper.bmp"), "BMP"));
    }
    void TearDown() override
    {
        if (form)
            form->SetModified(false);
        form.reset();
        prompts.reset();
    }
    // A book of the pages, saved at Path.
    void writeBook(const std::string &path, const std::vector<SourcePage> &pages)
    {
        DocumentBuilder b;
        for (const SourcePage &p : pages) {
            TVekoggetto *page = b.page(p.title, p.words);
            vek::PageEdit(*page).SetBackColor(p.background);
            if (!p.backPicture.empty()) {
                TVekoggetto *back = TVeksetEditor(b.doc).AddImageFile(p.backPicture);
                ASSERT_NE(back, nullptr);
                vek::PageEdit(*page).SetBackPicture(back->Number);
            }
            if (p.pictureWidth == 0)
                continue;
            QImage image(p.pictureWidth, p.pictureHeight, QImage::Format_RGB32);
            image.fill(QColor(40, 160, 60));
            const std::string file = folder + "/pictures/" + std::to_string(p.pictureWidth) + ".bmp";
            ASSERT_TRUE(image.save(QString::fromStdString(file), "BMP"));
            TVekoggetto *picture = TVeksetEditor(b.doc).AddImageFile(file);
            ASSERT_NE(picture, nullptr);
            TVekoggetto *placed = b.doc.Objects().Register(TVeksetEditor(b.doc).AddImmagineNew(picture));
            const vek::PlacedPictureEdit shown(*placed);
            shown.SetPictureWidth(p.pictureWidth);
            shown.SetWidth(p.pictureWidth);
            shown.SetPictureHeight(p.pictureHeight);
            shown.SetHeight(p.pictureHeight);
            DocumentBuilder::setText(page, p.words + " <$" + testing_support::hex(placed->Id()) + "> end.");
        }
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(path));
    }
    void open()
    {
        writeBook(book, {{"Cover", "Words of Cover.", 0, 0, 0xFFFFFF, folder + "/paper.bmp"},
                         {"Source", "Source words", 40, 30, 0x00C0FF}});
        form = StartEditingWriter(book);
        ASSERT_TRUE(form->SpellChecker()->IsOpen());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    TInsiemeCornici &host() { return *form->EditorHost(); }
    TVekbox *box() { return testing_support::CurrentEditBox(host()); }
    int livePages()
    {
        int n = 0;
        for (int i = 0; i < form->Document().Objects().SlotCount(testoHtml); ++i)
            if (TVekoggetto *p = form->Document().Objects().GetObject(testoHtml, i); p && !p->IsFree())
                ++n;
        return n;
    }
    // Opens the menu on the menu bar and clicks its item, both with the mouse. Once the link dialog the item opens
    // runs, Drive works it; a dialog Drive left open is cancelled. False when no link dialog came.
    bool chooseInMenu(const std::string &menu, const std::string &item, const std::function<void(TFCollega &)> &drive)
    {
        QMenuBar *bar = form->menuBar();
        QMenu *shown = form->Menus->Menu(menu);
        if (!shown)
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(shown->menuAction()).center());
        if (!QTest::qWaitFor([&] { return shown->isVisible(); }, 60000))
            return false;
        QAction *action = nullptr;
        for (QAction *a : shown->actions())
            if (a->text().toStdString() == item)
                action = a;
        if (!action)
            return false;
        return WithLinkDialog(
            [&] { QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(action).center()); }, drive);
    }
};

// Each tab of the link dialog that copies a page, from the Insert menu: the new page (none when pasting) holds the
// source page's words and picture at the caret, its background where the mode takes it; the save keeps them; one
// Ctrl+Z takes the copied words out.
TEST_F(PageCopy, EachCopyTabCopiesThePageItsPictureAndBackgroundAndOneUndoTakesItOut)
{
    struct Case {
        const char *what;
        const char *item;
        Tab tab;
        std::function<void(TFCollega &)> pick;
        const char *words;
        std::pair<int, int> picture;
        std::optional<TColor> background; // the page's colour afterwards; unset: the editor's page keeps its own
        bool newPage;
    };
    const auto pickSource = [](TFCollega &d) { ASSERT_TRUE(ClickRow(d.VekListView1, "Source")); };
    const Case cases[] = {
        {"from an existing page",
         "&New page...",
         Tab::LinkInternoC,
         pickSource,
         "Source words",
         {40, 30},
         0x00C0FF,
         true},
        {"from another hypertext",
         "&New page...",
         Tab::AltroIpertestoC,
         [](TFCollega &d) {
             ASSERT_TRUE(ClickRow(d.FileListAI, "other.vek"));
             ASSERT_TRUE(ClickRow(d.VekListViewAI, "Far page"));
         },
         "Far words",
         {50, 20},
         0x80FF80,
         true},
        {"from a template",
         "&New page...",
         Tab::Modelli,
         [](TFCollega &d) { ASSERT_TRUE(ClickRow(d.FileListMod, "letter.vek")); },
         "Dear reader",
         {30, 60},
         0xE0E0FF,
         true},
        {"from an HTML page",
         "&New page...",
         Tab::Html,
         [](TFCollega &d) { ASSERT_TRUE(ClickRow(d.FileListHtml, "web.htm")); },
         "Web words",
         {24, 12},
         0xC0E0C0,
         true},
        {"from an HTML page named as the export names them",
         "&New page...",
         Tab::Html,
         [](TFCollega &d) { ASSERT_TRUE(ClickRow(d.FileListHtml, "exported.html")); },
         "Exported words",
         {24, 12},
         0xB0D0B0,
         true},
        {"pasted from an existing page",
         "Paste pa&ge from...",
         Tab::LinkInternoC,
         pickSource,
         "Source words",
         {40, 30},
         std::nullopt,
         false},
        {"pasted with its background",
         "Paste pa&ge from...",
         Tab::LinkInternoC,
         [&](TFCollega &d) {
             pickSource(d);
             QTest::mouseClick(d.CBsfondo, Qt::LeftButton, {}, QPoint(4, d.CBsfondo->height() / 2));
             ASSERT_TRUE(d.CBsfondo->isChecked());
         },
         "Source words",
         {40, 30},
         0x00C0FF,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        ASSERT_EQ(host().MainPageNumber(), 0);
        const TColor coverColour = box()->Model().BackColor;
        const TVekoggetto *coverPicture = box()->Model().BackPicture;
        ASSERT_NE(coverPicture, nullptr);
        const int pages = livePages();
        // The menu item, the tab, the page and OK, all with the mouse.
        const auto copy = [&] {
            if (c.tab == Tab::Html && ReadOption("impHTML") != "1")
                prompts->expectMessage("This program is not intended for perfect HTML import. You might obtain a "
                                       "better result with Copy and Paste from the browser.");
            bool accepted = false;
            EXPECT_TRUE(chooseInMenu("&Insert", c.item, [&](TFCollega &d) {
                ClickTab(d, c.tab);
                ASSERT_EQ(d.Model.Active(), c.tab);
                c.pick(d);
                ASSERT_TRUE(d.BOk->isEnabled());
                QTest::mouseClick(d.BOk, Qt::LeftButton);
                accepted = d.result() == QDialog::Accepted;
            }));
            EXPECT_TRUE(prompts->finished());
            return accepted;
        };
        ASSERT_TRUE(copy());

        EXPECT_EQ(livePages(), pages + (c.newPage ? 1 : 0));
        EXPECT_EQ(host().MainPageNumber() != 0, c.newPage);
        TVekbox *shown = box();
        ASSERT_NE(shown, nullptr);
        const std::string text = boxText(*shown);
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
        if (!c.newPage) {
            EXPECT_NE(text.find("Words of Cover."), std::string::npos) << text;
        }
        EXPECT_EQ(boxPictures(*shown), (std::vector<std::pair<int, int>>{c.picture}));
        EXPECT_EQ(shown->Model().BackColor & 0xFFFFFF, c.background.value_or(coverColour) & 0xFFFFFF);
        if (c.newPage) {
            EXPECT_EQ(shown->Model().Caret.ParaIndex, shown->Model().HeaderCount) << "the caret at the page's start";
            EXPECT_EQ(shown->Model().Caret.CharIndex, 0);
        }
        SaveRendering(form->grab().toImage(), ("page_copied_" + std::to_string(&c - cases)).c_str());

        // One undo step takes the copy out again, the background it brought with it: a new page is as it was made,
        // plain grey, the cover keeps its own.
        std::vector<std::string> steps;
        for (const TUndoEntry &entry : form->Document().UndoList().UndoStack())
            steps.push_back(entry.Caption);
        EXPECT_EQ(steps, std::vector<std::string>{"Copio pagina da preesistente"});
        QTest::keyClick(shown, Qt::Key_Z, Qt::ControlModifier);
        const std::string undone = boxText(*box());
        EXPECT_EQ(undone.find(c.words), std::string::npos) << undone;
        EXPECT_EQ(boxPictures(*box()), (std::vector<std::pair<int, int>>{}));
        EXPECT_EQ(box()->Model().BackColor & 0xFFFFFF, c.newPage ? 0xF0F0F0 : coverColour & 0xFFFFFF);
        EXPECT_EQ(box()->Model().BackPicture, c.newPage ? nullptr : coverPicture);
        EXPECT_FALSE(form->Document().UndoList().CanUndo()) << "one step";
        if (!c.newPage) {
            EXPECT_NE(undone.find("Words of Cover."), std::string::npos) << undone;
        }

        // Copied once more, it is in the saved book, its picture with the picture's data.
        ASSERT_TRUE(copy());
        form->Files->FileSave();
        TVekset saved;
        ASSERT_TRUE(saved.LoadFromFile(book));
        bool words = false, picture = false;
        for (int i = 0; i < saved.Objects().SlotCount(testoHtml); ++i)
            if (TVekoggetto *p = saved.Objects().GetObject(testoHtml, i); p && !p->IsFree())
                words = words || testing_support::text(p).find(c.words) != std::string::npos;
        for (int i = 0; i < saved.Objects().SlotCount(immagine); ++i)
            if (TVekoggetto *p = saved.Objects().GetObject(immagine, i); p && !p->IsFree())
                if (const auto decoded = ObjectPicture(*p))
                    picture = picture || std::pair{decoded->Width(), decoded->Height()} == c.picture;
        EXPECT_TRUE(words);
        EXPECT_TRUE(picture);
        form->SetModified(false);
        form.reset();
    }
}

// A page of a book of another code page goes in as the same letters: the euro of a windows-1251 book becomes this
// windows-1252 book's, in its words, in the value a component's instance on it gives and in the notes of its link;
// saved, the book keeps them so. A page with letters this book cannot hold, in its words or only in a value or in
// notes, is refused with the letters named before any page is made, and the dialog stays open for another choice.
TEST_F(PageCopy, APageOfABookOfAnotherCodePageIsCopiedAsTheSameLettersOrRefused)
{
    const std::string gardenIn1251 = "\xCC\xEE\xE9 \xF1\xE0\xE4"; // Мой сад
    DocumentBuilder other;
    TVekoggetto *sign = other.component("Sign", {}, {{"Caption", "1"}});
    // A page of plain words whose instance says Value and whose link has Notes as its HTML attributes.
    const auto carrying = [&](const std::string &title, const std::string &value, const std::string &notes) {
        TVekoggetto *page = other.page(title);
        TVekoggetto *shown = other.instance(sign->Id(), {{"caption", value}});
        TVekoggetto *go = other.jump(page->Id());
        DocumentBuilder::setNotes(go, notes);
        DocumentBuilder::setText(page, "Price \x88 5 " + testing_support::tag(shown->Id()) + "<$" +
                                           testing_support::hex(go->Id()) + ">Go<%>");
    };
    carrying("Euro", "\x88 5", "title=\"\x84\x88\x93\""); // „€“
    other.page("Garden", gardenIn1251);
    carrying("Valued", gardenIn1251, "");
    carrying("Noted", "5", "title=\"" + gardenIn1251 + "\"");
    other.doc.SetCharSet("windows-1251");
    ASSERT_TRUE(TVeksetEditor(other.doc).SaveToFile(folder + "/cyrillic.vek"));
    open();
    const int pages = livePages();
    const char *const refused[] = {"Garden", "Valued", "Noted"};
    for (std::size_t i = 0; i < std::size(refused); ++i)
        prompts->expect({.kind = testing_support::ScriptedPrompter::Kind::Message});
    bool refusedStaysOpen = true, accepted = false;
    ASSERT_TRUE(chooseInMenu("&Insert", "&New page...", [&](TFCollega &d) {
        ClickTab(d, Tab::AltroIpertestoC);
        ASSERT_TRUE(ClickRow(d.FileListAI, "cyrillic.vek"));
        for (const char *title : refused) {
            SCOPED_TRACE(title);
            ASSERT_TRUE(ClickRow(d.VekListViewAI, title));
            QTest::mouseClick(d.BOk, Qt::LeftButton);
            refusedStaysOpen = refusedStaysOpen && d.isVisible() && d.result() != QDialog::Accepted;
            EXPECT_EQ(livePages(), pages) << "no page is made for a refused copy";
        }
        ASSERT_TRUE(ClickRow(d.VekListViewAI, "Euro"));
        QTest::mouseClick(d.BOk, Qt::LeftButton);
        accepted = d.result() == QDialog::Accepted;
    }));
    EXPECT_TRUE(prompts->finished());
    ASSERT_EQ(prompts->seen().size(), std::size(refused));
    for (const auto &seen : prompts->seen()) {
        const std::string said = seen.text;
        EXPECT_TRUE(said.starts_with("This page cannot hold these letters: \xD0\x9C \xD0\xBE \xD0\xB9 \xD1\x81 "
                                     "\xD0\xB0 \xD0\xB4.\n"))
            << said;
        EXPECT_NE(said.find(" Nothing was copied."), std::string::npos) << said;
    }
    EXPECT_TRUE(refusedStaysOpen);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(livePages(), pages + 1);
    const std::string text = boxText(*box());
    EXPECT_NE(text.find("Price \x80 5"), std::string::npos) << text;

    form->Files->FileSave();
    TVekset saved;
    ASSERT_TRUE(saved.LoadFromFile(book));
    std::vector<std::string> values, notes;
    for (int i = 0; i < saved.Objects().SlotCount(multiMedia); ++i)
        if (TVekoggetto *o = saved.Objects().GetObject(multiMedia, i); o && !o->IsFree())
            for (const TVekPropEntry &entry : ReadPropertyList(o->PrimaryBytes()))
                values.push_back(entry.Text);
    for (int i = 0; i < saved.Objects().SlotCount(speclink); ++i)
        if (TVekoggetto *o = saved.Objects().GetObject(speclink, i); o && !o->IsFree() && o->Secondary())
            notes.push_back(o->AttributeText());
    EXPECT_EQ(values, std::vector<std::string>{"\x80 5"}) << "the instance's value";
    EXPECT_EQ(notes, std::vector<std::string>{"title=\"\x84\x80\x93\""}) << "the link's notes";
}

// Previewing pages in the link dialog leaves the author's steps alone: after Insert > "&Link..." on a typed word,
// a page previewed and the dialog cancelled, Ctrl+Z still takes back what was typed.
TEST_F(PageCopy, PagesPreviewedInTheLinkDialogKeepTheUndoSteps)
{
    open();
    TVekbox *typed = box();
    ASSERT_NE(typed, nullptr);
    testing_support::SelectInBox(*typed, 0, 0, 0);
    QTest::keyClicks(typed, "Typed ");
    ASSERT_EQ(boxText(*typed).rfind("Typed Words of Cover.", 0), 0u) << boxText(*typed);
    // A link goes on a selection: the word double-clicked, as the window system delivers a double click.
    TVekTextPos word;
    word.CharIndex = 2;
    typed->Model().ResolvePosition(word);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
        testing_support::SendMouse(typed, type, Qt::LeftButton, {word.X + 1, word.Y + std::max(word.Height, 2) / 2});
    ASSERT_TRUE(typed->Model().SelectionExists);
    ASSERT_TRUE(chooseInMenu("&Insert", "&Link...", [&](TFCollega &d) {
        ASSERT_EQ(d.Model.Active(), Tab::LinkInterno);
        ASSERT_TRUE(ClickRow(d.VekListView1, "Source"));
        QTest::mouseClick(d.BCancel, Qt::LeftButton);
    }));
    QTest::keyClick(box(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(boxText(*box()).rfind("Words of Cover.", 0), 0u) << boxText(*box());
}

// A new page made from an HTML file in the link dialog is written in this book's code page, as File > import writes
// it: the letters the book holds are kept, and the import's report names those it cannot hold, how many there were
// and a character set that would hold them.
TEST_F(PageCopy, APageMadeFromAnHtmlFileKeepsTheBooksLettersAndNamesThoseLeftOut)
{
    std::ofstream(folder + "/garden.htm", std::ios::binary)
        << "<html><head><meta charset=\"utf-8\"></head><body><p>Мой сад, café</p></body></html>";
    struct Case {
        const char *charset;
        const char *kept; // the new page's words in the book's bytes
        std::string report; // how the import's report starts
        const char *howMany;
        const char *holding; // the character set the report proposes
    };
    const Case cases[] = {
        {"", "??? ???, caf\xE9", "This hypertext cannot hold these letters: М о й с а д.\n",
         "The import left them out: 6 letters were written as \"?\".", "windows-1251"},
        {"windows-1251", "\xCC\xEE\xE9 \xF1\xE0\xE4, caf?", "This hypertext cannot hold these letters: é.\n",
         "The import left them out: 1 letter was written as \"?\".", "windows-1250"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("a book of charset \"") + c.charset + "\"");
        DocumentBuilder b;
        b.page("Cover", "Words of Cover.");
        if (*c.charset)
            b.doc.SetCharSet(c.charset);
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = StartEditingWriter(book);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        const int pages = livePages();

        if (ReadOption("impHTML") != "1")
            prompts->expectMessage("This program is not intended for perfect HTML import. You might obtain a "
                                   "better result with Copy and Paste from the browser.");
        prompts->expect({.kind = testing_support::ScriptedPrompter::Kind::Message});
        EXPECT_TRUE(chooseInMenu("&Insert", "&New page...", [&](TFCollega &d) {
            ClickTab(d, Tab::Html);
            ASSERT_TRUE(ClickRow(d.FileListHtml, "garden.htm"));
            ASSERT_TRUE(d.BOk->isEnabled());
            QTest::mouseClick(d.BOk, Qt::LeftButton);
            EXPECT_EQ(d.result(), QDialog::Accepted);
        }));
        ASSERT_TRUE(prompts->finished());
        const std::string said = prompts->seen().back().text;
        EXPECT_TRUE(said.starts_with(c.report)) << said;
        EXPECT_NE(said.find(c.howMany), std::string::npos) << said;
        EXPECT_NE(said.find("set the hypertext's character set to " + std::string(c.holding)), std::string::npos)
            << said;

        EXPECT_EQ(livePages(), pages + 1);
        EXPECT_NE(boxText(*box()).find(c.kept), std::string::npos) << boxText(*box());
        form->SetModified(false);
        form.reset();
    }
}

} // namespace
