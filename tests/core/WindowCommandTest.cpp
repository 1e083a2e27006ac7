/*
 * Checks which keys count as commands for the window, and that these and resizes reach the
 * registered handler. Register ties a handler to an owner pointer, and Unregister needs that same
 * pointer to end it. Note serves as the handler and keeps its last call in globals, which the
 * tests read after Take or TakeResize.
 */
#include <gtest/gtest.h>

#include "core/WindowCommand.h"

namespace {

SDL_keysym Key(SDLKey sym, int mod)
{
    SDL_keysym key = {};
    key.sym = sym;
    key.mod = static_cast<SDLMod>(mod);
    return key;
}

// Kept from one test to the next, so a test that counts calls sets this to 0 first.
int gCalls = 0;
WindowCommand::Kind gLast = WindowCommand::kNone;
int gWidth = -1, gHeight = -1;
void Note(WindowCommand::Kind kind, int width, int height, void*)
{
    ++gCalls;
    gLast = kind;
    gWidth = width;
    gHeight = height;
}

} // namespace

TEST(WindowCommand, KeysOfTheWindow)
{
    struct Case {
        SDLKey sym;
        // Other modifiers may be held as well: Alt with Num Lock still makes the keypad's Enter a
        // toggle.
        int mod;
        WindowCommand::Kind kind;
    } cases[] = {
        {SDLK_RETURN, KMOD_LALT, WindowCommand::kToggleDisplay},
        {SDLK_RETURN, KMOD_RALT, WindowCommand::kToggleDisplay},
        {SDLK_KP_ENTER, KMOD_LALT | KMOD_NUM, WindowCommand::kToggleDisplay},
        {SDLK_RETURN, KMOD_NONE, WindowCommand::kNone},  // the menu's Enter
        {SDLK_RETURN, KMOD_LCTRL, WindowCommand::kNone},
        {SDLK_F11, KMOD_NONE, WindowCommand::kToggleDisplay},
        {SDLK_F11, KMOD_LSHIFT, WindowCommand::kToggleDisplay},
        {SDLK_F12, KMOD_NONE, WindowCommand::kScreenShot},
        {SDLK_F4, KMOD_NONE, WindowCommand::kNone},  // the level's own F keys stay its
        {SDLK_F1, KMOD_LALT, WindowCommand::kNone},
        {SDLK_p, KMOD_LALT, WindowCommand::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sym);
        EXPECT_EQ(c.kind, WindowCommand::ForKey(Key(c.sym, c.mod)));
    }
}

TEST(WindowCommand, TakenKeysReachTheHandlerOnly)
{
    int owner = 0, other = 0;
    gCalls = 0;
    WindowCommand::Register(Note, &owner);
    // False leaves the key to the caller, and the handler hears nothing of it.
    EXPECT_FALSE(WindowCommand::Take(Key(SDLK_p, KMOD_NONE)));
    EXPECT_EQ(0, gCalls);
    EXPECT_TRUE(WindowCommand::Take(Key(SDLK_F12, KMOD_NONE)));
    EXPECT_EQ(1, gCalls);
    EXPECT_EQ(WindowCommand::kScreenShot, gLast);
    // A pointer that is not the owner's must change nothing, so F11 below still reaches Note.
    WindowCommand::Unregister(&other);
    EXPECT_TRUE(WindowCommand::Take(Key(SDLK_F11, KMOD_NONE)));
    EXPECT_EQ(2, gCalls);
    EXPECT_EQ(WindowCommand::kToggleDisplay, gLast);
    WindowCommand::Unregister(&owner);
    // Without a driver the keys are still not the loop's.
    EXPECT_TRUE(WindowCommand::Take(Key(SDLK_F11, KMOD_NONE)));
    EXPECT_EQ(2, gCalls);
}

TEST(WindowCommand, ResizedWindowReachesTheHandlerWithItsSize)
{
    int owner = 0;
    gCalls = 0;
    WindowCommand::Register(Note, &owner);
    WindowCommand::TakeResize(640, 400);
    EXPECT_EQ(1, gCalls);
    EXPECT_EQ(WindowCommand::kResize, gLast);
    EXPECT_EQ(640, gWidth);
    EXPECT_EQ(400, gHeight);
    EXPECT_TRUE(WindowCommand::Take(Key(SDLK_F12, KMOD_NONE)));
    // The key command passes a width of 0, which replaces the 640 left by the resize.
    EXPECT_EQ(0, gWidth);
    // The owner is a local variable, so the registration must not outlast the test.
    WindowCommand::Unregister(&owner);
    // With no handler the resize is dropped and the count stays at 2.
    WindowCommand::TakeResize(800, 500);
    EXPECT_EQ(2, gCalls);
}
