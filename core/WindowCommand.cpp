/*
 * Sorts key presses into window commands and passes them, with resizes, to one registered handler.
 * Calls run at once, inside Take or TakeResize.
 */
#include "core/WindowCommand.h"

WindowCommand::Handler WindowCommand::_handler = 0;
void* WindowCommand::_data = 0;

WindowCommand::Kind WindowCommand::ForKey(const SDL_keysym& key)
{
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return (key.mod & KMOD_ALT) != 0 ? kToggleDisplay : kNone;
    case SDLK_F11:
        return kToggleDisplay;
    case SDLK_F12:
        return kScreenShot;
    default:
        return kNone;
    }
}

void WindowCommand::Register(Handler handler, void* data)
{
    _handler = handler;
    _data = data;
}

// Comparing data keeps a late owner from removing its successor's handler.
void WindowCommand::Unregister(void* data)
{
    if (_data == data) {
        _handler = 0;
        _data = 0;
    }
}

bool WindowCommand::Take(const SDL_keysym& key)
{
    Kind kind = ForKey(key);
    if (kind == kNone)
        return false;
    // Without a handler the key is still used up.
    if (_handler)
        _handler(kind, 0, 0, _data);
    return true;
}

void WindowCommand::TakeResize(int width, int height)
{
    if (_handler)
        _handler(kResize, width, height, _data);
}
