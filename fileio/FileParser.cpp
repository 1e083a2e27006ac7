#include "fileio/FileParser.h"

#include <cctype>
#include <cstring>
#include <string>

FileParser::FileParser() : _file(NULL)
{
}

FileParser::~FileParser()
{
    if (_file)
        std::fclose(_file);
}

bool FileParser::Load(const char* path)
{
    if (_file) {
        std::fclose(_file);
        _file = NULL;
    }
    _file = std::fopen(path, "r");
    if (!_file) {
        std::fprintf(stderr, "Error: No se puede abrir el archivo %s\n", path);
        return false;
    }
    return true;
}

// fscanf's rule for literal text: a space matches any run of whitespace (also none),
// any other character must be the next one of the file. The first character that
// differs stays in the stream and matching stops there.
void FileParser::MatchLiteral(const char* text)
{
    if (!_file)
        return;
    for (const char* p = text; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p))) {
            SkipWhitespace();
            continue;
        }
        int c = std::fgetc(_file);
        if (c == EOF)
            return;
        if (c != static_cast<unsigned char>(*p)) {
            std::ungetc(c, _file);
            return;
        }
    }
}

void FileParser::MatchKey(const char* key, const char* tail)
{
    std::string text(key);
    text += tail;
    MatchLiteral(text.c_str());
}

void FileParser::SkipWhitespace()
{
    if (!_file)
        return;
    int c;
    do {
        c = std::fgetc(_file);
    } while (c != EOF && std::isspace(c));
    if (c != EOF)
        std::ungetc(c, _file);
}

void FileParser::ReadLineCut(char* value)
{
    value[0] = '\0';
    if (!_file || !std::fgets(value, 255, _file)) {
        value[0] = '\0';
        return;
    }
    size_t length = std::strlen(value);
    if (length < 2)
        value[0] = '\0';
    else
        value[length - 2] = '\0';
}

void FileParser::ReadStringProperty(const char* key, char* value)
{
    MatchKey(key, " = \"");
    ReadLineCut(value);
    SkipWhitespace();
}

void FileParser::ReadIntProperty(const char* key, int& value)
{
    MatchKey(key, " = ");
    if (_file && std::fscanf(_file, "%i", &value) < 0) {
        // end of file: value unchanged
    }
    SkipWhitespace();
}

void FileParser::ReadFloatProperty(const char* key, float& value)
{
    MatchKey(key, " = ");
    if (_file && std::fscanf(_file, "%f", &value) < 0) {
        // end of file: value unchanged
    }
    SkipWhitespace();
}

void FileParser::ReadBoolProperty(const char* key, bool& value)
{
    char text[256];
    MatchKey(key, " = \"");
    ReadLineCut(text);
    SkipWhitespace();
    value = std::strcmp(text, "YES") == 0 || std::strcmp(text, "ON") == 0;
}

void FileParser::ReadObjectProperty(const char* key, const char* prefix, int& value)
{
    std::string tail(" = ");
    tail += prefix;
    MatchKey(key, tail.c_str());
    if (_file && std::fscanf(_file, "%i", &value) < 0) {
        // end of file: value unchanged
    }
    SkipWhitespace();
}

void FileParser::ReadObjectProperty(const char* key, int& value)
{
    ReadObjectProperty(key, key, value);
}

void FileParser::ReadListProperty(const char* key, char* value)
{
    MatchKey(key, " = {");
    ReadLineCut(value);
}

void FileParser::BeginGroup(const char* name)
{
    MatchLiteral(name);
    MatchLiteral("\n{\n");
}

void FileParser::EndGroup()
{
    MatchLiteral("}\n");
}

bool FileParser::ReadOuterGroup()
{
    if (!_file || std::feof(_file))
        return false;
    char header[255];
    if (!std::fgets(header, sizeof header, _file) || std::feof(_file) || header[0] == '}')
        return false;
    SkipWhitespace();
    int c = std::fgetc(_file);
    if (c == EOF)
        return false;
    if (c == '{')
        SkipWhitespace();
    else
        std::ungetc(c, _file);
    return true;
}

bool FileParser::ReadInnerGroup()
{
    if (!_file)
        return false;
    char header[255];
    if (!std::fgets(header, sizeof header, _file) || std::feof(_file) || header[0] == '}')
        return false;
    MatchLiteral("\n{\n");
    return true;
}

void FileParser::EndInnerGroup()
{
    MatchLiteral("\t}\n");
}
