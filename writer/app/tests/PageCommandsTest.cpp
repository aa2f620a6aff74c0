// The page and frame commands with faked or caught dialogs: the page-properties tab each item opens, no header stored
// and shown, ".frm" layouts written whole after asking, the show-frames toggle and the background copy.
#include "writer/app/tests/ObjectCommandsFixture.h"

#include "document/VekObjects.h"
#include "edit/uVekCorniceEdit.h"
#include "edit/uVekTextEdit.h"
#include "foundation/OxClipbrd.h"
#include "platform/Prompter.h"
#include "writer/app/ObjectCommandRules.h"
#include "writer/dialogs/pages/FrameSetEditorView.h"
#include "writer/dialogs/pages/PagePropertiesView.h"
#include "writer/dialogs/pages/SlidesView.h"
#include "writer/dialogs/pictures/AlbumView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include <fstream>
#include <iterator>

using namespace writerapp;

namespace {

// A file that is missing or cannot be opened gives an empty string, not an error, so a comparison
// only proves a file was written when the expected bytes are not empty. Binary mode keeps the
// bytes free of line-end translation.
std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(ObjectCommandsTest, EachPagePropertiesItemOpensItsModeOnTheBoxsPage)
{
    struct Case {
        int tag;
        int mode;
        std::string tab;
    };
    // Tag and mode are separate numberings that mostly agree: tag 2 opens mode 3 and tag 3 opens
    // mode 2, so one cannot stand in for the other.
    const Case cases[] = {{0, 0, "Script/Meta"},
                          {1, 1, "Frame properties"},
                          {2, 3, "Text properties"},
                          {3, 2, "Header and footer"},
                          {4, 4, "More functions, slides"}};
    open({"Words."});
    caret(0, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        const std::optional<TPagePropsOpening> opening = PagePropertiesOpening(c.tag);
        // Stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(opening);
        EXPECT_EQ(opening->Mode, c.mode);
        EXPECT_EQ(opening->Tab, c.tab);
        // The real dialog, seen on the tab it opened on and cancelled.
        QString tab;
        TVekoggetto *page = nullptr;
        // Stands in for the modal loop and looks at the dialog while it exists. It holds
        // references to this pass's `tab` and `page`, so each pass installs its own. If some other
        // dialog came, `tab` would stay empty and the check below would fail.
        form->RunModal = [&](QDialog &dialog) {
            if (auto *props = dynamic_cast<TFpropTesto *>(&dialog)) {
                tab = props->PageControl1->tabText(props->PageControl1->currentIndex());
                page = props->Model.Page;
            }
            dialog.reject();
            return dialog.result();
        };
        objects().DiPagina1Click(c.tag);
        // The frame tab gives way to the text tab for a page shown in no frame of a frame set.
        EXPECT_EQ(tab.toStdString(), c.mode == 1 ? "Text properties" : c.tab);
        EXPECT_EQ(page, box().Model().PageText);
    }
    EXPECT_FALSE(PagePropertiesOpening(5));
    bool asked = false;
    // Replaces the hook of the last pass, whose captured locals ended with the loop. Tag 5 is the
    // first one past the table, and any dialog at all would set `asked`.
    form->RunModal = [&](QDialog &dialog) {
        asked = true;
        dialog.reject();
        return dialog.result();
    };
    objects().DiPagina1Click(5);
    EXPECT_FALSE(asked) << "a tag no item has opens nothing";
}

TEST_F(ObjectCommandsTest, NoHeaderAndNoFooterAreStoredAsMinusTwoAndThePageCountsAsChanged)
{
    struct Case {
        const char *name;
        // The getter and the command are kept as member pointers, so header and footer go through
        // the same steps and each command is checked against its own field.
        ObjectId (vek::Page::*field)() const;
        void (TObjectCommands::*action)();
    };
    for (const Case &c : {Case{"header", &vek::Page::HeaderPage, &TObjectCommands::Nessunaintestazione1Click},
                          Case{"footer", &vek::Page::FooterPage, &TObjectCommands::Nessunpidipagina1Click}}) {
        SCOPED_TRACE(c.name);
        // Fetches page 0 anew on every call. That lets the lambda be defined before open() and
        // keeps it from holding an object across the steps that follow.
        const auto field = [&] { return (vek::Page(*doc().Objects().GetObject(testoHtml, 0)).*c.field)(); };
        open({"Words."});
        // Shows that -1, the unset value, is there before the command, so finding NoHeaderPage
        // later proves that the command wrote it.
        EXPECT_EQ(field(), -1) << "the document's default at first";
        caret(0, 1);
        (objects().*c.action)();
        EXPECT_TRUE(host().Modified);
        settle();
        EXPECT_EQ(host().MainPageNumber(), 0) << "the page is shown again";
        storedText(0);
        EXPECT_EQ(field(), NoHeaderPage);
        // The changed mark is cleared before the form is destroyed, and the form goes so that the
        // footer pass starts from its own open() and not from the header's document.
        form->SetModified(false);
        form.reset();
    }
}

class FrameLayoutSave : public ObjectCommandsTest {
protected:
    std::string folder, file;
    // Empties the folder before each test, because the tests count the files in it and a leftover
    // would falsify the count or bring up the replace question. The frame is split so that the
    // layout under test has more than a single undivided frame.
    void SetUp() override
    {
        folder = testing_support::testRoot() + "/layouts";
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(folder));
        file = folder + "/two rows.frm";
        open({"Words."});
        objects().FrameTemplatesFolder = folder;
        ASSERT_TRUE(host().TopFrame);
        host().TopFrame->SplitFrame(1, 90);
    }
    // Takes the reference bytes from SaveFrameLayout on the same host, so the tests check that the
    // command writes them whole, not what the format looks like. The check inside is EXPECT_TRUE
    // because a fatal ASSERT cannot be used in a function that returns a value.
    std::string expected()
    {
        plat::MemoryStream bytes;
        EXPECT_TRUE(SaveFrameLayout(host(), bytes, 0));
        return bytes.data();
    }
};

