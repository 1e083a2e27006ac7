// Draws the fixed frames of each level's script (see FrameRun) and prints a hash of every
// picture and of the game state, or the time the frames take. Run from the build folder:
//   brelix_frames hash|time [--size WxH] [--flyby-step MS] [--flyby N] [--play N]
//                 [--reps R] [--crowd N] [--plain] [--no-detail] [--no-fog] [--direct] [--reference]
//                 LEVEL_FILE...
// --plain draws without the sky box, the terrain detail and the fog; --no-detail without the
// terrain detail; --no-fog without the fog; --direct starts play on the ground instead of after
// the landing; --reference draws the frames once as the game does, then again while the
// benchmark's reference renderer records and plays back each one, and prints how its picture
// stands beside the game's (reference=same, or how many pixels differ and by how much at most),
// with the game state of the second run; neither run shows the frame rate.
// Two builds of the game that print the same hashes drew the same pixels and played the same game.
#include <SDL.h>
#include <SDL_opengl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Screen.h"
#include "level/GameOptions.h"
#include "core/SeamScope.h"
#include "tools/bench/FrameRun.h"
#include "tools/bench/ReferenceRenderer.h"

namespace {

struct Settings {
    bool time = false;
    int width = 800, height = 600;
    unsigned int flybyStep = 100;
    int flybyFrames = 1000;
    int playFrames = 200;
    int reps = 3;
    int crowd = -1;
    bool plain = false;
    bool noDetail = false;
    bool noFog = false;
    bool direct = false;
    bool reference = false;
};

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Milliseconds a frame (mean over the stretch) of one view, as the stretch plays.
struct ViewTimes {
    std::vector<double> flyby, play;
};

typedef std::vector<std::vector<unsigned char>> Pictures;

// The reference's runs draw no frame rate: it is worked out from the last run's clock too.
void NoFrameRate(GameOptions& options)
{
    options.fpsDisplay = 1;
}

// One run of the level's frames. Without times, each picture's hash is printed; with keep,
// the pictures are kept instead; with against, the reference renderer records and plays back
// each frame, and its picture is set beside the one kept of the same frame.
bool RunLevel(const Settings& s, Screen* screen, const char* file, ViewTimes* times, Pictures* keep = nullptr,
              const Pictures* against = nullptr)
{
    FrameRun run(screen);
    run._plain = s.plain;
    run._noDetail = s.noDetail;
    run._noFog = s.noFog;
    if (keep || against)
        run._adjustOptions = NoFrameRate;
    if (!run.Start(file, s.crowd))
        return false;
    ReferenceRenderer* reference = against ? new ReferenceRenderer : nullptr;
    SeamScope* listening = reference ? new SeamScope(reference) : nullptr;
    size_t drawn = 0;
    auto step = [&](unsigned int ms) {
        run.Step(ms);
        if (reference)
            reference->Replay();
    };
    auto show = [&](const char* view, int frame) {
        if (keep) {
            keep->push_back(run.Picture());
            return;
        }
        std::printf("level=%s view=%s frame=%d", file, view, frame);
        if (!against) {
            std::printf(" picture=%016llx\n", run.PictureHash());
            return;
        }
        std::vector<unsigned char> played = run.Picture();
        const std::vector<unsigned char>& game = (*against)[drawn++ % against->size()];
        int pixels = 0, largest = 0;
        for (size_t i = 0; i + 3 < game.size() && i + 3 < played.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(game[i + c] - played[i + c]));
            pixels += d > 0;
            largest = std::max(largest, d);
        }
        if (pixels)
            std::printf(" reference=differs pixels=%d largest=%d\n", pixels, largest);
        else
            std::printf(" reference=same\n");
    };
    double start = Now();
    int frames = 0;
    while (run.InFlyBy() && frames < s.flybyFrames) {
        step(s.flybyStep);
        if (times)
            glFinish();
        else
            show("flyby", frames);
        ++frames;
    }
    if (times)
        times->flyby.push_back((Now() - start) / (frames ? frames : 1));
    else if (!keep)
        std::printf("level=%s view=flyby frames=%d state=%016llx\n", file, frames, run.StateHash());

