#pragma once
#include "menu/MenuItem.h"

// Cycles through a list of values and shows the current one beside its label.
class MenuItemChoose : public MenuItem {
public:
    enum { kMaxValues = 20, kMaxListLength = 499 };

    char _listText[kMaxListLength + 1];
    char* _values[kMaxValues];
    int _valueCount;

    MenuItemChoose();

    // False (with a message naming the label) when the list was refused.
    bool Init(int id, const char* text, int x, int y, CFont* font, const char* list, const char* key, int value);
    // Splits a list of quoted values separated by commas. An empty list, one of more than
    // kMaxValues values or more than kMaxListLength characters is refused: false, and the
    // chooser keeps the list it had.
    bool SetValueList(const char* list);
    // The text shown for the current value; "?" while the value lies outside the list.
    const char* CurrentValueText() const;

    void Render() override;
    void Execute() override;
};
