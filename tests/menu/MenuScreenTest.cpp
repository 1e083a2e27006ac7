/*
 * Drives one MenuScreen directly, without a Menu around it, and checks which item is selected,
 * highlighted and executed. Events go in through Update and pointer positions through
 * CheckMouseLocation; the results are read from _selected, _executed and the counters of the test
 * items. Selection and highlight are separate states: the pointer can leave all rows and clear the
 * highlight while the selection stays. Most tests share a fixture of three items, while the
 * rendering and empty-screen tests build their own screen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/GlobalTime.h"
#include "media/CFont.h"
#include "menu/MenuItemAction.h"
#include "menu/MenuScreen.h"
#include "support/ManualClock.h"
#include "support/SdlEvents.h"

namespace {

// Counts what the screen asks of it.
class CountingItem : public MenuItem {
public:
    int _executions = 0;
    int _updates = 0;
    void Execute() override { _executions++; }
    void Update() override { _updates++; }
};


// Three items at x 400 and y 250, 280 and 310, with ids 100 to 102. The test keeps its own
// pointers to them so that it can read the counters after the screen has acted.
class MenuScreenTest : public ::testing::Test {
protected:
    MenuScreen _screen;
    CountingItem* _items[3];

    void SetUp() override
    {
        for (int i = 0; i < 3; i++) {
            _items[i] = new CountingItem();
            _items[i]->_BasicInit(100 + i, "item", 400, 250 + 30 * i, nullptr, 0, nullptr, 0);
            _screen.AddItem(_items[i]);
        }
    }

    void Send(SDL_Event event) { _screen.Update(&event); }

    // Returns the index of the highlighted item, or -1 for none. It looks at all three instead of
    // stopping at the first, so a highlight left behind on a second item fails the test.
    int Highlighted() const
    {
        int found = -1;
        for (int i = 0; i < 3; i++) {
            if (_items[i]->_isFirstResponder) {
                EXPECT_EQ(-1, found) << "two items highlighted";
                found = i;
            }
        }
        return found;
    }
};

TEST_F(MenuScreenTest, StartsWithFirstSelectedAndNothingHighlighted)
{
    EXPECT_EQ(3, _screen._itemCount);
    EXPECT_EQ(0, _screen._selected);
    EXPECT_EQ(-1, Highlighted());
}

// From item 0, Up goes to the last item, 2, and Down from there returns to 0. The highlight moves
// with the selection, and no arrow counts as an execution.
TEST_F(MenuScreenTest, ArrowKeysWrapBothWays)
{
    Send(SdlEvents::KeyDown(SDLK_UP));
    EXPECT_EQ(2, _screen._selected);
    EXPECT_EQ(2, Highlighted());
    Send(SdlEvents::KeyDown(SDLK_DOWN));
    EXPECT_EQ(0, _screen._selected);
    EXPECT_EQ(0, Highlighted());
    Send(SdlEvents::KeyDown(SDLK_DOWN));
    EXPECT_EQ(1, _screen._selected);
    EXPECT_EQ(1, Highlighted());
    EXPECT_EQ(0, _screen._executed);
}

// Escape jumps to the last item and runs it in the same Update. The highlight that Down had put on
// item 1 is gone afterwards.
TEST_F(MenuScreenTest, EscapeActivatesTheLastItemWhateverWasSelected)
{
    Send(SdlEvents::KeyDown(SDLK_DOWN));
    ASSERT_EQ(1, _screen._selected);
    Send(SdlEvents::KeyDown(SDLK_ESCAPE));
    EXPECT_EQ(2, _screen._selected);
    EXPECT_EQ(1, _screen._executed);
    EXPECT_EQ(1, _items[2]->_executions);
    EXPECT_EQ(0, _items[1]->_executions);
    EXPECT_EQ(-1, Highlighted());  // the last item is not highlighted by Escape
}

TEST_F(MenuScreenTest, WhichEventsActivateTheSelectedItem)
{
    struct Case {
        const char* name;
        SDL_Event event;
        int executes;
    } cases[] = {
        {"return", SdlEvents::KeyDown(SDLK_RETURN), 1},
        {"keypad enter", SdlEvents::KeyDown(SDLK_KP_ENTER), 1},
        {"space", SdlEvents::KeyDown(SDLK_SPACE), 1},
        {"mouse button", SdlEvents::OfType(SDL_MOUSEBUTTONDOWN), 1},
        {"other key", SdlEvents::KeyDown(SDLK_a), 0},
        {"mouse motion", SdlEvents::OfType(SDL_MOUSEMOTION), 0},
        {"key release", SdlEvents::OfType(SDL_KEYUP), 0},
    };
    Send(SdlEvents::KeyDown(SDLK_DOWN));
    for (const Case& c : cases) {
        // The counter grows over the whole table while _executed tells only about the latest
        // event, hence the count taken beforehand. The rows expecting 0 come after those expecting
        // 1, so they also show that _executed is cleared again.
        int before = _items[1]->_executions;
        Send(c.event);
        EXPECT_EQ(c.executes, _screen._executed) << c.name;
        EXPECT_EQ(before + c.executes, _items[1]->_executions) << c.name;
        EXPECT_EQ(1, _screen._selected) << c.name;
    }
    EXPECT_EQ(0, _items[0]->_executions + _items[2]->_executions);
}

TEST_F(MenuScreenTest, UpdateWithoutEventUpdatesItemsAndClearsExecuted)
{
    Send(SdlEvents::KeyDown(SDLK_RETURN));
    ASSERT_EQ(1, _screen._executed);
    _screen.Update(nullptr);
    EXPECT_EQ(0, _screen._executed);
    // One update from the Return and one from the call without an event: items are updated in both
    // kinds of call.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(2, _items[i]->_updates);
}

// A row is 30 high and starts 10 above its item's y, so y 270 already belongs to item 1 at 280.
// The outer edges are exclusive: 240 and 330 miss, as do x 250 and 550, while 251 and 549 hit.
TEST_F(MenuScreenTest, PointerRows)
{
    struct Case {
        int x, y;
        int highlighted;  // -1: none, selection unchanged
    } cases[] = {
        {400, 241, 0}, {400, 269, 0}, {400, 270, 1}, {251, 300, 2}, {549, 329, 2},
        {250, 260, -1}, {550, 260, -1}, {400, 240, -1}, {400, 330, -1},
    };
    for (const Case& c : cases) {
        // Each case starts with item 1 selected and highlighted. A miss must then clear the
        // highlight but leave the selection at 1, and a hit must move both.
        for (CountingItem* item : _items)
            item->ResignFirstResponder();
        _screen._selected = 1;
        _items[1]->BecomeFirstResponder();
        _screen.CheckMouseLocation(c.x, c.y);
        if (c.highlighted < 0) {
            EXPECT_EQ(1, _screen._selected) << c.x << "," << c.y;
            EXPECT_EQ(-1, Highlighted()) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(c.highlighted, _screen._selected) << c.x << "," << c.y;
            EXPECT_EQ(c.highlighted, Highlighted()) << c.x << "," << c.y;
        }
    }
}

TEST_F(MenuScreenTest, ClickOutsideEveryRowStillActivatesTheSelectedItem)
{
    Send(SdlEvents::KeyDown(SDLK_DOWN));
    _screen.CheckMouseLocation(100, 100);
    Send(SdlEvents::OfType(SDL_MOUSEBUTTONDOWN));
    EXPECT_EQ(1, _items[1]->_executions);
}

// The item the pointer highlighted and then left is not run by the keys that execute: the
// player sees nothing highlighted. A new highlight, by the pointer or an arrow, counts again.
TEST_F(MenuScreenTest, KeysRunNothingOnceThePointerLeftItsItem)
{
    struct Step {
        const char* name;
        int pointerY;  // 0: an arrow key instead
        SDLKey arrow;
    };
    // What blocks the keys is the pointer having left an item it had highlighted, not the lack of
    // a highlight. In the last two cases the pointer is outside too, but it never hovered a row,
    // so the selected item still runs. In the third, leaving keeps item 2 selected, and Up goes
    // from there to 1.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int runs;  // index of the item run by each key, -1: none
    } cases[] = {
        {"pointer left item 2", {{"on", 300, SDLK_UNKNOWN}, {"off", 100, SDLK_UNKNOWN}}, -1},
        {"pointer back on item 1", {{"on", 300, SDLK_UNKNOWN}, {"off", 100, SDLK_UNKNOWN}, {"on", 280, SDLK_UNKNOWN}}, 1},
        {"arrow after leaving", {{"on", 300, SDLK_UNKNOWN}, {"off", 100, SDLK_UNKNOWN}, {"up", 0, SDLK_UP}}, 1},
        {"pointer outside, nothing hovered", {{"off", 100, SDLK_UNKNOWN}}, 0},
        {"arrow, then pointer outside", {{"down", 0, SDLK_DOWN}, {"off", 100, SDLK_UNKNOWN}}, 1},
    };
    for (const Case& c : cases) {
        // A new screen for each key, since a run with one key would change the state the next one
        // starts from.
        for (SDLKey key : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE}) {
            MenuScreen screen;
            CountingItem* items[3];
            for (int i = 0; i < 3; i++) {
                items[i] = new CountingItem();
                items[i]->_BasicInit(100 + i, "item", 400, 250 + 30 * i, nullptr, 0, nullptr, 0);
                screen.AddItem(items[i]);
            }
            for (const Step& step : c.steps) {
                if (step.pointerY) {
                    screen.CheckMouseLocation(400, step.pointerY);
                } else {
                    SDL_Event arrow = SdlEvents::KeyDown(step.arrow);
                    screen.Update(&arrow);
                }
            }
            SDL_Event press = SdlEvents::KeyDown(key);
            screen.Update(&press);
            EXPECT_EQ(c.runs >= 0 ? 1 : 0, screen._executed) << c.name << " " << key;
            for (int i = 0; i < 3; i++)
                EXPECT_EQ(i == c.runs ? 1 : 0, items[i]->_executions) << c.name << " " << key << " item " << i;
        }
    }
}

// The block on keys does not extend to a click, which runs item 2 because it is still selected.
// Escape then runs the last item, which is item 2 again, so its count reaches 2.
TEST_F(MenuScreenTest, EscapeAndClickStillActAfterThePointerLeft)
{
    _screen.CheckMouseLocation(400, 300);
    _screen.CheckMouseLocation(400, 100);
    Send(SdlEvents::OfType(SDL_MOUSEBUTTONDOWN));
    EXPECT_EQ(1, _items[2]->_executions);
    Send(SdlEvents::KeyDown(SDLK_ESCAPE));
    EXPECT_EQ(2, _items[2]->_executions);
}

// ShowSelected gives the highlight back to item 1 and lifts the block left by the pointer's
// departure, so the second move outside does not bring it back.
TEST_F(MenuScreenTest, ShowSelectedHighlightsTheSelectedItemForTheKeys)
{
    _screen.CheckMouseLocation(400, 270);
    _screen.CheckMouseLocation(400, 100);
    ASSERT_EQ(-1, Highlighted());
    _screen.ShowSelected();
    EXPECT_EQ(1, Highlighted());
    // Away from every row without having hovered one since: Return still runs it.
    _screen.CheckMouseLocation(400, 100);
    Send(SdlEvents::KeyDown(SDLK_RETURN));
    EXPECT_EQ(1, _items[1]->_executions);
}

TEST(MenuScreenRender, SelectedItemIsDrawnLast)
{
    ManualClock ticks;
    GlobalTime clock;
    // No time passes in this clock, so the glow set below is not moved by elapsed time.
    clock._delta = 0.0f;
    // The clock pointer is shared by all menu items and this clock is local, so it is set back to
    // null at the end of the test.
    MenuItem::_time = &clock;
    testing::internal::CaptureStdout();
    CFont font("no-such-font", -11);  // unloaded: drawing is skipped, the scale stays readable
    testing::internal::GetCapturedStdout();
    MenuScreen screen;
    for (int i = 0; i < 3; i++) {
        MenuItemAction* item = new MenuItemAction();
        item->Init(i, "item", 400, 250 + 30 * i, &font);
        screen.AddItem(item);
    }
    // Selecting the middle item makes the order visible: drawn in list order, item 2 would come
    // last and leave its own scale in the font.
    screen._selected = 1;
    screen._items[1]->BecomeFirstResponder();
    screen._items[1]->_glow = 1000.0f;
    screen.Render();
    // The last label drawn leaves its scale in the font: the selected one at full glow.
    EXPECT_FLOAT_EQ(1.3f, font._scaleX);
    EXPECT_FLOAT_EQ(1.25f, font._scaleY);
    MenuItem::_time = nullptr;
}

// With no items there is no last one to wrap to or for Escape to run. The selection stays 0
// although it names no item, which is why SelectedItem has to return null here.
TEST(MenuScreenEmpty, KeysAndPointerOnAScreenWithoutItemsDoNothing)
{
    MenuScreen screen;
    SDL_Event keys[] = {SdlEvents::KeyDown(SDLK_UP), SdlEvents::KeyDown(SDLK_DOWN), SdlEvents::KeyDown(SDLK_ESCAPE), SdlEvents::KeyDown(SDLK_RETURN),
                        SdlEvents::OfType(SDL_MOUSEBUTTONDOWN)};
    for (SDL_Event& event : keys) {
        screen.Update(&event);
        EXPECT_EQ(0, screen._executed);
    }
    screen.CheckMouseLocation(400, 260);
    EXPECT_EQ(0, screen._selected);
    EXPECT_EQ(nullptr, screen.SelectedItem());
}

}  // namespace
