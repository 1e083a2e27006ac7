#include "fileio/KeyPreferences.h"

#include "fileio/PreferenceRanges.h"
#include "fileio/PreferencesFolder.h"

#include "core/FatalExit.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const KeyPreferences::kTopScoreKey = "topscore";

KeyPreferences::KeyPreferences() : _loaded(false), _saveRefused(false), _topScore(nullptr)
{
    _folder[0] = '\0';
}

KeyPreferences::~KeyPreferences()
{
    FatalExit::Unregister(this);
}

void KeyPreferences::FindUserPreferencesFolder()
{
    if (!PreferencesFolder::Find(_folder, sizeof _folder)) {
        // Not the working folder: installed, that is the game's own data.
        std::fprintf(stderr, "Error: no se encuentra la carpeta de preferencias; las opciones no se guardan\n");
        _folder[0] = '\0';
    }
}

static bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

static int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// An integer the way fscanf's %i reads it: optional sign, 0x hexadecimal, leading-0
// octal, else decimal. False when there is no digit or the value does not fit an int.
static bool ReadInteger(const char* text, size_t length, size_t& pos, int& value)
{
    size_t p = pos;
    bool negative = false;
    if (p < length && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    int base = 10;
    if (p + 2 < length && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X')
        && DigitValue(text[p + 2]) < 16) {
        base = 16;
        p += 2;
    } else if (p < length && text[p] == '0') {
        base = 8;
    }
    size_t first = p;
    long long magnitude = 0;
    while (p < length && DigitValue(text[p]) < base) {
        magnitude = magnitude * base + DigitValue(text[p]);
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
        ++p;
    }
    if (p == first)
        return false;
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX || signedValue < INT_MIN)
        return false;
    value = static_cast<int>(signedValue);
    pos = p;
    return true;
}

// A short, printable piece of the line at text, for a message.
static std::string Quote(const char* text, size_t length)
{
    std::string quoted;
    size_t i = 0;
    for (; i < length && text[i] != '\n' && quoted.size() < KeyPreferences::kQuotedLength; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        quoted += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    if (i < length && text[i] != '\n')
        quoted += "...";
    return quoted;
}

static int LineNumber(const char* text, size_t pos)
{
    int line = 1;
    for (size_t i = 0; i < pos; ++i)
        line += text[i] == '\n';
    return line;
}

int KeyPreferences::ParseEntries(const char* text, size_t length, std::vector<tKeyValuePair>& pairs,
                                 const char* name)
{
    int skipped = 0;
    int leftOut = 0;
    const size_t first = pairs.size();
    size_t pos = 0;
    for (;;) {
        while (pos < length && IsSpace(text[pos]))
            ++pos;
        if (pos >= length)
            break;
        size_t start = pos;
        size_t rest = length - start;
        bool ok = std::memchr(text + start, '\n', rest < kMaxLineLength + 1 ? rest : kMaxLineLength + 1) != nullptr
                  || rest <= kMaxLineLength;
        while (ok && pos < length && !IsSpace(text[pos]) && text[pos] != '\0')
            ++pos;
        size_t keyLength = pos - start;
        if (keyLength == 0 || keyLength > 255 || (pos < length && text[pos] == '\0'))
            ok = false;
        if (ok) {
            while (pos < length && IsSpace(text[pos]))
                ++pos;
            if (pos < length && text[pos] == '=')
                ++pos;
            else
                ok = false;
        }
        int value = 0;
        if (ok) {
            while (pos < length && IsSpace(text[pos]))
                ++pos;
            ok = ReadInteger(text, length, pos, value);
        }
        if (!ok) {
            if (name && skipped < kQuotedLines)
                std::fprintf(stderr, "Error: linea %i no valida en el archivo %s: '%s'\n", LineNumber(text, start),
                             name, Quote(text + start, rest).c_str());
            // Go on with the line after the one where this entry began.
            const void* lineFeed = std::memchr(text + start, '\n', rest);
            pos = lineFeed ? static_cast<const char*>(lineFeed) - text + 1 : length;
            ++skipped;
            continue;
        }
        tKeyValuePair pair;
        std::memcpy(pair.key, text + start, keyLength);
        pair.key[keyLength] = '\0';
        pair.value = value;
        if (pairs.size() - first >= static_cast<size_t>(kMaxEntries)) {
            // Full: what lookups would see stays the same, and no more is kept.
            size_t held = pairs.size();
            for (size_t i = first; i < pairs.size(); ++i) {
                if (std::strcmp(pairs[i].key, pair.key) == 0)
                    held = i;
            }
            if (held < pairs.size()) {
                pairs[held].value = value;
                continue;
            }
            if (!PreferenceRanges::IsGameKey(pair.key)) {
                ++leftOut;
                continue;
            }
        }
        pairs.push_back(pair);
    }
    if (name && leftOut > 0)
        std::fprintf(stderr, "Error: %i claves mas alla de las %i primeras ignoradas en el archivo %s\n", leftOut,
                     kMaxEntries, name);
    return skipped;
}

KeyPreferences::ReadResult KeyPreferences::ReadText(const char* path, std::string& text)
{
    text.clear();
    // Non-blocking, so that a FIFO put in the file's place cannot hold the game up.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return kMissing;
        std::fprintf(stderr, "Error: no se puede leer el archivo %s: %s\n", path, std::strerror(errno));
        return kRefused;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "Error: %s no es un archivo normal; no se lee ni se escribe\n", path);
        close(fd);
        return kRefused;
    }
    // One byte beyond the limit tells a file that is too long.
    text.resize(kMaxFileBytes + 1);
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::fprintf(stderr, "Error: no se puede leer el archivo %s: %s\n", path, std::strerror(errno));
            close(fd);
            text.clear();
            return kRefused;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    text.resize(got);
    if (got > kMaxFileBytes) {
        // A line cut at the limit could read as another value: the text ends at the last whole line.
        size_t lastLineFeed = text.rfind('\n', kMaxFileBytes - 1);
        text.resize(lastLineFeed == std::string::npos ? 0 : lastLineFeed + 1);
        std::fprintf(stderr, "Error: el archivo %s pasa de %u bytes; solo se leen los primeros\n", path,
                     static_cast<unsigned>(kMaxFileBytes));
    }
    text.shrink_to_fit();
    return kRead;
}

