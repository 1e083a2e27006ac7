#pragma once
#include <cstdio>
#include <string>

// The limits of a recording, which the recorder writes within and the player checks, and
// the reading of its lines within them.
class DemoText {
public:
    static constexpr size_t kLineLength = 4096;          // a line without its end
    static constexpr unsigned kPrefsLines = 1000;
    static constexpr long long kFileBytes = 512LL << 20;
    static constexpr unsigned kTickStep = 600000;        // ms from one tick reading to the next
    static constexpr int kMouseRange = 1000000;          // mouse positions and motions, either sign
    static constexpr int kWindowSide = 16384;            // a resize event's width and height
    static constexpr size_t kQuoteLength = 60;

    enum LineKind {
        kLine,     // a whole line
        kEnd,      // the end of the file, after a whole line
        kCut,      // the file ends inside a line
        kTooLong,  // longer than kLineLength
        kBinary    // holds a NUL byte
    };

    // A recording to read: a regular file (a FIFO or a device never blocks the game) of at
    // most kFileBytes. Null, with a message naming the file, otherwise.
    static FILE* OpenToRead(const char* path);
    // The next line, without its end.
    static LineKind ReadLine(FILE* file, std::string& line);
    // At most kQuoteLength characters of a line for a message, the unprintable ones as '?'.
    static std::string Quote(const std::string& line);
    // The decimal integers of text, separated by blanks, into values: how many, or -1 when
    // the text holds anything else, a number out of range of long long or more than most.
    static int Numbers(const char* text, long long* values, int most);
    // Each of values[0..count) is within [low, high].
    static bool Within(const long long* values, int count, long long low, long long high);
};
