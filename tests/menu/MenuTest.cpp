/*
 * Follows the menu from its text file to its running loop. The file tests write text to a
 * temporary folder, let Menu read it and inspect the screens, items, action records and error
 * messages that result. The loop tests then queue SDL events in a fake source, call Update once
 * per frame and read the outcome from _actionID, _actionValue and the screen stack. The fixtures
 * build on each other: file, then loop with clock and fake seams, then a second menu of key items.
 * The event queue, the held keys and the items' clock pointer are shared between menus, so they
 * are set up and undone around each loop test. The last test reads the game's own menu file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/EventSource.h"
#include "core/HeldKeys.h"
#include "core/GlobalTime.h"
#include "core/Screen.h"
#include "fileio/KeyPreferences.h"
#include "media/GraphicMouse.h"
#include "menu/Menu.h"
#include "menu/MenuItemAction.h"
#include "menu/MenuItemBack.h"
#include "menu/MenuItemChoose.h"
#include "menu/MenuItemKey.h"
#include "menu/MenuItemSubmenu.h"
#include "menu/MenuScreen.h"
#include "support/FakeSeams.h"
#include "support/ManualClock.h"
#include "support/SdlEvents.h"

namespace {

// Two screens: the main one (3 items, the second opens the options) and the options (2 items).
const char* kTwoScreens =
    "Principal\n"
    "{\n"
    "text = \"Brelix\"\n"
    "\tJugar\n"
    "\t{\n"
    "\tid = 101\n"
    "\ttext = \"Jugar\"\n"
    "\tkind = \"ACTION\"\n"
    "\t}\n"
    "\tOpciones\n"
    "\t{\n"
    "\tid = 301\n"
    "\ttext = \"Opciones\"\n"
    "\tkind = \"SUBMENU\"\n"
    "\tsubmenu = menu2\n"
    "\t}\n"
    "\tSalir\n"
    "\t{\n"
    "\tid = 199\n"
    "\ttext = \"Salir\"\n"
    "\tkind = \"ACTION\"\n"
    "\t}\n"
    "}\n"
    "Opciones\n"
    "{\n"
    "text = \"Opciones\"\n"
    "\tCielo\n"
    "\t{\n"
    "\tid = 302\n"
    "\ttext = \"Cielo\"\n"
    "\tkind = \"CHOOSE\"\n"
    "\tkey = \"sky\"\n"
    "\toptions = {\"SI\",\"NO\"}\n"
    "\t}\n"
    "\tVolver\n"
    "\t{\n"
    "\tid = 399\n"
    "\ttext = \"Volver\"\n"
    "\tkind = \"BACK\"\n"
    "\t}\n"
    "}\n";

// Builds one item block. kindLines must bring its own tabs and end with a newline, since the
// closing brace follows directly. The text is put between the quotes without escaping.
std::string Item(int id, const char* text, const std::string& kindLines)
{
    return "\tItem\n\t{\n\tid = " + std::to_string(id) + "\n\ttext = \"" + text + "\"\n" + kindLines + "\t}\n";
}

// Wraps items in a single screen without a top line, so its first row lies at the default 250.
std::string Screen1(const std::string& items)
{
    return "Pantalla\n{\ntext = \"Pantalla\"\n" + items + "}\n";
}

class MenuFileTest : public ::testing::Test {
protected:
    std::string _folder;
    std::string _path;
    // Declared before _menu, which keeps a pointer to it, so it is destroyed after the menu.
    KeyPreferences _prefs;
    Menu _menu;

    void SetUp() override
    {
        // mkdtemp writes the final name into this array, so it has to be writable and cannot be a
        // literal.
        char pattern[] = "/tmp/brelix-menu-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        _folder = pattern;
        _path = _folder + "/menu.txt";
        // Has to be set before a file is read, because choosers take their stored value from the
        // preferences during the read.
        _menu._prefs = &_prefs;
    }

    void TearDown() override
    {
        // The file goes first, since rmdir removes only an empty folder.
        unlink(_path.c_str());
        rmdir(_folder.c_str());
    }

    // The stream is a temporary that closes with its statement, so the text is on disk before the
    // menu opens the file. A later call overwrites the same path.
    bool Read(const std::string& text)
    {
        std::ofstream(_path) << text;
        return _menu.ReadMenuFile(_path.c_str());
    }

    // Both indexes count from 0 and are not checked, so a test asserts the counts first where they
    // are in doubt.
    MenuItem* ItemAt(int screen, int item) { return _menu._screens[screen]->_items[item]; }
};

TEST_F(MenuFileTest, BuildsScreensItemsAndActionRecords)
{
    testing::internal::CaptureStdout();
    _prefs.SetValueForKey("sky", 1);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(Read(kTwoScreens));

    ASSERT_EQ(2u, _menu._screens.size());
    EXPECT_EQ(2, _menu._screenCount);
    EXPECT_EQ(3, _menu._screens[0]->_itemCount);
    EXPECT_EQ(2, _menu._screens[1]->_itemCount);
    // Columns are id, screen index and item index. The records form one flat list in file order
    // across both screens: 399 is the fifth record but item 1 of screen 1. That item's y is 250 +
    // 30 * 1 = 280.
    int expected[][3] = {{101, 0, 0}, {301, 0, 1}, {199, 0, 2}, {302, 1, 0}, {399, 1, 1}};
    ASSERT_EQ(5u, _menu._actions.size());
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(expected[i][0], _menu._actions[i].id);
        EXPECT_EQ(expected[i][1], _menu._actions[i].menuIndex);
        EXPECT_EQ(expected[i][2], _menu._actions[i].itemIndex);
        MenuItem* item = ItemAt(expected[i][1], expected[i][2]);
        EXPECT_EQ(expected[i][0], item->_id);
        EXPECT_EQ(400, item->_x);
        EXPECT_EQ(250 + 30 * expected[i][2], item->_y);
    }

    EXPECT_NE(nullptr, dynamic_cast<MenuItemAction*>(ItemAt(0, 0)));
    ASSERT_NE(nullptr, dynamic_cast<MenuItemSubmenu*>(ItemAt(0, 1)));
    // A submenu link counts screens from 1, so menu2 is 2 and leads to _screens[1]. A back item
    // carries -1 instead.
    EXPECT_EQ(2, ItemAt(0, 1)->_link);
    EXPECT_STREQ("Opciones", ItemAt(0, 1)->_text);
    EXPECT_NE(nullptr, dynamic_cast<MenuItemBack*>(ItemAt(1, 1)));
    EXPECT_EQ(-1, ItemAt(1, 1)->_link);

    MenuItemChoose* sky = dynamic_cast<MenuItemChoose*>(ItemAt(1, 0));
    ASSERT_NE(nullptr, sky);
    EXPECT_STREQ("sky", sky->_key);
    // The 1 stored before the read; without it the chooser would hold -1.
    EXPECT_EQ(1, sky->_value);
    ASSERT_EQ(2, sky->_valueCount);
    EXPECT_STREQ("SI", sky->_values[0]);
    EXPECT_STREQ("NO", sky->_values[1]);
    EXPECT_EQ(nullptr, _menu._parser);
}

// Rows go on at the same spacing, so the fourth lies at 250 + 3 * 30 = 340. The last text holds
// format directives and must come through literally, which fails if any step uses it as a format
// string.
TEST_F(MenuFileTest, FourthItemAndKindWords)
{
    std::string items = Item(1, "Uno", "\tkind = \"ACTION\"\n") + Item(2, "Dos", "\tkind = \"ACTION\"\n") +
                        Item(3, "Tres", "\tkind = \"ACTION\"\n") + Item(4, "Fondo", "\tkind = \"BACKGROUND\"\n") +
                        Item(5, "100% 50%s%n", "\tkind = \"ACTION\"\n");
    ASSERT_TRUE(Read(Screen1(items)));
    EXPECT_EQ(340, ItemAt(0, 3)->_y);
    EXPECT_NE(nullptr, dynamic_cast<MenuItemBack*>(ItemAt(0, 3)));  // BACKGROUND holds BACK
    EXPECT_STREQ("100% 50%s%n", ItemAt(0, 4)->_text);
}

// The top line may be left out; a top that would put the first row off the screen is not taken.
TEST_F(MenuFileTest, ScreenTopIsOptionalAndKeptOnTheScreen)
{
    // The accepted range is 10 to 580 with both ends included; 9 and 581 fall back to 250 without
    // the file being refused. Tabs before the word are optional.
    struct Case {
        const char* topLine;
        int top;
    } cases[] = {
        {"", 250}, {"\ttop = 340\n", 340}, {"top = 10\n", 10}, {"\ttop = 580\n", 580},
        {"\ttop = 9\n", 250}, {"\ttop = 581\n", 250}, {"\ttop = -40\n", 250},
    };
    for (const Case& c : cases) {
        Menu menu;
        std::string items = Item(101, "Jugar", "\tkind = \"ACTION\"\n") + Item(199, "Salir", "\tkind = \"ACTION\"\n");
        std::ofstream(_path) << "Pantalla\n{\ntext = \"Pantalla\"\n" << c.topLine << items << "}\n";
        ASSERT_TRUE(menu.ReadMenuFile(_path.c_str())) << c.topLine;
        ASSERT_EQ(1u, menu._screens.size()) << c.topLine;
        MenuScreen* screen = menu._screens[0];
        ASSERT_EQ(2, screen->_itemCount) << c.topLine;
        EXPECT_EQ(c.top, screen->_top) << c.topLine;
        EXPECT_EQ(c.top, screen->_items[0]->_y) << c.topLine;
        EXPECT_EQ(c.top + 30, screen->_items[1]->_y) << c.topLine;
        // Looking for the optional line must not swallow a line of the first item or shift what
        // follows, so the second item is checked by its id too.
        EXPECT_EQ(199, screen->_items[1]->_id) << c.topLine;
    }
}

// The message lists the item's text, its values and the -1 it ended up with. The file is still
// accepted, so an unset preference does not stop the menu.
TEST_F(MenuFileTest, MissingKeyGivesMinusOneWithItsMessage)
{
    std::string items = Item(402, "Efectos", "\tkind = \"CHOOSE\"\n\tkey = \"soundfx\"\n\toptions = {\"A\",\"B\"}\n");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Read(Screen1(items)));
    EXPECT_EQ("val=-1!!!!, en MenuItemChoose::Init(Efectos,...,\"A\",\"B\",-1)\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(-1, ItemAt(0, 0)->_value);
}

TEST_F(MenuFileTest, UnknownKindStopsTheLoadAndKeepsWhatWasBuilt)
{
    std::string items = Item(1, "Uno", "\tkind = \"ACTION\"\n") + Item(2, "Barra", "\tkind = \"SLIDER\"\n") +
                        Item(3, "Tres", "\tkind = \"ACTION\"\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Read(Screen1(items)));
    std::string err = testing::internal::GetCapturedStderr();
    // The message quotes the line as read, from the word kind up to but not including the closing
    // quote.
    EXPECT_EQ("Error en el archivo " + _path + ": kind = 'kind = \"SLIDER' es un tipo de menu desconocido!\n", err);
    ASSERT_EQ(1u, _menu._screens.size());
    EXPECT_EQ(1, _menu._screens[0]->_itemCount);
    // One more than the items: the record for the refused item is added before its kind is found
    // to be unknown. After a failed read, records and items therefore need not match.
    EXPECT_EQ(2u, _menu._actions.size());
    EXPECT_EQ(nullptr, _menu._parser);
}

// The key line of such an item names an action of KeyBindings, not a preference to be chosen from
// a list. The item shows the keys bound to that action, and a name that is not an action with a
// key makes the whole file fail.
TEST_F(MenuFileTest, KeyItemsShowTheirActionsKeyAndNameOnlyActionsTheLevelHas)
{
    std::string items = Item(601, "Adelante", "\tkind = \"KEY\"\n\tkey = \"key_forward\"\n") +
                        Item(608, "Fuego", "\tkind = \"KEY\"\n\tkey = \"key_fire\"\n") +
                        Item(609, "Pausa", "\tkind = \"KEY\"\n\tkey = \"key_pause\"\n") +
                        Item(1, "Uno", "\tkind = \"ACTION\"\n");
    ASSERT_TRUE(Read(Screen1(items)));
    ASSERT_EQ(4, _menu._screens[0]->_itemCount);
    struct Case {
        int item;
        int action;
        const char* shown;
    } cases[] = {{0, KeyBindings::kForward, "W / Up"}, {1, KeyBindings::kFire, "Left Ctrl / Right Ctrl"},
                 {2, KeyBindings::kPause, "P"}};
    for (const Case& c : cases) {
        MenuItemKey* key = dynamic_cast<MenuItemKey*>(ItemAt(0, c.item));
        ASSERT_NE(nullptr, key) << c.shown;
        EXPECT_EQ(c.action, key->_action);
        EXPECT_EQ(0, key->_link);
        EXPECT_STREQ("", key->_key);  // the menu's chooser path stores nothing for it
        char text[64];
        key->KeyText(text, sizeof text);
        EXPECT_STREQ(c.shown, text);
    }
    EXPECT_EQ(1, ItemAt(0, 3)->_id);  // the line after the key line is read as usual

    // A second menu, so the refused file does not disturb the one checked above.
    Menu other;
    std::ofstream(_path) << Screen1(Item(601, "Salto", "\tkind = \"KEY\"\n\tkey = \"key_jump\"\n"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(other.ReadMenuFile(_path.c_str()));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find(_path + ": 'key_jump' no es una accion con tecla")) << err;
}

// This key has a built-in default, 2, so its absence prints no message, unlike soundfx above,
// which gives -1. The default is only shown: the preferences still lack the key after the read.
TEST_F(MenuFileTest, AChooserAddedLaterShowsItsDefaultWhileItsKeyIsMissing)
{
    std::string items = Item(620, "Raton", "\tkind = \"CHOOSE\"\n\tkey = \"mousesensitivity\"\n\toptions = "
                                           "{\"1\",\"2\",\"3\",\"4\",\"5\"}\n");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Read(Screen1(items)));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(2, ItemAt(0, 0)->_value);
    EXPECT_EQ(-1, _prefs.GetIndexForKey("mousesensitivity"));  // nothing written until it is changed

    Menu stored;
    stored._prefs = &_prefs;
    // SetValueForKey prints a line of its own, so the capture starts before it. The stored 4 then
    // wins over the default.
    testing::internal::CaptureStdout();
    _prefs.SetValueForKey("mousesensitivity", 4);
    ASSERT_TRUE(stored.ReadMenuFile(_path.c_str()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(4, stored._screens[0]->_items[0]->_value);
}

// The same line comes out twice for one failed read, so the expected text is the line joined to
// itself.
TEST_F(MenuFileTest, MissingFileIsReportedTwice)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(_menu.ReadMenuFile((_folder + "/nada.txt").c_str()));
    std::string line = "Error: No se puede abrir el archivo " + _folder + "/nada.txt\n";
    EXPECT_EQ(line + line, testing::internal::GetCapturedStderr());
    EXPECT_TRUE(_menu._screens.empty());
}

// All of these would leave the loop without something it relies on: a value to show, an item to
// select, a screen to start on, or a screen behind a link. Two empty strings count as no values at
// all, and menu3 is out of range in a file with one screen.
TEST_F(MenuFileTest, UnusableFilesAreRefusedNamingTheFile)
{
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty list", Screen1(Item(1, "Vacio", "\tkind = \"CHOOSE\"\n\tkey = \"k\"\n\toptions = {}\n"))},
        {"list of quotes only", Screen1(Item(1, "Vacio", "\tkind = \"CHOOSE\"\n\tkey = \"k\"\n\toptions = {\"\",\"\"}\n"))},
        {"screen without items", "Pantalla\n{\ntext = \"Pantalla\"\n}\n"},
        {"no screens", ""},
        {"link beyond the screens", Screen1(Item(1, "Lejos", "\tkind = \"SUBMENU\"\n\tsubmenu = menu3\n"))},
    };
    for (const Case& c : cases) {
        Menu menu;
        std::ofstream(_path) << c.text;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(menu.ReadMenuFile(_path.c_str())) << c.name;
        std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, err.find(_path)) << c.name << ": " << err;
    }
}

// The result is a position in _actions, not an id: 8 gives 1. With 7 present twice the earlier
// record wins, and an unknown id gives -1.
TEST_F(MenuFileTest, FindActionDataWithIdTakesTheFirstMatch)
{
    std::string items = Item(7, "a", "\tkind = \"ACTION\"\n") + Item(8, "b", "\tkind = \"ACTION\"\n") +
                        Item(7, "c", "\tkind = \"ACTION\"\n");
    ASSERT_TRUE(Read(Screen1(items)));
    EXPECT_EQ(0, _menu.FindActionDataWithID(7));
    EXPECT_EQ(1, _menu.FindActionDataWithID(8));
    EXPECT_EQ(-1, _menu.FindActionDataWithID(9));
}

TEST_F(MenuFileTest, SetChooseItemValueList)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Read(kTwoScreens));
    testing::internal::GetCapturedStdout();
    MenuItemChoose* sky = dynamic_cast<MenuItemChoose*>(ItemAt(1, 0));

    // The list is passed without braces, unlike in the file, and replaces the two values read from
    // there.
    _menu.SetChooseItemValueList(302, "\"640 x 480\",\"800 x 600\",\"1024 x 768\"");
    ASSERT_EQ(3, sky->_valueCount);
    EXPECT_STREQ("1024 x 768", sky->_values[2]);
    _menu.SetChooseItemValueList(12345, "\"x\"");  // no such item
    EXPECT_EQ(3, sky->_valueCount);

    // Builds 21 values, from "0 x 0" to "20 x 20". The whole list is refused instead of being cut
    // short, so the three earlier values stay.
    std::string tooMany;
    for (int i = 0; i < 21; i++)
        tooMany += (i ? ",\"" : "\"") + std::to_string(i) + " x " + std::to_string(i) + "\"";
    testing::internal::CaptureStderr();
    _menu.SetChooseItemValueList(302, tooMany.c_str());
    _menu.SetChooseItemValueList(101, "\"x\"");  // not a chooser
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(3, sky->_valueCount);
    size_t first = err.find(_path);
    ASSERT_NE(std::string::npos, first) << err;
    // Searching on from behind the first match shows that both refused calls, the long list and
    // the item that is no chooser, reported the file.
    EXPECT_NE(std::string::npos, err.find(_path, first + 1)) << err;
}

// The menu loop, fed by a script of events.

class MenuLoopTest : public MenuFileTest {
protected:
    ManualClock _ticks;
    FakeSeams _seams;
    Screen _display;

    void SetUp() override
    {
        // The base comes first, because it creates the folder and sets the preferences that Read
        // needs below.
        MenuFileTest::SetUp();
        _seams._events.clear();
        // Held keys outlive a single test, and one left over could make a key press here be
        // ignored.
        HeldKeys::Forget();
        _seams._feedEvents = true;
        _seams.Install();
        // At 800 x 600 window pixels equal the menu's virtual coordinates, so tests can give row
        // positions directly as pointer positions.
        _display._width = 800;
        _display._height = 600;
        _display._fullScreen = 1;
        _menu._screen = &_display;
        _menu._time = new GlobalTime();
        // One pointer serves all menu items, including those of the extra menus some tests create.
        MenuItem::_time = _menu._time;
        testing::internal::CaptureStdout();
        _prefs.SetValueForKey("sky", 1);
        ASSERT_TRUE(Read(kTwoScreens));
        testing::internal::GetCapturedStdout();
        // Past the intro unless a test says otherwise.
        _menu._splashPhase = 0;
        _menu._flyInPhase = 0;
    }

    void TearDown() override
    {
        // The seams, the held keys and the items' clock pointer reach beyond this fixture, so they
        // are undone before the next test starts.
        _seams.Remove();
        HeldKeys::Forget();
        MenuItem::_time = nullptr;
        MenuFileTest::TearDown();
    }

    // One menu frame with at most one event.
    void Frame(const SDL_Event* event = nullptr)
    {
        if (event)
            _seams._events.push_back(*event);
        // Time moves by 10 ms per frame, and the intro tests count on that step.
        _ticks.Advance(10);
        _menu.Update();
    }
    void Key(SDLKey sym)
    {
        SDL_Event event = SdlEvents::KeyDown(sym);
        Frame(&event);
    }
    // Looked up on each call, so it follows the menu after a change of screen.
    MenuScreen* Current() { return _menu._screens[_menu._currentScreen]; }
};

// Moving the selection reports nothing; only an activation does. When the activation changes the
// screen, the id comes from the item selected on the screen now shown: 302 on the way in, 301 on
// the way back, because the first screen kept its selection.
TEST_F(MenuLoopTest, SubmenuAndBackReportTheEnteredScreensSelectedItem)
{
    Key(SDLK_DOWN);
    EXPECT_EQ(0, _menu._actionID);
    Key(SDLK_RETURN);
    EXPECT_EQ(1, _menu._currentScreen);
    EXPECT_EQ((std::vector<int>{0, 1}), _menu._screenStack);
    EXPECT_EQ(302, _menu._actionID);  // the options' first item, not the submenu item
    EXPECT_EQ(1, _menu._actionValue);

    Key(SDLK_DOWN);
    Key(SDLK_RETURN);
    EXPECT_EQ(0, _menu._currentScreen);
    EXPECT_EQ((std::vector<int>{0}), _menu._screenStack);
    EXPECT_EQ(301, _menu._actionID);  // back on the item that led away
    EXPECT_EQ(0, _menu._actionValue);
    // A frame without an event clears the report, so a caller has to read _actionID after each
    // Update.
    Frame();
    EXPECT_EQ(0, _menu._actionID);
}

// The stored 1 is the last of two values, so Return wraps it to 0. The preference is written
// within that same frame, and the menu stays on the options screen.
TEST_F(MenuLoopTest, ChooserWritesItsPreferenceAtOnceAndReportsItsValue)
{
    Key(SDLK_DOWN);
    Key(SDLK_RETURN);
    testing::internal::CaptureStdout();
    Key(SDLK_RETURN);
    EXPECT_EQ("modified key:sky value:0\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(302, _menu._actionID);
    EXPECT_EQ(0, _menu._actionValue);
    EXPECT_EQ(0, _prefs.GetValueForKey("sky"));
    EXPECT_EQ(1, _menu._currentScreen);
}

// Starts from -1 because the preference is missing, so the first activation gives 0. The line
// reads "new key" here, against "modified key" for one already stored.
TEST_F(MenuLoopTest, ChooserWithoutStoredKeyAddsIt)
{
    Menu menu;
    menu._prefs = &_prefs;
    menu._time = _menu._time;
    std::string items = Item(402, "Efectos", "\tkind = \"CHOOSE\"\n\tkey = \"soundfx\"\n\toptions = {\"A\",\"B\"}\n") +
                        Item(101, "Jugar", "\tkind = \"ACTION\"\n");
    std::ofstream(_path) << Screen1(items);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(menu.ReadMenuFile(_path.c_str()));
    testing::internal::GetCapturedStdout();  // its missing-key line
    menu._splashPhase = 0;
    _seams._events.push_back(SdlEvents::KeyDown(SDLK_SPACE));
    testing::internal::CaptureStdout();
    menu.Update();
    EXPECT_EQ("new key:soundfx value:0\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(402, menu._actionID);
    EXPECT_EQ(0, menu._actionValue);

    // An action item writes nothing.
    _seams._events.push_back(SdlEvents::KeyDown(SDLK_DOWN));
    menu.Update();
    _seams._events.push_back(SdlEvents::KeyDown(SDLK_RETURN));
    testing::internal::CaptureStdout();
    menu.Update();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(101, menu._actionID);
}

// A screen by itself would run its last item on Escape, so the menu drops the key while the first
// screen is shown. On the options the last item is Volver, and running it is what leads back.
TEST_F(MenuLoopTest, EscapeIsIgnoredOnTheFirstScreenAndGoesBackElsewhere)
{
    Key(SDLK_DOWN);
    Key(SDLK_ESCAPE);
    EXPECT_EQ(0, _menu._actionID);  // would otherwise activate Salir (199)
    EXPECT_EQ(1, Current()->_selected);
    Key(SDLK_RETURN);
    ASSERT_EQ(1, _menu._currentScreen);
    Key(SDLK_ESCAPE);
    EXPECT_EQ(0, _menu._currentScreen);
    EXPECT_EQ(301, _menu._actionID);
}

TEST_F(MenuLoopTest, AKeyHeldWhenALevelEndedChoosesOnlyWhenPressedAgain)
{
    Key(SDLK_RETURN);
    EXPECT_EQ(101, _menu._actionID);
    // Held through a level, which ended with the key down: its repeats do nothing.
    HeldKeys::NewState(nullptr);
    for (int i = 0; i < 3; ++i) {
        Key(SDLK_RETURN);
        EXPECT_EQ(0, _menu._actionID);
    }
    SDL_Event up = SdlEvents::KeyDown(SDLK_RETURN);
    // SDL_Event is a union and both names are its leading type field; the rest of the key data
    // stays that of Return.
    up.type = up.key.type = SDL_KEYUP;
    Frame(&up);
    Key(SDLK_RETURN);
    EXPECT_EQ(101, _menu._actionID);
    // The menu's own repeats still step through the items.
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    EXPECT_EQ(2, Current()->_selected);
}

// Closing the window reports 199, the id of Salir, and a resize reports 9999 with the event kept
// in _resizeEvent. Both work in the splash, the fly-in and the plain menu, and unlike a key they
// leave the phase as it was.
TEST_F(MenuLoopTest, CloseAndResizeInEveryPhase)
{
    struct Phase {
        int splash, flyIn;
    } phases[] = {{1, 0}, {0, 1}, {0, 0}};
    for (const Phase& p : phases) {
        _menu._splashPhase = p.splash;
        _menu._flyInPhase = p.flyIn;
        // Far from the end of either phase, so the frames below cannot end one by time.
        _menu._introTime = 100.0f;
        SDL_Event quit = SdlEvents::OfType(SDL_QUIT);
        Frame(&quit);
        EXPECT_EQ(199, _menu._actionID);

        SDL_Event resize = SdlEvents::OfType(SDL_VIDEORESIZE);
        resize.resize.w = 1024;
        resize.resize.h = 700;
        testing::internal::CaptureStdout();
        Frame(&resize);
        EXPECT_EQ("SDL_VIDEORESIZE\n", testing::internal::GetCapturedStdout());
        EXPECT_EQ(9999, _menu._actionID);
        EXPECT_EQ(SDL_VIDEORESIZE, _menu._resizeEvent.type);
        EXPECT_EQ(1024, _menu._resizeEvent.resize.w);
        EXPECT_EQ(700, _menu._resizeEvent.resize.h);
        EXPECT_EQ(p.splash, _menu._splashPhase);
        EXPECT_EQ(p.flyIn, _menu._flyInPhase);
    }
}

// The second event stays in the queue until the next Update. Two activations can therefore not
// overwrite each other's _actionID within a frame.
TEST_F(MenuLoopTest, OneEventPerFrame)
{
    _seams._events.push_back(SdlEvents::KeyDown(SDLK_DOWN));
    _seams._events.push_back(SdlEvents::KeyDown(SDLK_DOWN));
    Frame();
    EXPECT_EQ(1, Current()->_selected);
    EXPECT_EQ(1u, _seams._events.size());
    Frame();
    EXPECT_EQ(2, Current()->_selected);
}

TEST_F(MenuLoopTest, IntroPhasesEndOnTimeOrOnAKey)
{
    _menu._splashPhase = 1;
    _menu._introTime = 10700.0f;
    Frame();  // adds the 1 ms of a fresh clock
    EXPECT_EQ(1, _menu._splashPhase);
    Frame();  // adds the 10 ms of the previous frame
    EXPECT_EQ(1, _menu._splashPhase);
    // 10795 + 10 = 10805 is past the end of the splash, while the 10711 reached before was not.
    // Ending by time sets the intro clock back to 0 and starts the fly-in.
    _menu._introTime = 10795.0f;
    Frame();
    EXPECT_EQ(0, _menu._splashPhase);
    EXPECT_EQ(1, _menu._flyInPhase);
    EXPECT_FLOAT_EQ(0.0f, _menu._introTime);

    // The fly-in ends the same way at 17995 + 10 = 18005, but this time the clock runs on instead
    // of being reset.
    _menu._introTime = 17995.0f;
    Frame();
    EXPECT_EQ(0, _menu._flyInPhase);
    EXPECT_FLOAT_EQ(18005.0f, _menu._introTime);

    // A key during the intro only ends it.
    _menu._splashPhase = 1;
    _menu._introTime = 3000.0f;
    Key(SDLK_DOWN);
    // A key leads from the splash straight to the menu: the fly-in is not started and the clock
    // keeps its 3010. The key itself is used up, so the selection does not move.
    EXPECT_EQ(0, _menu._splashPhase);
    EXPECT_EQ(0, _menu._flyInPhase);
    EXPECT_EQ(0, Current()->_selected);
    EXPECT_FLOAT_EQ(3010.0f, _menu._introTime);
    _menu._flyInPhase = 1;
    Key(SDLK_RETURN);
    EXPECT_EQ(0, _menu._flyInPhase);
    EXPECT_EQ(0, _menu._actionID);
}

// A click is handled differently from a key: it runs the selected item at once, and the splash
// goes on.
TEST_F(MenuLoopTest, ClickDuringTheIntroActivates)
{
    _menu._splashPhase = 1;
    SDL_Event click = SdlEvents::OfType(SDL_MOUSEBUTTONDOWN);
    Frame(&click);
    EXPECT_EQ(101, _menu._actionID);
    EXPECT_EQ(1, _menu._splashPhase);
}

// Position is in window pixels, as SDL reports it, not in virtual coordinates.
SDL_Event Motion(int x, int y)
{
    SDL_Event event = SdlEvents::OfType(SDL_MOUSEMOTION);
    event.motion.x = (Uint16)x;
    event.motion.y = (Uint16)y;
    return event;
}

SDL_Event Click(int x, int y)
{
    SDL_Event event = SdlEvents::OfType(SDL_MOUSEBUTTONDOWN);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = (Uint16)x;
    event.button.y = (Uint16)y;
    return event;
}

// Where the pointer is, not where the drawn one trails behind (left at the window's corner).
TEST_F(MenuLoopTest, PointerIsTestedWhereItIsOnTheVirtualScreen)
{
    // With this window, positions are scaled by 800 / 1024 and 600 / 768, both 0.78125, so 512,
    // 384 becomes 400, 300.
    _display._width = 1024;
    _display._height = 768;
    _menu._mouse = new GraphicMouse("no-such-pointer.tga", &_display);
    _menu._mouse->_x = 0;
    _menu._mouse->_y = 0;
    struct Case {
        int x, y;
        int selected, highlighted;
    } cases[] = {
        {512, 384, 2, 1},  // (400, 300): third row
        {512, 320, 0, 1},  // (400, 250)
        {512, 300, 0, 0},  // (400, 234): above every row
        {200, 384, 0, 0},  // (156, 300): left of the rows
    };
    // The cases build on each other: the third and fourth miss all rows and so keep the selection
    // 0 made by the second.
    for (const Case& c : cases) {
        SDL_Event motion = Motion(c.x, c.y);
        Frame(&motion);
        EXPECT_EQ(c.selected, Current()->_selected) << c.x << "," << c.y;
        EXPECT_EQ(c.highlighted, Current()->_items[c.selected]->_isFirstResponder) << c.x << "," << c.y;
        EXPECT_EQ(0, _menu._actionID);
    }
    // Before this click item 0 is selected and nothing is highlighted. Getting 199 shows that the
    // click's own position picks the row before the item is run.
    SDL_Event click = Click(512, 384);
    Frame(&click);
    EXPECT_EQ(199, _menu._actionID);
}

// A screen may place its first item lower; its rows follow it, 30 high.
TEST_F(MenuLoopTest, RowsFollowTheScreensTop)
{
    Menu menu;
    menu._time = _menu._time;
    menu._screen = &_display;
    std::string items = Item(101, "Jugar", "\tkind = \"ACTION\"\n") + Item(102, "Otra", "\tkind = \"ACTION\"\n") +
                        Item(199, "Salir", "\tkind = \"ACTION\"\n");
    std::ofstream(_path) << "main\n{\n\ttext = \"Brelix\"\n\ttop = 340\n" << items << "}\n";
    ASSERT_TRUE(menu.ReadMenuFile(_path.c_str()));
    menu._splashPhase = 0;
    MenuScreen* screen = menu._screens[0];
    EXPECT_EQ(340, screen->_top);
    EXPECT_EQ(400, screen->_items[2]->_y);
    struct Case {
        int y;
        int highlighted;  // -1: none
    } cases[] = {{300, -1}, {330, -1}, {331, 0}, {359, 0}, {360, 1}, {419, 2}, {420, -1}};
    for (const Case& c : cases) {
        _seams._events.push_back(Motion(400, c.y));
        menu.Update();
        int highlighted = -1;
        for (int i = 0; i < screen->_itemCount; ++i)
            if (screen->_items[i]->_isFirstResponder)
                highlighted = i;
        EXPECT_EQ(c.highlighted, highlighted) << c.y;
    }
}

// A screen of key items: forward, strafe left, Default keys (630), back.
class MenuKeyTest : public MenuLoopTest {
protected:
    // Separate from _menu, which the base fixture also fills and which keeps its two ordinary
    // screens. Press sends its keys to this one.
    Menu _keysMenu;

    void SetUp() override
    {
        MenuLoopTest::SetUp();
        std::string items = Item(601, "Adelante", "\tkind = \"KEY\"\n\tkey = \"key_forward\"\n") +
                            Item(603, "Izquierda", "\tkind = \"KEY\"\n\tkey = \"key_strafeleft\"\n") +
                            Item(630, "Teclas", "\tkind = \"ACTION\"\n") +
                            Item(399, "Volver", "\tkind = \"BACK\"\n");
        // Overwrites the file _menu was read from, which does it no harm because that menu is
        // already built. The key items are on the second screen, reached through a first screen
        // with a single submenu item.
        std::ofstream(_path) << Screen1(Item(340, "Controles", "\tkind = \"SUBMENU\"\n\tsubmenu = menu2\n")) +
                                    Screen1(items);
        _keysMenu._prefs = &_prefs;
        _keysMenu._time = _menu._time;
        _keysMenu._screen = &_display;
        ASSERT_TRUE(_keysMenu.ReadMenuFile(_path.c_str()));
        _keysMenu._splashPhase = 0;
        Press(SDLK_RETURN);  // into the key screen, forward selected
        // Down and Up end on item 0 again, so forward is selected and highlighted through the
        // arrows.
        Press(SDLK_DOWN);
        Press(SDLK_UP);
    }

    // Sends one key and returns what that Update printed. It captures stdout itself, so it must
    // not be called while another capture is open.
    std::string Press(SDLKey sym)
    {
        _seams._events.push_back(SdlEvents::KeyDown(sym));
        testing::internal::CaptureStdout();
        _keysMenu.Update();
        return testing::internal::GetCapturedStdout();
    }
    // Null when the selected item is not a key item, so tests check it before relying on it.
    MenuItemKey* Selected()
    {
        MenuScreen* screen = _keysMenu._screens[_keysMenu._currentScreen];
        return dynamic_cast<MenuItemKey*>(screen->_items[screen->_selected]);
    }
};

TEST_F(MenuKeyTest, ThePressAfterActivationIsBoundStoredAndReported)
{
    ASSERT_NE(nullptr, Selected());
    // Activating only makes the item wait; nothing is bound or printed yet, although its id is
    // reported.
    EXPECT_EQ("", Press(SDLK_RETURN));
    EXPECT_EQ(1, Selected()->_waiting);
    EXPECT_EQ(601, _keysMenu._actionID);
    // Even a menu key is taken: Down binds rather than moves. Down is back's arrow, refused.
    EXPECT_EQ("key_forward unchanged: Down cannot be bound to it\n", Press(SDLK_DOWN));
    EXPECT_EQ(0, Selected()->_waiting);
    EXPECT_EQ(SDLK_w, _keysMenu._bindings._keys[KeyBindings::kForward]);
    EXPECT_EQ(0, Current()->_selected);

    Press(SDLK_RETURN);
    std::string out = Press(SDLK_i);
    EXPECT_NE(std::string::npos, out.find("key_forward bound to I\n")) << out;
    EXPECT_NE(std::string::npos, out.find("new key:key_forward value:105\n")) << out;
    // The stored number is the SDL key code, 105 for the letter i, and the same number is reported
    // as the action value.
    EXPECT_EQ(105, _prefs.GetValueForKey("key_forward"));
    EXPECT_EQ(SDLK_a, _prefs.GetValueForKey("key_strafeleft"));  // all keys are written
    EXPECT_EQ(601, _keysMenu._actionID);
    EXPECT_EQ(105, _keysMenu._actionValue);
    EXPECT_EQ(0, Selected()->_waiting);
    // The next Return activates again, it is not a key to bind.
    Press(SDLK_RETURN);
    EXPECT_EQ(1, Selected()->_waiting);
}

TEST_F(MenuKeyTest, EscapeAndAClickLeaveTheKeyAndASwapShowsOnBothItems)
{
    Press(SDLK_RETURN);
    EXPECT_EQ("key_forward unchanged\n", Press(SDLK_ESCAPE));
    EXPECT_EQ(1, _keysMenu._currentScreen);  // Escape did not also go back
    // A cancelled wait stores nothing, so the preference does not even exist yet.
    EXPECT_EQ(-1, _prefs.GetIndexForKey("key_forward"));

    Press(SDLK_RETURN);
    SDL_Event click = SdlEvents::OfType(SDL_MOUSEBUTTONDOWN);
    click.button.x = 5;
    click.button.y = 5;
    _seams._events.push_back(click);
    testing::internal::CaptureStdout();
    _keysMenu.Update();
    EXPECT_EQ("key_forward unchanged\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, Selected()->_waiting);

    Press(SDLK_RETURN);
    // A belongs to strafe left at this point. Forward takes it and strafe left receives W in
    // exchange, so neither action is left without a key, and both items and both preferences
    // follow.
    Press(SDLK_a);
    MenuScreen* screen = _keysMenu._screens[1];
    EXPECT_EQ(SDLK_a, screen->_items[0]->_value);
    EXPECT_EQ(SDLK_w, screen->_items[1]->_value);
    EXPECT_EQ(SDLK_w, _prefs.GetValueForKey("key_strafeleft"));

    testing::internal::CaptureStdout();
    // Resets the bindings and also refreshes the items on the screen and the stored values, so all
    // three agree again.
    _keysMenu.RestoreDefaultKeys();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(SDLK_w, screen->_items[0]->_value);
    EXPECT_EQ(SDLK_w, _prefs.GetValueForKey("key_forward"));
    EXPECT_EQ(SDLK_a, _prefs.GetValueForKey("key_strafeleft"));
}

// Up wraps from the first item to Volver, the last. The stack keeps its single entry, and as the
// screen does not change, the reported id is that of the back item itself.
TEST_F(MenuLoopTest, BackOnTheFirstScreenStaysThere)
{
    Menu menu;
    menu._time = _menu._time;
    std::string items = Item(101, "Jugar", "\tkind = \"ACTION\"\n") + Item(399, "Volver", "\tkind = \"BACK\"\n");
    std::ofstream(_path) << Screen1(items);
    ASSERT_TRUE(menu.ReadMenuFile(_path.c_str()));
    menu._splashPhase = 0;
    _seams._events.push_back(SdlEvents::KeyDown(SDLK_UP));
    menu.Update();
    _seams._events.push_back(SdlEvents::KeyDown(SDLK_RETURN));
    menu.Update();
    EXPECT_EQ((std::vector<int>{0}), menu._screenStack);
    EXPECT_EQ(0, menu._currentScreen);
    EXPECT_EQ(399, menu._actionID);
}

}  // namespace

namespace {

// The generated menu file is one the menu accepts, with the ids the game acts on.
TEST(GameMenuFile, IsAcceptedWithTheGamesIds)
{
    KeyPreferences prefs;
    // Storing a value for these keys keeps their choosers from printing the val=-1 line. A chooser
    // added to the file with another key, and without a built-in default, has to be listed here
    // too.
    const char* keys[] = {"resolution", "display", "sky", "terraindetail", "fog", "fpsdisplay",
                          "music", "soundfx", "invertaxis", "difficulty"};
    testing::internal::CaptureStdout();
    for (const char* key : keys)
        prefs.SetValueForKey(key, 0);
    Menu menu;
    menu._prefs = &prefs;
    // A relative path, so the test has to run from the folder that contains data.
    bool ok = menu.ReadMenuFile("data/menu.txt");
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string::npos, out.find("val=-1")) << out;
    for (int id : {101, 199}) {
        int at = menu.FindActionDataWithID(id);
        ASSERT_NE(-1, at) << id;
        // Both ids must be on the first screen, the one shown when the menu starts.
        EXPECT_EQ(0, menu._actions[at].menuIndex) << id;
    }
    int resolution = menu.FindActionDataWithID(801);
    ASSERT_NE(-1, resolution);
    const Menu::ActionData& where = menu._actions[resolution];
    EXPECT_NE(nullptr, dynamic_cast<MenuItemChoose*>(menu._screens[where.menuIndex]->_items[where.itemIndex]));
    // Back items have link -1, and on the first screen there is nothing to go back to.
    for (MenuItem* item : menu._screens[0]->_items)
        EXPECT_GE(item->_link, 0) << "a back item on the first screen: " << item->_text;
}

}  // namespace
