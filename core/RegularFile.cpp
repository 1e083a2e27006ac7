/*
 * Opens a file for reading only if it is a regular one within a size limit, and tells why another
 * is refused. OpenChecked does the tests on the open descriptor, not the path, so the file checked
 * is the file read. Refusal hands the reason back, while Open, Check and ReadAll go through
 * OpenTold, which prints it to stderr. LinesFit and Quote work on text already in memory.
 */
#include "core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* WhatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "no regular file";
}

// An open descriptor of a regular file within the limit, or -1 with the reason in *why
// ("" when the file cannot be opened at all). O_NONBLOCK keeps a FIFO without a writer
// from holding the open up; fstat then tells what was opened.
int OpenChecked(const char* path, const char* kind, long long maxBytes, long long* size, std::string* why)
{
    why->clear();
    if (path == nullptr)
        return -1;
    // O_NOCTTY keeps a terminal opened by mistake from becoming the controlling one, and O_CLOEXEC
    // keeps the descriptor out of programs started later.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return -1;
    }
    char text[160];
    if (!S_ISREG(st.st_mode)) {
        std::snprintf(text, sizeof text, "%s, not a %s", WhatItIs(st.st_mode), kind);
        *why = text;
        close(fd);
        return -1;
    }
    if ((long long)st.st_size > maxBytes) {
        std::snprintf(text, sizeof text, "%lld bytes, more than a %s may hold (%lld)", (long long)st.st_size, kind,
                      maxBytes);
        *why = text;
        close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag goes for the readers' sake.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Written only on success; after a refusal the caller's value is unchanged.
    if (size)
        *size = (long long)st.st_size;
    return fd;
}

// Opened, or the refusal said (a file that cannot be opened is the caller's to report).
int OpenTold(const char* path, const char* kind, long long maxBytes, long long* size)
{
    std::string why;
    int fd = OpenChecked(path, kind, maxBytes, size, &why);
    if (fd < 0 && !why.empty())
        std::fprintf(stderr, "%s: %s\n", path, why.c_str());
    return fd;
}

}  // namespace

// An empty string means the file was accepted. It is closed again, so a later Open repeats the
// checks on whatever is there by then.
std::string RegularFile::Refusal(const char* path, const char* kind, long long maxBytes, long long* size)
{
    std::string why;
    int fd = OpenChecked(path, kind, maxBytes, size, &why);
    if (fd >= 0) {
        close(fd);
        return "";
    }
    if (why.empty())
        return errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno);
    return why;
}

// The descriptor is read-only, so mode must be one for reading. On success the FILE owns the
// descriptor and fclose closes it; if fdopen fails it is closed here.
FILE* RegularFile::Open(const char* path, const char* mode, const char* kind, long long maxBytes, long long* size)
{
    int fd = OpenTold(path, kind, maxBytes, size);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, mode);
    if (file == nullptr)
        close(fd);
    return file;
}

bool RegularFile::Check(const char* path, const char* kind, long long maxBytes)
{
    int fd = OpenTold(path, kind, maxBytes, nullptr);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool RegularFile::ReadAll(const char* path, const char* kind, long long maxBytes, std::vector<unsigned char>* bytes)
{
    bytes->clear();
    long long size = 0;
    int fd = OpenTold(path, kind, maxBytes, &size);
    if (fd < 0)
        return false;
    // The measured size decides how much is read, so bytes added later, within the limit, are not
    // picked up.
    bytes->resize((size_t)size);
    size_t got = 0;
    bool ok = true;
    while (got < bytes->size()) {
        // read may return less than asked, so the loop goes on from got until the buffer is full.
        ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
        // A signal came before any data did; nothing is lost by asking again.
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the file ended before its measured size, so it shrank meanwhile; that fails just
        // as a read error does.
        if (n <= 0) {
            ok = false;
            break;
        }
        got += (size_t)n;
    }
    // A file that grew since it was measured is read no further than its limit.
    if (ok && (long long)got == maxBytes) {
        char more;
        // With a limit of 100, a file of exactly 100 bytes passes unless a 101st can be read here.
        if (read(fd, &more, 1) == 1) {
            std::fprintf(stderr, "%s: more than a %s may hold (%lld bytes)\n", path, kind, maxBytes);
            ok = false;
        }
    }
    close(fd);
    // A failure leaves no partial contents behind for the caller to use.
    if (!ok)
        bytes->clear();
    return ok;
}

bool RegularFile::LinesFit(const char* path, const unsigned char* text, size_t length, size_t maxLine)
{
    size_t start = 0;
    int line = 1;
    // Runs one step past the text so that a last line without a newline is measured too.
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\n')
            continue;
        // The newline is not counted: with maxLine 80, a line of 80 characters passes and one of
        // 81 is refused. A carriage return does count.
        if (i - start > maxLine) {
            // One character more than Quote shows is taken, so that Quote sees the line was cut
            // and adds its dots. The rest of a huge line is not copied.
            size_t shown = i - start < kQuoteLength + 1 ? i - start : kQuoteLength + 1;
            std::string piece((const char*)text + start, shown);
            std::fprintf(stderr, "%s: line %d is longer than %zu characters: \"%s\"\n", path, line, maxLine,
                         Quote(piece).c_str());
            return false;
        }
        start = i + 1;
        ++line;
    }
    return true;
}

std::string RegularFile::Quote(const std::string& line)
{
    std::string quoted;
    for (size_t i = 0; i < line.size() && i < kQuoteLength; ++i) {
        // Unsigned, so that bytes from 128 up, as in UTF-8 text, do not turn negative and count as
        // control characters.
        unsigned char c = (unsigned char)line[i];
        // Control characters other than tab become '?', so that a quoted line cannot send commands
        // to the terminal.
        quoted += (c < 32 && c != '\t') || c == 127 ? '?' : (char)c;
    }
    if (line.size() > kQuoteLength)
        quoted += "...";
    return quoted;
}
