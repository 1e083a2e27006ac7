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

    // What is read of a file, so that a hostile one costs little time and memory: the
    // game's file is a few hundred bytes of 13 short lines.
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr size_t kMaxLineLength = 300;
    static constexpr int kMaxEntries = 64;
    // Bad lines are named with this much of their text, the first few of them.
    static constexpr size_t kQuotedLength = 40;
    static constexpr int kQuotedLines = 3;
    static const char* const kTopScoreKey;

    enum ReadResult { kRead, kMissing, kRefused };

    std::string _path;
    char _folder[512];
    bool _loaded;
    std::vector<tKeyValuePair> _pairs;
    // Load found no folder, or something at _path the store must not replace (a folder, a
    // device, a link to one, a file it cannot read): nothing is written this run.
    bool _saveRefused;
    // The best score the game keeps (null for none): saved by SaveTopScore and before a
    // fatal exit, and raised when another game has written a higher one.
    int* _topScore;

    KeyPreferences();
    ~KeyPreferences();

    bool Load(const char* fileName);
    // Atomic: a new file beside the old one, synced, renamed over it, the folder synced. The
    // file is read again first and its topscore kept when higher than the store's. Through
    // a symbolic link the link's target is replaced when it is a regular file.
    bool Save();
    int GetIndexForKey(const char* key);
    int GetValueForKey(const char* key);
    void SetValueForKey(const char* key, int value);
    // SetValueForKey, then Save: a chooser's value outlives a game that is killed.
    bool SetValueAndSave(const char* key, int value);
    void FindUserPreferencesFolder();

    // Watches *topScore from now on (null to stop).
    void KeepTopScore(int* topScore);
    // Stores and saves the watched best score when it is above the stored one.
    bool SaveTopScore();
    static void SaveBeforeFatalExit(void* prefs);

    // The entries of a preferences text in memory, appended to pairs in file order.
    // Lines that are not "key = integer" (or whose key is longer than 255 characters, or
    // longer than kMaxLineLength) are skipped; returns how many lines were skipped. Beyond
    // kMaxEntries entries a key already held only changes its last entry, a game key is
    // still added and any other is left out. With a name, the first bad lines and what was
    // left out are told on standard error.
    static int ParseEntries(const char* text, size_t length, std::vector<tKeyValuePair>& pairs,
                            const char* name = nullptr);
    // The text of path (at most kMaxFileBytes, cut after its last whole line) if it is a
    // regular file; opening never blocks. kMissing when nothing is there, kRefused (with
    // a message) for anything else or an error.
    static ReadResult ReadText(const char* path, std::string& text);
    // The file Save replaces for path: path itself when it is a regular file or nothing,
    // the target of a symbolic link to a regular file. False, with a message, otherwise.
    static bool SaveTarget(const std::string& path, std::string& target);

private:
    // The higher topscore of the file at target and the store is kept.
    void MergeTopScore(const std::string& target);
    bool WriteFile(const std::string& target);

    KeyPreferences(const KeyPreferences&);
    KeyPreferences& operator=(const KeyPreferences&);
};
