#pragma once
#include <string>
#include <vector>

// The whole file, or nothing when it cannot be read.
std::vector<unsigned char> ReadFileBytes(const std::string& path);
// The whole file as text, or "" when it cannot be read.
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
// The names in a folder but "." and "..", in the order the folder gives them.
std::vector<std::string> FolderEntries(const std::string& folder);
