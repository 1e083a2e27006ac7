/*
 * Reads a text file of "key = value" lines and groups in braces, in the order the caller asks for
 * them. A mismatch does not stop the reading: matching stays at the character that differs and the
 * value is read from there. When _gMismatches, shared by all parsers, points to a list, mismatches
 * are also noted there with their line. _line counts the line feeds consumed, while _readLine
 * keeps the line a read began on. Load comes first; without an open file the reads find nothing.
 */
#include "fileio/FileParser.h"

#include <cctype>
#include <cstring>

std::vector<FileParser::Mismatch>* FileParser::_gMismatches = NULL;

FileParser::FileParser()
    : _file(NULL), _line(1), _lineStart(0), _readLine(1), _readLineStart(0), _notedLine(0)
{
}

FileParser::~FileParser()
{
    if (_file)
        std::fclose(_file);
}

bool FileParser::Load(const char* path)
{
    // A parser can be used for one file after another, so the old file is closed and all positions
    // start again.
    if (_file) {
        std::fclose(_file);
        _file = NULL;
    }
    _path = path;
    _line = _readLine = 1;
    _lineStart = _readLineStart = 0;
    _notedLine = 0;
    _file = std::fopen(path, "r");
    if (!_file) {
        std::fprintf(stderr, "Error: No se puede abrir el archivo %s\n", path);
        return false;
    }
    return true;
}

bool FileParser::Noting() const
{
    return _gMismatches != NULL && _file != NULL;
}

// Must run once for each line feed consumed, or later notes name the wrong line. The line's start
// is looked up only while noting, since only notes use it.
void FileParser::NewLine()
{
    ++_line;
    if (Noting())
        _lineStart = std::ftell(_file);
}

int FileParser::Get()
{
    int c = std::fgetc(_file);
    if (c == '\n')
        NewLine();
    return c;
}

// Reads skip on to the next line before they end, so the place they began is kept for Complain and
// ReadLineCut.
void FileParser::BeginRead()
{
    _readLine = _line;
    _readLineStart = _lineStart;
}

// Fetches a line for a note, at most 254 characters, and puts the stream back where it was. A
// carriage return at the end is dropped.
std::string FileParser::LineText(long start)
{
    long here = std::ftell(_file);
    std::string text;
    if (here < 0 || std::fseek(_file, start, SEEK_SET) != 0)
        return text;
    int c;
    while ((c = std::fgetc(_file)) != EOF && c != '\n' && text.size() < 254)
        text += static_cast<char>(c);
    std::fseek(_file, here, SEEK_SET);
    if (!text.empty() && text[text.size() - 1] == '\r')
        text.erase(text.size() - 1);
    return text;
}

void FileParser::Note(int line, long lineStart, const std::string& expected, const std::string& reason)
{
    // One note for a line: what goes wrong after the first mismatch usually follows from it.
    // _notedLine starts at 0, which is no line's number.
    if (!Noting() || line == _notedLine)
        return;
    _notedLine = line;
    Mismatch m;
    m._file = _path;
    m._line = line;
    m._expected = expected;
    m._found = LineText(lineStart);
    m._reason = reason;
    _gMismatches->push_back(m);
}

void FileParser::NoteHere(const std::string& expected, const std::string& reason)
{
    Note(_line, _lineStart, expected, reason);
}

void FileParser::Complain(const std::string& expected, const std::string& reason)
{
    Note(_readLine, _readLineStart, expected, reason);
}

// fscanf's rule for literal text: a space matches any run of whitespace (also none),
// any other character must be the next one of the file. The first character that
// differs stays in the stream and matching stops there.
bool FileParser::MatchLiteral(const char* text, size_t* stoppedAt)
{
    if (!_file)
        return false;
    for (const char* p = text; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p))) {
            SkipWhitespace();
            continue;
        }
        // A visible pattern character never matches a line feed, so nothing to count here.
        int c = std::fgetc(_file);
        if (c == EOF || c != static_cast<unsigned char>(*p)) {
            if (c != EOF)
                std::ungetc(c, _file);
            // With "width = " against "width: 5" the space matches nothing and the = meets the
            // colon, so the index is 6. It is set only when a character differs.
            if (stoppedAt)
                *stoppedAt = p - text;
            return false;
        }
    }
    return true;
}

