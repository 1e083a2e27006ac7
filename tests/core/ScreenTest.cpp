/*
 * Checks how Screen settles on a size, a mode and a driver, and how it lays out a TGA header, all
 * without opening a window. The mode tests pass UseModeList a list built in memory, then read the
 * result back from _modes and _modeCount through the Mode helper. Standard output is captured
 * where Screen may print, either to compare it or to keep it out of the test log.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <string>
#include <vector>

#include "core/Screen.h"

TEST(Screen, WindowClampByScreenMax)
{
    struct Case {
        // The limit as "width,height", in decimal or in hex with 0x. Each side is clamped by
        // itself, so 1024x600 under "900,700" gives 900x600. A text that is not two positive
        // numbers with a comma between them sets no limit at all: "-5,600" leaves the height at
        // 1024.
        const char* screenMax;
        int width, height;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {"900,700", 1280, 1024, 900, 700},
        {"900,700", 800, 600, 800, 600},
        {"900,700", 1024, 600, 900, 600},
        {"0x384,0x2bc", 1280, 1024, 900, 700},
        {nullptr, 1280, 1024, 1280, 1024},
        {"", 1280, 1024, 1280, 1024},
        {"0,0", 1280, 1024, 1280, 1024},
        {"-5,600", 1280, 1024, 1280, 1024},
        {"900", 1280, 1024, 1280, 1024},
        {"900 700", 1280, 1024, 1280, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenMax ? c.screenMax : "(unset)");
        Screen screen;
        testing::internal::CaptureStdout();
        screen.ChooseMode(c.width, c.height, false, 32, c.screenMax);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.expectedWidth, screen._width);
        EXPECT_EQ(c.expectedHeight, screen._height);
        EXPECT_EQ(0u, screen._videoFlags & SDL_FULLSCREEN);
        // The whole word is compared, so that a flag added or lost shows too, not just
        // SDL_FULLSCREEN.
        EXPECT_EQ(0x20000013u, screen._videoFlags);
        EXPECT_EQ(0, screen._fullScreen);
    }
}

TEST(Screen, FullScreenIsNotClampedAndHeightZeroBecomesOne)
{
    Screen screen;
    // Both sides are beyond the 900,700 given here and still stay, as the limit holds for windows
    // only.
    screen.ChooseMode(1280, 1024, true, 32, "900,700");
    EXPECT_EQ(1280, screen._width);
    EXPECT_EQ(1024, screen._height);
    EXPECT_EQ(0xA0000003u, screen._videoFlags);
    EXPECT_EQ(1, screen._fullScreen);
    EXPECT_EQ(32, screen._bpp);

    // The same Screen is used again, so the values of the first call have to be replaced.
    screen.ChooseMode(640, 0, true, 16, nullptr);
    EXPECT_EQ(1, screen._height);
    EXPECT_EQ(16, screen._bpp);
}

namespace {

// A mode list shaped like SDL's: largest first, null at the end.
struct FakeModes {
    explicit FakeModes(const std::vector<std::pair<int, int>>& sizes)
    {
        for (const auto& s : sizes) {
            SDL_Rect r = {0, 0, static_cast<Uint16>(s.first), static_cast<Uint16>(s.second)};
            _rects.push_back(r);
        }
        // The addresses are taken only once _rects is full: push_back may move the elements, and
        // pointers taken earlier would dangle.
        for (auto& r : _rects)
            _list.push_back(&r);
        _list.push_back(nullptr);
    }
    // The pointers lead into this object's own vectors, so it has to outlive their use, and a copy
    // of it would still point at the rects of the original.
    SDL_Rect** List() { return _list.data(); }
    std::vector<SDL_Rect> _rects;
    std::vector<SDL_Rect*> _list;
};

// The game counts from the smallest mode while _modes starts with the largest, so the index is
// turned round after clamping: with four modes, index 1 reads _modes[2].
std::string Mode(const Screen& screen, int gameIndex)
{
    int index = Screen::ClampModeIndex(gameIndex, screen._modeCount);
    SDL_Rect* mode = screen._modes[screen._modeCount - 1 - index];
    return std::to_string(mode->w) + "x" + std::to_string(mode->h);
}

} // namespace

TEST(Screen, GameIndexCountsFromTheSmallestMode)
{
    FakeModes modes({{1600, 1200}, {1024, 768}, {800, 600}, {640, 480}});
    Screen screen;
    testing::internal::CaptureStdout();
    // The desktop's 1920x1080 must not turn up among the modes; it matters only when there is no
    // list.
    EXPECT_TRUE(screen.UseModeList(modes.List(), 1920, 1080));
    EXPECT_EQ("Available Modes\n  1600 x 1200\n  1024 x 768\n  800 x 600\n  640 x 480\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(4, screen._modeCount);
    EXPECT_EQ("640x480", Mode(screen, 0));
    EXPECT_EQ("800x600", Mode(screen, 1));
    EXPECT_EQ("1600x1200", Mode(screen, 3));
}

TEST(Screen, ModeIndexOutsideTheListOrNoUsableList)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> listed; // empty: SDL said nothing
        bool anySize;
        int desktopWidth, desktopHeight;
        int gameIndex;
        const char* expected;
        const char* said;
    };
    std::vector<std::pair<int, int>> ten;
    // Ten sizes from 1280x1024 down to 704x592. Index 1 is the second smallest, made with i = 8:
    // 1280 - 512 = 768 and 1024 - 384 = 640.
    for (int i = 0; i < 10; ++i)
        ten.push_back({1280 - 64 * i, 1024 - 48 * i});
    const Case cases[] = {
        {"one mode, default index", {{1280, 1024}}, false, 1280, 1024, 1, "1280x1024", "Available Modes"},
        {"one mode, missing key", {{1280, 1024}}, false, 1280, 1024, -1, "1280x1024", "Available Modes"},
        {"ten modes, default index", ten, false, 1280, 1024, 1, "768x640", "Available Modes"},
        {"ten modes, index past the end", ten, false, 1280, 1024, 10, "1280x1024", "Available Modes"},
        {"no list, desktop known", {}, false, 1024, 768, 1, "1024x768", "No modes available!"},
        {"no list, desktop unknown", {}, false, 0, 0, 0, "800x600", "No modes available!"},
        {"any size", {}, true, 1600, 900, 1, "1600x900", "All resolutions available."},
        {"any size, desktop unknown", {}, true, 0, 0, 5, "800x600", "All resolutions available."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModes modes(c.listed);
        // SDL_ListModes answers -1 when any size will do and null when there is no mode, so both
        // stand here in place of a list.
        SDL_Rect** listed = c.anySize ? reinterpret_cast<SDL_Rect**>(-1) : c.listed.empty() ? nullptr : modes.List();
        Screen screen;
        testing::internal::CaptureStdout();
        screen.UseModeList(listed, c.desktopWidth, c.desktopHeight);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(0u, out.find(c.said));
        // Even without a list there has to be one mode, the desktop's size or 800x600, or the
        // lookup in Mode would read before the start of the array.
        ASSERT_GE(screen._modeCount, 1);
        // The modes keep SDL's closing null, also where Screen made up the single entry itself.
        EXPECT_EQ(nullptr, screen._modes[screen._modeCount]);
        EXPECT_EQ(c.expected, Mode(screen, c.gameIndex));
    }
    // An empty list (only its terminator) counts as none.
    SDL_Rect* empty[1] = {nullptr};
    Screen screen;
    testing::internal::CaptureStdout();
    // False says that the list was of no use; the desktop's size then becomes the only mode.
    EXPECT_FALSE(screen.UseModeList(empty, 640, 480));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, screen._modeCount);
    EXPECT_EQ("640x480", Mode(screen, 0));
}

TEST(Screen, ClampModeIndex)
{
    EXPECT_EQ(0, Screen::ClampModeIndex(-1, 4));
    EXPECT_EQ(0, Screen::ClampModeIndex(0, 4));
    EXPECT_EQ(3, Screen::ClampModeIndex(3, 4));
    EXPECT_EQ(3, Screen::ClampModeIndex(4, 4));
    EXPECT_EQ(0, Screen::ClampModeIndex(1, 1));
    // With no modes the result is 0 and not count - 1, which would be -1.
    EXPECT_EQ(0, Screen::ClampModeIndex(2, 0));
}

TEST(Screen, TGAHeader)
{
    unsigned char header[18];
    Screen::BuildTGAHeader(641, 480, header);
    // Width and height take two bytes each, the low one first: 641 is 0x0281 and gives 0x81, 0x02,
    // and 480 is 0x01e0 and gives 0xe0, 0x01.
    const unsigned char expected[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x81, 0x02, 0xe0, 0x01, 24, 0};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(expected[i], header[i]) << "offset " << i;
}

TEST(Screen, ADriverThatShowsNothingIsRefusedUnlessAskedFor)
{
    struct Case {
        const char* driver;
        // The driver asked for by name, or null if none was. An empty text counts as not asked, so
        // "offscreen" is refused with it.
        const char* asked;
        bool refused;
    };
    const Case cases[] = {
        {"offscreen", nullptr, true}, {"dummy", nullptr, true},  {"offscreen", "", true},
        {"offscreen", "offscreen", false}, {"dummy", "dummy", false}, {"x11", nullptr, false},
        {"wayland", nullptr, false}, {"kmsdrm", nullptr, false}, {"", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " asked " + (c.asked ? c.asked : "(unset)"));
        EXPECT_EQ(c.refused, Screen::WithoutDisplay(c.driver, c.asked));
    }
}
