/*
 * Splits a quoted, comma-separated list into values inside the item's own buffer and steps through
 * them, showing the current one. Init passes its list to SetValueList, which sets _listText,
 * _values and _valueCount together; CurrentValueText, Render and Execute then use _value as an
 * index into them.
 */
#include "menu/MenuItemChoose.h"

#include <cstdio>
#include <cstring>

#include "media/CFont.h"

MenuItemChoose::MenuItemChoose() : _valueCount(0)
{
    _listText[0] = '\0';
    for (int i = 0; i < kMaxValues; i++)
        _values[i] = nullptr;
}

bool MenuItemChoose::Init(int id, const char* text, int x, int y, CFont* font, const char* list, const char* key, int value)
{
    // Only reports the value; setup carries on with it.
    if (value == -1)
        printf("val=-1!!!!, en MenuItemChoose::Init(%s,...,%s,-1)\n", text ? text : "", list ? list : "");
    _BasicInit(id, text, x, y, font, 0, key, value);
    return SetValueList(list);
}

static bool IsSeparator(char c)
{
    return c == '"' || c == ',';
}

bool MenuItemChoose::SetValueList(const char* list)
{
    if (!list)
        return false;
    size_t length = strlen(list);
    if (length > (size_t)kMaxListLength)
        return false;

    // Split a scratch copy first, so that a refused list leaves the current one intact.
    char scratch[kMaxListLength + 1];
    memcpy(scratch, list, length + 1);
    size_t starts[kMaxValues];
    int count = 0;
    size_t i = 0;
    // Cuts at each separator by overwriting it with a terminator: "640x480","800x600" gives starts
    // 1 and 11. Runs of separators collapse, so an empty pair of quotes adds no value, while a
    // blank after a comma counts as text.
    while (i < length) {
        while (i < length && IsSeparator(scratch[i]))
            i++;
        if (i >= length)
            break;
        if (count == kMaxValues)
            return false;
        starts[count++] = i;
        while (i < length && !IsSeparator(scratch[i]))
            i++;
        scratch[i] = '\0';
        i++;
    }
    if (count == 0)
        return false;

    memcpy(_listText, scratch, sizeof(_listText));
    // The pointers aim into _listText, not scratch, which is gone after the return; unused slots
    // go back to null.
    for (int v = 0; v < kMaxValues; v++)
        _values[v] = v < count ? _listText + starts[v] : nullptr;
    _valueCount = count;
    return true;
}

const char* MenuItemChoose::CurrentValueText() const
{
    if (_value < 0 || _value >= _valueCount)
        return "?";
    return _values[_value];
}

void MenuItemChoose::Render()
{
    AnimateGlow();
    if (!_font)
        return;
    _font->PrintJustifiedText(2, 1, _x, _y, "%s -", _text);
    _font->PrintJustifiedText(0, 1, _x, _y, "%s", CurrentValueText());
}

void MenuItemChoose::Execute()
{
    if (_valueCount <= 0)
        return;
    // A value outside the list (a missing key, a mode list that shrank) starts over at the first entry.
    if (_value < 0 || _value >= _valueCount)
        _value = 0;
    else
        _value = (_value + 1) % _valueCount;
}
