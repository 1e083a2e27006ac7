#pragma once
#include <SDL.h>
#include <deque>

#include "core/SeamScope.h"
#include "core/StandIn.h"

// A test's stand-in made of plain functions: each one set replaces its call, the others go
// to the seams it was installed over. Install and Remove bracket a fixture's test; the
// seams found at Install come back at Remove (and at the latest with the object).
class FakeSeams : public StandIn {
public:
    unsigned int (*_ticks)() = nullptr;
    int (*_poll)(SDL_Event* event) = nullptr;
    Uint8* _keys = nullptr;  // handed out with SDLK_LAST keys when set
    Uint8 (*_relativeMouse)(int* x, int* y) = nullptr;
    Uint8 (*_mouse)(int* x, int* y) = nullptr;
    // With _feedEvents, Poll hands out _events in order, then none.
    bool _feedEvents = false;
    std::deque<SDL_Event> _events;
    // With _feedMotion, RelativeMouse hands out this motion once, then none until set again.
    bool _feedMotion = false;
    int _motionX = 0, _motionY = 0;
    SeamScope* _scope = nullptr;

    ~FakeSeams() override { Remove(); }

    void Install()
    {
        Remove();
        _scope = new SeamScope(this);
    }
    void Remove()
    {
        delete _scope;
        _scope = nullptr;
    }

    // No motion, no button, the pointer at 0, 0.
    static Uint8 NoMouse(int* x, int* y)
    {
        if (x)
            *x = 0;
        if (y)
            *y = 0;
        return 0;
    }

    unsigned int Ticks() override { return _ticks ? _ticks() : StandIn::Ticks(); }
    int Poll(SDL_Event* event) override
    {
        if (_feedEvents) {
            if (_events.empty())
                return 0;
            *event = _events.front();
            _events.pop_front();
            return 1;
        }
        return _poll ? _poll(event) : StandIn::Poll(event);
    }
    int KeyState(Uint8** keys) override
    {
        if (!_keys)
            return StandIn::KeyState(keys);
        *keys = _keys;
        return SDLK_LAST;
    }
    Uint8 RelativeMouse(int* x, int* y) override
    {
        if (_feedMotion) {
            if (x)
                *x = _motionX;
            if (y)
                *y = _motionY;
            _motionX = _motionY = 0;
            return 0;
        }
        return _relativeMouse ? _relativeMouse(x, y) : StandIn::RelativeMouse(x, y);
    }
    Uint8 Mouse(int* x, int* y) override { return _mouse ? _mouse(x, y) : StandIn::Mouse(x, y); }
};
