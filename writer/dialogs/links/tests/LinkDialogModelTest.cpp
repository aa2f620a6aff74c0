// The link dialog's logic: the tabs and caption of every mode, the automatic link text into another hypertext,
// the main document refused as "other" hypertext, OK gated on an anchor in mode 3, the new page of modes 9 and
// 10 (none when pasting, the background only when asked), Internet links copied into a new object, and the HTML
// import notice shown once.
#include "writer/dialogs/links/LinkDialogModel.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/uOptionStore.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "write/VeksetEditor.h"
#include "writer/dialogs/links/LinkDialogModel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace collega;
using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// Checks the fixed layout of each mode, then opens one and the same model in mode after mode, so
// `Show` also has to replace the tab the previous mode left active.
TEST(LinkDialogModes, EachModeShowsItsTabsUnderItsCaption)
{
    using enum Tab;
    // The vectors are compared element by element, so the order of the tabs counts as well as
    // their presence.
    const std::vector<Tab> all{LinkInterno,  AltroIpertesto,  Internet, Zip,  Modelli,
                               LinkInternoC, AltroIpertestoC, Html,     Vuota};
    // `opened` is the tab `Show` makes active. It is the first of the mode's list except in mode
    // 9, which opens on its last, `Vuota`; mode 10 has the same list without that tab and opens on
    // the first.
    struct Case {
        int mode;
        const char *caption;
        std::vector<Tab> tabs;
        Tab opened;
    } cases[] = {
        {0, "Link to...", all, LinkInterno},
        {1, "Link to...", all, LinkInterno},
        {2, "Link to...", {LinkInterno, AltroIpertesto, Internet, Zip}, LinkInterno},
        {3, "Link to...", {LinkInterno}, LinkInterno},
        {4, "Link to...", {LinkInterno, Internet, Zip}, LinkInterno},
        {5, "Link to...", {LinkInterno}, LinkInterno},
        {6, "Show...", {LinkInterno}, LinkInterno},
        {7, "Link to...", {LinkInterno, AltroIpertesto, Internet}, LinkInterno},
        {8, "Link to...", {Internet}, Internet},
        {9, "New...", {LinkInternoC, AltroIpertestoC, Modelli, Html, Vuota}, Vuota},
        {10, "Paste...", {LinkInternoC, AltroIpertestoC, Modelli, Html}, LinkInternoC},
        {11, "Link to...", {Zip}, Zip},
    };
    TVekset doc;
    TFCollegaModel model(doc);
    for (const Case &c : cases) {
        EXPECT_STREQ(LayoutOf(c.mode).caption, c.caption) << c.mode;
        EXPECT_EQ(LayoutOf(c.mode).tabs, c.tabs) << c.mode;
        model.Mode = c.mode;
        model.Show();
        EXPECT_EQ(model.Active(), c.opened) << c.mode;
        // The anchor panel belongs to modes 1, 2 and 3; mode 0 has the same tabs as mode 1 but no
        // panel.
        EXPECT_EQ(model.AnchorPanelVisible(), c.mode >= 1 && c.mode <= 3) << c.mode;
    }
    model.Mode = 0;
    // `InitialTab` is not an index into the mode's tab list: index 1 of `all` is `AltroIpertesto`,
    // yet 1 opens `Internet`.
    model.InitialTab = 1;
    model.Show();
    EXPECT_EQ(model.Active(), Internet);
    EXPECT_EQ(TabCaption(LinkInternoC, 9), "From existing one");
    EXPECT_EQ(TabCaption(Html, 10), "From Html file");
    EXPECT_EQ(TabCaption(AltroIpertesto, 7), "Another hypertext page");
}

TEST(LinkDialogPaths, LinkTextIsRelativeToTheMainDocument)
{
    // The path is counted from the folder of the main document: from /books/a to
    // /books/b/other.vek is one step up and one down, hence "..\b\other.vek". Relative paths use
    // backslashes. Without a main document there is no folder to start from, and the target stays
    // as given, forward slashes included.
    struct Case {
        const char *main;
        const char *target;
        const char *text;
    } cases[] = {
        {"/books/a/main.vek", "/books/b/other.vek", "..\\b\\other.vek"}, // sibling folder
        {"/books/a/main.vek", "/books/a/sub/in.vek", "sub\\in.vek"},     // down
        {"/books/a/deep/main.vek", "/books/up.vek", "..\\..\\up.vek"},   // up
        {"/books/a/main.vek", "/books/a/same.vek", "same.vek"},          // same folder
        {"", "/books/b/other.vek", "/books/b/other.vek"},                // untitled main document
    };
    for (const Case &c : cases)
        EXPECT_EQ(RelativeLinkPath(c.main, c.target), c.text) << c.main << " -> " << c.target;
    // The link is the scheme, the relative path, a bar and the number of the page in the other
    // document.
    EXPECT_EQ(AutomaticLink("/books/a/main.vek", "/books/b/other.vek", 7), "pellio://..\\b\\other.vek|7");
}

