/*
 * Passes the target screen number to _BasicInit, with no key.
 */
#include "menu/MenuItemSubmenu.h"

void MenuItemSubmenu::Init(int id, const char* text, int x, int y, CFont* font, int menu)
{
    _BasicInit(id, text, x, y, font, menu, nullptr, 0);
}
