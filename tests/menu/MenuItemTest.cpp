/*
 * Checks the menu items without a window: the links and texts Init sets, the glow that Render
 * moves with the clock, and the value lists of MenuItemChoose. Items are built with fixed
 * positions and mostly without a font, then driven through Execute, Render or SetValueList. All
 * items share the static pointer MenuItem::_time, so the test that sets it has to clear it again.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GlobalTime.h"
#include "media/CFont.h"
#include "menu/MenuItemAction.h"
#include "menu/MenuItemBack.h"
#include "menu/MenuItemChoose.h"
#include "menu/MenuItemSubmenu.h"
#include "support/ManualClock.h"

namespace {

// Copies the valid entries, the first _valueCount, into strings so that whole lists can be
// compared by content.
std::vector<std::string> Values(const MenuItemChoose& choose)
{
    std::vector<std::string> values;
    for (int i = 0; i < choose._valueCount; i++)
        values.push_back(choose._values[i]);
    return values;
}

TEST(MenuItem, KindsSetTheirLinks)
{
    MenuItemAction action;
    action.Init(101, "Jugar", 400, 250, nullptr);
    MenuItemBack back;
    back.Init(399, "Volver", 400, 280, nullptr);
    MenuItemSubmenu submenu;
    submenu.Init(301, "Opciones", 400, 310, nullptr, 3);
    // The link tells what an item leads to: 0 for an action, -1 for going back, and for a submenu
    // the number passed to Init.
    EXPECT_EQ(0, action._link);
    EXPECT_EQ(-1, back._link);
    EXPECT_EQ(3, submenu._link);
    // The casts give the list one element type, which the braces need for the loop.
    for (MenuItem* item : {(MenuItem*)&action, (MenuItem*)&back, (MenuItem*)&submenu}) {
        EXPECT_EQ(0, item->_value);
        EXPECT_STREQ("", item->_key);
        EXPECT_EQ(0, item->_isFirstResponder);
        EXPECT_EQ(400, item->_x);
    }
    EXPECT_EQ(310, submenu._y);
    EXPECT_STREQ("Opciones", submenu._text);
}

TEST(MenuItem, LongLabelAndKeyAreCutToTheirBuffers)
{
    std::string longText(400, 'x');
    MenuItem item;
    item._BasicInit(1, longText.c_str(), 0, 0, nullptr, 0, longText.c_str(), 0);
    // 255 characters are kept, followed by the closing zero.
    EXPECT_EQ(255u, strlen(item._text));
    EXPECT_EQ(255u, strlen(item._key));
}

TEST(MenuItem, GlowRisesClampsAndFallsWithTheMenuClock)
{
    ManualClock ticks;
    GlobalTime clock;
    // A fixed frame length makes the steps exact: the glow gains 300 a frame, 10 per unit, and
    // loses 150, 5 per unit.
    clock._delta = 30.0f;
    MenuItem::_time = &clock;
    testing::internal::CaptureStdout();
    CFont font("no-such-font", -11);  // unloaded: prints nothing, keeps the scale we set
    testing::internal::GetCapturedStdout();
    MenuItem item;
    item._BasicInit(1, "a", 400, 250, &font, 0, nullptr, 0);
    item.BecomeFirstResponder();
    // The limit of 1000 is tested before the step is added: 900 is still below it and becomes
    // 1200, and the next frame brings it back to 1000.
    float rising[] = {300, 600, 900, 1200, 1000, 1000};  // one frame of overshoot, clamped on the next
    for (float expected : rising) {
        item.Render();
        EXPECT_FLOAT_EQ(expected, item._glow);
    }
    // Full glow enlarges the text to 1.3 in width and 1.25 in height; at zero glow the scale is 1
    // again.
    EXPECT_FLOAT_EQ(1.3f, font._scaleX);
    EXPECT_FLOAT_EQ(1.25f, font._scaleY);
    item.ResignFirstResponder();
    float falling[] = {850, 700};
    for (float expected : falling) {
        item.Render();
        EXPECT_FLOAT_EQ(expected, item._glow);
    }
    // The same happens at the lower end: 20 - 150 gives -130 for one frame, then 0.
    item._glow = 20.0f;
    item.Render();
    EXPECT_FLOAT_EQ(-130.0f, item._glow);
    item.Render();
    EXPECT_FLOAT_EQ(0.0f, item._glow);
    EXPECT_FLOAT_EQ(1.0f, font._scaleX);
    // The clock is local to this test, so the shared pointer must not keep its address.
    MenuItem::_time = nullptr;
}

TEST(MenuItemChoose, ExecuteStepsAndWraps)
{
    // Inside the list the value moves on by one and wraps after the last. Starting values outside
    // it, such as 7 or -5, go to the first entry.
    struct Case {
        int from, to;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {-1, 0}, {7, 0}, {-5, 0}};
    for (const Case& c : cases) {
        MenuItemChoose choose;
        ASSERT_TRUE(choose.Init(302, "Cielo", 400, 250, nullptr, "\"A\",\"B\",\"C\"", "sky", c.from));
        choose.Execute();
        EXPECT_EQ(c.to, choose._value) << "from " << c.from;
    }
}

TEST(MenuItemChoose, SplitsListsAtQuotesAndCommas)
{
    // Quotes and commas both separate values, and a run of them yields no empty entry: of the list
    // ,,"a",,,"b", just a and b remain. Text without either is one value.
    struct Case {
        const char* list;
        std::vector<std::string> values;
    } cases[] = {
        {"\"SI\",\"NO\"", {"SI", "NO"}},
        {"\"640 x 480\",\"800 x 600\",\"1024 x 768\"", {"640 x 480", "800 x 600", "1024 x 768"}},
        {"\"Alta\", \"Baja\"", {"Alta", " ", "Baja"}},  // the space outside the quotes is a value
        {"\"uno\"", {"uno"}},
        {",,\"a\",,,\"b\",", {"a", "b"}},
        {"sin comillas", {"sin comillas"}},
    };
    for (const Case& c : cases) {
        MenuItemChoose choose;
        EXPECT_TRUE(choose.SetValueList(c.list)) << c.list;
        EXPECT_EQ(c.values, Values(choose)) << c.list;
    }
}

TEST(MenuItemChoose, RefusesEmptyAndOversizedListsAndKeepsTheOldOne)
{
    // Twenty entries are the most that is accepted, so the second list has one too many.
    std::string twenty, twentyOne;
    for (int i = 0; i < 21; i++) {
        std::string entry = (i ? ",\"" : "\"") + std::to_string(i) + "\"";
        if (i < 20)
            twenty += entry;
        twentyOne += entry;
    }
    // With the two quotes, 497 characters make 499, the longest accepted list; one more makes 500
    // and is refused.
    std::string longest = "\"" + std::string(497, 'x') + "\"";  // 499 characters
    std::string tooLong = "\"" + std::string(498, 'x') + "\"";

    struct Case {
        std::string list;
        bool accepted;
        int count;
    } cases[] = {
        {"", false, 0}, {"\"\"", false, 0}, {",,\",\"", false, 0}, {twentyOne, false, 0},
        {tooLong, false, 0}, {twenty, true, 20}, {longest, true, 1},
    };
    for (const Case& c : cases) {
        MenuItemChoose choose;
        // Gives the item a valid list first, so a refusal can be seen to leave it untouched.
        ASSERT_TRUE(choose.SetValueList("\"SI\",\"NO\""));
        EXPECT_EQ(c.accepted, choose.SetValueList(c.list.c_str())) << c.list;
        if (c.accepted) {
            EXPECT_EQ(c.count, choose._valueCount) << c.list;
        } else {
            EXPECT_EQ((std::vector<std::string>{"SI", "NO"}), Values(choose)) << c.list;
        }
    }
    MenuItemChoose choose;
    // A null list is refused like an empty one, and a fresh item stays without values.
    EXPECT_FALSE(choose.SetValueList(nullptr));
    EXPECT_EQ(0, choose._valueCount);
}

TEST(MenuItemChoose, ValueOutsideTheListShowsAQuestionMark)
{
    MenuItemChoose choose;
    testing::internal::CaptureStdout();
    // A starting value outside the list does not make Init fail; it prints a message and keeps the
    // value.
    ASSERT_TRUE(choose.Init(801, "Resolucion", 400, 250, nullptr, "\"640 x 480\",\"800 x 600\"", "resolution", -1));
    EXPECT_EQ("val=-1!!!!, en MenuItemChoose::Init(Resolucion,...,\"640 x 480\",\"800 x 600\",-1)\n",
              testing::internal::GetCapturedStdout());
    EXPECT_STREQ("?", choose.CurrentValueText());
    // Two values have the indexes 0 and 1, so 2 is the first one past the end.
    choose._value = 2;
    EXPECT_STREQ("?", choose.CurrentValueText());
    choose._value = 1;
    EXPECT_STREQ("800 x 600", choose.CurrentValueText());
}

TEST(MenuItemChoose, WithoutValuesExecuteDoesNothing)
{
    MenuItemChoose choose;
    EXPECT_FALSE(choose.Init(1, "Vacio", 400, 250, nullptr, "", "k", 0));
    // With no values there is nothing to step to or wrap around, so Execute must leave the value
    // at 0.
    choose.Execute();
    EXPECT_EQ(0, choose._value);
    EXPECT_STREQ("?", choose.CurrentValueText());
}

}  // namespace
