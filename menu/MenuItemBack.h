#pragma once
#include "menu/MenuItem.h"

// Returns to the screen the player came from.
class MenuItemBack : public MenuItem {
public:
    void Init(int id, const char* text, int x, int y, CFont* font);
};
