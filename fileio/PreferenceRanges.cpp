/*
 * Answers questions about a preference key by searching constant tables: whether the game knows
 * it, what value stands in when an older file lacks it, and which index range its chooser has.
 * Clamp builds on Find and changes the caller's value in place. The tables are separate lists, so
 * a new chooser needs its key in kGameKeys and kRanges, and in kLaterDefaults too if existing
 * files lack it.
 */
#include "fileio/PreferenceRanges.h"

#include <cstring>

#include "fileio/MouseSensitivity.h"

// Chooser indices: flags have two entries, the volumes four, the difficulty three.
const PreferenceRanges::Range PreferenceRanges::kRanges[] = {
    {"display", 0, 1},       {"sky", 0, 1},       {"terraindetail", 0, 1}, {"fog", 0, 1},
    {"fpsdisplay", 0, 1},    {"music", 0, 3},     {"soundfx", 0, 3},       {"invertaxis", 0, 1},
    {"difficulty", 0, 2},    {"mousesensitivity", 0, MouseSensitivity::kStepCount - 1}, {"quality", 0, 1},
};
const int PreferenceRanges::kRangeCount = sizeof(kRanges) / sizeof(kRanges[0]);

const char* const PreferenceRanges::kGameKeys[] = {
    "resolution", "display",  "sky",        "terraindetail", "fog",      "fpsdisplay", "music",
    "soundfx",    "invertaxis", "difficulty", "currentscore", "topscore", "keys",
    // Written only once the player changes them.
    "mousesensitivity", "key_forward", "key_back", "key_strafeleft", "key_straferight", "key_turnleft",
    "key_turnright", "key_fly", "key_fire", "key_pause", "key_music", "key_fog", "quality",
};
const int PreferenceRanges::kGameKeyCount = sizeof(kGameKeys) / sizeof(kGameKeys[0]);

bool PreferenceRanges::IsGameKey(const char* key)
{
    if (key == nullptr)
        return false;
    for (int i = 0; i < kGameKeyCount; ++i) {
        if (std::strcmp(kGameKeys[i], key) == 0)
            return true;
    }
    return false;
}

// Choosers added after the first files were written: an older file lacks their keys.
static const struct {
    const char* key;
    int value;
} kLaterDefaults[] = {
    {"mousesensitivity", MouseSensitivity::kDefaultStep},
    {"quality", 0},
};

// The value is written only when the result is true, so the caller's own value survives for a key
// without a later default.
bool PreferenceRanges::DefaultFor(const char* key, int& value)
{
    if (key == nullptr)
        return false;
    for (const auto& later : kLaterDefaults) {
        if (std::strcmp(later.key, key) == 0) {
            value = later.value;
            return true;
        }
    }
    return false;
}

const PreferenceRanges::Range* PreferenceRanges::Find(const char* key)
{
    if (key == nullptr)
        return nullptr;
    for (int i = 0; i < kRangeCount; ++i) {
        if (std::strcmp(kRanges[i].key, key) == 0)
            return &kRanges[i];
    }
    return nullptr;
}

bool PreferenceRanges::Clamp(const char* key, int& value)
{
    const Range* range = Find(key);
    // False covers both a key without a range, such as resolution, and a value already inside its
    // range.
    if (range == nullptr)
        return false;
    // For music (0 to 3), 7 becomes 3 and -1 becomes 0, while 2 stays as it is.
    int clamped = value < range->lowest ? range->lowest : (value > range->highest ? range->highest : value);
    if (clamped == value)
        return false;
    value = clamped;
    return true;
}
