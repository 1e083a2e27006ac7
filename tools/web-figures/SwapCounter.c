/* Preloaded into the desktop game by run-web-figures.sh: counts the buffer swaps and keeps
 * "COUNT SECONDS" (seconds of the monotonic clock) at the start of the file named by
 * BRELIX_SWAP_FILE, rewritten at each swap, so that a script reads the frame rate of a
 * stretch of play from two readings.
 * Copyright (C) the Brelix developers. GPL-3.0-or-later. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static long swaps;
static int out = -1;

void SDL_GL_SwapBuffers(void) {
    static void (*real)(void);
    if (!real) {
        real = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
        const char* path = getenv("BRELIX_SWAP_FILE");
        if (path)
            out = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    real();
    ++swaps;
    if (out >= 0) {
        struct timespec now;
        char line[64];
        clock_gettime(CLOCK_MONOTONIC, &now);
        int size = snprintf(line, sizeof line, "%ld %.6f\n%20s", swaps, now.tv_sec + now.tv_nsec / 1e9, "");
        if (size > 0 && pwrite(out, line, (size_t)size < sizeof line ? (size_t)size : sizeof line - 1, 0) < 0)
            out = -1;
    }
}