TEST_F(FrameLayoutSave, TheFileHoldsTheLayoutBytesAndIsReplacedOnlyWhenTheAuthorAgrees)
{
    const std::string layout = expected();
    // An empty layout would equal what readAll gives for a file that was never written, and the
    // first save would then pass without saving.
    ASSERT_FALSE(layout.empty());

    prompts.expectFiles({folder + "/two rows"}); // the extension comes with the filter
    objects().SalvaDispCorniciClick();
    EXPECT_EQ(readAll(file), layout);

    // The temporary stream is closed at the end of this statement, so "old" is on disk before the
    // command runs. Being different from the layout, it tells a refused replacement from an
    // accepted one.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "old";
    prompts.expectFiles({file});
    prompts.expectMessage(ReplaceFileQuestion(file), plat::IdNo);
    objects().SalvaDispCorniciClick();
    EXPECT_EQ(readAll(file), "old");

    prompts.expectFiles({file});
    prompts.expectMessage(ReplaceFileQuestion(file), plat::IdYes);
    objects().SalvaDispCorniciClick();
    EXPECT_EQ(readAll(file), layout);
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

TEST_F(FrameLayoutSave, CancelWritesNothing)
{
    // An empty list of files is the answer of a cancelled file dialog.
    prompts.expectFiles({});
    objects().SalvaDispCorniciClick();
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).entryList(QDir::Files).isEmpty());
}

TEST_F(ObjectCommandsTest, ShowFramesTogglesTheHostTheMenuCheckAndTheManagerButton)
{
    open({"Words."});
    TObjectCommands &o = objects();
    ASSERT_NE(o.Mostracornici1, nullptr);
    EXPECT_TRUE(o.NestedButton->isChecked());
    EXPECT_TRUE(host().ShowNested);

    // Each direction starts from a different control: the button switches the frames off, the menu
    // item switches them on again. Each time the host and the other control must follow.
    o.NestedButton->trigger();
    EXPECT_FALSE(host().ShowNested);
    EXPECT_FALSE(o.Mostracornici1->isChecked());
    EXPECT_FALSE(o.PropCorn->isVisible());

    o.Mostracornici1->trigger();
    EXPECT_TRUE(o.NestedButton->isChecked());
    EXPECT_TRUE(host().ShowNested);
    EXPECT_TRUE(o.Mostracornici1->isChecked());
    EXPECT_TRUE(o.PropCorn->isVisible());
}

