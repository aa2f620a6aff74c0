// The plug-in menus: entries read from the registry as written, the main window's lists and buttons, and the
// argument words a text or object plug-in gets, checked through a fake external editing dialog.
#include "document/VekKinds.h"
#include "frames/uVekCornice.h"
#include "platform/Registry.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/PluginMenus.h"
#include "writer/dialogs/pictures/ClipboardPictureView.h"
#include "writer/dialogs/pictures/PictureDialogs.h"

#include "objects/uMyyImage.h"
#include "write/VeksetEditor.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace writerapp;
using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

// Writes one plug-in subkey; an empty name leaves "effectName" out.
void AddPlugin(TPluginKind kind, const std::string &subkey, const std::string &name, const std::string &path,
               const std::string &pars)
{
    plat::Registry hive(plat::RegRoot::CurrentUser);
    const std::string key = PluginKey(kind) + subkey;
    // The rest of the subkey is written either way, so a nameless entry still has a path and
    // parameters and can be skipped for its name alone.
    if (!name.empty())
        hive.writeString(key, "effectName", name);
    hive.writeString(key, "effectPath", path);
    hive.writeString(key, "effectPars", pars);
}

// Cuts loaded entries down to their menu texts, so that one comparison checks the count, the order
// and the wording together.
std::vector<std::string> Names(const std::vector<TPlugin> &plugins)
{
    std::vector<std::string> names;
    for (const TPlugin &p : plugins)
        names.push_back(p.name);
    return names;
}

} // namespace

TEST(PluginEntries, SubkeysWithoutAMenuTextAreSkippedAndTagsCountTheListedOnes)
{
    AddPlugin(TPluginKind::Text, "a-first", "", "/p/nameless", "-x");
    AddPlugin(TPluginKind::Text, "b-second", "Shadow", "/p/shadow", "-s 3");
    AddPlugin(TPluginKind::Text, "c-third", "Glow", "/p/glow", "");
    // The subkey exists and has the right value name, but its value is a number. It gets no path
    // either, so nothing of it may show up in the lists below.
    plat::Registry(plat::RegRoot::CurrentUser).writeDword(PluginKey(TPluginKind::Image) + "bad", "effectName", 7);
    AddPlugin(TPluginKind::Image, "good", "Sepia", "/p/sepia", "");

    struct Case {
        TPluginKind kind;
        std::vector<std::string> names;
        std::vector<std::string> list;
    };
    // The flat list holds two strings per plug-in, program then parameters, so entry n sits at 2n
    // and 2n + 1. Glow is entry 1 at places 2 and 3; its empty parameters still take their place,
    // or later pairs would shift.
    const Case cases[] = {
        {TPluginKind::Text, {"Shadow", "Glow"}, {"/p/shadow", "-s 3", "/p/glow", ""}},
        {TPluginKind::Image, {"Sepia"}, {"/p/sepia", ""}}, // a number where text belongs costs that entry only
        {TPluginKind::Object, {}, {}},
    };
    for (const Case &c : cases) {
        const std::vector<TPlugin> plugins = LoadPlugins(c.kind);
        EXPECT_EQ(Names(plugins), c.names);
        EXPECT_EQ(PluginList(plugins), c.list);
    }
    // A missing key is made, so the user finds where to put plug-ins.
    EXPECT_TRUE(plat::Registry(plat::RegRoot::CurrentUser).keyExists(PluginKey(TPluginKind::Object)));
}

TEST(PluginEntries, TextArgumentsAreOneWordEachWithQuotesDoubled)
{
    // 0x336699 holds red 0x99, green 0x66, blue 0x33.
    TPluginText text{"say \"hi\" \xE8", "Times New Roman", 14, 0x00336699, 0x00FFFFFF, true, false};
    // In the caption the byte E8 becomes the two bytes C3 A8, and each inner quote is written
    // twice inside the outer pair. The colours turn round from low byte first to red first, and
    // the two flags become 1 and 0.
    const std::vector<std::string> expected = {
        "-mode",
        "two words",
        "/Icaption=\"say \"\"hi\"\" \xC3\xA8\"", // engine text goes over as UTF-8
        "/Ifont=\"Times New Roman\"",
        "/Isize=14",
        "/Icolor=#996633",
        "/Ibg=#FFFFFF",
        "/Ib=1",
        "/Ii=0"};
    // The plug-in's own words are split first, with quotes holding "two words" together and then
    // dropped, and the caption, font and colour words follow them.
    EXPECT_EQ(TextPluginArguments("-mode \"two words\"", text), expected);
}

