/*
 * Turns game paths into output paths and writes whole files there, creating missing folders first.
 * WriteText goes through WriteBytes, so both replace an existing file and report failure as false.
 */
#include "datagen/FileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

bool FileWriter::MakeParentDirs(const std::string& path)
{
    size_t pos = 0;
    // Starting at pos + 1 skips a leading slash: "/a/b/c.tga" makes "/a", then "/a/b".
    while ((pos = path.find('/', pos + 1)) != std::string::npos) {
        std::string dir = path.substr(0, pos);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "datagen: cannot create folder %s: %s\n", dir.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool FileWriter::WriteBytes(const std::string& path, const void* data, size_t size)
{
    if (!MakeParentDirs(path))
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "datagen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(data, 1, size, f) == size;
    // Buffered data may only fail to reach the disk at closing. fclose stands first so that it
    // runs even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        std::fprintf(stderr, "datagen: short write on %s\n", path.c_str());
    return ok;
}

bool FileWriter::WriteText(const std::string& path, const std::string& text)
{
    return WriteBytes(path, text.data(), text.size());
}

std::string FileWriter::InDataDir(const std::string& dataDir, const std::string& gamePath)
{
    const std::string prefix = "data/";
    // With dataDir "out", "data/font/x.dat" becomes "out/font/x.dat".
    if (gamePath.compare(0, prefix.size(), prefix) == 0)
        return dataDir + "/" + gamePath.substr(prefix.size());
    return dataDir + "/" + gamePath;
}