TEST_F(ObjectCommandsTest, ABackgroundlessPageCopiesNothingAndTheChildFrameLoadAsksFirst)
{
    open({"Words."});
    caret(0, 1);
    // A known text goes on the clipboard first, so that both overwriting and clearing it would
    // show.
    OxClipboard().SetText("kept");
    objects().CopiaSfondoincartellaappuntiClick();
    EXPECT_EQ(OxClipboard().GetText(), "kept");

    // Gets one entry for each frame-set manager opened, so the final comparison checks the number
    // of openings as well as the tab.
    std::vector<bool> opened;
    // The real frame-set manager: whether it opened on its "Load from template" tab, then cancelled.
    form->RunModal = [&](QDialog &dialog) {
        if (auto *manager = dynamic_cast<TFpropCorn *>(&dialog))
            opened.push_back(manager->PageControl1->currentWidget() == manager->TabTemplate);
        return static_cast<int>(QDialog::Rejected);
    };
    prompts.expectMessage(AreYouSureText, plat::IdNo);
    objects().CaricadisposizionecorniciClick(true);
    EXPECT_TRUE(opened.empty());
    prompts.expectMessage(AreYouSureText, plat::IdYes);
    objects().CaricadisposizionecorniciClick(true);
    // Only the call before this one has a scripted question; this trigger adds the second entry to
    // `opened`.
    objects().Caricadisposizionecornici2->trigger();
    EXPECT_EQ(opened, (std::vector<bool>{true, true}));
}

TEST_F(ObjectCommandsTest, SlidesLeaveThePageWhileTheirDialogRunsAndTheAlbumSeesTheEditsStored)
{
    open({"Cover words.", "Second words."});
    // Page 1 is used and not the first, so coming back to page 0 by default would not pass.
    // `shownDuring` starts at 0, which is neither the -1 expected during the dialog nor the 1
    // expected after it.
    host().SetMainPageNumber(1);
    int shownDuring = 0;
    TVekoggetto *slidesOf = nullptr;
    // The real slides dialog: the page shown while it runs and the page it edits, then cancelled.
    form->RunModal = [&](QDialog &dialog) {
        if (auto *slides = dynamic_cast<TFslides *>(&dialog)) {
            // Must be read inside the hook: once Slides1Click returns, the page is shown again and
            // the -1 is gone.
            shownDuring = host().MainPageNumber();
            slidesOf = slides->Model.StartPage;
        }
        return static_cast<int>(QDialog::Rejected);
    };
    objects().Slides1Click();
    EXPECT_EQ(shownDuring, -1) << "the page is left while its slides are edited";
    EXPECT_EQ(slidesOf, doc().Objects().GetObject(testoHtml, 1));
    EXPECT_EQ(host().MainPageNumber(), 1) << "and shown again afterwards";

    // Selects characters 0 to 6 of the first paragraph, "Second", so the replacement turns "Second
    // words." into "Changed words." in the box's model.
    testing_support::SelectInBox(box(), 0, 0, 6);
    TVekTextEditor(box().Model()).ReplaceSelection("Changed");
    std::vector<std::pair<int, std::string>> albums;
    // The stored text is copied while the album runs. Read after the command, it could not show
    // whether the edit was stored before the album opened or only later.
    form->RunModal = [&](QDialog &dialog) {
        if (auto *album = dynamic_cast<TFalbum *>(&dialog))
            albums.emplace_back(album->Model.Tab, testing_support::text(doc().Objects().GetObject(testoHtml, 1)));
        return static_cast<int>(QDialog::Rejected);
    };
    objects().Cancellapagine1->trigger();
    objects().Albumimmaginiefiles1->trigger();
    // Fatal, because the two lines below index the vector.
    ASSERT_EQ(albums.size(), 2u);
    EXPECT_EQ(albums[0].first, TFalbumModel::Pages) << "on its pages tab";
    EXPECT_EQ(albums[1].first, TFalbumModel::Images) << "on the tab it opens on";
    for (const auto &[tab, stored] : albums)
        EXPECT_NE(stored.find("Changed words."), std::string::npos) << "the edit was stored before the album opened";
}
