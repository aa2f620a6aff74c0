/*
 * Checks menu items both directly and through their COM wrappers, over a small menu tree built
 * anew for each fixture test. Most tests act on one side, wrapper or tree, and look at the other,
 * so a change has to show on both. Items the program made and items added through a wrapper follow
 * different rules for deletion and click handlers. Failures arrive as HRESULTs whose message
 * com::ErrorText reads. The shortcut and lifetime tests build trees of their own.
 */
#include "camera/automation/IntfMenuItem.h"

#include <gtest/gtest.h>

using namespace cam;
using com::ComPtr;
using orvex::IIntfClickHandler;
using orvex::IIntfMenuItem;

namespace {

// A small main menu: &File, &View (six items), &Settings with I&mage Settings, and two equal siblings.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = &Add(tree.Root(), "&File");
        view = &Add(tree.Root(), "&View");
        // The "-" entry is an item like the others and takes an index, so "&Events" stands at 5
        // and an item appended to this menu gets 6.
        for (const char *c : {"&Toolbar", "&Status Bar", "&Gallery", "-", "&Preview", "&Events"})
            Add(*view, c);
        settings = &Add(tree.Root(), "&Settings");
        imageSettings = &Add(*settings, "I&mage Settings");
        // "&Twin" and "T&win" both read "Twin" once the ampersand is gone, which gives the path
        // test its equal siblings.
        first = &Add(*settings, "&Twin");
        second = &Add(*settings, "T&win");
        second->OnClick = [this] { ++programClicks; };
    }
    TMenuItem &Add(TMenuItem &parent, const char *caption)
    {
        TMenuItem &item = tree.NewItem(false);
        item.SetCaption(caption);
        parent.Add(item);
        return item;
    }
    ComPtr<IIntfMenuItem> Wrap(TMenuItem &item) { return MakeMenuItemWrapper(tree, item); }

    TMenuTree tree;
    TMenuItem *file, *view, *settings, *imageSettings, *first, *second;
    int programClicks = 0;
};

class TRecordingHandler : public com::TComObject<IIntfClickHandler> {
public:
    explicit TRecordingHandler(std::vector<std::pair<int, int>> &log, int id, bool fail = false)
        : log_(log), id_(id), fail_(fail)
    {
    }
    com::HRESULT Click(std::int32_t tag) override
    {
        // SafeCall turns the throw into a failed HRESULT that carries the message, so no C++
        // exception crosses the interface.
        return SafeCall([&] {
            if (fail_)
                throw std::runtime_error("handler failed");
            log_.push_back({id_, tag});
        });
    }

private:
    std::vector<std::pair<int, int>> &log_;
    int id_;
    bool fail_;
};

TEST_F(MenuFixture, PathsFindItemsByCaptionWithoutAmpersands)
{
    // "Se&ttings|&Image Settings" has its ampersands in other places than the captions "&Settings"
    // and "I&mage Settings" and still matches, because they count on neither side.
    const struct {
        const char *path;
        TMenuItem *expected;
    } cases[] = {
        {"View", view},
        {"Settings|Image Settings", imageSettings},
        {"&View", view},           // a path may be written with the captions' "&" or without
        {"Se&ttings|&Image Settings", imageSettings},
        {"&Nothing", nullptr},
        {"view", nullptr},         // compared with case
        {"Settings|Twin", second}, // the later of two equal siblings
        {"Settings|Nothing", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // Pointers are compared, not captions: first and second have the same text without "&", so
        // only identity shows which twin was found.
        EXPECT_EQ(FindMenuItemByPath(tree.Root(), c.path), c.expected);
    }
}

TEST_F(MenuFixture, InsertedItemsStandWhereAskedAndDeleteLowersTheCount)
{
    auto wView = Wrap(*view);
    ComPtr<IIntfMenuItem> added;
    ASSERT_EQ(wView->InsertSubItem(5, added.Put()), com::S_OK);
    std::int32_t index = -1, count = 0;
    ASSERT_EQ(added->get_MenuIndex(&index), com::S_OK);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(view->Item(5)->Automated(), true);
    wView->get_SubItemCount(&count);
    EXPECT_EQ(count, 7);

    // Beyond the end: a failure with a message, nothing added.
    ComPtr<IIntfMenuItem> none;
    const auto hr = wView->InsertSubItem(9, none.Put());
    EXPECT_TRUE(com::Failed(hr));
    EXPECT_EQ(com::ErrorText(wView.Get(), hr).toStdString(), "Menu index out of bounds");
    EXPECT_FALSE(none);

    // Deleting a program item does nothing; deleting the added one lowers the count.
    EXPECT_EQ(Wrap(*view->Item(0))->DeleteMenu(), com::S_OK);
    EXPECT_EQ(added->DeleteMenu(), com::S_OK);
    // The count drops from 7 to 6 and not to 5, which shows that DeleteMenu on "&Toolbar" answered
    // S_OK without removing it.
    wView->get_SubItemCount(&count);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(view->Item(5)->Caption(), "&Events");

    // SubItem out of range: success and no object.
    ComPtr<IIntfMenuItem> sub;
    EXPECT_EQ(wView->SubItem(6, sub.Put()), com::S_OK);
    EXPECT_FALSE(sub);
    EXPECT_EQ(wView->SubItem(-1, sub.Put()), com::S_OK);
    EXPECT_FALSE(sub);
}

TEST_F(MenuFixture, ClickHandlersAreReplacedAndRefusedOnProgramItems)
{
    std::vector<std::pair<int, int>> log;
    ComPtr<IIntfMenuItem> added;
    ASSERT_EQ(Wrap(*view)->AddSubItem(added.Put()), com::S_OK);
    added->put_Tag(42);
    EXPECT_EQ(added->Click(), com::S_OK) << "a click without a handler does nothing";

    auto h1 = com::MakeCom<IIntfClickHandler, TRecordingHandler>(log, 1);
    auto h2 = com::MakeCom<IIntfClickHandler, TRecordingHandler>(log, 2);
    ASSERT_EQ(added->SetClickHandler(h1.Get()), com::S_OK);
    // The second handler takes the place of the first instead of joining it: the click that
    // follows logs {2, 42} and nothing for id 1.
    ASSERT_EQ(added->SetClickHandler(h2.Get()), com::S_OK);
    EXPECT_EQ(added->Click(), com::S_OK);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{2, 42}}));

    auto program = Wrap(*second);
    const auto hr = program->SetClickHandler(h1.Get());
    EXPECT_TRUE(com::Failed(hr));
    EXPECT_EQ(com::ErrorText(program.Get(), hr).toStdString(), "IntfMenuItem cannot change pre-defined menu handlers.");
    EXPECT_EQ(program->Click(), com::S_OK);
    EXPECT_EQ(programClicks, 1) << "the program's own command still runs";

    // A failing handler's message reaches whoever clicked.
    auto bad = com::MakeCom<IIntfClickHandler, TRecordingHandler>(log, 3, true);
    added->SetClickHandler(bad.Get());
    try {
        // The added item follows the fixture's six, hence index 6. Clicking the item itself, not
        // its wrapper, brings the failed HRESULT back as a ComError with the handler's text.
        view->Item(6)->Click();
        ADD_FAILURE() << "the failure was lost";
    } catch (const com::ComError &e) {
        EXPECT_STREQ(e.what(), "handler failed");
    }
}

