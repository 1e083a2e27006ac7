#pragma once
#include <string>

// Plain file output for the generator; failures print the file name to standard error.
class FileWriter {
public:
    // Creates every folder on the way to path's last "/" (the file itself is not made).
    static bool MakeParentDirs(const std::string& path);
    static bool WriteBytes(const std::string& path, const void* data, size_t size);
    // Where a game path ("data/...", as the game names it) lies under the output folder.
    static std::string InDataDir(const std::string& dataDir, const std::string& gamePath);
    static bool WriteText(const std::string& path, const std::string& text);
};
