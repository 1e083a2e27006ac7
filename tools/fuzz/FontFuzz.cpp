// Font metrics text, the advances taken from it and the widths of texts laid out with them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "media/CFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFont* font = new CFont("", 0);
    std::string text = FuzzInput::AsText(data, size);
    CFont::Metrics metrics;
    if (!CFont::ParseMetrics(text.c_str(), "fuzz.dat", &metrics))
        return 0;
    font->SetAdvances(metrics);
    // Every byte value once, and the input's own tail as a text.
    char all[256];
    for (int i = 0; i < 255; i++)
        all[i] = (char)(i + 1);
    all[255] = '\0';
    const int spacings[] = {-11, 0, 7};
    for (int spacing : spacings) {
        font->_spacing = spacing;
        int x, y;
        font->JustifiedOrigin(1, 1, 400, 300, all, &x, &y);
        font->JustifiedOrigin(2, 2, 0, 0, text.c_str() + text.size() / 2, &x, &y);
        (void)font->TextWidth(all);
    }
    return 0;
}
