/*
 * Reads and writes whole files and lists folders for the tests, with no error reports. A file or
 * folder that cannot be opened gives an empty result, the same as an empty one, so a test that
 * cares must tell them apart itself.
 */
#include "support/FileBytes.h"

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>

std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    unsigned char buffer[65536];
    size_t got;
    // Appends just the bytes each read returned: a 70000-byte file arrives as 65536, then 4464,
    // and a read of 0 ends the loop.
    while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(f);
    return bytes;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFileText(const std::string& path, const std::string& text)
{
    // Opening truncates, so earlier content is replaced; binary mode keeps line ends as given.
    std::ofstream out(path.c_str(), std::ios::binary);
    out << text;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}