// Runs the real main window on a saved document, but stops each plug-in at the editing dialog:
// RunModal notes what the dialog was asked to run and rejects it. The requests pile up in `runs`
// in the order of the triggers. A test has to call open() before it uses host() or select(), since
// both go through the form.
class PluginMenus : public ::testing::Test {
protected:
    ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form;
    std::vector<TEditPictureRequest> runs;

    // A one-page document; Objects, when given, adds objects and gives the page's body instead.
    void open(const std::string &body, const std::function<std::string(DocumentBuilder &)> &objects = {})
    {
        // The builder lives only until open() returns. Tests must therefore look objects up
        // through the window and not keep pointers taken from the builder.
        DocumentBuilder b;
        TVekoggetto *page = b.page("Cover", body);
        // The body is set a second time because a tag needs the id of an object, which exists only
        // once the callback has added it.
        if (objects)
            DocumentBuilder::setText(page, objects(b));
        const std::string book = testing_support::testRoot() + "/plugins.vek";
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = CreateMainForm({book});
        form->SettleSteps = 0;
        form->resize(900, 600);
        // Qt reports a child as visible only when its window is shown too, so the button checks
        // with isVisible() depend on this call.
        form->show();
        // The real image editing dialog, cancelled: the plug-in's run it was opened for.
        form->RunModal = [this](QDialog &dialog) {
            if (auto *window = dynamic_cast<TFeditImg *>(&dialog)) {
                EXPECT_FALSE(form->Ready()) << "the window waits while the dialog runs";
                const TFeditImgModel &m = window->Model;
                // The model belongs to the dialog, so what the tests need is copied out before the
                // dialog goes away.
                runs.push_back({m.Mode, m.PluginProgram, m.PluginParams, m.PictureObject, m.ImageObject});
            }
            // Other dialogs get the same answer but leave no entry in `runs`.
            return static_cast<int>(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        // The form is null when a test stopped before making it. Otherwise the changed mark is
        // cleared while the window still exists, so it is taken down as unmodified.
        if (form)
            form->SetModified(false);
        form.reset();
    }
    TInsiemeCornici &host() { return *form->EditorHost(); }
    // Selects the characters from `from` up to but not including `to`; equal values leave an empty
    // selection. The box is made the current control last, because the plug-in items work on the
    // current control.
    void select(int from, int to)
    {
        TVekbox *box = testing_support::CurrentEditBox(host());
        ASSERT_NE(box, nullptr);
        testing_support::SelectInBox(*box, 0, from, to);
        host().SetCurrentControl(box);
    }
};

TEST_F(PluginMenus, ButtonsShowOnlyForInstalledPluginsAndItemsCarryTheirTag)
{
    // Opened before any plug-in is written to the registry, so the three buttons start hidden and
    // the later change comes from LoadPluginMenus alone.
    open("Plain words.");
    TPluginMenus &p = *form->Plugins;
    EXPECT_FALSE(p.BPluginText->isVisible());
    EXPECT_FALSE(p.BPluginImg->isVisible());
    EXPECT_FALSE(p.BPluginObj->isVisible());

    AddPlugin(TPluginKind::Text, "a", "", "/p/none", "");
    AddPlugin(TPluginKind::Text, "b", "Shadow", "/p/shadow", "-s");
    p.LoadPluginMenus();
    EXPECT_TRUE(p.BPluginText->isVisible());
    EXPECT_FALSE(p.BPluginObj->isVisible());
    ASSERT_EQ(p.PopupMenuPluginT->actions().size(), 1);
    QAction *item = p.PopupMenuPluginT->actions().front();
    EXPECT_EQ(item->text(), "Shadow");
    // Shadow is the second subkey but carries 0: the nameless one before it takes no number, just
    // as it takes no place in TextPlugins.
    EXPECT_EQ(item->data().toInt(), 0);
    EXPECT_EQ(p.TextPlugins, (std::vector<std::string>{"/p/shadow", "-s"}));

    p.LoadPluginMenus(); // a second load replaces, it does not add
    EXPECT_EQ(p.PopupMenuPluginT->actions().size(), 1);
}

TEST_F(PluginMenus, TextAndObjectPluginsGetTheSelectionOrTheirFallback)
{
    // Written before open(), because this test never calls LoadPluginMenus itself and relies on
    // the menus filled while the window is made.
    AddPlugin(TPluginKind::Text, "t", "Shadow", "/p/shadow", "-s");
    AddPlugin(TPluginKind::Object, "o", "Maker", "/p/maker", "");
    open("He said \"yes\" twice.");
    TPluginMenus &p = *form->Plugins;
    QAction *textItem = p.PopupMenuPluginT->actions().front();
    QAction *objectItem = p.PopupMenuPluginO->actions().front();

    // Nothing selected: the text plug-in refuses, the object plug-in takes its sample caption.
    select(0, 0);
    // The message comes up inside trigger(), so it has to be expected beforehand.
    prompts.expectMessage(SelectTextBlockText);
    textItem->trigger();
    EXPECT_TRUE(runs.empty());
    objectItem->trigger();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Mode, 3);
    EXPECT_EQ(runs[0].Program, "/p/maker");
    // This plug-in has no parameters of its own, so the caption is the very first word.
    EXPECT_EQ(runs[0].Params.front(), "/Icaption=\"TextForTestPurposeOnly\"");

    // The quotes are characters 8 and 12 of the body, so 3 to 13 takes ten characters including
    // both of them.
    select(3, 13); // said "yes"
    textItem->trigger();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].Mode, 2);
    EXPECT_EQ(runs[1].Program, "/p/shadow");
    ASSERT_GE(runs[1].Params.size(), 3u);
    EXPECT_EQ(runs[1].Params[0], "-s");
    // The closing quote of "yes" is doubled and then followed by the one that ends the caption,
    // hence three in a row.
    EXPECT_EQ(runs[1].Params[1], "/Icaption=\"said \"\"yes\"\"\"");
    EXPECT_EQ(runs[1].Params.back(), "/Ii=0");
    EXPECT_TRUE(form->Ready());
}

