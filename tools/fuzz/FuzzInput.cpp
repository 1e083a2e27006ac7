/*
 * Hands the fuzz bytes to readers as a path or as a string; the path form reuses one memory file
 * for the whole process.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace FuzzInput {

static int gFile = -1;

std::string AsFile(const uint8_t* data, size_t size)
{
    if (gFile < 0)
        gFile = memfd_create("brelix-fuzz", 0);
    // Without emptying and rewinding, a shorter input would keep the tail of a longer one.
    if (gFile < 0 || ftruncate(gFile, 0) != 0 || lseek(gFile, 0, SEEK_SET) != 0)
        return std::string();
    size_t done = 0;
    // write may take fewer bytes than asked, so go on from where it stopped.
    while (done < size) {
        ssize_t n = write(gFile, data + done, size - done);
        if (n <= 0)
            return std::string();
        done += (size_t)n;
    }
    return "/proc/self/fd/" + std::to_string(gFile);
}

std::string AsText(const uint8_t* data, size_t size)
{
    return std::string((const char*)data, size);
}

}  // namespace FuzzInput
