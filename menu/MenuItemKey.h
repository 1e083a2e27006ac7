#pragma once
#include "menu/MenuItem.h"

class KeyBindings;

// Shows the key bound to one action; activated, it waits for the next key press, which the
// menu binds to the action (Escape leaves the key as it was).
class MenuItemKey : public MenuItem {
public:
    KeyBindings* _bindings;
    int _action;
    int _waiting;

    MenuItemKey();

    void Init(int id, const char* text, int x, int y, CFont* font, KeyBindings* bindings, int action);
    // The bound key, and the kept one beside it: "W / Up".
    void KeyText(char* text, int size) const;
    // The press that ends the wait: true when the key was bound, false when it was refused
    // or was Escape. _value is the bound key afterwards.
    bool TakeKey(int key);
    void Cancel();

    void Render() override;
    void Execute() override;
    void ResignFirstResponder() override;
};
