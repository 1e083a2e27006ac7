// Menu files through the menu's own reader (screens, items, kinds, option lists).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "menu/Menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string path = FuzzInput::AsFile(bytes, size);
    if (path.empty())
        return 0;
    Menu menu;
    menu.ReadMenuFile(path.c_str());
    return 0;
}
