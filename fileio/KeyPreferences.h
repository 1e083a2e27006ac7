#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Named integers kept in a text file of "key = value" lines in the user's
// preferences folder: the options and the best score.
class KeyPreferences {
public:
    struct tKeyValuePair {
        char key[256];
        int value;
    };

    std::string _path;
    char _folder[512];
    bool _loaded;
    std::vector<tKeyValuePair> _pairs;

    KeyPreferences();

    bool Load(const char* fileName);
    bool Save();
    int GetIndexForKey(const char* key);
    int GetValueForKey(const char* key);
    void SetValueForKey(const char* key, int value);
    void FindUserPreferencesFolder();

    // The entries of a preferences text in memory, appended to pairs in file order.
    // Lines that are not "key = integer" (or whose key is longer than 255 characters)
    // are skipped; returns how many lines were skipped.
    static int ParseEntries(const char* text, size_t length, std::vector<tKeyValuePair>& pairs);
};
