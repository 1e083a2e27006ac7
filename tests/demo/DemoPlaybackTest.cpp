/*
 * Records a small scripted game, plays the recording back and checks that the game sees the same
 * thing both times. Live holds what the machine reports, LiveSeams passes it on, and a recorder or
 * player is installed over that, so GameFrame's questions go through the top layer and their
 * answers come back as text to compare. After recording, the machine is set to other values, so a
 * reading that slips past the player changes the text. Further tests damage, cut or lengthen the
 * recording and check at which frame the play ends and why. Live is static and shared by all
 * tests, which is why each run starts with Live::Reset.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>
#include <unistd.h>

#include "core/BufferSwap.h"
#include "core/EventSource.h"
#include "core/HeldKeys.h"
#include "core/InputState.h"
#include "core/SeamScope.h"
#include "core/StandIn.h"
#include "core/StateOfPlay.h"
#include "core/TickSource.h"
#include "demo/DemoPlayer.h"
#include "demo/DemoRecorder.h"
#include "demo/DemoText.h"
#include "support/SdlEvents.h"
#include "support/TempFile.h"

namespace {

// What the machine would give the game: the recorder reads it, a playback must not.
struct Live {
    // Static, because the recorder and the player take the state hash and the screen size as plain
    // functions, which carry no object.
    static unsigned int _ticks;
    static std::deque<SDL_Event> _events;
    // Indexed by key symbol, as SDL's own keyboard array is.
    static Uint8 _keys[SDLK_LAST];
    static int _mouseX, _mouseY, _relX, _relY;
    static Uint8 _buttons;
    static int _swaps;
    static uint64_t _hash;
    static int _width, _height;

    // Has to run before each recording and each playback, as the values outlive a test. The size
    // goes back to 720 by 480, the size the recordings are made with.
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
    }
    static unsigned int Ticks() { return _ticks; }
    static int Poll(SDL_Event* event)
    {
        // With nothing waiting, the event is left untouched and 0 returned, which is what ends a
        // poll loop.
        if (_events.empty())
            return 0;
        *event = _events.front();
        _events.pop_front();
        // SDL keeps the keyboard state with the events it hands out.
        if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP)
            _keys[event->key.keysym.sym] = event->type == SDL_KEYDOWN;
        return 1;
    }
    // Gives the same movement however often it is asked, whereas SDL counts from the previous
    // call. Both pointers are written without a check, so callers pass two real ones.
    static Uint8 Relative(int* x, int* y)
    {
        *x = _relX;
        *y = _relY;
        return _buttons;
    }
    static Uint8 Mouse(int* x, int* y)
    {
        // Either pointer may be null here, as SDL allows for a caller that wants only the buttons.
        if (x)
            *x = _mouseX;
        if (y)
            *y = _mouseY;
        return _buttons;
    }
    // Counting is the only effect, so a test can tell that each frame still reaches the screen
    // under a recorder or player.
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

// The machine's readings as the seams a recorder or a player is installed over.
class LiveSeams : public StandIn {
public:
    unsigned int Ticks() override { return Live::Ticks(); }
    int Poll(SDL_Event* event) override { return Live::Poll(event); }
    // Hands out the array itself and not a copy, so a pointer taken before polling shows the
    // changes that polling makes. The return value is the number of keys.
    int KeyState(Uint8** keys) override
    {
        *keys = Live::_keys;
        return SDLK_LAST;
    }
    Uint8 RelativeMouse(int* x, int* y) override { return Live::Relative(x, y); }
    Uint8 Mouse(int* x, int* y) override { return Live::Mouse(x, y); }
    void Swap() override { Live::Swap(); }
};


// One frame of a game that reads every seam, with what it saw written down.
std::string GameFrame(bool mouseFirst = false)
{
    char text[256];
    std::string seen;
    // Values that show up in the text if a reading leaves its outputs alone.
    int x = -1, y = -1;
    // Asks one question out of the usual order. A playback answers in the order of the recording,
    // so this is how a test makes the game differ from it.
    if (mouseFirst) {
        InputState::Mouse(&x, &y);
        seen += "mouse first;";
    }
    unsigned int t = TickSource::Now();
    // The pointer is taken once, before the events are polled, and read after each poll and again
    // at the end. A playback therefore has to update the same array in place.
    Uint8* keys = InputState::KeyState(nullptr);
    SDL_Event event;
    while (EventSource::Poll(&event)) {
        std::snprintf(text, sizeof text, "event %u %u w=%u;", event.type, (unsigned)event.key.keysym.sym,
                      keys[SDLK_w]);
        seen += text;
    }
    Uint8 relButtons = InputState::RelativeMouse(&x, &y);
    std::snprintf(text, sizeof text, "t %u rel %u %i %i;", t, relButtons, x, y);
    seen += text;
    Uint8 buttons = InputState::Mouse(&x, &y);
    // The clock and the keyboard are asked again late in the frame, so the text also shows whether
    // later readings agree between recording and playback.
    std::snprintf(text, sizeof text, "mouse %u %i %i w=%u t=%u;", buttons, x, y, keys[SDLK_w], TickSource::Now());
    seen += text;
    // The swap closes the frame for recorder and player, so what is read after it belongs to the
    // next one.
    BufferSwap::Swap();
    return seen;
}

const int kFrames = 6;

// Frame i's machine: time, keys held and released, the mouse moved and pressed.
void SetLive(int i)
{
    // Gives 1000, 1016, 1032, 1088, 1064, 1080: the fourth frame is 40 ms late and the machine's
    // clock then falls behind it. The recorder has to keep the ticks it hands out from going back.
    Live::_ticks = 1000 + 16 * i + (i == 3 ? 40 : 0);
    // Runs from -5 to 10, so both signs are recorded.
    Live::_relX = i * 3 - 5;
    Live::_relY = -i;
    Live::_mouseX = 100 + i;
    Live::_mouseY = 200 - i;
    Live::_buttons = i == 4 ? SDL_BUTTON(1) : 0;
    // A different value for each frame, so a hash compared with the wrong frame's would be
    // noticed.
    Live::_hash = 0x1000 + i;
    if (i == 1)
        Live::_events.push_back(SdlEvents::Key(SDL_KEYDOWN, SDLK_w));
    // Pressed and released within one frame: the key is up again at the end, and only the events
    // tell of it.
    if (i == 2) {
        Live::_events.push_back(SdlEvents::Key(SDL_KEYDOWN, SDLK_p));
        Live::_events.push_back(SdlEvents::Key(SDL_KEYUP, SDLK_p));
    }
    if (i == 4)
        Live::_events.push_back(SdlEvents::Key(SDL_KEYUP, SDLK_w));
}

class DemoPlayback : public ::testing::Test {
protected:
    std::string _path;
    std::vector<std::string> _recorded;
    LiveSeams _live;
    // Declared after _live and so destroyed before it, which keeps the installed seams from
    // outliving the object they point to.
    SeamScope _liveScope{&_live};
    TempFile _recording{"brelix-demo"};

    // Makes the recording every test of this fixture plays. What the game saw is kept in
    // _recorded, and the recorder is stopped before the machine's values change.
    void SetUp() override
    {
        ASSERT_FALSE(_recording._path.empty());
        _path = _recording._path;
        Live::Reset();
        DemoRecorder recorder;
        recorder._stateHash = Live::Hash;
        recorder._screenSize = Live::Size;
        // The hooks are set before this call, as the first frame already needs the hash and the
        // screen size.
        ASSERT_TRUE(recorder.Start(_path.c_str(), DemoHeader()));
        for (int i = 0; i < kFrames; ++i) {
            SetLive(i);
            _recorded.push_back(GameFrame());
        }
        recorder.Stop();
        EXPECT_EQ(kFrames, Live::_swaps) << "the recorder draws every frame";
        EXPECT_EQ(&_live, &Seams::Installed()) << "the seams are given back";
        // The machine says something else from now on.
        Live::Reset();
        // Readings that appear nowhere in the recording: a tick of 7, a mouse at 999 and an Escape
        // key in a playback's text would each give away a leak.
        Live::_ticks = 7;
        Live::_mouseX = 999;
        Live::_events.push_back(SdlEvents::Key(SDL_KEYDOWN, SDLK_ESCAPE));
    }
    void TearDown() override
    {
        for (const std::string& path : _variants)
            unlink(path.c_str());
    }
    std::string Text() const
    {
        std::string text;
        FILE* in = std::fopen(_path.c_str(), "r");
        // Read in blocks with explicit lengths, so the text is an exact copy whatever bytes it
        // holds.
        char block[4096];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, in)) > 0)
            text.append(block, got);
        std::fclose(in);
        return text;
    }
    // The recording with the first line starting with `from` at or after `after` replaced.
    std::string Changed(const std::string& after, const std::string& from, const std::string& to) const
    {
        std::string text = Text();
        // The newline in front ties the match to the start of a line. The line has to exist: npos
        // + 1 is 0, and the first line of the header would be replaced instead.
        size_t at = text.find("\n" + from, text.find(after)) + 1;
        size_t end = text.find('\n', at);
        // The old line's newline is kept, so the replacement is given without one; it may itself
        // hold several lines, as "N\nK 400:1" does.
        return text.substr(0, at) + to + text.substr(end);
    }
    // The recording with every tick line after `after` later by delta.
    std::string Shifted(const std::string& after, unsigned delta) const
    {
        std::string text = Text();
        size_t at = text.find(after);
        // Each tick line from here on moves by the same amount, so only the step across the chosen
        // place grows and the later ones keep their length.
        while ((at = text.find("\nT ", at)) != std::string::npos) {
            size_t end = text.find('\n', at + 1);
            // The match is three characters long, newline, T and space, so the number begins at at
            // + 3 and runs to the end of the line.
            unsigned ticks = (unsigned)std::stoul(text.substr(at + 3, end - at - 3));
            std::string line = "\nT " + std::to_string(ticks + delta);
            text.replace(at, end - at, line);
            // Moves past the line just written; searching from its start again would find it
            // forever.
            at += line.size();
        }
        return text;
    }
    std::string Variant(const std::string& text)
    {
        // There is one name per recording, so a new variant overwrites the last. It must not be
        // made while a player still reads the earlier one.
        std::string path = _path + ".variant";
        FILE* out = std::fopen(path.c_str(), "w");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        // The same path may be listed several times; after the first, the unlink in TearDown
        // merely fails.
        _variants.push_back(path);
        return path;
    }
    std::vector<std::string> _variants;
    void Open(DemoPlayer& player, const std::string& path)
    {
        // A failed ASSERT returns from this helper only, and the calling test goes on with a
        // player that was not started.
        ASSERT_TRUE(player.Open(path.c_str()));
        // The hooks are set between Open and Start: the file is already read by then, and no frame
        // has been played.
        player._screenSize = Live::Size;
        player._stateHash = Live::Hash;
        player.Start();
    }
};

int gDigestFrame = 0;
// The callback here ignores its argument, so the player is reached through this pointer. A test
// sets it before the first frame.
DemoPlayer* gPlayer = nullptr;
void NoteDigest(void*)
{
    // Keeps the frame number at the moment of the call, which tells when the digest was taken and
    // not merely that it was.
    gDigestFrame = gPlayer->_frame;
}

TEST_F(DemoPlayback, GivesTheGameWhatItReadWhileRecording)
{
    DemoPlayer player;
    Open(player, _path);
    EXPECT_EQ(720, player._header._screenWidth);
    for (int i = 0; i < kFrames; ++i) {
        // The hash is not played back but asked of the running game and compared with the
        // recording, so the test has to supply the recorded values.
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
    // The quit comes on every second poll. Sent on each one, it would keep a loop like GameFrame's
    // from ending.
    ASSERT_EQ(1, EventSource::Poll(&event));
    EXPECT_EQ(SDL_QUIT, event.type);
    EXPECT_EQ(0, EventSource::Poll(&event));
    EXPECT_EQ(1, EventSource::Poll(&event));
    EXPECT_EQ(SDL_QUIT, event.type);
    player.Stop();
    EXPECT_EQ(&_live, &Seams::Installed()) << "the seams are given back";
}

TEST_F(DemoPlayback, TheDigestComesAtItsFrameOrAtTheEnd)
{
    struct Case {
        int digestAt;
        int expected;
    };
    // 0 asks for the digest at the end. A frame beyond the recording comes to the same, so kFrames
    // + 5 is expected at frame 6 and not left out.
    const Case cases[] = {{0, kFrames}, {2, 2}, {kFrames, kFrames}, {kFrames + 5, kFrames}};
    for (const Case& c : cases) {
        Live::Reset();
        DemoPlayer player;
        gPlayer = &player;
        gDigestFrame = 0;
        player._digestAt = c.digestAt;
        player._onDigest = NoteDigest;
        Open(player, _path);
        // Two frames more than were recorded, so the play runs past its end and a digest still due
        // must have been taken.
        for (int i = 0; i < kFrames + 2; ++i)
            GameFrame();
        EXPECT_EQ(c.expected, gDigestFrame) << "digest at " << c.digestAt;
        // Times are the gaps between frames: six frames give five, and the two played after the
        // end add none.
        EXPECT_EQ(kFrames, (int)player._times._seconds.size() + 1) << "every frame timed but the first";
    }
}

TEST_F(DemoPlayback, NamesTheFirstFrameWhereThePlayParts)
{
    DemoPlayer player;
    Open(player, _path);
    for (int i = 0; i < kFrames; ++i) {
        // From the third frame on the hash is one too high, 0x1003 where 0x1002 was recorded.
        // Later frames differ too, yet the first has to stay the one named. A game that differs is
        // not out of step, as it still asks the same questions.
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
    // The second frame asks for the mouse where the recording has the clock next. No recorded
    // answer fits, so the play ends and the game is asked to quit.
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
    // Skips to the end of the third frame's closing line and then over one line more, so the cut
    // text ends with a single whole line of frame 4.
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
    // Asks for all six frames although three are whole, since the cut only shows once the game
    // asks beyond it. What it sees from the fourth frame on is not compared.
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
    EXPECT_EQ(4, player._cutFrame) << "told as cut off, not as played back";
    EXPECT_EQ(3, gDigestFrame) << "taken at the end of the unfinished frame, numbered by the last whole one";
}

TEST_F(DemoPlayback, ARecordingEndsWhereTheGameDidOrIsToldCutOrLong)
{
    std::string text = Text();
    // Just behind the newline that ends frame 3, so this text is cut between two frames and has no
    // broken line.
    size_t end3 = text.find('\n', text.find("\nF 3 ") + 1) + 1;
    struct Case {
        std::string text;
        int gameFrames;  // frames the game plays before it stops asking
        int cutFrame;
        int trailing;
    };
    // Taking three characters off leaves the sixth frame without its full end, hence a cut at 6. A
    // lone "T" behind the last frame is the start of a seventh, while a whole line there is only
    // trailing text.
    const Case cases[] = {
        {text, kFrames, 0, 0},
        {text.substr(0, end3), 4, 4, 0},           // killed after frame 3, the game goes on
        {text.substr(0, text.size() - 3), kFrames, 6, 0},  // the last line cut
        {text + text, kFrames, 0, 1},               // the game ended, the file goes on
        {text + "T 5\n", kFrames, 0, 1},
        {text + "T", kFrames, 7, 0},  // a line cut off after the end
    };
    for (const Case& c : cases) {
        Live::Reset();
        DemoPlayer player;
        Open(player, Variant(c.text));
        for (int i = 0; i < c.gameFrames; ++i) {
            Live::_hash = 0x1000 + i;
            GameFrame();
        }
        // Tells the player that the game asks no more. Until then it cannot know whether the rest
        // of the file is still to be played or is left over.
        player.Conclude();
        EXPECT_EQ(c.cutFrame, player._cutFrame) << c.text.size();
        EXPECT_EQ(c.trailing, player._trailing) << c.text.size();
        EXPECT_EQ(0, player._outOfStepFrame);
    }
}

TEST_F(DemoPlayback, ADamagedLineEndsThePlayAtItsFrame)
{
    // Six characters in front of kLineLength digits make the line six over the limit.
    const std::string tooLong = "M 0 0 " + std::string(DemoText::kLineLength, '1');
    // The length is given because a plain literal would end at the NUL, leaving "T 1".
    const std::string withNul("T 1\0x", 5);
    struct Case {
        const char* kind;  // the first line of frame 3 of this kind
        std::string line;
    };
    // The rows break a line's value range, its number of fields or its kind. A tick of 4294967295
    // fits 32 bits but is too long a step, and 4294967296 does not fit. Key 400 is past SDL's last
    // key, and a key's state can be 0 or 1, not 7.
    const Case cases[] = {
        {"T", "T 5"},  // back from frame 2's
        {"T", "T 4294967295"},
        {"T", "T 4294967296"},
        {"T", "T -1"},
        {"T", "T 1100 1"},
        {"T", "T"},
        {"M", "M 0 -2147483648 0"},
        {"M", "M 0 1000001 0"},
        {"M", "M 256 0 0"},
        {"M", "M 0 0"},
        {"R", "R 0 0 -2147483648"},
        {"N", "N 5"},
        {"N", "E 16 -1 -1"},
        {"N", "E 2 0 1 36 4294967295 0 0"},
        {"N", "N\nK 400:1"},
        {"N", "N\nK 13:7"},
        {"N", "N\nK 13:1 x"},
        {"M", tooLong},
        {"T", withNul},
    };
    for (const Case& c : cases) {
        Live::Reset();
        DemoPlayer player;
        // The search starts at frame 2's closing line, so the first line of the kind behind it
        // belongs to frame 3.
        Open(player, Variant(Changed("F 2 ", c.kind, c.line)));
        testing::internal::CaptureStdout();
        for (int i = 0; i < kFrames; ++i)
            GameFrame();
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(3, player._outOfStepFrame) << c.line.substr(0, 40);
        // Two whole frames have been played; the frame with the bad line does not count, although
        // it is the one named.
        EXPECT_EQ(2, player._frame) << c.line.substr(0, 40);
        EXPECT_NE(std::string::npos, said.find("at frame 3")) << said;
        EXPECT_LT(said.size(), 300u) << "a bad line is quoted short";
    }
    // The longest step the recorder hands out plays on.
    Live::Reset();
    DemoPlayer player;
    // Frames 2 and 3 were recorded at 1016 and 1032, a step of 16. Adding kTickStep - 16 makes it
    // exactly kTickStep, the longest that is accepted.
    Open(player, Variant(Shifted("F 2 ", DemoText::kTickStep - 16)));
    for (int i = 0; i < 3; ++i)
        GameFrame();
    EXPECT_EQ(0, player._outOfStepFrame);
    EXPECT_EQ(3, player._frame);
}

// The clock of the paced tests, in seconds. Only FakeSleep moves it, so the test waits no real
// time.
double gNow = 0.0;
std::vector<Uint32> gSleeps;
bool gQuitInSleep = false;
double FakeClock()
{
    return gNow;
}
void FakeSleep(Uint32 milliseconds)
{
    gSleeps.push_back(milliseconds);
    // Sleeping has to advance the clock, since the player measures its wait by it and would
    // otherwise see no time pass.
    gNow += milliseconds * 0.001;
    // Puts a quit among the machine's events while the player sleeps, as a window closed during a
    // long wait would.
    if (gQuitInSleep) {
        SDL_Event quit;
        std::memset(&quit, 0, sizeof quit);
        quit.type = SDL_QUIT;
        Live::_events.push_back(quit);
    }
}

TEST_F(DemoPlayback, ThePaceWaitsASecondAtMostAndHearsAQuitMeanwhile)
{
    // Frame 4 comes 500 s after frame 3, as after a stopped game.
    std::string stalled = Variant(Shifted("F 3 ", 500000));
    for (int quitInSleep = 0; quitInSleep < 2; ++quitInSleep) {
        Live::Reset();
        gNow = 100.0;
        gSleeps.clear();
        gQuitInSleep = false;
        DemoPlayer player;
        player._clock = FakeClock;
        player._sleep = FakeSleep;
        player._paced = 1;
        Open(player, stalled);
        for (int i = 0; i < 3; ++i) {
            Live::_hash = 0x1000 + i;
            GameFrame();
        }
        // Forgets the waits of the first three frames, so the total below belongs to the fourth,
        // the one after the long step. The quit is switched on only now for the same reason.
        gSleeps.clear();
        gQuitInSleep = quitInSleep != 0;
        GameFrame();
        Uint32 total = 0;
        for (Uint32 ms : gSleeps) {
            // The wait is cut into slices of at most kWaitSliceMs. Between them the player can
            // look for a quit; one long sleep would leave the window deaf.
            EXPECT_LE(ms, (Uint32)DemoPlayer::kWaitSliceMs);
            total += ms;
        }
        if (quitInSleep) {
            EXPECT_EQ(1u, gSleeps.size()) << "the wait ends at the quit";
            EXPECT_TRUE(player._interrupted);
            EXPECT_TRUE(player._ended);
        } else {
            // Sleeps are whole milliseconds while the clock is a fraction of seconds, so up to 2
            // ms may be lost to rounding.
            EXPECT_GE(total, (Uint32)DemoPlayer::kMostWaitMs - 2);
            EXPECT_LE(total, (Uint32)DemoPlayer::kMostWaitMs);
            // The frames after the stall keep their own pace: none waits a second again.
            gSleeps.clear();
            Live::_hash = 0x1000 + 4;
            GameFrame();
            Uint32 after = 0;
            for (Uint32 ms : gSleeps)
                after += ms;
            // If the player still held to the recording's time line, it would be behind by nearly
            // 500 s and wait the full limit again in this frame.
            EXPECT_LT(after, 100u);
            EXPECT_FALSE(player._interrupted);
        }
    }
    // A global outlives the test, and left on it would send quits into later paced ones.
    gQuitInSleep = false;
}

TEST_F(DemoPlayback, AQuitFromTheMachineStopsThePlay)
{
    DemoPlayer player;
    Open(player, _path);
    GameFrame();
    SDL_Event quit;
    std::memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    // Other events of the machine are dropped during a playback, such as the Escape key from
    // SetUp; a quit is the exception, so the user can stop it.
    Live::_events.push_back(quit);
    GameFrame();
    EXPECT_TRUE(player._interrupted);
    // The first frame was whole and the second was stopped, so the count stays at 1.
    EXPECT_EQ(1, player._frame);
    EXPECT_EQ(0, player._cutFrame) << "a stopped play is no cut recording";
    SDL_Event event;
    ASSERT_EQ(1, EventSource::Poll(&event));
    EXPECT_EQ(SDL_QUIT, event.type);
}

TEST_F(DemoPlayback, RefusesAWindowOfAnotherSize)
{
    // The recording was made at a width of 720. Opening it still succeeds, as the file is in
    // order; it is the window that does not fit, and no frame is counted as played.
    Live::_width = 800;
    DemoPlayer player;
    Open(player, _path);
    GameFrame();
    EXPECT_TRUE(player._refused);
    EXPECT_EQ(0, player._frame);
}

} // namespace

namespace {

// /dev/full can be opened, but data written to it fails with a full disk. So Start succeeds and
// the failure has to be noticed while recording, by the end of the first frame.
TEST(DemoRecording, AFileThatTakesNothingStopsRecordingAndEndsTheGame)
{
    LiveSeams live;
    SeamScope liveScope(&live);
    Live::Reset();
    DemoRecorder recorder;
    recorder._screenSize = Live::Size;
    ASSERT_TRUE(recorder.Start("/dev/full", DemoHeader()));
    testing::internal::CaptureStderr();
    SetLive(0);
    GameFrame();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(recorder._failed);
    EXPECT_NE(std::string::npos, said.find("The recording /dev/full cannot be written any further")) << said;
    // From now on the game is asked to quit, and still reads the machine.
    SDL_Event event;
    ASSERT_EQ(1, EventSource::Poll(&event));
    EXPECT_EQ(SDL_QUIT, event.type);
    // A value set after the failure: reading it back shows that the clock comes from the machine
    // and did not stop with the recording.
    Live::_ticks = 4242;
    EXPECT_EQ(4242u, TickSource::Now());
    recorder.Stop();
    EXPECT_EQ(&live, &Seams::Installed()) << "the seams are given back";
}

// One frame that reads the keyboard after every poll: what the game saw, poll by poll.
void KeyboardFrame(std::vector<std::vector<Uint8>>& seen)
{
    // The value is not needed, but the reading is part of the frame and is asked the same way in
    // recording and playback.
    TickSource::Now();
    SDL_Event event;
    for (;;) {
        int got = EventSource::Poll(&event);
        int count = 0;
        Uint8* keys = InputState::KeyState(&count);
        // Copied, because the array changes under the pointer with the next poll. The copy is also
        // taken after the poll that finds nothing, so even a frame without events adds one.
        seen.push_back(std::vector<Uint8>(keys, keys + count));
        if (!got)
            break;
    }
    BufferSwap::Swap();
}

TEST(DemoRecording, EveryKeyChangeIsRecordedAndPlayedBackAtItsPoll)
{
    // Keys the machine changes before a frame, by an event or by its keyboard state alone.
    const struct {
        int frame;
        SDLKey key;
        Uint8 down;
        bool byEvent;
    } changes[] = {
        {0, SDLK_w, 1, true},      {1, SDLK_a, 1, false},      {1, SDLK_LSHIFT, 1, false},
        {2, SDLK_w, 0, true},      {3, SDLK_a, 0, false},      {3, SDLK_SPACE, 1, true},
        {4, SDLK_LSHIFT, 0, false}, {4, SDLK_SPACE, 0, true}, {5, (SDLKey)(SDLK_LAST - 1), 1, false},
    };
    // One more than the last frame with a change, so the recording also has a frame in which no
    // key moves.
    const int kKeyFrames = 7;
    TempFile recording("brelix-demo");
    ASSERT_FALSE(recording._path.empty());
    const char* recordingPath = recording.Path();
    HeldKeys::Forget();
    LiveSeams live;
    SeamScope liveScope(&live);
    Live::Reset();
    DemoRecorder recorder;
    recorder._screenSize = Live::Size;
    ASSERT_TRUE(recorder.Start(recordingPath, DemoHeader()));
    std::vector<std::vector<Uint8>> recorded;
    const std::vector<Uint8> allUp(SDLK_LAST, 0);
    for (int frame = 0; frame < kKeyFrames; ++frame) {
        for (const auto& change : changes) {
            if (change.frame != frame)
                continue;
            // An event changes the keyboard only when it is polled, while a direct write is there
            // before the first poll and has no event to announce it. The recorder has to find the
            // second kind by itself.
            if (change.byEvent)
                Live::_events.push_back(SdlEvents::Key(change.down ? SDL_KEYDOWN : SDL_KEYUP, change.key));
            else
                Live::_keys[change.key] = change.down;
        }
        KeyboardFrame(recorded);
        // While recording the game sees the machine's keyboard.
        EXPECT_EQ(std::vector<Uint8>(Live::_keys, Live::_keys + SDLK_LAST), recorded.back()) << frame;
    }
    recorder.Stop();

    // Every change is in the recording once.
    int written = 0;
    FILE* in = std::fopen(recordingPath, "r");
    ASSERT_NE(nullptr, in);
    char line[4096];
    // Each change is written as key, colon and state, so counting colons on the K lines counts
    // changes. The table has nine; more would mean a key recorded twice, for example once for its
    // event and once for the array.
    while (std::fgets(line, sizeof line, in))
        if (line[0] == 'K')
            for (const char* p = line; (p = std::strchr(p, ':')) != nullptr; ++p)
                ++written;
    std::fclose(in);
    EXPECT_EQ((int)(sizeof changes / sizeof changes[0]), written);

    // Played back on a machine whose keys are all up, the game sees the same keyboard at every poll.
    Live::Reset();
    DemoPlayer player;
    ASSERT_TRUE(player.Open(recordingPath));
    player._screenSize = Live::Size;
    player.Start();
    std::vector<std::vector<Uint8>> played;
    for (int frame = 0; frame < kKeyFrames; ++frame)
        KeyboardFrame(played);
    EXPECT_EQ(0, player._outOfStepFrame);
    EXPECT_EQ(kKeyFrames, player._frame);
    player.Stop();
    // The number of polls has to match first, as an extra or missing one would shift the
    // comparison and run past the shorter list.
    ASSERT_EQ(recorded.size(), played.size());
    for (size_t poll = 0; poll < recorded.size(); ++poll)
        EXPECT_TRUE(recorded[poll] == played[poll]) << "poll " << poll;
    // Guards against a comparison of nothing: the last key of the array goes down in the sixth
    // frame and stays down, so a playback that left every key up could not pass.
    EXPECT_FALSE(recorded.back() == allUp);
    HeldKeys::Forget();
}

// A game whose digest the test sets.
class FakeGame : public StateOfPlay {
public:
    // Public and plain, so a test can change the digest from frame to frame.
    uint64_t _hash = 0;
    uint64_t DigestHash() const override { return _hash; }
    std::string DigestText() const override { return "fake game\n"; }
};

TEST(DemoRecording, TheGameThatRunsIsWhatTheFramesHashAndThePlaybackCompares)
{
    TempFile recording("brelix-demo");
    ASSERT_FALSE(recording._path.empty());
    LiveSeams live;
    SeamScope liveScope(&live);
    Live::Reset();
    FakeGame game;
    DemoRecorder recorder;
    recorder._screenSize = Live::Size;
    ASSERT_TRUE(recorder.Start(recording.Path(), DemoHeader()));
    // Goes to whatever is installed on top, here the recorder. No _stateHash is set in this test,
    // so the hashes in the file come from the game announced here.
    Seams::Installed().GameRuns(&game);
    for (int i = 0; i < 3; ++i) {
        SetLive(i);
        game._hash = 0x500 + i;
        GameFrame();
    }
    // Takes the game back, after which frame 4 is recorded with a hash of zeros.
    Seams::Installed().GameRuns(nullptr);
    SetLive(3);
    GameFrame();  // the game is gone: no digest
    recorder.Stop();
    std::string text;
    FILE* in = std::fopen(recording.Path(), "r");
    ASSERT_NE(nullptr, in);
    char line[256];
    while (std::fgets(line, sizeof line, in))
        if (line[0] == 'F')
            text += line;
    std::fclose(in);
    // Frame numbers start at 1 and the hash is sixteen hexadecimal digits, so 0x500 appears with
    // its leading zeros.
    EXPECT_EQ("F 1 0000000000000500\nF 2 0000000000000501\nF 3 0000000000000502\nF 4 0000000000000000\n", text);

    // Played back under a game whose digest parts at the third frame.
    Live::Reset();
    DemoPlayer player;
    ASSERT_TRUE(player.Open(recording.Path()));
    player._screenSize = Live::Size;
    player.Start();
    // After Start, so that the announcement reaches the player and not the seams beneath it.
    Seams::Installed().GameRuns(&game);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        // The third frame has 0x503 where 0x502 was recorded; the first two agree.
        game._hash = 0x500 + i + (i == 2 ? 1 : 0);
        GameFrame();
    }
    std::string said = testing::internal::GetCapturedStdout();
    Seams::Installed().GameRuns(nullptr);
    EXPECT_EQ(3, player._partedFrame) << said;
    player.Stop();
}

// The recorder has to hand the game the values it writes, already brought within the limits the
// player accepts. If it passed on the raw ones, the game would act on readings no playback could
// repeat.
TEST(DemoRecording, TheGameGetsOnlyWhatAPlaybackGivesBack)
{
    TempFile recording("brelix-demo");
    ASSERT_FALSE(recording._path.empty());
    const char* recordingPath = recording.Path();
    LiveSeams live;
    SeamScope liveScope(&live);
    Live::Reset();
    DemoRecorder recorder;
    recorder._screenSize = Live::Size;
    ASSERT_TRUE(recorder.Start(recordingPath, DemoHeader()));
    // The machine's ticks go back, jump, wrap; its mouse is far off; a resize to nothing.
    const unsigned ticks[] = {500, 400, 900, 900 + 3 * DemoText::kTickStep, 4294967295u, 10};
    std::vector<std::string> seen;
    std::vector<unsigned> handed;
    for (unsigned t : ticks) {
        Live::_ticks = t;
        Live::_mouseX = INT_MIN;
        Live::_mouseY = INT_MAX;
        Live::_relX = INT_MIN;
        SDL_Event resize;
        std::memset(&resize, 0, sizeof resize);
        resize.type = SDL_VIDEORESIZE;
        resize.resize.w = -1;
        resize.resize.h = -1;
        Live::_events.push_back(resize);
        // An extra reading before the frame's own questions. The playback below makes the same
        // one, since the order of questions has to match.
        handed.push_back(TickSource::Now());
        seen.push_back(GameFrame());
    }
    recorder.Stop();
    for (size_t i = 1; i < handed.size(); ++i) {
        EXPECT_GE(handed[i], handed[i - 1]) << i;
        EXPECT_LE(handed[i] - handed[i - 1], DemoText::kTickStep) << i;
    }
    EXPECT_EQ(std::string::npos, seen[0].find("event")) << "the resize to nothing never reached the game";
    // The extreme positions come out as -1000000 and 1000000. A recorded 1000001 is refused by the
    // player, so both sides use the same bound.
    EXPECT_NE(std::string::npos, seen[0].find("mouse 0 -1000000 1000000")) << seen[0];

    Live::Reset();
    DemoPlayer player;
    ASSERT_TRUE(player.Open(recordingPath));
    player._screenSize = Live::Size;
    player.Start();
    for (size_t i = 0; i < seen.size(); ++i) {
        TickSource::Now();
        EXPECT_EQ(seen[i], GameFrame()) << i;
    }
    EXPECT_EQ(0, player._outOfStepFrame);
    EXPECT_EQ((int)seen.size(), player._frame);
    player.Stop();
}

} // namespace
