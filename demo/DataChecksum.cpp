/*
 * Runs one 64-bit sum through names and file contents, changed in place by reference. The public
 * entries set it to the start value, then hand it to helpers that fold in more, so the order of
 * the calls decides the result. After a failure the sum is left half built and means nothing; use
 * it only when the call returned true.
 */
#include "demo/DataChecksum.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "core/Fnv.h"

uint64_t DataChecksum::Add(uint64_t sum, const void* bytes, size_t length)
{
    return Fnv::Add(sum, bytes, length);
}

std::string DataChecksum::Hex(uint64_t sum)
{
    // Sixteen digits and the terminating zero; a sum of 255 gives 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
    return text;
}

bool DataChecksum::AddFile(const std::string& path, uint64_t& sum)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "%s cannot be read for its checksum\n", path.c_str());
        return false;
    }
    unsigned char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        sum = Add(sum, buffer, got);
    // fread gives 0 at the end and on an error alike, so the error flag tells them apart, and it
    // must be asked before the file is closed.
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok)
        std::fprintf(stderr, "%s cannot be read for its checksum\n", path.c_str());
    return ok;
}

bool DataChecksum::OfFile(const std::string& path, uint64_t& sum)
{
    sum = kStart;
    return AddFile(path, sum);
}

bool DataChecksum::LicenceNote(const std::string& name)
{
    static const std::string kEnding = ".license";
    // A name must be longer than the ending: "a.license" is a note, a file called just ".license"
    // counts as data.
    return name.size() > kEnding.size() && name.compare(name.size() - kEnding.size(), kEnding.size(), kEnding) == 0;
}

bool DataChecksum::AddFolder(const std::string& root, const std::string& relative, uint64_t& sum)
{
    std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        std::fprintf(stderr, "%s cannot be read for its checksum\n", folder.c_str());
        return false;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && !LicenceNote(name))
            names.push_back(name);
    }
    // Closed before the descent, so nested folders do not hold one handle per level.
    closedir(dir);
    // readdir gives names in no fixed order; sorting keeps that order out of the sum.
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i < names.size(); ++i) {
        std::string path = relative.empty() ? names[i] : relative + "/" + names[i];
        struct stat info;
        if (stat((root + "/" + path).c_str(), &info) != 0) {
            std::fprintf(stderr, "%s/%s cannot be read for its checksum\n", root.c_str(), path.c_str());
            return false;
        }
        // The name with its terminating zero, so that moving bytes between a name and
        // a file's contents changes the sum.
        sum = Add(sum, path.c_str(), path.size() + 1);
        bool ok = S_ISDIR(info.st_mode) ? AddFolder(root, path, sum) : AddFile(root + "/" + path, sum);
        if (!ok)
            return false;
    }
    return true;
}

bool DataChecksum::OfFolder(const std::string& path, uint64_t& sum)
{
    sum = kStart;
    return AddFolder(path, "", sum);
}