// Matches the key and what follows it up to the value. The result is not passed on: the caller
// reads its value either way, and the rest of this method only finds the reason for a note.
void FileParser::MatchKey(const char* key, const char* tail, const std::string& expected)
{
    std::string text(key);
    text += tail;
    size_t at = 0;
    if (MatchLiteral(text.c_str(), &at) || !Noting())
        return;
    int c = std::fgetc(_file);
    if (c != EOF)
        std::ungetc(c, _file);
    std::string found = LineText(_lineStart);
    std::string reason;
    // The index where matching stopped tells the cause: inside the key it is another name, after
    // it the pattern's character there says what is absent. A { counts as a list's when the tail
    // has an =, otherwise as a group's.
    if (c == EOF)
        reason = "the file ends here";
    else if (found.find_first_not_of(" \t") == std::string::npos)
        reason = "a blank line";
    else if (at < std::strlen(key))
        reason = "another name here: a line missing, misspelled or out of place";
    else if (text[at] == '=')
        reason = "no = after the name";
    else if (text[at] == '"')
        reason = "the value is not in double quotes";
    else if (text[at] == '{' && std::strchr(tail, '='))
        reason = "the list does not start with {";
    else if (text[at] == '{')
        reason = "no { opening the group";
    else if (text[at] == '}')
        reason = "no } closing the group";
    else
        reason = "the value does not start with " + text.substr(at);
    NoteHere(expected, reason);
}

void FileParser::SkipWhitespace()
{
    if (!_file)
        return;
    int c;
    do {
        c = Get();
    } while (c != EOF && std::isspace(c));
    // The character put back is never a line feed, so the count made by Get stays right.
    if (c != EOF)
        std::ungetc(c, _file);
}

// Reads the rest of the line and cuts its last two characters, taken to be the closing mark and
// the line feed: menu.png" and a line feed, 10 characters, leave the 8 of menu.png. The cut goes
// by count alone, so a line that ends otherwise keeps its mark or loses a character of the value,
// which is what the notes report. The buffer must hold 255 characters.
void FileParser::ReadLineCut(char* value, char closing, const std::string& expected)
{
    value[0] = '\0';
    if (!_file || !std::fgets(value, 255, _file)) {
        value[0] = '\0';
        if (closing)
            NoteHere(expected, "the file ends here");
        return;
    }
    size_t length = std::strlen(value);
    bool lineFeed = length > 0 && value[length - 1] == '\n';
    if (lineFeed)
        NewLine();
    if (closing && Noting()) {
        int line = lineFeed ? _line - 1 : _line;
        if (!lineFeed && !std::feof(_file))
            Note(line, _readLineStart, expected, "the value is longer than 252 characters");
        else if (!lineFeed)
            Note(line, _readLineStart, expected, "no line feed at the end of the file's last line");
        else if (length < 2 || value[length - 2] != closing)
            Note(line, _readLineStart, expected,
                 std::string("the line does not end with ") + closing + " (a space or carriage return after it?)");
    }
    if (length < 2)
        value[0] = '\0';
    else
        value[length - 2] = '\0';
}

