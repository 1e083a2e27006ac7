#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unistd.h>

#include "core/BufferSwap.h"
#include "core/EventSource.h"
#include "core/InputState.h"
#include "core/TickSource.h"
#include "demo/DemoPlayer.h"
#include "demo/DemoRecorder.h"

namespace {

// What the machine would give the game: the recorder reads it, a playback must not.
struct Live {
    static unsigned int _ticks;
    static std::deque<SDL_Event> _events;
    static Uint8 _keys[SDLK_LAST];
    static int _mouseX, _mouseY, _relX, _relY;
    static Uint8 _buttons;
    static int _swaps;
    static uint64_t _hash;
    static int _width, _height;

    static void Reset()
    {
        _ticks = 0;
        _events.clear();
        std::memset(_keys, 0, sizeof _keys);
        _mouseX = _mouseY = _relX = _relY = 0;
        _buttons = 0;
        _swaps = 0;
        _hash = 0;
        _width = 720;
        _height = 480;
        TickSource::_getTicks = Ticks;
        EventSource::_pollEvent = Poll;
        InputState::_getKeyState = Keys;
        InputState::_getRelativeMouseState = Relative;
        InputState::_getMouseState = Mouse;
        BufferSwap::_swap = Swap;
    }
    static unsigned int Ticks() { return _ticks; }
    static int Poll(SDL_Event* event)
    {
        if (_events.empty())
            return 0;
        *event = _events.front();
        _events.pop_front();
        // SDL keeps the keyboard state with the events it hands out.
        if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP)
            _keys[event->key.keysym.sym] = event->type == SDL_KEYDOWN;
        return 1;
    }
    static Uint8* Keys(int*) { return _keys; }
    static Uint8 Relative(int* x, int* y)
    {
        *x = _relX;
        *y = _relY;
        return _buttons;
    }
    static Uint8 Mouse(int* x, int* y)
    {
        if (x)
            *x = _mouseX;
        if (y)
            *y = _mouseY;
        return _buttons;
    }
    static void Swap() { ++_swaps; }
    static uint64_t Hash() { return _hash; }
    static void Size(int* w, int* h)
    {
        *w = _width;
        *h = _height;
    }
};
unsigned int Live::_ticks;
std::deque<SDL_Event> Live::_events;
Uint8 Live::_keys[SDLK_LAST];
int Live::_mouseX, Live::_mouseY, Live::_relX, Live::_relY;
Uint8 Live::_buttons;
int Live::_swaps;
uint64_t Live::_hash;
int Live::_width, Live::_height;

SDL_Event KeyEvent(Uint8 type, SDLKey sym)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

// One frame of a game that reads every seam, with what it saw written down.
std::string GameFrame(bool mouseFirst = false)
{
    char text[256];
    std::string seen;
    int x = -1, y = -1;
    if (mouseFirst) {
        InputState::_getMouseState(&x, &y);
        seen += "mouse first;";
    }
    unsigned int t = TickSource::Now();
    Uint8* keys = InputState::_getKeyState(nullptr);
    SDL_Event event;
    while (EventSource::Poll(&event)) {
        std::snprintf(text, sizeof text, "event %u %u w=%u;", event.type, (unsigned)event.key.keysym.sym,
                      keys[SDLK_w]);
        seen += text;
    }
    Uint8 relButtons = InputState::_getRelativeMouseState(&x, &y);
    std::snprintf(text, sizeof text, "t %u rel %u %i %i;", t, relButtons, x, y);
    seen += text;
    Uint8 buttons = InputState::_getMouseState(&x, &y);
    std::snprintf(text, sizeof text, "mouse %u %i %i w=%u t=%u;", buttons, x, y, keys[SDLK_w], TickSource::Now());
    seen += text;
    BufferSwap::Swap();
    return seen;
}

const int kFrames = 6;

// Frame i's machine: time, keys held and released, the mouse moved and pressed.
void SetLive(int i)
{
    Live::_ticks = 1000 + 16 * i + (i == 3 ? 40 : 0);
    Live::_relX = i * 3 - 5;
    Live::_relY = -i;
    Live::_mouseX = 100 + i;
    Live::_mouseY = 200 - i;
    Live::_buttons = i == 4 ? SDL_BUTTON(1) : 0;
    Live::_hash = 0x1000 + i;
    if (i == 1)
        Live::_events.push_back(KeyEvent(SDL_KEYDOWN, SDLK_w));
    if (i == 2) {
        Live::_events.push_back(KeyEvent(SDL_KEYDOWN, SDLK_p));
        Live::_events.push_back(KeyEvent(SDL_KEYUP, SDLK_p));
    }
    if (i == 4)
        Live::_events.push_back(KeyEvent(SDL_KEYUP, SDLK_w));
}

class DemoPlayback : public ::testing::Test {
protected:
    std::string _path;
    std::vector<std::string> _recorded;

