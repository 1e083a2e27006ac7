#include "media/PngWriter.h"

#include <cerrno>

// The page has no libpng and no pictures folder of the player's: no screenshots there.
bool PngWriter::Encode(const unsigned char*, int, int, std::vector<unsigned char>* png)
{
    png->clear();
    return false;
}

bool PngWriter::WriteFile(const std::string&, const std::vector<unsigned char>&)
{
    errno = ENOSYS;
    return false;
}
