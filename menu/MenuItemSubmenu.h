#pragma once
#include "menu/MenuItem.h"

// Opens screen number `menu` of the menu file (counted from 1).
class MenuItemSubmenu : public MenuItem {
public:
    void Init(int id, const char* text, int x, int y, CFont* font, int menu);
};
