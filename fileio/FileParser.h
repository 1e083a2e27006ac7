#pragma once
#include <cstdio>

// Reads the menu and level text files. The caller asks for one expected line after
// another; each read matches its pattern like fscanf does and stops quietly at the
// first character that differs, so a mismatch shows only in the values read.
class FileParser {
public:
    FILE* _file;

    FileParser();
    ~FileParser();

    bool Load(const char* path);

    // value must hold 255 characters.
    void ReadStringProperty(const char* key, char* value);
    void ReadIntProperty(const char* key, int& value);
    void ReadFloatProperty(const char* key, float& value);
    void ReadBoolProperty(const char* key, bool& value);
    void ReadObjectProperty(const char* key, const char* prefix, int& value);
    void ReadObjectProperty(const char* key, int& value);
    // value must hold 255 characters.
    void ReadListProperty(const char* key, char* value);

    void BeginGroup(const char* name);
    void EndGroup();
    bool ReadOuterGroup();
    bool ReadInnerGroup();
    void EndInnerGroup();

private:
    FileParser(const FileParser&);
    FileParser& operator=(const FileParser&);

    // Matches key and tail literally, by fscanf's rules.
    void MatchKey(const char* key, const char* tail);
    void MatchLiteral(const char* text);
    void SkipWhitespace();
    // Rest of the line (at most 254 characters), less its last two characters.
    void ReadLineCut(char* value);
};