// Fixture whose hooks only record: the objects OK links to, the pages it asks to show and the
// copies it inserts. The tests read these lists to tell what OK did apart from setting
// `ResultObject`.
class LinkDialog : public ::testing::Test {
protected:
    DocumentBuilder b;
    TVekset &doc = b.doc;
    TFCollegaModel model{doc};
    std::vector<TVekoggetto *> linked, shown;
    std::vector<std::pair<bool, bool>> copies; // background, caret to start

    void SetUp() override
    {
        model.OnLink = [this](TVekoggetto *o) { linked.push_back(o); };
        model.ShowPage = [this](TVekoggetto *o) { shown.push_back(o); };
        // The copied text is ignored and the background reduced to whether it is the one the tests
        // set, so a copy made without a background is recorded as false.
        model.InsertCopy = [this](const std::string &, const std::string &background, bool toStart) {
            copies.emplace_back(background == "<background>", toStart);
        };
    }
};

TEST_F(LinkDialog, TheMainDocumentIsNoOtherHypertext)
{
    QTemporaryDir dir;
    const std::string main = dir.path().toStdString() + "/main.vek";
    const std::string other = dir.path().toStdString() + "/sub/Other.VEK";
    b.page("Cover", "text");
    // The saved file gives the document its path, which the refusal of the main document and the
    // relative link both need.
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(main));
    {
        TVekset second;
        DocumentBuilder(second).page("Its cover", "text");
        std::filesystem::create_directories(dir.path().toStdString() + "/sub");
        ASSERT_TRUE(TVeksetEditor(second).SaveToFile(other));
    }
    std::vector<std::string> loaded;
    // Stands in for loading the other hypertext: it notes the path and reports success, so the
    // list shows which files got past the model's own checks.
    model.LoadOther = [&](const std::string &path) {
        loaded.push_back(path);
        return true;
    };
    model.Mode = 0;
    model.Show();
    ASSERT_TRUE(model.SetActive(Tab::AltroIpertesto));

    model.ChooseOtherFile(main);
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(model.OkEnabled()) << "the main document itself";
    // `Ok` has to check for itself and not rely on the button being disabled.
    EXPECT_FALSE(model.Ok()) << "OK reached anyway makes no link to nothing";
    EXPECT_EQ(model.ResultObject, nullptr);
    EXPECT_TRUE(linked.empty());
    model.ChooseOtherFile(dir.path().toStdString() + "/missing.vek");
    EXPECT_FALSE(model.OkEnabled());

    model.ChooseOtherFile(other);
    // One entry means that neither the main document nor the missing file was handed to
    // `LoadOther`.
    EXPECT_EQ(loaded, std::vector<std::string>{other});
    model.ChooseOtherPage(3);
    // The upper-case extension is accepted, and the file name keeps its case in the link.
    EXPECT_EQ(model.LinkText(), "pellio://sub\\Other.VEK|3");
    ASSERT_TRUE(model.Ok());
    ASSERT_NE(model.ResultObject, nullptr);
    EXPECT_FALSE(model.ResultObject->Registered);
    EXPECT_TRUE(model.ResultObject->IsDocumentLink());
    EXPECT_EQ(linked, std::vector<TVekoggetto *>{model.ResultObject});
}

