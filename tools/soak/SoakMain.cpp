// brelix_soak [--game-hours H] [--seed N]: the whole game, menu and levels, played by a
// random player on a fast clock until H hours of game time have passed (see
// tools/soak/run-soak.sh). Run in a folder holding "data". Prints the resident memory after
// every 25th play and the figures at the end.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/Game.h"
#include "shell/AppShell.h"
#include "tools/soak/SoakPlayer.h"

static double gFirstGameMB = 0.0;
static double gLastGameMB = 0.0;

// A line of /proc/self/status ("VmRSS:", "VmHWM:") in MB.
static double StatusMB(const char* key)
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (!file)
        return 0.0;
    char line[256];
    double kb = 0.0;
    size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, key, length) == 0)
            kb = std::atof(line + length);
    }
    std::fclose(file);
    return kb / 1024.0;
}

static void NoteGame(const SoakPlayer& player, int games)
{
    double rss = StatusMB("VmRSS:");
    if (games == 1)
        gFirstGameMB = rss;
    gLastGameMB = rss;
    if (games == 1 || games % 25 == 0)
        std::printf("soak games=%i game_hours=%.3f frames=%lld rss_mb=%.1f\n", games,
                    player._gameSeconds / 3600.0, player._frames, rss);
}

int main(int argc, char** argv)
{
    // The sanitizers end the process without flushing: every line goes out as it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    double hours = 1.0;
    unsigned long long seed = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game-hours") == 0 && i + 1 < argc)
            hours = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: brelix_soak [--game-hours H] [--seed N]\n");
            return 2;
        }
    }
    if (!AppShell::HasDataFolder(".")) {
        std::fprintf(stderr, "brelix_soak: no data folder here; run it in a build folder\n");
        return 2;
    }
    SoakPlayer player(seed);
    player._endSeconds = hours * 3600.0;
    player._onGameEnd = NoteGame;
    player.Start();
    int status;
    {
        Game game;
        player._game = &game;
        status = game.Init();
        SDL_WM_GrabInput(SDL_GRAB_OFF);
        SDL_Quit();
        player._game = nullptr;
    }
    player.Stop();
    int games = player._games;
    double growth = games > 1 ? (gLastGameMB - gFirstGameMB) * 1024.0 / (games - 1) : 0.0;
    std::printf("soak game_hours=%.3f games=%i frames=%lld peak_rss_mb=%.1f rss_after_first_game_mb=%.1f "
                "rss_after_last_game_mb=%.1f growth_per_game_kb=%.1f\n",
                player._gameSeconds / 3600.0, games, player._frames, StatusMB("VmHWM:"), gFirstGameMB, gLastGameMB,
                growth);
    if (status != 0 || player._gameSeconds < player._endSeconds) {
        std::fprintf(stderr, "brelix_soak: the game stopped early (status %i)\n", status);
        return 1;
    }
    return 0;
}