// The format must suit the type behind value. Without a number value keeps what it held, so
// callers can set a default first.
bool FileParser::ReadNumber(const char* format, void* value, const std::string& expected)
{
    if (!_file)
        return false;
    // What the conversion would skip itself, skipped here so that lines are counted.
    SkipWhitespace();
    // With %i the prefix chooses the base: 10 is ten, 010 is eight and 0x10 is sixteen.
    int got = std::fscanf(_file, format, value);
    if (!Noting())
        return got == 1;
    // The character after the number shows whether all of it was taken. Octal "018" stores 1 and
    // leaves the 8, while a decimal number would have consumed that digit.
    int next = std::fgetc(_file);
    if (next != EOF)
        std::ungetc(next, _file);
    if (got == EOF)
        NoteHere(expected, "the file ends here");
    else if (got == 0)
        NoteHere(expected, "no number here");
    else if (next == '8' || next == '9')
        NoteHere(expected, "a number with a leading 0 is octal, where 8 and 9 are no digits");
    else if (next != EOF && !std::isspace(next))
        NoteHere(expected, "text after the number");
    return got == 1;
}

// The closing SkipWhitespace brings the stream to the next key, so that the next BeginRead
// remembers that key's line and its match starts at the name.
void FileParser::ReadStringProperty(const char* key, char* value)
{
    BeginRead();
    std::string expected = std::string(key) + " = \"...\"";
    MatchKey(key, " = \"", expected);
    ReadLineCut(value, '"', expected);
    SkipWhitespace();
}

// Reads by readKey but notes mismatches against key. The first pass only looks and is undone; the
// second does the reading with the list taken away, so that readKey causes no notes, and the list
// is put back after it.
void FileParser::ReadStringPropertyAs(const char* readKey, const char* key, char* value)
{
    std::vector<Mismatch>* noting = _gMismatches;
    if (Noting()) {
        // Looked at without consuming: the read below goes its own way.
        long here = std::ftell(_file);
        int line = _line;
        long lineStart = _lineStart;
        MatchKey(key, " = \"", std::string(key) + " = \"...\"");
        std::fseek(_file, here, SEEK_SET);
        _line = line;
        _lineStart = lineStart;
    }
    _gMismatches = NULL;
    ReadStringProperty(readKey, value);
    _gMismatches = noting;
}

void FileParser::ReadIntProperty(const char* key, int& value)
{
    BeginRead();
    std::string expected = std::string(key) + " = <integer>";
    MatchKey(key, " = ", expected);
    ReadNumber("%i", &value, expected);
    SkipWhitespace();
}

bool FileParser::ReadOptionalIntProperty(const char* key, int& value)
{
    if (!_file)
        return false;
    long here = std::ftell(_file);
    int line = _line;
    long lineStart = _lineStart;
    // Only a line that names the key is this one; anything else stays for the next read.
    SkipWhitespace();
    // Key and equals sign are both needed: for the key "life", a line "lifes = 3" passes the first
    // match and fails the second. When the line is another one, value stays as it was.
    if (here < 0 || !MatchLiteral(key) || !MatchLiteral(" = ")) {
        std::fseek(_file, here, SEEK_SET);
        _line = line;
        _lineStart = lineStart;
        return false;
    }
    // The line is wound back so that ReadIntProperty reads it from the key, with its own notes.
    std::fseek(_file, here, SEEK_SET);
    _line = line;
    _lineStart = lineStart;
    ReadIntProperty(key, value);
    return true;
}

void FileParser::ReadFloatProperty(const char* key, float& value)
{
    BeginRead();
    std::string expected = std::string(key) + " = <number>";
    MatchKey(key, " = ", expected);
    ReadNumber("%f", &value, expected);
    SkipWhitespace();
}

void FileParser::ReadBoolProperty(const char* key, bool& value)
{
    char text[256];
    BeginRead();
    std::string expected = std::string(key) + " = \"YES\" or \"NO\"";
    MatchKey(key, " = \"", expected);
    ReadLineCut(text, '"', expected);
    SkipWhitespace();
    value = std::strcmp(text, "YES") == 0 || std::strcmp(text, "ON") == 0;
    // The stream is already on a later line, so the note goes to the line where the read began.
    if (!value && std::strcmp(text, "NO") != 0 && std::strcmp(text, "OFF") != 0)
        Complain(expected, "a flag other than YES, ON, NO or OFF reads as NO");
}

