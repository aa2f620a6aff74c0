// What the writer's pop-up menus prepare for the object they open on, as rules.
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "writer/app/ObjectPopupRules.h"

#include <gtest/gtest.h>

using namespace writerapp;

// An empty optional means the menu does not take the submenu, which differs from index 0, a real
// position. The table menu takes it too, at 10.
TEST(PopupRules, OnlyTheFrameMenusTakeTheQuickLinkSubmenuEachAtItsPlace)
{
    const std::pair<TPopupMenu, std::optional<int>> cases[] = {
        {TPopupMenu::ChildFrame, 11}, {TPopupMenu::SingleFrame, 8},  {TPopupMenu::Table, 10},
        {TPopupMenu::Image, {}},      {TPopupMenu::Simple, {}},      {TPopupMenu::Zone, {}},
        {TPopupMenu::Header, {}},     {TPopupMenu::SpecialLink, {}},
    };
    for (const auto &[menu, index] : cases)
        EXPECT_EQ(QuickLinkIndex(menu), index) << static_cast<int>(menu);
    // Of the three combinations tried, only both flags being true disables the item; either one
    // alone leaves it enabled.
    EXPECT_TRUE(EditFrameEnabled(false, true)) << "a frame's own menu, not a text box's";
    EXPECT_TRUE(EditFrameEnabled(true, false));
    EXPECT_FALSE(EditFrameEnabled(true, true)) << "a page not stored yet";
}

TEST(PopupRules, RelatedPageItemsByControlKindAndSubtype)
{
    const int ref = static_cast<int>(vek::ElementType::Reference);
    struct Case {
        TPopupControl control;
        int kind, subtype;
        std::int32_t related;
        TRelatedPageItems expected;
    };
    // The related id passes through unchanged, as 42 does here, and an empty expectation is the
    // default value with nothing offered. Control, kind, subtype and id must all fit: changing one
    // of them, such as the id to -1 or the kind to inputStat, empties the result. An icon panel
    // differs from a multimedia control only in the last flag.
    const Case cases[] = {
        {TPopupControl::Multimedia, multiMedia, ref, 42, {42, true, true}},
        {TPopupControl::Multimedia, multiMedia, ref, -1, {}},
        {TPopupControl::Multimedia, multiMedia, static_cast<int>(vek::MediaType::Video), 42, {}},
        {TPopupControl::IconPanel, shortObj, ref, 42, {42, true, false}},
        {TPopupControl::IconPanel, shortObj, static_cast<int>(vek::ElementType::Anchor), 42, {}},
        {TPopupControl::IconPanel, inputStat, ref, 42, {}},
        {TPopupControl::Other, shortObj, ref, 42, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RelatedPageItems(c.control, c.kind, c.subtype, c.related), c.expected)
            << static_cast<int>(c.control) << " kind " << c.kind << " subtype " << c.subtype;
}

TEST(PopupRules, LinkItemsFollowTheLinkUnderTheMouse)
{
    // Without a link all three are off. With one, the second argument decides which of the last
    // two is on, never both.
    EXPECT_EQ(LinkItemsFor(false, false), (TLinkItems{false, false, false}));
    EXPECT_EQ(LinkItemsFor(true, false), (TLinkItems{true, true, false}));
    EXPECT_EQ(LinkItemsFor(true, true), (TLinkItems{true, false, true}));
}
