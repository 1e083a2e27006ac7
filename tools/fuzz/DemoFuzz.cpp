// Recordings: the header, then the body played through the seams by a game that asks for
// what each line holds (a line of an unknown kind asks for ticks), the mouse motion turning
// an inverted camera. The recorded pace is kept on a fake clock: a wait longer than the
// player allows is the hang a real replay would sleep through, and stops the run.
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "core/BufferSwap.h"
#include "core/EventSource.h"
#include "core/HeldKeys.h"
#include "core/InputState.h"
#include "core/SeamScope.h"
#include "core/StandIn.h"
#include "core/TickSource.h"
#include "demo/DemoPlayer.h"
#include "demo/DemoText.h"
#include "world/Camera.h"

namespace {

double gClock = 0.0;
int gWidth = 0, gHeight = 0;
Uint8 gLiveKeys[SDLK_LAST];

double FakeClock()
{
    return gClock;
}

void FakeSleep(Uint32 milliseconds)
{
    if (milliseconds > (Uint32)DemoPlayer::kMostWaitMs) {
        std::fprintf(stderr, "the pace asks for a wait of %u ms\n", milliseconds);
        std::abort();
    }
    gClock += milliseconds * 0.001;
}

void RecordedSize(int* width, int* height)
{
    *width = gWidth;
    *height = gHeight;
}

// The machine under the player: no time, no events, no keys, no mouse, a swap that draws nothing.
class Live : public StandIn {
public:
    unsigned int Ticks() override { return 0; }
    int Poll(SDL_Event*) override { return 0; }
    int KeyState(Uint8** keys) override
    {
        *keys = gLiveKeys;
        return SDLK_LAST;
    }
    Uint8 RelativeMouse(int* x, int* y) override { return Mouse(x, y); }
    Uint8 Mouse(int* x, int* y) override
    {
        if (x)
            *x = 0;
        if (y)
            *y = 0;
        return 0;
    }
    void Swap() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string path = FuzzInput::AsFile(bytes, size);
    if (path.empty())
        return 0;
    Live live;
    SeamScope liveSeams(&live);
    HeldKeys::Forget();
    DemoPlayer player;
    if (!player.Open(path.c_str()))
        return 0;
    gClock = 1000.0;
    gWidth = player._header._screenWidth;
    gHeight = player._header._screenHeight;
    player._screenSize = RecordedSize;
    player._clock = FakeClock;
    player._sleep = FakeSleep;
    player._stateHash = nullptr;
    player._paced = 1;
    player.Start();

    // The kinds of the body's lines, in order, as the game would ask for them.
    std::string text = FuzzInput::AsText(bytes, size);
    size_t at = text.find("\nframes\n");
    at = at == std::string::npos ? text.size() : at + 8;
    Camera camera(nullptr);
    camera._invertMouse = -1;
    long sum = 0;
    int asks = 0;
    while (at < text.size() && asks < 200000 && !player._ended) {
        char kind = text[at];
        size_t end = text.find('\n', at);
        at = end == std::string::npos ? text.size() : end + 1;
        ++asks;
        SDL_Event event;
        int x = 0, y = 0;
        switch (kind) {
        case 'E':
        case 'N':
            if (EventSource::Poll(&event))
                sum += event.type == SDL_KEYDOWN ? event.key.keysym.sym + event.key.keysym.mod : event.type;
            sum += InputState::KeyState(nullptr)[SDLK_w];
            break;
        case 'K':
            break;
        case 'R':
            camera.SetViewByMouse();
            break;
        case 'M':
            sum += InputState::Mouse(&x, &y) + x / 2 + y / 2;
            break;
        case 'F':
            BufferSwap::Swap();
            gClock += 0.004;
            break;
        default:
            sum += TickSource::Now();
            break;
        }
    }
    // The game ends: what a playback then reports.
    player.Conclude();
    player.Stop();
    return sum == 42 && camera._pitch > 9.0f ? 0 : 0;
}
