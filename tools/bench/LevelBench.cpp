// Frame times of the game's three levels: each real level file is loaded and run for a
// fixed number of frames of its opening fly-by (the whole level in view), and the load
// time and frame times are printed. Run from the build folder (it reads data/):
//   brelix_bench [frames [width height]]
#include <SDL.h>
#include <SDL_opengl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Game.h"
#include "core/Screen.h"
#include "level/GameLevel.h"

int main(int argc, char** argv)
{
    int frames = argc > 1 ? std::atoi(argv[1]) : 150;
    int width = argc > 3 ? std::atoi(argv[2]) : 800;
    int height = argc > 3 ? std::atoi(argv[3]) : 600;
    if (frames <= 0 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: %s [frames [width height]]\n", argv[0]);
        return 2;
    }

    Screen screen;
    if (!screen.Init(0, false, 32)) {
        std::fprintf(stderr, "No screen for the benchmark\n");
        return 1;
    }
    screen.Resize(width, height, false, 32);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);

    // The options of a first run: sky, detail, fog and frame rate on, easy.
    GameOptions options = {};
    options.resolution = 1;
    int status = 0;
    for (int n = 0; n < Game::kLevelCount; ++n) {
        const char* file = Game::kLevelFiles[n];
        Uint32 start = SDL_GetTicks();
        GameLevel* level = new GameLevel();
        if (!level->Load(file, &screen, &options)) {
            std::fprintf(stderr, "%s: not loaded\n", file);
            delete level;
            status = 1;
            continue;
        }
        Uint32 loaded = SDL_GetTicks();

        // As the level's own loop starts, without its input grab and events.
        level->UpdateOptionsFromMenu();
        level->ResetPlayState();
        glFogf(GL_FOG_DENSITY, level->_fogDensity);
        glFogfv(GL_FOG_COLOR, level->_fogColor);
        level->_time->Reset();
        std::vector<float> times;
        times.reserve(frames);
        Uint32 last = SDL_GetTicks();
        for (int f = 0; f < frames; ++f) {
            SDL_PumpEvents();
            level->Render();
            glFinish();
            Uint32 now = SDL_GetTicks();
            times.push_back(static_cast<float>(now - last));
            last = now;
        }
        float total = 0;
        for (float t : times)
            total += t;
        std::sort(times.begin(), times.end());
        float mean = total / frames;
        std::printf("%s: load %u ms; %d frames at %dx%d: mean %.1f ms (%.1f fps), median %.0f ms, slowest %.0f ms; "
                    "%d enemies\n",
                    file, loaded - start, frames, screen._width, screen._height, mean, mean > 0 ? 1000.0f / mean : 0.0f,
                    times[times.size() / 2], times.back(), level->_numEnemies);
        std::fflush(stdout);
        delete level;
    }
    SDL_Quit();
    return status;
}
