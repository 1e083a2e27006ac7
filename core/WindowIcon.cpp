/*
 * Tries a fixed list of icon paths in order and gives the window the first image that SDL_image
 * can load; a miss costs nothing but the next try.
 */
#include "core/WindowIcon.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>

const char* const WindowIcon::kCandidates[] = {
    "icons/org.brelix.Brelix.png",                            // the build folder
    "../icons/hicolor/48x48/apps/org.brelix.Brelix.png",      // share/brelix of an installation
    "../../icons/hicolor/48x48/apps/org.brelix.Brelix.png",   // share/games/brelix of a package
    "/usr/share/icons/hicolor/48x48/apps/org.brelix.Brelix.png",
};
// Taken from the list itself, so a new candidate needs no second edit.
const int WindowIcon::kNumCandidates = sizeof kCandidates / sizeof kCandidates[0];

bool WindowIcon::Set()
{
    for (int i = 0; i < kNumCandidates; ++i) {
        SDL_Surface* icon = IMG_Load(kCandidates[i]);
        if (!icon)
            continue;
        SDL_WM_SetIcon(icon, NULL);
        SDL_FreeSurface(icon);
        return true;
    }
    std::printf("No window icon: %s not found\n", kCandidates[0]);
    return false;
}
