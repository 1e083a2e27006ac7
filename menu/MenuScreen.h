#pragma once
#include <vector>
#include <SDL.h>

class CFont;
class MenuItem;

// One page of the menu: a vertical list of items, one of them selected.
class MenuScreen {
public:
    std::vector<MenuItem*> _items;
    int _selected;
    int _itemCount;
    int _executed;
    CFont* _font;

    MenuScreen();
    ~MenuScreen();

    void SetFont(CFont* font);
    void AddItem(MenuItem* item);
    // Per-frame update and keys; event is null when there was none this frame.
    void Update(SDL_Event* event);
    // Selects by pointer position on the 800 x 600 virtual screen.
    void CheckMouseLocation(int x, int y);
    void Render();

    MenuItem* SelectedItem() const;
};