// A name the code page lacks takes six or more characters a letter in the link: one that would not fit the 127 a
// link holds is refused and the dialog stays, where it was cut short (and led nowhere) before.
TEST_F(LinkDialog, ALinkTooLongToKeepWholeIsRefused)
{
    QTemporaryDir dir;
    const std::string main = dir.path().toStdString() + "/main.vek";
    b.page("Cover", "text");
    ASSERT_TRUE(TVeksetEditor(doc).SaveToFile(main));
    model.LoadOther = [](const std::string &) { return true; };
    model.Mode = 0;
    // Each Cyrillic letter is two UTF-8 bytes, written as %XX twice, so six characters. The first
    // link takes 9 for the scheme, 18 for the folder, 1 for the backslash, 30 for the name, 4 for
    // ".vek" and 2 for "|0": 64 in all. In the second the folder's 17 letters alone take 102,
    // which with scheme and name makes 141, over the limit of 127. No page is chosen, hence the 0
    // at the end.
    const struct {
        std::string folder;
        std::string link; // empty: refused
    } cases[] = {
        {"Сад", "pellio://%D0%A1%D0%B0%D0%B4\\%D0%BA%D0%BD%D0%B8%D0%B3%D0%B0.vek|0"},
        {"Сад мой, сад весенний", ""},
    };
    for (const auto &c : cases) {
        const std::string other = dir.path().toStdString() + "/" + c.folder + "/книга.vek";
        std::filesystem::create_directories(dir.path().toStdString() + "/" + c.folder);
        {
            TVekset second;
            DocumentBuilder(second).page("Its cover", "text");
            ASSERT_TRUE(TVeksetEditor(second).SaveToFile(other));
        }
        model.Show();
        ASSERT_TRUE(model.SetActive(Tab::AltroIpertesto));
        model.ChooseOtherFile(other);
        // A fresh prompter for each case: the refusal must show its message with the full length
        // of the link, while the link that fits is expected to bring up none.
        ScriptedPrompter prompts;
        if (c.link.empty())
            prompts.expectMessage(LinkTooLongText(model.LinkText().size()));
        EXPECT_EQ(model.Ok(), !c.link.empty()) << c.folder;
        EXPECT_TRUE(prompts.finished());
        if (!c.link.empty()) {
            ASSERT_NE(model.ResultObject, nullptr);
            EXPECT_EQ(vek::Link(*model.ResultObject).Address(), c.link);
        }
    }
}

TEST_F(LinkDialog, ModeThreeWaitsForAnAnchor)
{
    TVekoggetto *page = b.page("Here");
    model.Mode = 3;
    model.Show();
    model.SelectedPage = page;
    EXPECT_FALSE(model.OkEnabled());
    EXPECT_FALSE(model.Ok());
    // Zero is a real anchor number, so the state without an anchor has to be some other value; a
    // test for nonzero would keep OK disabled here.
    model.AnchorNumber = 0; // a click on anchor 0 in the preview
    EXPECT_TRUE(model.OkEnabled());
    ASSERT_TRUE(model.Ok());
    // The result is the page of the document itself, not a copy.
    EXPECT_EQ(model.ResultObject, page);
    EXPECT_EQ(model.Jump, 0) << "only modes 0 and 9 jump";
    EXPECT_TRUE(shown.empty());
}

TEST_F(LinkDialog, ThePageOfModeZeroIsShownUnlessTheDontJumpButton)
{
    TVekoggetto *page = b.page("Here");
    model.Mode = 0;
    model.Show();
    model.SelectedPage = page;
    // False stands for the don't-jump button: OK succeeds but neither sets `Jump` nor calls
    // `ShowPage`. The plain `Ok()` further down does show the page.
    ASSERT_TRUE(model.Ok(false));
    EXPECT_EQ(model.Jump, 0);
    EXPECT_TRUE(shown.empty());
    model.Show();
    model.SelectedPage = page;
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(shown, std::vector<TVekoggetto *>{page});
}

TEST_F(LinkDialog, CopiesMakeANewPageExceptWhenPasting)
{
    // A new page, in mode 9, takes the background even when `importBackground` is false and puts
    // the caret at the start. Pasting, in mode 10, adds no page, leaves the caret and takes the
    // background only when asked.
    struct Case {
        int mode;
        bool importBackground;
        int newPages;
        std::pair<bool, bool> copy; // background, caret to start
    } cases[] = {
        {9, false, 1, {true, true}},
        {10, false, 0, {false, false}},
        {10, true, 0, {true, false}},
    };
    for (const Case &c : cases) {
        copies.clear();
        // The document is shared by the cases and keeps the page made in mode 9, so pages are
        // counted as a difference.
        const int before = doc.Objects().SlotCount(testoHtml);
        model.Mode = c.mode;
        model.Show();
        ASSERT_TRUE(model.SetActive(Tab::LinkInternoC));
        // From the second case on, this also shows that opening the dialog again drops the text
        // copied in the case before; otherwise OK would go through.
        EXPECT_FALSE(model.Ok()) << "no page previewed yet";
        model.CopiedText = "<copied>";
        model.CopiedBackground = "<background>";
        model.ImportBackground = c.importBackground;
        ASSERT_TRUE(model.Ok());
        EXPECT_EQ(doc.Objects().SlotCount(testoHtml) - before, c.newPages) << c.mode;
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0], c.copy) << c.mode << " " << c.importBackground;
    }
}

