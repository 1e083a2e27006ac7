#include "fileio/KeyPreferences.h"

#include "fileio/PreferenceRanges.h"
#include "fileio/PreferencesFolder.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

KeyPreferences::KeyPreferences() : _loaded(false)
{
    _folder[0] = '\0';
}

void KeyPreferences::FindUserPreferencesFolder()
{
    if (!PreferencesFolder::Find(_folder, sizeof _folder)) {
        // No usable home: keep the file beside the game rather than nowhere.
        std::fprintf(stderr, "Error: no se encuentra la carpeta de preferencias; se usa la carpeta actual\n");
        std::snprintf(_folder, sizeof _folder, ".");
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

int KeyPreferences::ParseEntries(const char* text, size_t length, std::vector<tKeyValuePair>& pairs)
{
    int skipped = 0;
    size_t pos = 0;
    for (;;) {
        while (pos < length && IsSpace(text[pos]))
            ++pos;
        if (pos >= length)
            break;
        size_t start = pos;
        bool ok = true;
        while (pos < length && !IsSpace(text[pos]) && text[pos] != '\0')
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
            // Go on with the line after the one where this entry began.
            const void* lineFeed = std::memchr(text + start, '\n', length - start);
            pos = lineFeed ? static_cast<const char*>(lineFeed) - text + 1 : length;
            ++skipped;
            continue;
        }
        tKeyValuePair pair;
        std::memcpy(pair.key, text + start, keyLength);
        pair.key[keyLength] = '\0';
        pair.value = value;
        pairs.push_back(pair);
    }
    return skipped;
}

bool KeyPreferences::Load(const char* fileName)
{
    FindUserPreferencesFolder();
    _path = std::string(_folder) + "/" + fileName;
    _loaded = true;
    FILE* file = std::fopen(_path.c_str(), "r");
    if (!file) {
        std::printf("archivo %s vacio\n", _path.c_str());
        return false;
    }
    std::printf("archivo %s NO vacio\n", _path.c_str());
    std::string text;
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    std::fclose(file);
    size_t first = _pairs.size();
    int skipped = ParseEntries(text.data(), text.size(), _pairs);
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

bool KeyPreferences::Save()
{
    if (!_loaded) {
        std::fprintf(stderr, "Error: Archivo de preferencias no cargado - Imposible guardar cambios\n");
        return false;
    }
    // Written beside the old file and renamed over it, so that a crash mid-save
    // leaves either the old file or the new one, never a cut one.
    std::string temporary = _path + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    FILE* file = fd >= 0 ? fdopen(fd, "w") : NULL;
    if (!file) {
        if (fd >= 0) {
            close(fd);
            unlink(temporary.c_str());
        }
        std::fprintf(stderr, "Error: No se puede escribir el archivo %s\n", _path.c_str());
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
    if (ok && std::rename(temporary.c_str(), _path.c_str()) != 0)
        ok = false;
    if (!ok) {
        unlink(temporary.c_str());
        std::fprintf(stderr, "Error: No se puede escribir el archivo %s\n", _path.c_str());
        return false;
    }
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
