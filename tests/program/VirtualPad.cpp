// Preloaded into the game by the gamepad test (LD_PRELOAD, BRELIX_PAD_FIFO=PATH made with
// mkfifo): a virtual game controller of SDL2 (the library sdl12-compat runs on), driven by
// lines written to PATH, each answered by a line on PATH.done once done:
//   attach            plug a pad in (6 axes, 15 buttons, a game controller's layout)
//   detach            pull it out
//   axis N VALUE      axis N (0 left x, 1 left y, 2 right x, 3 right y, 4, 5 triggers)
//   button N 0|1      button N (0 A, 1 B, 4 Back, 6 Start, 11 to 14 the d-pad)
// SDL2 is reached through dlopen (the same copy sdl12-compat loaded), so that no SDL2
// headers are needed: the few calls are declared here as SDL2 exports them.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

const uint32_t kInitJoystick = 0x00000200u;
const int kTypeGameController = 1;

struct Calls {
    uint32_t (*wasInit)(uint32_t);
    int (*initSubSystem)(uint32_t);
    int (*attachVirtual)(int type, int axes, int buttons, int hats);
    int (*detachVirtual)(int deviceIndex);
    int (*numJoysticks)();
    int (*isVirtual)(int deviceIndex);
    void* (*open)(int deviceIndex);
    void (*close)(void* joystick);
    int (*setAxis)(void* joystick, int axis, int16_t value);
    int (*setButton)(void* joystick, int button, uint8_t value);
    const char* (*getError)();
};

Calls gSDL;
char gRequests[4096];
char gAnswers[4096 + 8];
void* gPad = nullptr;
int gHeld = 0;  // our own hold on SDL2's joystick subsystem: the game's rescans keep the pad

template <typename T> bool Find(void* library, const char* name, T* call)
{
    *call = reinterpret_cast<T>(dlsym(library, name));
    if (!*call)
        fprintf(stderr, "virtual pad: no %s in SDL2\n", name);
    return *call != nullptr;
}

bool LoadSDL2()
{
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW);
    if (!library) {
        fprintf(stderr, "virtual pad: %s\n", dlerror());
        return false;
    }
    return Find(library, "SDL_WasInit", &gSDL.wasInit) && Find(library, "SDL_InitSubSystem", &gSDL.initSubSystem) &&
           Find(library, "SDL_JoystickAttachVirtual", &gSDL.attachVirtual) &&
           Find(library, "SDL_JoystickDetachVirtual", &gSDL.detachVirtual) &&
           Find(library, "SDL_NumJoysticks", &gSDL.numJoysticks) &&
           Find(library, "SDL_JoystickIsVirtual", &gSDL.isVirtual) && Find(library, "SDL_JoystickOpen", &gSDL.open) &&
           Find(library, "SDL_JoystickClose", &gSDL.close) &&
           Find(library, "SDL_JoystickSetVirtualAxis", &gSDL.setAxis) &&
           Find(library, "SDL_JoystickSetVirtualButton", &gSDL.setButton) &&
           Find(library, "SDL_GetError", &gSDL.getError);
}

// The game opens the joystick subsystem itself; the pad waits for it.
bool WaitForJoysticks()
{
    for (int i = 0; i < 3000 && !(gSDL.wasInit(kInitJoystick) & kInitJoystick); ++i)
        usleep(10000);
    if (!(gSDL.wasInit(kInitJoystick) & kInitJoystick))
        return false;
    if (!gHeld && gSDL.initSubSystem(kInitJoystick) == 0)
        gHeld = 1;
    return true;
}

int VirtualIndex()
{
    for (int i = 0; i < gSDL.numJoysticks(); ++i) {
        if (gSDL.isVirtual(i))
            return i;
    }
    return -1;
}

const char* Do(char* line)
{
    int n = 0, value = 0;
    if (strncmp(line, "attach", 6) == 0) {
        if (gPad)
            return "attached already";
        if (!WaitForJoysticks())
            return "no joystick subsystem";
        int index = gSDL.attachVirtual(kTypeGameController, 6, 15, 0);
        if (index < 0)
            return gSDL.getError();
        gPad = gSDL.open(index);
        return gPad ? "ok" : gSDL.getError();
    }
    if (strncmp(line, "detach", 6) == 0) {
        if (!gPad)
            return "not attached";
        gSDL.close(gPad);
        gPad = nullptr;
        int index = VirtualIndex();
        return index >= 0 && gSDL.detachVirtual(index) == 0 ? "ok" : gSDL.getError();
    }
    if (sscanf(line, "axis %d %d", &n, &value) == 2)
        return gPad && gSDL.setAxis(gPad, n, (int16_t)value) == 0 ? "ok" : "no axis";
    if (sscanf(line, "button %d %d", &n, &value) == 2)
        return gPad && gSDL.setButton(gPad, n, (uint8_t)value) == 0 ? "ok" : "no button";
    return "unknown command";
}

void Answer(const char* text)
{
    int answers = open(gAnswers, O_WRONLY);
    if (answers < 0)
        return;
    char line[512];
    int length = snprintf(line, sizeof line, "%s\n", text);
    ssize_t written = write(answers, line, (size_t)length);
    (void)written;
    close(answers);
}

void* Serve(void*)
{
    if (!LoadSDL2())
        return nullptr;
    for (;;) {
        // Opened again after each writer has gone: the test opens the FIFO once a command.
        FILE* requests = fopen(gRequests, "r");
        if (!requests)
            return nullptr;
        char line[256];
        while (fgets(line, sizeof line, requests))
            Answer(Do(line));
        fclose(requests);
    }
}

__attribute__((constructor)) void StartServing()
{
    // Only in an SDL 1.2 program: the shell and the timeout that start the game load us too.
    void* game = dlopen("libSDL-1.2.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!game)
        return;
    dlclose(game);
    const char* path = getenv("BRELIX_PAD_FIFO");
    if (!path || snprintf(gRequests, sizeof gRequests, "%s", path) >= static_cast<int>(sizeof gRequests))
        return;
    snprintf(gAnswers, sizeof gAnswers, "%s.done", gRequests);
    // Every signal blocked in the thread: the game's handling of quit signals stays its own.
    sigset_t all, kept;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &kept);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, Serve, nullptr) == 0)
        pthread_detach(thread);
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

} // namespace
