/*
 * Opens a recording and takes it apart line by line, turning bad input into a null file, a line
 * kind or -1. OpenToRead gives the stream that ReadLine walks through, and the caller closes it.
 * Numbers splits a line's text into integers and Within checks their range, so that callers can
 * narrow them afterwards. Nothing is kept between calls except the stream's own position.
 */
#include "demo/DemoText.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* DemoText::OpenToRead(const char* path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "The recording %s cannot be read\n", path);
        return nullptr;
    }
    struct stat info;
    const char* refusal = nullptr;
    // The open descriptor is examined, not the path, so the answer holds for the very file that
    // will be read.
    if (fstat(fd, &info) != 0)
        refusal = "cannot be read";
    else if (!S_ISREG(info.st_mode))
        refusal = "is no regular file (a FIFO, a device or a folder cannot be played)";
    if (refusal) {
        std::fprintf(stderr, "The recording %s %s\n", path, refusal);
        close(fd);
        return nullptr;
    }
    if ((long long)info.st_size > kFileBytes) {
        std::fprintf(stderr, "The recording %s is larger than %lld bytes: no recording is that long\n", path,
                     kFileBytes);
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // From here the stream owns the descriptor; only when fdopen fails must it be closed by hand.
    FILE* file = fdopen(fd, "r");
    if (!file) {
        std::fprintf(stderr, "The recording %s cannot be read\n", path);
        close(fd);
    }
    return file;
}

DemoText::LineKind DemoText::ReadLine(FILE* file, std::string& line)
{
    line.clear();
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') {
        // A line of exactly kLineLength characters still passes; one more ends the read with the
        // rest left in the stream.
        if (line.size() >= kLineLength)
            return kTooLong;
        if (c == '\0')
            return kBinary;
        line += (char)c;
    }
    if (c == '\n')
        return kLine;
    // Characters without a line feed after them mean the last write was cut short.
    return line.empty() ? kEnd : kCut;
}

std::string DemoText::Quote(const std::string& line)
{
    std::string quoted = line.substr(0, kQuoteLength);
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (!std::isprint((unsigned char)quoted[i]))
            quoted[i] = '?';
    }
    if (line.size() > kQuoteLength)
        quoted += "...";
    return quoted;
}

int DemoText::Numbers(const char* text, long long* values, int most)
{
    int count = 0;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            return count;
        // strtoll would also take "+5" or skip a line feed, so a number must start with a digit or
        // a minus and a digit.
        if (count == most || !(std::isdigit((unsigned char)*p) || (*p == '-' && std::isdigit((unsigned char)p[1]))))
            return -1;
        errno = 0;
        char* end = nullptr;
        long long value = std::strtoll(p, &end, 10);
        // "12 -3" gives 2 values; "12x" stops at the x and gives -1, with values perhaps partly
        // filled.
        if (errno == ERANGE || (*end != '\0' && *end != ' ' && *end != '\t'))
            return -1;
        values[count++] = value;
        p = end;
    }
}

bool DemoText::Within(const long long* values, int count, long long low, long long high)
{
    for (int i = 0; i < count; ++i) {
        if (values[i] < low || values[i] > high)
            return false;
    }
    return true;
}
