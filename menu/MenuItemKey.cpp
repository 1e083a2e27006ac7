/*
 * Shows and changes the key of one action through a KeyBindings table it is handed. Execute sets
 * _waiting, Render then shows a prompt instead of the key, and TakeKey, Cancel or
 * ResignFirstResponder ends the wait.
 */
#include "menu/MenuItemKey.h"

#include <cstdio>

#include "fileio/KeyBindings.h"
#include "media/CFont.h"

MenuItemKey::MenuItemKey() : _bindings(nullptr), _action(-1), _waiting(0)
{
}

void MenuItemKey::Init(int id, const char* text, int x, int y, CFont* font, KeyBindings* bindings, int action)
{
    _BasicInit(id, text, x, y, font, 0, nullptr, 0);
    _bindings = bindings;
    _action = action;
    _waiting = 0;
    // Without a table, or with an action out of range, _value stays as _BasicInit left it.
    if (_bindings && _action >= 0 && _action < KeyBindings::kActionCount)
        _value = _bindings->_keys[_action];
}

void MenuItemKey::KeyText(char* text, int size) const
{
    if (!_bindings || _action < 0 || _action >= KeyBindings::kActionCount) {
        snprintf(text, size, "?");
        return;
    }
    int bound = _bindings->_keys[_action];
    int kept = KeyBindings::kActions[_action].fixedKey;
    // A fixedKey of 0 means there is none; one equal to the bound key is not shown twice.
    if (kept && kept != bound)
        snprintf(text, size, "%s / %s", KeyBindings::KeyName(bound), KeyBindings::KeyName(kept));
    else
        snprintf(text, size, "%s", KeyBindings::KeyName(bound));
}

bool MenuItemKey::TakeKey(int key)
{
    // Cleared first, so a refused key or Escape ends the wait too.
    _waiting = 0;
    if (!_bindings || key == SDLK_ESCAPE)
        return false;
    bool bound = _bindings->Bind(_action, key);
    _value = _bindings->_keys[_action];
    return bound;
}

void MenuItemKey::Cancel()
{
    _waiting = 0;
}

void MenuItemKey::Render()
{
    AnimateGlow();
    if (!_font)
        return;
    char text[64];
    if (_waiting)
        snprintf(text, sizeof text, "press a key");
    else
        KeyText(text, sizeof text);
    _font->PrintJustifiedText(2, 1, _x, _y, "%s -", _text);
    _font->PrintJustifiedText(0, 1, _x, _y, "%s", text);
}

void MenuItemKey::Execute()
{
    if (_bindings)
        _waiting = 1;
}

void MenuItemKey::ResignFirstResponder()
{
    MenuItem::ResignFirstResponder();
    _waiting = 0;
}
