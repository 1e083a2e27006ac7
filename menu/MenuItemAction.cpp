/*
 * Sets up an item with link 0, which changes no screen.
 */
#include "menu/MenuItemAction.h"

void MenuItemAction::Init(int id, const char* text, int x, int y, CFont* font)
{
    _BasicInit(id, text, x, y, font, 0, nullptr, 0);
}
