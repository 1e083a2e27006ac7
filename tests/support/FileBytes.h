#pragma once
#include <string>
#include <vector>

// The whole file, or nothing when it cannot be read.
std::vector<unsigned char> ReadFileBytes(const std::string& path);
