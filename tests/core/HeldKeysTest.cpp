// Presses, SDL's repeats and releases across changes of state: which presses act.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/EventSource.h"
#include "core/HeldKeys.h"
#include "support/FakeSeams.h"
#include "support/SdlEvents.h"

namespace {


// One key's history written as letters, so that the events and the key state array can run apart
// from each other.
struct Case {
    const char* name;
    // d: press or repeat, u: release, n: the state changes (key state array as the
    // events left it), q: the key goes down in the array, its press still queued;
    // r: the key goes up in the array, its release still queued.
    const char* steps;
    // One letter per d: y acts, n dropped.
    const char* acts;
};

// In "dndd" the change finds a key down whose press was already seen, so what follows counts as
// repeats and is dropped. In "qndd" the array also shows the key down, but no press was seen
// before the change, so the next one is new and acts.
const Case kCases[] = {
    {"repeats act in the state of the press", "ddd", "yyy"},
    {"repeats after a change are dropped", "dndd", "ynn"},
    {"a new press after the release acts", "dnduddd", "ynyyy"},
    {"a released key is not stale", "dundd", "yyy"},
    {"a press still queued at the change acts", "qndd", "yy"},
    {"a release the array shows before its event", "drnd", "yy"},
    {"two changes, one release", "dnnddud", "ynny"},
};

// googletest finds this by the namespace of Case and prints the name on failure instead of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// HeldKeys keeps its state between calls, so it is cleared on both sides of each case.
class HeldKeysTable : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { HeldKeys::Forget(); }
    void TearDown() override { HeldKeys::Forget(); }
};

TEST_P(HeldKeysTable, PressesThatAct)
{
    const Case& c = GetParam();
    Uint8 keyState[SDLK_LAST];
    std::memset(keyState, 0, sizeof(keyState));
    std::string acts;
    for (const char* s = c.steps; *s; ++s) {
        switch (*s) {
        case 'd':
            keyState[SDLK_ESCAPE] = 1;
            acts += HeldKeys::Observe(SdlEvents::Key(SDL_KEYDOWN, SDLK_ESCAPE)) ? 'y' : 'n';
            break;
        case 'u':
            keyState[SDLK_ESCAPE] = 0;
            // A release is let through even when the key's repeats are being dropped; seeing it is
            // what lets the next press act.
            EXPECT_TRUE(HeldKeys::Observe(SdlEvents::Key(SDL_KEYUP, SDLK_ESCAPE)));
            break;
        // Only the array changes here, as when SDL has noted the key but its event has not been
        // taken from the queue yet.
        case 'q':
            keyState[SDLK_ESCAPE] = 1;
            break;
        case 'r':
            keyState[SDLK_ESCAPE] = 0;
            break;
        default:
            HeldKeys::NewState(keyState);
            break;
        }
    }
    EXPECT_EQ(c.acts, acts);
    // Other keys and other events are never held back.
    EXPECT_TRUE(HeldKeys::Observe(SdlEvents::Key(SDL_KEYDOWN, SDLK_RETURN)));
    SDL_Event click = {};
    click.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_TRUE(HeldKeys::Observe(click));
}

// Test names may hold only letters, digits and underscores, so spaces and commas in the case names
// become underscores.
std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    std::string name;
    for (const char* s = param.param.name; *s; ++s)
        name += std::isalnum((unsigned char)*s) ? *s : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, HeldKeysTable, ::testing::ValuesIn(kCases), CaseName);

// Held needs both the array to show the key down and the key not to be stale. After NewState the
// array still reads 1 but the answer is false, until a release and a new press are seen. A null
// array gives false.
TEST(HeldKeys, HeldFollowsTheArrayAndStaleness)
{
    HeldKeys::Forget();
    Uint8 keyState[SDLK_LAST];
    std::memset(keyState, 0, sizeof(keyState));
    EXPECT_FALSE(HeldKeys::Held(keyState, SDLK_ESCAPE));
    keyState[SDLK_ESCAPE] = 1;
    EXPECT_TRUE(HeldKeys::Held(keyState, SDLK_ESCAPE));
    HeldKeys::Observe(SdlEvents::Key(SDL_KEYDOWN, SDLK_ESCAPE));
    HeldKeys::NewState(keyState);
    EXPECT_FALSE(HeldKeys::Held(keyState, SDLK_ESCAPE));
    HeldKeys::Observe(SdlEvents::Key(SDL_KEYUP, SDLK_ESCAPE));
    HeldKeys::Observe(SdlEvents::Key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_TRUE(HeldKeys::Held(keyState, SDLK_ESCAPE));
    EXPECT_FALSE(HeldKeys::Held(nullptr, SDLK_ESCAPE));
    HeldKeys::Forget();
}

TEST(HeldKeys, ThePollLeavesOutDroppedRepeats)
{
    HeldKeys::Forget();
    HeldKeys::Observe(SdlEvents::Key(SDL_KEYDOWN, SDLK_SPACE));
    // With no array to say otherwise, the space key pressed before the change counts as still
    // down.
    HeldKeys::NewState(nullptr);
    FakeSeams queue;
    queue._feedEvents = true;
    queue._events = {SdlEvents::Key(SDL_KEYDOWN, SDLK_SPACE), SdlEvents::Key(SDL_KEYDOWN, SDLK_SPACE),
                     SdlEvents::Key(SDL_KEYDOWN, SDLK_RETURN), SdlEvents::Key(SDL_KEYDOWN, SDLK_SPACE)};
    queue.Install();
    SDL_Event event;
    // A single Poll passes over the two space repeats and returns with RETURN. The next one takes
    // the last repeat, finds nothing more and returns false with the queue empty.
    ASSERT_TRUE(EventSource::Poll(&event));
    EXPECT_EQ(SDLK_RETURN, event.key.keysym.sym);
    EXPECT_FALSE(EventSource::Poll(&event));
    EXPECT_TRUE(queue._events.empty());
    queue.Remove();
    HeldKeys::Forget();
}

}  // namespace
