/*
 * Sets up an item with link -1, the step back.
 */
#include "menu/MenuItemBack.h"

void MenuItemBack::Init(int id, const char* text, int x, int y, CFont* font)
{
    _BasicInit(id, text, x, y, font, -1, nullptr, 0);
}