bool KeyPreferences::SaveTarget(const std::string& path, std::string& target)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            target = path;
            return true;
        }
        std::fprintf(stderr, "Error: no se puede mirar el archivo %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    if (S_ISREG(info.st_mode)) {
        target = path;
        return true;
    }
    if (S_ISLNK(info.st_mode)) {
        // The link stays and its file is replaced; a link to a device or a folder is never
        // written through (the game may run as root).
        char* resolved = realpath(path.c_str(), nullptr);
        bool regular = resolved && stat(resolved, &info) == 0 && S_ISREG(info.st_mode);
        if (regular)
            target = resolved;
        std::free(resolved);
        if (regular)
            return true;
        std::fprintf(stderr, "Error: %s es un enlace a algo que no es un archivo normal; no se escribe\n",
                     path.c_str());
        return false;
    }
    std::fprintf(stderr, "Error: %s no es un archivo normal; no se escribe\n", path.c_str());
    return false;
}

bool KeyPreferences::Load(const char* fileName)
{
    FindUserPreferencesFolder();
    _loaded = true;
    if (_folder[0] == '\0') {
        _path = fileName;
        _saveRefused = true;
        std::printf("archivo %s vacio\n", _path.c_str());
        return false;
    }
    _path = std::string(_folder) + "/" + fileName;
    std::string text;
    ReadResult read = ReadText(_path.c_str(), text);
    std::string target;
    if (read == kRefused || (read == kMissing && !SaveTarget(_path, target))) {
        // Whatever stands there is left as it is: the options and the best score it may
        // hold are not replaced by the defaults.
        _saveRefused = true;
        std::fprintf(stderr, "Error: las opciones de esta partida no se guardan en %s\n", _path.c_str());
    }
    if (read != kRead) {
        std::printf("archivo %s vacio\n", _path.c_str());
        return false;
    }
    std::printf("archivo %s NO vacio\n", _path.c_str());
    size_t first = _pairs.size();
    int skipped = ParseEntries(text.data(), text.size(), _pairs, _path.c_str());
    if (skipped > 0)
        std::fprintf(stderr, "Error: %i lineas no validas ignoradas en el archivo %s\n", skipped, _path.c_str());
    // A hand-edited value outside what its chooser offers is taken as the nearest one it does.
    for (size_t i = first; i < _pairs.size(); ++i) {
        int was = _pairs[i].value;
        if (PreferenceRanges::Clamp(_pairs[i].key, _pairs[i].value))
            std::printf("corrected key:%s value:%i (was %i)\n", _pairs[i].key, _pairs[i].value, was);
    }
    return true;
}