TEST_F(MenuFixture, PropertiesRoundTripAndTheCaptionKeepsItsAmpersand)
{
    auto w = Wrap(*file);
    QString caption;
    w->get_Caption(&caption);
    EXPECT_EQ(caption, "&File");
    w->put_Hint("Opens files");
    w->put_Checked(true);
    w->put_Enabled(false);
    w->put_Visible(false);
    w->put_ImageIndex(3);
    // Each variable starts with a value other than the expected one, so a getter that writes
    // nothing cannot pass.
    QString hint;
    bool checked = false, enabled = true, visible = true;
    std::int32_t image = 0;
    w->get_Hint(&hint);
    w->get_Checked(&checked);
    w->get_Enabled(&enabled);
    w->get_Visible(&visible);
    w->get_ImageIndex(&image);
    EXPECT_EQ(hint, "Opens files");
    EXPECT_TRUE(checked);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(visible);
    EXPECT_EQ(image, 3);

    // MenuIndex moves the item among its siblings.
    auto wSettings = Wrap(*settings);
    // Settings goes from index 2 to 0, and File moves down from 0 to 1.
    wSettings->put_MenuIndex(0);
    EXPECT_EQ(tree.Root().Item(0), settings);
    EXPECT_EQ(tree.Root().Item(1), file);
}

TEST(ShortCut, TextRoundTripsInTheClassLibraryOrder)
{
    // Each text is turned into a shortcut value and back, so out is the one form in which a
    // shortcut is written. Without a usable key the result is empty text, even when the modifiers
    // were good.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"F2", "F2"},
        {"Ctrl+F2", "Ctrl+F2"},
        {"Shift+Ctrl+Alt+F12", "Shift+Ctrl+Alt+F12"},
        {"Alt+Ctrl+Shift+F12", "Shift+Ctrl+Alt+F12"}, // any order in, one order out
        {"ctrl+a", "Ctrl+A"},
        {"Shift+Del", "Shift+Del"},
        {"Ctrl+PgDn", "Ctrl+PgDn"},
        {"Ctrl+", ""}, // no key
        {"Ctrl+Banana", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ShortCutToText(TextToShortCut(c.in)), c.out);
    }
    TMenuTree tree;
    TMenuItem &item = tree.NewItem(true);
    tree.Root().Add(item);
    auto w = MakeMenuItemWrapper(tree, item);
    w->put_ShortCut("Shift+Ctrl+Alt+F12");
    QString text;
    w->get_ShortCut(&text);
    EXPECT_EQ(text, "Shift+Ctrl+Alt+F12");
}

TEST(MenuWrapper, OutlivingItsMenuFailsInsteadOfTouchingFreedItems)
{
    ComPtr<IIntfMenuItem> kept;
    {
        TMenuTree tree;
        TMenuItem &item = tree.NewItem(false);
        tree.Root().Add(item);
        // The reference in kept holds the wrapper alone; the tree and its item go at the end of
        // this block.
        kept = MakeMenuItemWrapper(tree, item);
    }
    QString caption;
    // The wrapper has to notice that the menu is gone before it reads the caption, and answer with
    // a failure.
    const auto hr = kept->get_Caption(&caption);
    EXPECT_TRUE(com::Failed(hr));
    EXPECT_EQ(com::ErrorText(kept.Get(), hr).toStdString(), "The menu item no longer exists");
}

} // namespace
