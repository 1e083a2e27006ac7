/*
 * Writes and reads the text header at the top of a recording, "key value" lines closed by the line
 * "frames", and compares two headers. Read takes the keys after the first line in any order,
 * leaves the file just behind the closing line, and reports its own failures. The preferences
 * travel as raw lines behind their count. Whoever fills a header should ask FitsLimits before
 * Write, as Write itself checks nothing.
 */
#include "demo/DemoHeader.h"

#include <cstring>

#include "demo/DemoText.h"

static const char* const kMagic = "brelix-demo";
static const char* const kFramesLine = "frames";

DemoHeader::DemoHeader() : _format(kFormat), _screenWidth(0), _screenHeight(0), _hasPrefs(0) {}

void DemoHeader::Write(FILE* file) const
{
    std::fprintf(file, "%s %i\n", kMagic, _format);
    std::fprintf(file, "game %s\n", _gameVersion.c_str());
    std::fprintf(file, "screen %i %i\n", _screenWidth, _screenHeight);
    std::fprintf(file, "data %s\n", _dataSum.c_str());
    // The sum comes last on the line, so Read can split at the last space and a file name may hold
    // spaces: "my level.txt 00ff" comes apart rightly.
    for (size_t i = 0; i < _levels.size(); ++i)
        std::fprintf(file, "level %s %s\n", _levels[i]._file.c_str(), _levels[i]._sum.c_str());
    if (_hasPrefs) {
        // The count lets Read take the lines as they are: a preferences line reading "frames" or
        // "game x" is not taken for a key.
        std::fprintf(file, "prefs %zu\n", _prefsLines.size());
        for (size_t i = 0; i < _prefsLines.size(); ++i)
            std::fprintf(file, "%s\n", _prefsLines[i].c_str());
    } else {
        // "none" and a count of 0 differ: no preferences file against an empty one.
        std::fprintf(file, "prefs none\n");
    }
    std::fprintf(file, "%s\n", kFramesLine);
}

// The value after "key " of a line, or false when the line has another key.
static bool Value(const std::string& line, const char* key, std::string& value)
{
    size_t length = std::strlen(key);
    // The size is tested before the character after the key is looked at. For the key "level", the
    // line "level a b" gives "a b", while "levels a" fails, as an s stands where the space should
    // be.
    if (line.compare(0, length, key) != 0 || line.size() <= length || line[length] != ' ')
        return false;
    value = line.substr(length + 1);
    return true;
}

// One line without its end; false, with a message, at the end of the file or on a line
// that is cut off, too long or binary.
static bool ReadLine(FILE* file, const char* fileName, std::string& line)
{
    switch (DemoText::ReadLine(file, line)) {
    case DemoText::kLine:
        return true;
    case DemoText::kEnd:
    case DemoText::kCut:
        std::fprintf(stderr, "%s ends inside its header\n", fileName);
        return false;
    case DemoText::kTooLong:
        std::fprintf(stderr, "%s has a header line longer than %zu bytes: \"%s\"\n", fileName,
                     DemoText::kLineLength, DemoText::Quote(line).c_str());
        return false;
    default:
        std::fprintf(stderr, "%s holds a NUL byte in its header: it is no text\n", fileName);
        return false;
    }
}

