#include "menu/MenuScreen.h"

#include <SDL_opengl.h>

#include "menu/MenuItem.h"

MenuScreen::MenuScreen()
    : _selected(0), _itemCount(0), _executed(0), _font(nullptr), _top(kDefaultTop), _hovered(0), _pointerLeft(0)
{
}

MenuScreen::~MenuScreen()
{
    for (MenuItem* item : _items)
        delete item;
}

void MenuScreen::SetFont(CFont* font)
{
    _font = font;
}

void MenuScreen::AddItem(MenuItem* item)
{
    _items.push_back(item);
    _itemCount++;
}

MenuItem* MenuScreen::SelectedItem() const
{
    if (_selected < 0 || _selected >= _itemCount)
        return nullptr;
    return _items[_selected];
}

void MenuScreen::Update(SDL_Event* event)
{
    for (MenuItem* item : _items)
        item->Update();
    _executed = 0;
    // An empty screen has nothing to select or activate.
    if (!event || _itemCount == 0)
        return;

    if (event->type == SDL_KEYDOWN) {
        switch (event->key.keysym.sym) {
        case SDLK_UP:
            _items[_selected]->ResignFirstResponder();
            if (_selected == 0)
                _selected = _itemCount;
            _selected--;
            _items[_selected]->BecomeFirstResponder();
            _hovered = _pointerLeft = 0;
            break;
        case SDLK_DOWN:
            _items[_selected]->ResignFirstResponder();
            _selected++;
            if (_selected == _itemCount)
                _selected = 0;
            _items[_selected]->BecomeFirstResponder();
            _hovered = _pointerLeft = 0;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            // The item the pointer has left is no longer the player's choice.
            if (_pointerLeft)
                break;
            _items[_selected]->Execute();
            _executed = 1;
            break;
        case SDLK_ESCAPE:
            // The last item of a screen is its way back.
            _items[_selected]->ResignFirstResponder();
            _selected = _itemCount - 1;
            _items[_selected]->Execute();
            _executed = 1;
            break;
        default:
            break;
        }
    } else if (event->type == SDL_MOUSEBUTTONDOWN) {
        _items[_selected]->Execute();
        _executed = 1;
    }
}

void MenuScreen::CheckMouseLocation(int x, int y)
{
    if (_itemCount == 0)
        return;
    _items[_selected]->ResignFirstResponder();
    // Row k spans y top-10+30k (exclusive for the first row) to top+19+30k; labels sit 10 below a row's top.
    int rowsTop = _top - 10;
    if (x >= 251 && x <= 549 && y > rowsTop && y < rowsTop + kRowHeight * _itemCount) {
        _selected = (y - rowsTop) / kRowHeight;
        _items[_selected]->BecomeFirstResponder();
        _hovered = 1;
        _pointerLeft = 0;
    } else if (_hovered) {
        _hovered = 0;
        _pointerLeft = 1;
    }
}

void MenuScreen::ShowSelected()
{
    _hovered = _pointerLeft = 0;
    if (MenuItem* selected = SelectedItem())
        selected->BecomeFirstResponder();
}

void MenuScreen::Render()
{
    for (int i = 0; i < _itemCount; i++) {
        if (i != _selected)
            _items[i]->Render();
    }
    // Drawn last so that its swollen label lies on top.
    if (MenuItem* selected = SelectedItem())
        selected->Render();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
