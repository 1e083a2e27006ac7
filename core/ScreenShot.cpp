/*
 * Turns a key press into a PNG file in two steps. Request only remembers the screen and hooks
 * TakeNow to the next buffer swap; TakeNow then reads the pixels, takes the local time and passes
 * both to Save. Save encodes first, then makes the folder and looks for a free name, so a picture
 * that cannot be encoded leaves nothing on disk.
 */
#include "core/ScreenShot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "core/BufferSwap.h"
#include "core/Screen.h"
#include "fileio/PicturesFolder.h"
#include "media/PngWriter.h"

const Screen* ScreenShot::_screen = NULL;

// Enough names for a player holding the key down for a second.
static const int kMaxAttempts = 100;

// The pointer is kept until the swap, so the screen must live that long. A second request before
// it replaces the first.
void ScreenShot::Request(const Screen* screen)
{
    _screen = screen;
    BufferSwap::_beforeNextSwap = TakeNow;
}

// std::tm counts years from 1900 and months from 0, so 124 and 4 give 2024-05.
std::string ScreenShot::FileName(const std::tm& when, int attempt)
{
    char name[96];
    std::snprintf(name, sizeof name, "Brelix-%04d-%02d-%02d_%02d-%02d-%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string text = name;
    if (attempt > 1)
        text += "-" + std::to_string(attempt);
    return text + ".png";
}

std::string ScreenShot::Folder()
{
    std::string pictures = PicturesFolder::Find();
    return pictures.empty() ? "" : pictures + "/Brelix";
}

static bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder and its missing parents; false with errno set when one cannot be made.
static bool MakeFolders(const std::string& path)
{
    // The search starts at 1 to pass over the root's slash: "/home/a/b" is tried as "/home",
    // "/home/a" and then the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string step = slash == std::string::npos ? path : path.substr(0, slash);
        // EEXIST is let through in case another program made the folder between the two calls; the
        // check after the loop catches a plain file of that name.
        if (!IsFolder(step) && mkdir(step.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    if (IsFolder(path))
        return true;
    errno = ENOTDIR;
    return false;
}

bool ScreenShot::Save(const std::vector<unsigned char>& rgb, int width, int height, const std::string& folder,
                      const std::tm& when, std::string* path)
{
    path->clear();
    std::vector<unsigned char> png;
    if (!PngWriter::Encode(rgb.data(), width, height, &png)) {
        std::printf("Screenshot not saved: the picture of %i x %i could not be encoded\n", width, height);
        return false;
    }
    if (folder.empty()) {
        std::printf("Screenshot not saved: no home folder is known for the pictures\n");
        return false;
    }
    if (!MakeFolders(folder)) {
        std::printf("Screenshot not saved: the folder %s cannot be made (%s)\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        std::string candidate = folder + "/" + FileName(when, attempt);
        struct stat info;
        // lstat also sees a link whose target is gone, so that name counts as taken. If attempts 1
        // and 2 exist, the picture gets "-3".
        if (lstat(candidate.c_str(), &info) == 0)
            continue;
        if (!PngWriter::WriteFile(candidate, png)) {
            std::printf("Screenshot not saved: %s cannot be written (%s)\n", candidate.c_str(), std::strerror(errno));
            return false;
        }
        *path = candidate;
        std::printf("Screenshot saved to %s\n", candidate.c_str());
        return true;
    }
    std::printf("Screenshot not saved: %s holds %i pictures of this second already\n", folder.c_str(), kMaxAttempts);
    return false;
}

void ScreenShot::TakeNow()
{
    std::vector<unsigned char> rgb;
    if (!_screen || !_screen->ReadPixels(&rgb)) {
        std::printf("Screenshot not saved: the window's picture could not be read\n");
        return;
    }
    std::time_t now = std::time(NULL);
    std::tm when;
    localtime_r(&now, &when);
    std::string path;
    Save(rgb, _screen->_width, _screen->_height, Folder(), when, &path);
}