bool DemoHeader::Read(FILE* file, const char* fileName)
{
    *this = DemoHeader();
    std::string line, value;
    DemoText::LineKind first = DemoText::ReadLine(file, line);
    // A cut first line still goes through when its key fits, so that a wrong format is told first
    // and a short file is called cut off, not foreign.
    if ((first != DemoText::kLine && first != DemoText::kCut) || !Value(line, kMagic, value)) {
        std::fprintf(stderr, "%s is not a Brelix recording\n", fileName);
        return false;
    }
    long long number[2];
    if (DemoText::Numbers(value.c_str(), number, 1) != 1 || number[0] != kFormat) {
        std::fprintf(stderr, "%s is a recording of format %s; this game plays format %i\n", fileName,
                     DemoText::Quote(value).c_str(), kFormat);
        return false;
    }
    if (first == DemoText::kCut) {
        std::fprintf(stderr, "%s ends inside its header\n", fileName);
        return false;
    }
    bool read;
    // Leaving by break means the current line is bad and is quoted below the loop; when ReadLine
    // returns false it has already told why, and read keeps a second message from following.
    while ((read = ReadLine(file, fileName, line))) {
        if (line == kFramesLine)
            return true;
        if (Value(line, "game", value)) {
            _gameVersion = value;
        } else if (Value(line, "screen", value)) {
            if (DemoText::Numbers(value.c_str(), number, 2) != 2 || !DemoText::Within(number, 2, 0, 65535))
                break;
            _screenWidth = (int)number[0];
            _screenHeight = (int)number[1];
        } else if (Value(line, "data", value)) {
            _dataSum = value;
        } else if (Value(line, "level", value)) {
            size_t space = value.rfind(' ');
            if (space == std::string::npos)
                break;
            LevelSum level = {value.substr(0, space), value.substr(space + 1)};
            _levels.push_back(level);
        } else if (Value(line, "prefs", value)) {
            if (value == "none")
                continue;
            // Bounding the count first keeps a damaged number from driving the loop below.
            if (DemoText::Numbers(value.c_str(), number, 1) != 1 ||
                !DemoText::Within(number, 1, 0, DemoText::kPrefsLines))
                break;
            _hasPrefs = 1;
            for (long long i = 0; i < number[0]; ++i) {
                DemoText::LineKind kind = DemoText::ReadLine(file, line);
                if (kind == DemoText::kEnd || kind == DemoText::kCut) {
                    std::fprintf(stderr, "%s ends inside its preferences\n", fileName);
                    return false;
                }
                if (kind != DemoText::kLine) {
                    std::fprintf(stderr, "%s has a damaged header at \"%s\"\n", fileName,
                                 DemoText::Quote(line).c_str());
                    return false;
                }
                _prefsLines.push_back(line);
            }
        } else {
            break;
        }
        // Tested after the line is taken in, so the 101st level is the one refused.
        if (_levels.size() > 100) {
            std::fprintf(stderr, "%s has a damaged header: more than 100 levels\n", fileName);
            return false;
        }
    }
    if (read)
        std::fprintf(stderr, "%s has a damaged header at \"%s\"\n", fileName, DemoText::Quote(line).c_str());
    return false;
}

bool DemoHeader::FitsLimits(std::string& why) const
{
    if (_prefsLines.size() > DemoText::kPrefsLines) {
        why = "its " + std::to_string(_prefsLines.size()) + " lines are more than the " +
              std::to_string(DemoText::kPrefsLines) + " a recording holds";
        return false;
    }
    for (size_t i = 0; i < _prefsLines.size(); ++i) {
        const std::string& line = _prefsLines[i];
        // A NUL would end the line early in fprintf, and Read refuses it just as it does a line
        // that is too long.
        if (line.size() > DemoText::kLineLength || line.find('\0') != std::string::npos) {
            why = "its line " + std::to_string(i + 1) + " is longer than " + std::to_string(DemoText::kLineLength) +
                  " bytes or no text";
            return false;
        }
    }
    return true;
}

std::string DemoHeader::MismatchWith(const DemoHeader& here) const
{
    std::string what;
    if (_gameVersion != here._gameVersion)
        what += "it was made by game version " + _gameVersion + ", this is " + here._gameVersion + "; ";
    // Goes by the levels in use here: one that only the recording knows is not mentioned. Screen
    // size and preferences are not compared either; DemoPlayer checks the screen itself.
    for (size_t i = 0; i < here._levels.size(); ++i) {
        const LevelSum& now = here._levels[i];
        const LevelSum* then = nullptr;
        for (size_t j = 0; j < _levels.size(); ++j) {
            if (_levels[j]._file == now._file)
                then = &_levels[j];
        }
        if (!then)
            what += "it holds no checksum of " + now._file + "; ";
        else if (then->_sum != now._sum)
            what += "the level file " + now._file + " has changed since; ";
    }
    if (_dataSum != here._dataSum)
        what += "the data set has changed since (checksum " + _dataSum + ", now " + here._dataSum + "); ";
    // Takes off the last "; ".
    if (!what.empty())
        what.erase(what.size() - 2);
    return what;
}

// Each line gets a line end, so a text that lacked the final one comes back with it.
std::string DemoHeader::PrefsText() const
{
    std::string text;
    for (size_t i = 0; i < _prefsLines.size(); ++i)
        text += _prefsLines[i] + "\n";
    return text;
}

void DemoHeader::TakePrefsText(const std::string& text)
{
    _hasPrefs = 1;
    _prefsLines.clear();
    size_t start = 0;
    // "a\n\nb" gives the lines "a", "" and "b"; a line end at the very end adds no empty line, and
    // an empty text gives no lines at all though _hasPrefs is set.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        _prefsLines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
