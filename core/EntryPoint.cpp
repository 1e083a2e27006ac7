#include <cstdio>

// Replaced by the game driver.
int SDL_main(int argc, char** argv)
{
    std::printf("Brelix\n");
    return 0;
}
