/*
 * Sets menu action ids and values by hand, runs the game's handler and compares the printed text,
 * the reload flag and both option records with what the action should leave behind. Act is the way
 * in: it puts id and value on the menu, calls ProcessMenuAction and returns the captured output.
 * Records are compared as strings of thirteen ints, so a stray change in a neighbouring field
 * shows too. Later tests feed mode lists made by ModeList to the code that takes video settings
 * and to the code that builds the resolution list, the last one by way of a menu file on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Game.h"
#include "core/Screen.h"
#include "media/Music.h"
#include "media/SoundFX.h"
#include "menu/MenuItemChoose.h"
#include "menu/MenuScreen.h"

namespace {

// Treats the record as an int array starting at resolution, so a table row can name a field by
// index. This holds only while GameOptions is consecutive ints with resolution first; a moved
// field shifts the indices in the tables.
int* Fields(GameOptions& options)
{
    return &options.resolution;
}

// Fills a record from thirteen ints in declaration order. The copy length comes from the record,
// not the array, so a record grown past thirteen ints would make memcpy read beyond values.
GameOptions Record(const int (&values)[13])
{
    GameOptions options;
    std::memcpy(&options, values, sizeof options);
    return options;
}

// Joins the ints with commas, 1,1,0,0,0,0,0,0,0,0,350,9000,0 for the options made in SetUp, so a
// failed comparison prints both records whole.
std::string Describe(const GameOptions& options)
{
    std::string out;
    const int* f = &options.resolution;
    for (int i = 0; i < 13; ++i)
        out += std::to_string(f[i]) + (i < 12 ? "," : "");
    return out;
}

// Modes as SDL lists them, largest first.
struct ModeList {
    // Owns the rectangles that pointers refers to; the pointers of a copied ModeList would still
    // lead to the original's rectangles.
    std::vector<SDL_Rect> rects;
    std::vector<SDL_Rect*> pointers;
    explicit ModeList(const std::vector<std::pair<int, int>>& sizes)
    {
        for (const auto& size : sizes) {
            // SDL 1.2 keeps width and height in 16 bits, and a braced initialiser refuses the
            // narrowing from int without the casts.
            SDL_Rect r = {0, 0, static_cast<Uint16>(size.first), static_cast<Uint16>(size.second)};
            rects.push_back(r);
        }
        // Addresses are taken in a second pass, since push_back may move the rectangles while
        // rects is still growing.
        for (SDL_Rect& r : rects)
            pointers.push_back(&r);
        // SDL_ListModes ends its array with a null pointer, and so does this one; Count leaves the
        // null out.
        pointers.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(rects.size()); }
};

// Gives each test a game whose two records differ in all thirteen fields, so a field wrongly
// copied, or wrongly left uncopied, between them is visible.
class GameAction : public testing::Test {
protected:
    // Table loops also call this by hand to bring both records back to the same start, so one
    // row's change does not carry into the next.
    void SetUp() override
    {
        _savedVolume = SoundFX::_globalVolume;
        const int options[13] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 350, 9000, 0};
        const int pending[13] = {2, 0, 1, 1, 1, 1, 2, 2, 1, 2, 0, 0, 1};
        _game._options = Record(options);
        _game._pendingOptions = Record(pending);
    }
    void TearDown() override { SoundFX::_globalVolume = _savedVolume; }

    // Runs one action and gives back what it printed.
    std::string Act(int id, int value)
    {
        // ProcessMenuAction takes no arguments: it finds the chosen id and value on the menu.
        _game._menu._actionID = id;
        _game._menu._actionValue = value;
        // googletest allows one stdout capture at a time, so Act must not be called while another
        // is open.
        testing::internal::CaptureStdout();
        _game.ProcessMenuAction();
        return testing::internal::GetCapturedStdout();
    }

    Game _game;
    float _savedVolume = 1.0f;
};

} // namespace

// Runs each row on fresh records and expects exactly one field to change. Flags turn any nonzero
// value into 1: 302 with 5 gives sky 1, and 304 with -1 gives fog 1. Actions 801 and 802 write to
// the pending record and leave the one in force alone.
TEST_F(GameAction, EachOptionActionSetsItsFieldAndSaysSo)
{
    struct Case {
        int id, value;
        int field; // index in the record changed, in _options or (pending) _pendingOptions
        bool pending;
        int expected;
        const char* trace;
    } cases[] = {
        {302, 1, 2, false, 1, "sky changed - now:1\n"},
        {302, 5, 2, false, 1, "sky changed - now:1\n"},
        {302, 0, 2, false, 0, "sky changed - now:0\n"},
        {303, 2, 3, false, 2, "terrain detail changed - now:2\n"},
        {304, 1, 4, false, 1, "fog changed - now:1\n"},
        {304, -1, 4, false, 1, "fog changed - now:1\n"},
        {305, 1, 5, false, 1, "fps display changed - now:1\n"},
        {306, 1, 12, false, 1, "quality changed - now:fast\n"},
        {306, 3, 12, false, 1, "quality changed - now:fast\n"},
        {306, 0, 12, false, 0, "quality changed - now:full\n"},
        {401, 3, 6, false, 3, ""},
        {402, 2, 7, false, 2, ""},
        {501, 2, 9, false, 2, "difficulty changed - now:2\n"},
        {502, 4, 8, false, 1, ""},
        {502, 0, 8, false, 0, ""},
        {801, 3, 0, true, 3, ""},
        {802, 0, 1, true, 0, ""},
        {802, 7, 1, true, 1, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        _game._options.invertAxis = 1; // so that 502 with 0 is a change too
        // Starts the pending display opposite to what an 802 row chooses, so both rows are real
        // changes: value 0 starts from 1, value 7 starts from 0 and must end at 1.
        _game._pendingOptions.display = c.value == 0 ? 1 : 0;
        // Copied after the adjustments above and before the action; the expected value is then
        // written into the copy, which makes it the whole expected record.
        GameOptions options = _game._options;
        GameOptions pending = _game._pendingOptions;
        std::string out = Act(c.id, c.value);
        EXPECT_EQ(c.trace, out) << "id " << c.id << " value " << c.value;
        (c.pending ? Fields(pending) : Fields(options))[c.field] = c.expected;
        EXPECT_EQ(Describe(options), Describe(_game._options)) << "id " << c.id << " value " << c.value;
        EXPECT_EQ(Describe(pending), Describe(_game._pendingOptions)) << "id " << c.id << " value " << c.value;
        // 501 is the one action in the table that raises this flag. SetUp does not reset it, so
        // the loop clears it before the next row.
        EXPECT_EQ(c.id == 501 ? 1 : 0, _game._reloadLevel) << "id " << c.id;
        _game._reloadLevel = 0;
    }
}

// The choice counts down from loud: the volume is (3 - value) * 0.25, so 0 gives 0.75 and 3 gives
// silence. Each row starts from 1.0, which no choice yields, so an action that did nothing would
// fail.
TEST_F(GameAction, EffectVolumeChangesAtOnce)
{
    const struct {
        int value;
        float volume;
    } cases[] = {{0, 0.75f}, {1, 0.5f}, {2, 0.25f}, {3, 0.0f}};
    for (const auto& c : cases) {
        SoundFX::_globalVolume = 1.0f;
        Act(402, c.value);
        EXPECT_FLOAT_EQ(c.volume, SoundFX::_globalVolume) << "value " << c.value;
        EXPECT_EQ(c.value, _game._options.soundFX);
    }
}

// The menu plays the preloaded level's music: a new Music choice reaches it in the same frame.
TEST_F(GameAction, MusicVolumeChangesAtOnce)
{
    // The dummy driver lets the mixer open without a sound card. It must be chosen before
    // SDL_Init, which picks the driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(0, SDL_Init(SDL_INIT_AUDIO)) << SDL_GetError();
    ASSERT_EQ(0, Mix_OpenAudio(44100, AUDIO_S16MSB, 2, 4096)) << Mix_GetError();
    // The mixer's scale ends at 128, so the volume is (3 - value) * 0.25 * 128: 96 for choice 0,
    // 32 for choice 2. Choice 3 comes first so that 0, the value set in SetUp, is a change as
    // well.
    const struct {
        int value;
        int mixer;
    } cases[] = {{3, 0}, {0, 96}, {1, 64}, {2, 32}, {3, 0}};
    for (const auto& c : cases) {
        // 77 matches no choice, so the old volume cannot pass for a new one.
        Mix_VolumeMusic(77);
        Act(401, c.value);
        // An argument of -1 reads the music volume without setting it.
        EXPECT_EQ(c.mixer, Mix_VolumeMusic(-1)) << "value " << c.value;
        EXPECT_EQ(c.value, _game._options.music);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// 301 and 899 do the same: the options in force overwrite the pending ones and stay as they are
// themselves. Describe covers the thirteenth field too.
TEST_F(GameAction, KeepingOptionsCopiesAllTwelveIntoThePendingRecord)
{
    for (int id : {301, 899}) {
        SetUp();
        GameOptions options = _game._options;
        EXPECT_EQ("", Act(id, 0));
        EXPECT_EQ(Describe(options), Describe(_game._pendingOptions)) << "id " << id;
        EXPECT_EQ(Describe(options), Describe(_game._options)) << "id " << id;
    }
}

// The ids include neighbours of handled ones, 300 and 310 around 301 to 306, 800 and 804 around
// 801 to 803, so a range check that is too wide fails. Value 1 would show in the flags that SetUp
// leaves at 0.
TEST_F(GameAction, UnknownIdsAreIgnored)
{
    for (int id : {0, 101, 199, 300, 310, 390, 800, 804, 9998, -1}) {
        SetUp();
        GameOptions options = _game._options;
        GameOptions pending = _game._pendingOptions;
        EXPECT_EQ("", Act(id, 1)) << "id " << id;
        EXPECT_EQ(Describe(options), Describe(_game._options)) << "id " << id;
        EXPECT_EQ(Describe(pending), Describe(_game._pendingOptions)) << "id " << id;
        EXPECT_EQ(0, _game._reloadLevel) << "id " << id;
    }
}

TEST_F(GameAction, ApplyingUnchangedVideoSettingsDoesNothing)
{
    // Resolution and display as in force, other pending fields differ: nothing is taken,
    // and no screen is touched (there is none).
    _game._pendingOptions.resolution = _game._options.resolution;
    _game._pendingOptions.display = _game._options.display;
    GameOptions options = _game._options;
    GameOptions pending = _game._pendingOptions;
    EXPECT_EQ("", Act(803, 0));
    EXPECT_EQ(Describe(options), Describe(_game._options));
    EXPECT_EQ(Describe(pending), Describe(_game._pendingOptions));
    // Called directly this time to see the return value, which Act does not give back. The -1
    // shows that a refused call leaves width as it was passed in.
    int width = -1, height = -1;
    EXPECT_FALSE(_game.TakePendingVideoSettings(&width, &height));
    EXPECT_EQ(-1, width);
}

// A resolution is an index counted from the smallest mode, while SDL lists the largest first:
// index 2 of 4 is list entry 4 - 1 - 2 = 1, 1024 x 768. An index outside the list goes to the
// nearer end, 7 to 3 and -1 to 0, with a line printed about it.
TEST_F(GameAction, ChangedVideoSettingsTakeTheWholePendingRecordAndItsMode)
{
    ModeList modes({{1600, 1200}, {1024, 768}, {800, 600}, {640, 480}});
    _game._screen = new Screen();
    // The screen only borrows this array. modes is local while _game belongs to the fixture, so
    // the pointers are good only until the test body returns.
    _game._screen->_modes = modes.pointers.data();
    _game._screen->_modeCount = modes.Count();

    const struct {
        int resolution, display;
        int width, height, taken;
        const char* trace;
    } cases[] = {
        {2, 1, 1024, 768, 2, ""},
        {1, 0, 800, 600, 1, ""},     // display alone changed
        {0, 1, 640, 480, 0, ""},
        {3, 1, 1600, 1200, 3, ""},
        {7, 1, 1600, 1200, 3, "Mode 7 is not among the 4 modes; using mode 3: 1600 x 1200\n"},
        {-1, 1, 640, 480, 0, "Mode -1 is not among the 4 modes; using mode 0: 640 x 480\n"},
    };
    for (const auto& c : cases) {
        // Puts resolution 1 and display 1 back in force; a row must differ from that pair in at
        // least one value to be taken. The screen and its modes stay in place.
        SetUp();
        _game._pendingOptions.resolution = c.resolution;
        _game._pendingOptions.display = c.display;
        // Copied before the call, because the call writes the corrected index back into the
        // pending record.
        GameOptions expected = _game._pendingOptions;
        expected.resolution = c.taken;
        int width = 0, height = 0;
        testing::internal::CaptureStdout();
        bool taken = _game.TakePendingVideoSettings(&width, &height);
        EXPECT_EQ(c.trace, testing::internal::GetCapturedStdout());
        EXPECT_TRUE(taken) << "resolution " << c.resolution;
        EXPECT_EQ(c.width, width) << "resolution " << c.resolution;
        EXPECT_EQ(c.height, height) << "resolution " << c.resolution;
        // Every field comes from the pending copy: an option changed since the last
        // 301 or 899 reverts.
        EXPECT_EQ(Describe(expected), Describe(_game._options)) << "resolution " << c.resolution;
        EXPECT_EQ(c.taken, _game._pendingOptions.resolution);
    }
}

// Modes are written from the smallest up, quoted and separated by commas, until either the length
// limit or the limit on values stops the list.
TEST(GameResolutionList, SmallestModeFirstAndOnlyWhatFits)
{
    // Twenty-five modes from 2500 x 250 down to 100 x 10. The text for the twenty smallest takes
    // 241 characters, well under 499, so here the limit on values does the cutting.
    std::vector<std::pair<int, int>> many;
    for (int i = 25; i >= 1; --i)
        many.push_back({100 * i, 10 * i});
    std::string twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += (i > 1 ? ",\"" : "\"") + std::to_string(100 * i) + " x " + std::to_string(10 * i) + "\"";

    // The two smallest of the four modes take 11 + 1 + 11 = 23 characters, and 1024 x 768 needs 13
    // more with its comma: a limit of 36 holds three entries, 35 only two. A null text stands for
    // the string built in twenty.
    const struct {
        std::vector<std::pair<int, int>> modes;
        int maxLength, maxValues;
        const char* text;
        int offered;
    } cases[] = {
        {{{1600, 1200}, {1024, 768}, {800, 600}, {640, 480}}, 499, 20,
         "\"640 x 480\",\"800 x 600\",\"1024 x 768\",\"1600 x 1200\"", 4},
        {{{800, 600}}, 499, 20, "\"800 x 600\"", 1},
        // Cut by length: an entry is left out whole, the larger ones after it too.
        {{{1600, 1200}, {1024, 768}, {800, 600}, {640, 480}}, 35, 20, "\"640 x 480\",\"800 x 600\"", 2},
        {{{1600, 1200}, {1024, 768}, {800, 600}, {640, 480}}, 36, 20, "\"640 x 480\",\"800 x 600\",\"1024 x 768\"", 3},
        {{{640, 480}}, 5, 20, "", 0},
        {many, 499, 20, nullptr, 20},
    };
    for (const auto& c : cases) {
        ModeList modes(c.modes);
        char list[500];
        // Filled with x so that a missing end of string shows, also when not even the first entry
        // fits.
        std::memset(list, 'x', sizeof list);
        // maxLength leaves out the closing null, so the buffer needs one byte more: 500 for a
        // limit of 499.
        int offered = Game::BuildResolutionListText(modes.pointers.data(), modes.Count(), list, c.maxLength,
                                                    c.maxValues);
        EXPECT_EQ(c.offered, offered);
        EXPECT_EQ(c.text ? std::string(c.text) : twenty, std::string(list));
        EXPECT_LE(std::strlen(list), static_cast<size_t>(c.maxLength));
    }
}

// Follows the list from the screen's modes to the menu item. The menu file is read first, because
// BuildResolutionListMenu fills a chooser that is already there, replacing its single option from
// the file.
TEST(GameResolutionList, TheChooserReceivesTheModes)
{
    const char* scratch = std::getenv("BRELIX_TEST_SCRATCH");
    std::string path = std::string(scratch ? scratch : "/tmp") + "/gamemenuXXXXXX";
    // mkstemp creates the file and writes the final name over the six X in place, so path must be
    // writable and end in them.
    int fd = mkstemp(&path[0]);
    ASSERT_GE(fd, 0);
    close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path.c_str()) << "video\n{\n\ttext = \"Video\"\n"
                                   "\titem\n\t{\n\t\tid = 801\n\t\ttext = \"Resolution\"\n\t\tkind = \"CHOOSE\"\n"
                                   "\t\tkey = \"resolution\"\n\t\toptions = {\"1 x 1\"}\n\t}\n"
                                   "\titem\n\t{\n\t\tid = 803\n\t\ttext = \"Apply\"\n\t\tkind = \"ACTION\"\n\t}\n"
                                   "}\n";
    std::vector<std::pair<int, int>> sizes;
    // Thirty modes, 1920 x 1440 down to 64 x 48. Twenty are offered, so the last value is 20 * 64
    // by 20 * 48, 1280 x 960.
    for (int i = 30; i >= 1; --i)
        sizes.push_back({64 * i, 48 * i});
    ModeList modes(sizes);
    Game game;
    game._screen = new Screen();
    game._screen->_modes = modes.pointers.data();
    game._screen->_modeCount = modes.Count();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool read = game._menu.ReadMenuFile(path.c_str());
    game.BuildResolutionListMenu();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // Removed ahead of the assertions below, which would leave the test early and the file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(read) << err;
    EXPECT_EQ("", err);

    // Resolution is the first item in the file, hence index 0. The cast gives null if the item is
    // not a chooser.
    MenuItemChoose* chooser = dynamic_cast<MenuItemChoose*>(game._menu._screens[0]->_items[0]);
    ASSERT_NE(nullptr, chooser);
    ASSERT_EQ(20, chooser->_valueCount);
    EXPECT_STREQ("64 x 48", chooser->_values[0]);
    EXPECT_STREQ("1280 x 960", chooser->_values[19]);
    EXPECT_NE(std::string::npos, out.find("\"64 x 48\",\"128 x 96\","));
    EXPECT_NE(std::string::npos, out.find("The resolution list offers the 20 smallest of the 30 modes\n"));
}
