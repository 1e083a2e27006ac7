/*
 * Raises real signals in the test process to check that SIGINT and SIGTERM end up as an SDL_QUIT
 * event. The order is Catch, HandToSDL, SDL_Init, ForwardPending. Signal handlers and _requested
 * belong to the whole process, so what one test leaves there the next one meets.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <cstdlib>

#include "core/QuitRequest.h"

namespace {

void (*HandlerOf(int signalNumber))(int)
{
    struct sigaction current;
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

} // namespace

TEST(QuitRequest, SignalsBeforeSDLAreNotedAndForwardedAsQuit)
{
    QuitRequest::_requested = 0;
    QuitRequest::Catch();
    std::raise(SIGTERM);
    EXPECT_EQ(1, QuitRequest::_requested);
    QuitRequest::_requested = 0;
    std::raise(SIGINT);
    EXPECT_EQ(1, QuitRequest::_requested);

    // SDL puts in its own handlers only where it finds the default action, so the default has to
    // be back before SDL_Init.
    QuitRequest::HandToSDL();
    EXPECT_EQ(SIG_DFL, HandlerOf(SIGINT));
    EXPECT_EQ(SIG_DFL, HandlerOf(SIGTERM));

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO));
    QuitRequest::ForwardPending();
    EXPECT_EQ(0, QuitRequest::_requested);
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event))
        quit = quit || event.type == SDL_QUIT;
    EXPECT_TRUE(quit);
    SDL_Quit();
    unsetenv("SDL_VIDEODRIVER");
}

TEST(QuitRequest, SignalDuringSDLStartIsHeldAndBecomesQuit)
{
    QuitRequest::_requested = 0;
    QuitRequest::Catch();
    QuitRequest::HandToSDL();
    // At its default now, but held back: the process must survive it.
    std::raise(SIGTERM);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO));
    QuitRequest::ForwardPending();
    SDL_Event event;
    bool quit = false;
    // The quit need not be queued at the first poll, hence up to 100 rounds with a pause of 1 ms.
    for (int i = 0; i < 100 && !quit; ++i) {
        while (SDL_PollEvent(&event))
            quit = quit || event.type == SDL_QUIT;
        if (!quit)
            SDL_Delay(1);
    }
    EXPECT_TRUE(quit);
    SDL_Quit();
    unsetenv("SDL_VIDEODRIVER");
}

TEST(QuitRequest, IgnoredSignalsStayIgnored)
{
    signal(SIGINT, SIG_IGN);
    QuitRequest::Catch();
    EXPECT_EQ(SIG_IGN, HandlerOf(SIGINT));
    QuitRequest::HandToSDL();
    EXPECT_EQ(SIG_IGN, HandlerOf(SIGINT));
    // Handlers outlive the test: left ignored, SIGINT would stay so for the tests that follow.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}
