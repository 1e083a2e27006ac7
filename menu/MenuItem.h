#pragma once

class CFont;
class GlobalTime;

// One line of a menu screen: a label that swells while it is highlighted.
// Subclasses differ in the link the menu follows when they are activated.
class MenuItem {
public:
    float _glow;
    int _id;
    int _link;
    int _value;
    int _isFirstResponder;
    char _text[256];
    int _x;
    int _y;
    char _key[256];
    CFont* _font;

    // The menu's clock; every item animates with it.
    static GlobalTime* _time;

    MenuItem();
    virtual ~MenuItem() {}

    void _BasicInit(int id, const char* text, int x, int y, CFont* font, int link, const char* key, int value);

    virtual void Render();
    virtual void BecomeFirstResponder();
    virtual void ResignFirstResponder();
    virtual void Execute();
    virtual void Update();

protected:
    // Glow, colour and font scale shared by every kind of item.
    void AnimateGlow();
};
