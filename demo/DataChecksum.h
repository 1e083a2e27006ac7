#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Fnv.h"

// 64-bit FNV-1a checksums of bytes, of one file, and of a folder tree (its files'
// relative paths and contents in name order), written as 16 hex digits. A folder's licence
// notes (NAME.license) are text the game never reads: they leave its sum alone, so a
// recording stays valid for the data set that carries them.
class DataChecksum {
public:
    static const uint64_t kStart = Fnv::kStart;

    static uint64_t Add(uint64_t sum, const void* bytes, size_t length);
    static std::string Hex(uint64_t sum);
    // False, with a message naming the file, when it cannot be read.
    static bool OfFile(const std::string& path, uint64_t& sum);
    static bool OfFolder(const std::string& path, uint64_t& sum);

private:
    static bool LicenceNote(const std::string& name);
    static bool AddFile(const std::string& path, uint64_t& sum);
    static bool AddFolder(const std::string& root, const std::string& relative, uint64_t& sum);
};