    void SetUp() override
    {
        char pattern[] = "/tmp/brelix-demo.XXXXXX";
        int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        _path = pattern;
        Live::Reset();
        DemoRecorder recorder;
        recorder._stateHash = Live::Hash;
        recorder._screenSize = Live::Size;
        ASSERT_TRUE(recorder.Start(_path.c_str(), DemoHeader()));
        for (int i = 0; i < kFrames; ++i) {
            SetLive(i);
            _recorded.push_back(GameFrame());
        }
        recorder.Stop();
        EXPECT_EQ(kFrames, Live::_swaps) << "the recorder draws every frame";
        EXPECT_EQ(TickSource::_getTicks, Live::Ticks) << "the seams are given back";
        // The machine says something else from now on.
        Live::Reset();
        Live::_ticks = 7;
        Live::_mouseX = 999;
        Live::_events.push_back(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    }
    void TearDown() override
    {
        unlink(_path.c_str());
        TickSource::UseSDL();
        EventSource::UseSDL();
        InputState::UseSDL();
        BufferSwap::UseSDL();
    }
    void Open(DemoPlayer& player, const std::string& path)
    {
        ASSERT_TRUE(player.Open(path.c_str()));
        player._screenSize = Live::Size;
        player._stateHash = Live::Hash;
        player.Start();
    }
};

int gDigestFrame = 0;
DemoPlayer* gPlayer = nullptr;
void NoteDigest()
{
    gDigestFrame = gPlayer->_frame;
}

TEST_F(DemoPlayback, GivesTheGameWhatItReadWhileRecording)
{
    DemoPlayer player;
    Open(player, _path);
    EXPECT_EQ(720, player._header._screenWidth);
    for (int i = 0; i < kFrames; ++i) {
        Live::_hash = 0x1000 + i;
        EXPECT_EQ(_recorded[i], GameFrame()) << "frame " << i + 1;
    }
    EXPECT_EQ(kFrames, player._frame);
    EXPECT_EQ(kFrames, Live::_swaps) << "playback draws every frame";
    EXPECT_EQ(0, player._partedFrame);
    EXPECT_EQ(0, player._outOfStepFrame);
    EXPECT_TRUE(player._ended) << "used up after its last frame";
    EXPECT_TRUE(Live::_events.empty()) << "the machine's own events are drained, not handed on";
    // Used up, it asks the game to quit, every other poll so that a poll loop ends.
    SDL_Event event;
    ASSERT_EQ(1, EventSource::Poll(&event));
    EXPECT_EQ(SDL_QUIT, event.type);
    EXPECT_EQ(0, EventSource::Poll(&event));
    EXPECT_EQ(1, EventSource::Poll(&event));
    EXPECT_EQ(SDL_QUIT, event.type);
    player.Stop();
    EXPECT_EQ(TickSource::_getTicks, Live::Ticks);
}

TEST_F(DemoPlayback, TheDigestComesAtItsFrameOrAtTheEnd)
{
    struct Case {
        int digestAt;
        int expected;
    };
    const Case cases[] = {{0, kFrames}, {2, 2}, {kFrames, kFrames}, {kFrames + 5, kFrames}};
    for (const Case& c : cases) {
        Live::Reset();
        DemoPlayer player;
        gPlayer = &player;
        gDigestFrame = 0;
        player._digestAt = c.digestAt;
        player._onDigest = NoteDigest;
        Open(player, _path);
        for (int i = 0; i < kFrames + 2; ++i)
            GameFrame();
        EXPECT_EQ(c.expected, gDigestFrame) << "digest at " << c.digestAt;
        EXPECT_EQ(kFrames, (int)player._times._seconds.size() + 1) << "every frame timed but the first";
    }
}

TEST_F(DemoPlayback, NamesTheFirstFrameWhereThePlayParts)
{
    DemoPlayer player;
    Open(player, _path);
    for (int i = 0; i < kFrames; ++i) {
        Live::_hash = 0x1000 + i + (i >= 2 ? 1 : 0);
        GameFrame();
    }
    EXPECT_EQ(3, player._partedFrame);
    EXPECT_EQ(0, player._outOfStepFrame);
}

TEST_F(DemoPlayback, EndsWhenTheGameAsksForSomethingElse)
{
    DemoPlayer player;
    Open(player, _path);
    GameFrame();
    GameFrame(true);
    EXPECT_EQ(2, player._outOfStepFrame);
    EXPECT_TRUE(player._ended);
    SDL_Event event;
    ASSERT_EQ(1, EventSource::Poll(&event));
    EXPECT_EQ(SDL_QUIT, event.type);
}

TEST_F(DemoPlayback, ARecordingCutOffInAFramePlaysUpToThatFrame)
{
    FILE* in = std::fopen(_path.c_str(), "r");
    std::string text;
    char line[512];
    while (std::fgets(line, sizeof line, in))
        text += line;
    std::fclose(in);
    // Killed during frame 4: its first lines are there, its end is not.
    size_t end3 = text.find("F 3 ");
    size_t cut = text.find('\n', text.find('\n', end3) + 1) + 1;
    std::string cutPath = _path + ".cut";
    FILE* out = std::fopen(cutPath.c_str(), "w");
    std::fwrite(text.data(), 1, cut, out);
    std::fclose(out);

    DemoPlayer player;
    gPlayer = &player;
    gDigestFrame = 0;
    player._onDigest = NoteDigest;
    Open(player, cutPath);
    for (int i = 0; i < kFrames; ++i) {
        Live::_hash = 0x1000 + i;
        std::string seen = GameFrame();
        if (i < 3) {
            EXPECT_EQ(_recorded[i], seen);
        }
    }
    unlink(cutPath.c_str());
    EXPECT_EQ(3, player._frame);
    EXPECT_EQ(0, player._outOfStepFrame);
    EXPECT_EQ(0, player._partedFrame);
    EXPECT_EQ(3, gDigestFrame) << "taken at the end of the unfinished frame, numbered by the last whole one";
}

TEST_F(DemoPlayback, RefusesAWindowOfAnotherSize)
{
    Live::_width = 800;
    DemoPlayer player;
    Open(player, _path);
    GameFrame();
    EXPECT_TRUE(player._refused);
    EXPECT_EQ(0, player._frame);
}

} // namespace
