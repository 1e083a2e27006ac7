#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Fuzz inputs for readers that want a file: the bytes in a memory file named by a path.
namespace FuzzInput {

// A path under /proc/self/fd that reads back the bytes; empty when no memory file can be made.
// Each call replaces the previous file.
std::string AsFile(const uint8_t* data, size_t size);

// The bytes as a zero-terminated text.
std::string AsText(const uint8_t* data, size_t size);

}  // namespace FuzzInput
