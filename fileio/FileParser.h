#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Reads the menu and level text files. The caller asks for one expected line after
// another; each read matches its pattern like fscanf does and stops quietly at the
// first character that differs, so a mismatch shows only in the values read.
class FileParser {
public:
    // A place where the text differs from what a reader expects.
    struct Mismatch {
        std::string _file;
        int _line;
        std::string _expected;  // the line as the reader wants it written
        std::string _found;     // the text of that line
        std::string _reason;
    };

    FILE* _file;
    std::string _path;
    int _line;        // line of the next character read, from 1
    long _lineStart;  // its offset (kept while noting mismatches)
    int _readLine;    // line where the last property read began
    long _readLineStart;
    int _notedLine;   // one note a line: the first says what went wrong there

    // When set, every parser notes here each mismatch and each complaint of its caller
    // (the level and menu checker); the game leaves it null and reads quietly.
    static std::vector<Mismatch>* _gMismatches;

    FileParser();
    ~FileParser();

    bool Load(const char* path);

    // value must hold 255 characters.
    void ReadStringProperty(const char* key, char* value);
    void ReadIntProperty(const char* key, int& value);
    void ReadFloatProperty(const char* key, float& value);
    void ReadBoolProperty(const char* key, bool& value);
    // An integer line the writer may leave out: read when the next line starts with
    // "key = ", otherwise nothing is consumed and false is returned.
    bool ReadOptionalIntProperty(const char* key, int& value);
    void ReadObjectProperty(const char* key, const char* prefix, int& value);
    void ReadObjectProperty(const char* key, int& value);
    // value must hold 255 characters.
    void ReadListProperty(const char* key, char* value);

    void BeginGroup(const char* name);
    void EndGroup();
    bool ReadOuterGroup();
    bool ReadInnerGroup();
    void EndInnerGroup();

    // Reads like ReadStringProperty(readKey, value), for a line that holds the key `key`
    // and is read through another one on purpose; only `key` is checked.
    void ReadStringPropertyAs(const char* readKey, const char* key, char* value);
    // Notes, at the line of the last property read, that its value is not what the
    // caller can use. Does nothing unless mismatches are noted.
    void Complain(const std::string& expected, const std::string& reason);
    // Notes text after the last line the caller reads.
    void ExpectEnd();

private:
    FileParser(const FileParser&);
    FileParser& operator=(const FileParser&);

    bool Noting() const;
    int Get();
    void NewLine();
    void BeginRead();
    // Matches text literally, by fscanf's rules; false (and where it stopped) when it differs.
    bool MatchLiteral(const char* text, size_t* stoppedAt = nullptr);
    // Matches key + tail; a mismatch is noted with the line as `expected` shows it.
    void MatchKey(const char* key, const char* tail, const std::string& expected);
    void SkipWhitespace();
    // Rest of the line (at most 254 characters), less its last two characters; a checked
    // line must end with `closing` and its line feed.
    void ReadLineCut(char* value, char closing = '\0', const std::string& expected = "");
    // A %i or %f conversion, then the check that the number is all the value holds.
    bool ReadNumber(const char* format, void* value, const std::string& expected);
    std::string LineText(long start);
    void Note(int line, long lineStart, const std::string& expected, const std::string& reason);
    void NoteHere(const std::string& expected, const std::string& reason);
};