TEST_F(PluginMenus, AnImagePluginGetsThePictureItsZoneOrThePopupsPictureAndOnlyItsOwnWords)
{
    AddPlugin(TPluginKind::Image, "i", "Blur", "/p/blur", "-r 3 \"soft edge\"");
    // The picture is registered, then placed by its number, and the id of the placed object goes
    // into the page text as a tag.
    open("", [&](DocumentBuilder &b) {
        return "See " + testing_support::tag(b.placed(b.picture("shot")->Number)->Id()) + " here.";
    });
    const QList<TMyyImage *> images = form->findChildren<TMyyImage *>();
    ASSERT_EQ(images.size(), 1);
    TMyyImage *image = images.front();
    // The page's working copy of the picture on the page, which the control shows.
    TVekoggetto *shownPlaced = image->Obj();
    ASSERT_NE(shownPlaced, nullptr);
    EXPECT_EQ(shownPlaced->Kind, immagineNew);
    TVekoggetto *shownPicture = shownPlaced->ImageObject();
    ASSERT_NE(shownPicture, nullptr);
    EXPECT_EQ(shownPicture->Kind, immagine);
    EXPECT_EQ(shownPicture->DisplayName(), "shot");
    QAction *item = form->Plugins->PopupMenuPluginI->actions().front();

    // The same item is triggered by two routes: first with the picture as current control, then
    // with no current control and the picture named by PopupPicture. Both must lead to the same
    // request.
    host().SetCurrentControl(image);
    item->trigger();
    host().SetCurrentControl(nullptr);
    form->Plugins->PopupPicture = image;
    item->trigger();
    ASSERT_EQ(runs.size(), 2u);
    for (const TEditPictureRequest &run : runs) {
        EXPECT_EQ(run.Mode, 1);
        EXPECT_EQ(run.Program, "/p/blur");
        EXPECT_EQ(run.Params, (std::vector<std::string>{"-r", "3", "soft edge"})) << "no caption or font words";
        // The quoted part stays one word, so the parameters give three words and nothing is added
        // after them.
        EXPECT_EQ(run.Placed, shownPlaced);
        EXPECT_EQ(run.Picture, shownPicture);
    }

    select(0, 2); // a text box is no picture
    item->trigger();
    EXPECT_EQ(runs.size(), 2u);
}
