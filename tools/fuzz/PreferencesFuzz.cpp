// Preferences text: its entries and every key the game reads from them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "fileio/KeyPreferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const char* const keys[] = {"resolution", "display", "sky", "terraindetail", "fog",
                                       "fpsdisplay", "music", "soundfx", "invertaxis",
                                       "difficulty", "currentscore", "topscore", "keys"};
    KeyPreferences prefs;
    // The entries go straight into the object's own pairs, so the look-ups below work on the
    // fuzzed text without a file.
    KeyPreferences::ParseEntries((const char*)bytes, size, prefs._pairs);
    long sum = 0;
    for (const char* key : keys) {
        sum += prefs.GetValueForKey(key);
        // Writing back the value just read runs the setter on keys the input holds and on keys it
        // lacks.
        prefs.SetValueForKey(key, prefs.GetValueForKey(key));
    }
    return sum == 42 ? 0 : 0;
}
