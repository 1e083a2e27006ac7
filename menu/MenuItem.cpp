/*
 * Holds an item's data and draws its label, larger and more opaque while highlighted. Render lets
 * AnimateGlow set colour and font scale, then prints. Execute and Update are empty here, left to
 * subclasses.
 */
#include "menu/MenuItem.h"

#include <SDL_opengl.h>
#include <cstdio>

#include "core/GlobalTime.h"
#include "media/CFont.h"

GlobalTime* MenuItem::_time = nullptr;

MenuItem::MenuItem()
    : _glow(0.0f), _id(0), _link(0), _value(0), _isFirstResponder(0), _x(0), _y(0), _font(nullptr)
{
    _text[0] = '\0';
    _key[0] = '\0';
}

void MenuItem::_BasicInit(int id, const char* text, int x, int y, CFont* font, int link, const char* key, int value)
{
    _id = id;
    snprintf(_text, sizeof(_text), "%s", text ? text : "");
    _x = x;
    _y = y;
    _font = font;
    _link = link;
    snprintf(_key, sizeof(_key), "%s", key ? key : "");
    _value = value;
    _glow = 0.0f;
    _isFirstResponder = 0;
}

void MenuItem::AnimateGlow()
{
    float d = _time ? _time->_delta : 0.0f;
    // Clamped one frame late on purpose: the swell may overshoot for a single frame.
    if (_isFirstResponder) {
        // The full swell takes 100 units of _delta at 10 each; fading takes 200 at 5.
        if (_glow < 1000.0f)
            _glow += 10.0f * d;
        else
            _glow = 1000.0f;
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    } else {
        if (_glow > 0.0f)
            _glow -= 5.0f * d;
        else
            _glow = 0.0f;
        glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
    }
    if (_font) {
        // The font is shared, so each item sets its scale before printing: at glow 1000, 1.25 high
        // and 1.3 wide.
        _font->_scaleY = 1.0f + 0.00025f * _glow;
        _font->_scaleX = 1.0f + 0.0003f * _glow;
    }
}

void MenuItem::Render()
{
    AnimateGlow();
    if (_font)
        _font->PrintJustifiedText(1, 1, _x, _y, "%s", _text);
}

void MenuItem::BecomeFirstResponder()
{
    _isFirstResponder = 1;
}

void MenuItem::ResignFirstResponder()
{
    _isFirstResponder = 0;
}

void MenuItem::Execute()
{
}

void MenuItem::Update()
{
}
