#pragma once
#include <cstdio>
#include <string>
#include <vector>

// What a recording was made with: the game version, the data it played (the data set's
// and each level file's checksum), the preferences file in force and the screen size.
class DemoHeader {
public:
    static const int kFormat = 1;

    struct LevelSum {
        std::string _file;
        std::string _sum;
    };

    int _format;
    std::string _gameVersion;
    int _screenWidth;
    int _screenHeight;
    std::string _dataSum;
    std::vector<LevelSum> _levels;
    int _hasPrefs;
    std::vector<std::string> _prefsLines;  // without line ends

    DemoHeader();

    void Write(FILE* file) const;
    // Reads up to and including the line that opens the frames. False, with a message
    // naming the file, when the text is not a recording of this format.
    bool Read(FILE* file, const char* fileName);
    // False, with the reason, when the preferences would not fit into a recording (too
    // many lines, or one too long).
    bool FitsLimits(std::string& why) const;
    // Empty when a recording with this header can be played against here (the header of
    // the game and data in use); otherwise what differs, in words.
    std::string MismatchWith(const DemoHeader& here) const;
    // The preferences text to play with ("" when the recording was made without a file).
    std::string PrefsText() const;
    void TakePrefsText(const std::string& text);
};
