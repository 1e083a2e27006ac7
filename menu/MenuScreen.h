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
    int _top;           // anchor y of the first item; the others follow 30 apart
    int _hovered;       // the selected item was highlighted by the pointer
    int _pointerLeft;   // the pointer left the item it highlighted: Return has nothing to run

    enum { kDefaultTop = 250, kRowHeight = 30 };

    MenuScreen();
    ~MenuScreen();

    void SetFont(CFont* font);
    void AddItem(MenuItem* item);
    // Per-frame update and keys; event is null when there was none this frame.
    void Update(SDL_Event* event);
    // Selects by pointer position on the 800 x 600 virtual screen.
    void CheckMouseLocation(int x, int y);
    void Render();
    // The selected item highlighted again, as the player left it: what Return runs is shown.
    void ShowSelected();

    MenuItem* SelectedItem() const;
};