    // Skip what is left of the fly-by and the landing, undrawn by the test.
    if (s.direct) {
        run.SkipToPlay();
    } else {
        while (run.InFlyBy())
            step(s.flybyStep);
        for (int f = 0; f < 400 && run.Landing(); ++f)
            step(20);
    }
    start = Now();
    for (int f = 0; f < s.playFrames; ++f) {
        run._walking = f >= s.playFrames / 2;
        step(20);
        if (times)
            glFinish();
        else
            show("play", f);
    }
    if (times)
        times->play.push_back((Now() - start) / (s.playFrames ? s.playFrames : 1));
    else if (!keep)
        std::printf("level=%s view=play frames=%d state=%016llx\n", file, s.playFrames, run.StateHash());
    std::fflush(stdout);
    delete listening;
    delete reference;
    return true;
}

void PrintTimes(const Settings& s, const char* file, const char* view, std::vector<double> t)
{
    if (t.empty())
        return;
    std::sort(t.begin(), t.end());
    std::printf("level=%s view=%s size=%dx%d reps=%d ms=%.3f spread=%.3f\n", file, view, s.width, s.height,
                (int)t.size(), t[t.size() / 2], t.back() - t.front());
}

bool ParseArgs(int argc, char** argv, Settings& s, std::vector<const char*>& files)
{
    if (argc < 2)
        return false;
    if (std::strcmp(argv[1], "time") == 0)
        s.time = true;
    else if (std::strcmp(argv[1], "hash") != 0)
        return false;
    for (int i = 2; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(a, "--size") == 0 && v && std::sscanf(v, "%dx%d", &s.width, &s.height) == 2)
            ++i;
        else if (std::strcmp(a, "--flyby-step") == 0 && v)
            s.flybyStep = (unsigned int)std::atoi(argv[++i]);
        else if (std::strcmp(a, "--flyby") == 0 && v)
            s.flybyFrames = std::atoi(argv[++i]);
        else if (std::strcmp(a, "--play") == 0 && v)
            s.playFrames = std::atoi(argv[++i]);
        else if (std::strcmp(a, "--reps") == 0 && v)
            s.reps = std::atoi(argv[++i]);
        else if (std::strcmp(a, "--crowd") == 0 && v)
            s.crowd = std::atoi(argv[++i]);
        else if (std::strcmp(a, "--direct") == 0)
            s.direct = true;
        else if (std::strcmp(a, "--no-detail") == 0)
            s.noDetail = true;
        else if (std::strcmp(a, "--no-fog") == 0)
            s.noFog = true;
        else if (std::strcmp(a, "--reference") == 0)
            s.reference = true;
        else if (std::strcmp(a, "--plain") == 0)
            s.plain = true;
        else if (a[0] == '-')
            return false;
        else
            files.push_back(a);
    }
    return !files.empty() && s.width > 0 && s.height > 0 && s.flybyStep > 0 && s.reps > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Settings s;
    std::vector<const char*> files;
    if (!ParseArgs(argc, argv, s, files)) {
        std::fprintf(stderr,
                     "usage: %s hash|time [--size WxH] [--flyby-step MS] [--flyby N] [--play N] [--reps R] "
                     "[--crowd N] [--plain] [--no-detail] [--no-fog] [--direct] [--reference] LEVEL_FILE...\n",
                     argv[0]);
        return 2;
    }
    Screen screen;
    if (!screen.Init(0, false, 32)) {
        std::fprintf(stderr, "No screen for the frames\n");
        return 1;
    }
    screen.Resize(s.width, s.height, false, 32);
    int status = 0;
    for (const char* file : files) {
        if (!s.time && s.reference) {
            // The game's own pictures first, then the same frames played back.
            Pictures game;
            if (!RunLevel(s, &screen, file, nullptr, &game) || !RunLevel(s, &screen, file, nullptr, nullptr, &game))
                status = 1;
            continue;
        }
        if (!s.time) {
            if (!RunLevel(s, &screen, file, nullptr))
                status = 1;
            continue;
        }
        ViewTimes times;
        for (int r = 0; r < s.reps; ++r) {
            if (!RunLevel(s, &screen, file, &times))
                status = 1;
        }
        PrintTimes(s, file, "flyby", times.flyby);
        PrintTimes(s, file, "play", times.play);
        std::fflush(stdout);
    }
    SDL_Quit();
    return status;
}
