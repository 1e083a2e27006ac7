/*
 * Opens the first joystick and copies its axes and buttons into a GamePad::State. Use only
 * installs Read; the subsystem starts at the first Read, which calls Rescan when one is due and
 * then polls. The handle and scan time are static, so there is one pad for the program.
 */
#include "core/PadDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

SDL_Joystick* PadDevice::_joystick = nullptr;
bool PadDevice::_started = false;
Uint32 PadDevice::_lastScan = 0;

void PadDevice::Use()
{
    GamePad::_read = Read;
}

void PadDevice::Rescan()
{
    // Remembered so that a message is printed when a pad comes or goes, not at each rescan.
    bool had = _joystick != nullptr;
    if (_joystick)
        SDL_JoystickClose(_joystick);
    _joystick = nullptr;
    if (_started)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    // A pad's buttons where a pad has them, whatever the maker numbered them.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    _started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    _lastScan = SDL_GetTicks();
    if (!_started)
        return;
    // Read by state once a frame; no joystick events join the queue the level and the menu take.
    SDL_JoystickEventState(SDL_IGNORE);
    if (SDL_NumJoysticks() > 0)
        _joystick = SDL_JoystickOpen(0);
    if (_joystick && !had) {
        const char* name = SDL_JoystickName(0);
        std::printf("Gamepad %s\n", name ? name : "?");
    } else if (!_joystick && had) {
        std::printf("Gamepad removed\n");
    }
}

void PadDevice::Read(GamePad::State* state, bool mayRescan)
{
    // Cleared first, so that a missing pad, or one with fewer axes or buttons than the state
    // holds, reads as neutral there.
    std::memset(state, 0, sizeof(*state));
    if (!_started || ((!_joystick || mayRescan) && SDL_GetTicks() - _lastScan >= kRescanInterval))
        Rescan();
    if (!_joystick)
        return;
    // Joystick events are ignored, so the values are brought up to date by hand before they are
    // read.
    SDL_JoystickUpdate();
    state->connected = true;
    int axes = SDL_JoystickNumAxes(_joystick);
    for (int a = 0; a < GamePad::kAxisCount && a < axes; ++a)
        state->axes[a] = SDL_JoystickGetAxis(_joystick, a);
    int buttons = SDL_JoystickNumButtons(_joystick);
    for (int b = 0; b < GamePad::kButtonCount && b < buttons; ++b)
        state->buttons[b] = SDL_JoystickGetButton(_joystick, b);
}