TEST_F(LinkDialog, AnInternetLinkYieldsANewUnregisteredCopy)
{
    TVekoggetto *listed = b.link("http://example.org/a");
    model.Mode = 8;
    model.Show();
    EXPECT_FALSE(model.Ok()) << "nothing selected";
    model.SelectedAddress = listed;
    ASSERT_TRUE(model.Ok());
    ASSERT_NE(model.ResultObject, nullptr);
    // The address is the same but the object is another one, so changing the result leaves the
    // listed link as it was.
    EXPECT_NE(model.ResultObject, listed);
    EXPECT_FALSE(model.ResultObject->Registered);
    EXPECT_EQ(vek::Link(*model.ResultObject).Address(), "http://example.org/a");
}

TEST_F(LinkDialog, AnIncludedFileComesFromTheDiskOrTheArchive)
{
    QTemporaryDir dir;
    const std::string sound = dir.path().toStdString() + "/bell.wav";
    // The stream is a temporary, closed at the end of this statement, so the bytes are on the disk
    // before the model copies the file.
    std::ofstream(sound, std::ios::binary) << "RIFF-bytes";
    TVekoggetto *archived = b.file("tune.mid");
    model.Mode = 11;
    model.Show();
    EXPECT_FALSE(model.OkEnabled()) << "nothing chosen";
    model.SelectedArchive = archived;
    ASSERT_TRUE(model.Ok());
    // A file already in the archive is linked as it is, with no second copy.
    EXPECT_EQ(model.ResultObject, archived);

    // From the disk the file is copied into the document first; the copy is the result.
    model.Show();
    // The source is set after `Show`, since each opening starts the dialog's choices afresh.
    model.ZipFromDisk = true;
    model.SelectedDiskFile = sound;
    ASSERT_TRUE(model.OkEnabled());
    ASSERT_TRUE(model.Ok());
    ASSERT_NE(model.ResultObject, nullptr);
    EXPECT_NE(model.ResultObject, archived);
    EXPECT_TRUE(model.ResultObject->Registered);
    // The list runs over both OKs: first the archived file, then the copy taken from the disk.
    EXPECT_EQ(linked, (std::vector<TVekoggetto *>{archived, model.ResultObject}));

    // A file that cannot be copied is reported and the dialog stays open with nothing made.
    model.Show();
    model.ZipFromDisk = true;
    // This file is never created, so the copying itself fails, although a file has been chosen.
    model.SelectedDiskFile = dir.path().toStdString() + "/gone.wav";
    const int files = doc.Objects().SlotCount(genLink);
    ScriptedPrompter prompter;
    prompter.expect({.kind = ScriptedPrompter::Kind::Message, .result = plat::IdOk});
    EXPECT_FALSE(model.Ok());
    EXPECT_TRUE(prompter.finished());
    // The result of the OK before must be gone as well, or a caller could take the old copy for
    // the new file. The unchanged slot count shows that no half-made object stays in the document.
    EXPECT_EQ(model.ResultObject, nullptr);
    EXPECT_EQ(doc.Objects().SlotCount(genLink), files);
}

TEST_F(LinkDialog, TheHtmlImportNoticeIsShownOnce)
{
    // The option remembers that the notice was shown; a "1" left from earlier would suppress it
    // and the scripted message would never come.
    WriteOption("impHTML", "");
    model.Mode = 9;
    const std::string notice = "This program is not intended for perfect HTML import. You might obtain a better "
                               "result with Copy and Paste from the browser.";
    ScriptedPrompter prompter;
    prompter.expectMessage(notice);
    // One message is scripted for two passes: the first OK shows it and sets the option to "1",
    // which keeps the second quiet. The text is set again in each pass because OK needs something
    // to import.
    for (int i = 0; i < 2; ++i) {
        model.Show();
        ASSERT_TRUE(model.SetActive(Tab::Html));
        model.CopiedText = "<imported>";
        EXPECT_TRUE(model.Ok());
    }
    EXPECT_EQ(ReadOption("impHTML"), "1");
}

} // namespace
