/*
 * Tests the rule that turns a toolbar's mode and disabled flag into a look, first as a plain
 * table, then through the object that hands looks to a callback.
 */
#include "foundation/uTB97ext.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolbarVisibility, TheTableOfModes)
{
    struct Case {
        TVisibleMode mode;
        bool disabled;
        TToolbarLook look;
    };
    // The look's second member is the opposite of disabled in each row; the first follows the
    // mode, and only vmAuto lets disabled change it.
    const Case cases[] = {
        {vmEverInvisible, false, {false, true}}, {vmEverInvisible, true, {false, false}},
        {vmEverVisible, false, {true, true}},    {vmEverVisible, true, {true, false}},
        {vmAuto, false, {true, true}},           {vmAuto, true, {false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToolbarLookFor(c.mode, c.disabled), c.look) << c.mode << " " << c.disabled;
}

TEST(ToolbarVisibility, TheModeIsAppliedEveryTimeDisabledOnlyOnAChange)
{
    TOxToolBar97Rule rule;
    std::vector<TToolbarLook> applied;
    rule.OnApply = [&](const TToolbarLook &look) { applied.push_back(look); };
    EXPECT_EQ(rule.VisibleMode(), vmAuto);
    EXPECT_FALSE(rule.Disabled());

    rule.SetDisabled(false);
    EXPECT_TRUE(applied.empty());
    rule.SetVisibleMode(vmAuto);
    rule.SetVisibleMode(vmAuto);
    EXPECT_EQ(applied.size(), 2u) << "the same mode is applied again";
    rule.SetDisabled(true);
    rule.SetDisabled(true);
    // Two calls from the mode plus one from the first SetDisabled(true) make three.
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_EQ(applied.back(), (TToolbarLook{false, false}));
}

} // namespace
