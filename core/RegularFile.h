#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Opens the files the game reads from outside (levels, menus, models, height maps, pictures,
// fonts, music, sounds, preferences, recordings). Only a regular file is opened, and never by
// a call that could block: a FIFO, a device or a folder is refused, and so is a file larger
// than its kind may be. Those refusals are said here, naming the file; a file that cannot be
// opened at all is left to the caller, which reports it in its own words.
class RegularFile {
public:
    // Longest piece of a line a message quotes.
    static const size_t kQuoteLength = 60;

    // `kind` names the kind of file in messages ("level or menu file", "picture").
    // Null when refused; *size gets the size found when it was opened.
    static FILE* Open(const char* path, const char* mode, const char* kind, long long maxBytes,
                      long long* size = nullptr);
    // Why the file would be refused ("no such file", "a folder, not a picture", ...), or ""
    // when it is fit to open; says nothing. *size gets its size.
    static std::string Refusal(const char* path, const char* kind, long long maxBytes, long long* size = nullptr);
    // The same tests for a file that a library opens itself.
    static bool Check(const char* path, const char* kind, long long maxBytes);
    // The whole file, never more than maxBytes even if it grows while it is read.
    static bool ReadAll(const char* path, const char* kind, long long maxBytes, std::vector<unsigned char>* bytes);
    // False, with the line named, when a line of `text` is longer than maxLine characters.
    static bool LinesFit(const char* path, const unsigned char* text, size_t length, size_t maxLine);
    // A line as a message quotes it: at most kQuoteLength characters, "..." after a cut,
    // control characters but tabs shown as '?'.
    static std::string Quote(const std::string& line);
};
