#pragma once

// The values each preference's menu chooser offers. A value read from the preferences
// file outside its range is brought back into it, so that no option arithmetic sees it.
// The resolution is not here: its range is the machine's mode list, known only later.
class PreferenceRanges {
public:
    struct Range {
        const char* key;
        int lowest;
        int highest;
    };

    static const Range kRanges[];
    static const int kRangeCount;
    // Every key the game reads or writes, in the order a first run writes them.
    static const char* const kGameKeys[];
    static const int kGameKeyCount;

    static bool IsGameKey(const char* key);

    // The range of a key, or null for a key without one.
    static const Range* Find(const char* key);
    // value brought into the key's range; true when it had to change.
    static bool Clamp(const char* key, int& value);
};
