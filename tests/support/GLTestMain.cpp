// Entry of the OpenGL tests: one real SDL window with a GL context for the whole run.
#include <SDL.h>
#include <cstdio>
#include <gtest/gtest.h>

#include "support/GLWindow.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // ctest lists the tests before it runs them: no window for that, which on a loaded
    // machine can take longer than the listing may.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!GLWindow::Open(GLWindow::kWidth, GLWindow::kHeight)) {
        std::fprintf(stderr, "no OpenGL window: %s\n", SDL_GetError());
        return 1;
    }
    int result = RUN_ALL_TESTS();
    SDL_Quit();
    return result;
}
