#pragma once

// The one version of the game: shown by --version, written into the install's metadata
// (CMake reads it from this line) and into anything the game saves that must say who made it.
static const char kGameVersion[] = "1.0.0";
