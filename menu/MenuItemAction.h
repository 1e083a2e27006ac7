#pragma once
#include "menu/MenuItem.h"

// An item whose only effect is the id the menu reports.
class MenuItemAction : public MenuItem {
public:
    void Init(int id, const char* text, int x, int y, CFont* font);
};