// The value is a name with a number attached, of which just the number is kept: with the key
// "target" and the prefix "ship", "target = ship3" gives 3.
void FileParser::ReadObjectProperty(const char* key, const char* prefix, int& value)
{
    BeginRead();
    std::string tail(" = ");
    tail += prefix;
    std::string expected = std::string(key) + " = " + prefix + "<number>";
    MatchKey(key, tail.c_str(), expected);
    ReadNumber("%i", &value, expected);
    SkipWhitespace();
}

void FileParser::ReadObjectProperty(const char* key, int& value)
{
    ReadObjectProperty(key, key, value);
}

// Stops right after the line feed, unlike the other property reads; indentation or blank lines
// that follow are left for the next read.
void FileParser::ReadListProperty(const char* key, char* value)
{
    BeginRead();
    std::string expected = std::string(key) + " = {...}";
    MatchKey(key, " = {", expected);
    ReadLineCut(value, '}', expected);
}

void FileParser::BeginGroup(const char* name)
{
    BeginRead();
    MatchKey(name, "", name);
    // Whitespace in the pattern matches any run of it, so the brace may also stand on the name's
    // line, and the stream ends up at the group's first key.
    MatchKey("", "\n{\n", "{");
}

void FileParser::EndGroup()
{
    // The pattern starts with the brace itself, so the stream must already stand on it; the read
    // before has to skip the whitespace.
    BeginRead();
    MatchKey("", "}\n", "}");
}

// Takes a line as the group's name without comparing it, then the opening brace. True means that a
// group's content may follow; the end of the file or a line starting with } gives false.
bool FileParser::ReadOuterGroup()
{
    if (!_file || std::feof(_file))
        return false;
    char header[255];
    BeginRead();
    if (!std::fgets(header, sizeof header, _file) || std::feof(_file) || header[0] == '}')
        return false;
    size_t length = std::strlen(header);
    if (length > 0 && header[length - 1] == '\n')
        NewLine();
    if (std::strspn(header, " \t\r\n") == length)
        Complain("the name of a group", "a blank line: it is taken as the name, and the real name as the first line");
    SkipWhitespace();
    int c = Get();
    if (c == EOF)
        return false;
    if (c == '{') {
        SkipWhitespace();
    } else {
        // Without a brace the group is read all the same, from this character on.
        std::ungetc(c, _file);
        NoteHere("{", "no { opening the group");
    }
    return true;
}

// Steps through the groups inside another: true after a name line, false once the enclosing
// group's } line has been consumed or the file has ended.
bool FileParser::ReadInnerGroup()
{
    if (!_file)
        return false;
    // At the end of the file fgets leaves the buffer untouched, and the check of its first
    // character still needs a value.
    char header[255] = "";
    BeginRead();
    if (!std::fgets(header, sizeof header, _file) || std::feof(_file)) {
        // A last } without a line feed also sets the end-of-file flag, but it closes the group
        // properly and is not noted.
        if (_file && header[0] != '}')
            NoteHere("}", "the file ends inside a group");
        return false;
    }
    size_t length = std::strlen(header);
    if (length > 0 && header[length - 1] == '\n')
        NewLine();
    if (header[0] == '}')
        return false;
    MatchKey("", "\n{\n", "{");
    return true;
}

void FileParser::EndInnerGroup()
{
    BeginRead();
    // The tab matches any indentation or none, so the stream need not stand on the brace as it
    // must for EndGroup.
    MatchKey("", "\t}\n", "}");
}

void FileParser::ExpectEnd()
{
    SkipWhitespace();
    if (!Noting())
        return;
    // Looks one character ahead and puts it back; leftover text is noted, not consumed.
    int c = std::fgetc(_file);
    if (c == EOF)
        return;
    std::ungetc(c, _file);
    NoteHere("the end of the file", "text after the last line read");
}