void KeyPreferences::MergeTopScore(const std::string& target)
{
    std::string text;
    if (ReadText(target.c_str(), text) != kRead)
        return;
    std::vector<tKeyValuePair> written;
    ParseEntries(text.data(), text.size(), written);
    int found = -1;
    for (size_t i = 0; i < written.size(); ++i) {
        if (std::strcmp(written[i].key, kTopScoreKey) == 0)
            found = static_cast<int>(i);
    }
    if (found < 0)
        return;
    int theirs = written[found].value;
    int index = GetIndexForKey(kTopScoreKey);
    if (index >= 0 && _pairs[index].value >= theirs)
        return;
    // Another game reached more since this one read the file.
    std::printf("kept key:%s value:%i (from the file)\n", kTopScoreKey, theirs);
    if (index >= 0) {
        _pairs[index].value = theirs;
    } else {
        tKeyValuePair pair;
        std::snprintf(pair.key, sizeof pair.key, "%s", kTopScoreKey);
        pair.value = theirs;
        _pairs.push_back(pair);
    }
    if (_topScore && *_topScore < theirs)
        *_topScore = theirs;
}

bool KeyPreferences::WriteFile(const std::string& target)
{
    // Written beside the old file and renamed over it, so that a crash mid-save
    // leaves either the old file or the new one, never a cut one.
    std::string temporary = target + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    FILE* file = fd >= 0 ? fdopen(fd, "w") : NULL;
    if (!file) {
        if (fd >= 0) {
            close(fd);
            unlink(temporary.c_str());
        }
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < _pairs.size(); ++i) {
        if (std::fprintf(file, "%s = %i\n", _pairs[i].key, _pairs[i].value) < 0)
            ok = false;
    }
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
        ok = false;
    if (std::fclose(file) != 0)
        ok = false;
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

// The folder holding path, opened to be locked and synced; -1 when it cannot be.
static int OpenFolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Two games saving at once take turns, so that neither writes over what the other has
// just read; a game stopped mid-save does not hold the other up for long.
static void LockFolder(int folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (flock(folder, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return;
        usleep(10000);
    }
}

bool KeyPreferences::Save()
{
    if (!_loaded) {
        std::fprintf(stderr, "Error: Archivo de preferencias no cargado - Imposible guardar cambios\n");
        return false;
    }
    std::string target;
    bool ok = !_saveRefused && SaveTarget(_path, target);
    int folder = ok ? OpenFolderOf(target) : -1;
    if (folder >= 0)
        LockFolder(folder);
    if (ok) {
        MergeTopScore(target);
        ok = WriteFile(target);
    }
    // The rename itself reaches the disk only with its folder.
    if (ok && folder >= 0 && fsync(folder) != 0)
        ok = false;
    if (folder >= 0)
        close(folder);
    if (!ok) {
        std::fprintf(stderr, "Error: No se puede escribir el archivo %s\n", _path.c_str());
        return false;
    }
    PreferencesFolder::Keep();
    return true;
}

int KeyPreferences::GetIndexForKey(const char* key)
{
    int found = -1;
    for (size_t i = 0; i < _pairs.size(); ++i) {
        if (std::strcmp(_pairs[i].key, key) == 0)
            found = static_cast<int>(i);
    }
    return found;
}

int KeyPreferences::GetValueForKey(const char* key)
{
    int index = GetIndexForKey(key);
    return index < 0 ? -1 : _pairs[index].value;
}

void KeyPreferences::SetValueForKey(const char* key, int value)
{
    int index = GetIndexForKey(key);
    if (index >= 0) {
        _pairs[index].value = value;
        std::printf("modified key:%s value:%i\n", key, value);
        return;
    }
    tKeyValuePair pair;
    std::snprintf(pair.key, sizeof pair.key, "%s", key);
    pair.value = value;
    _pairs.push_back(pair);
    std::printf("new key:%s value:%i\n", key, value);
}

bool KeyPreferences::SetValueAndSave(const char* key, int value)
{
    SetValueForKey(key, value);
    return Save();
}

void KeyPreferences::KeepTopScore(int* topScore)
{
    _topScore = topScore;
    if (topScore)
        FatalExit::Register(SaveBeforeFatalExit, this);
    else
        FatalExit::Unregister(this);
}

bool KeyPreferences::SaveTopScore()
{
    if (!_topScore)
        return false;
    int index = GetIndexForKey(kTopScoreKey);
    if (index >= 0 && _pairs[index].value >= *_topScore)
        return true;
    SetValueForKey(kTopScoreKey, *_topScore);
    return Save();
}

void KeyPreferences::SaveBeforeFatalExit(void* prefs)
{
    static_cast<KeyPreferences*>(prefs)->SaveTopScore();
}
