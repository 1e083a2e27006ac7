#pragma once
#include "datagen/Color.h"

// The six faces of a sky box as the game draws them: face order Front, Back, Left, Right,
// Top, Bottom (file suffixes below) and, per face, the cube point at texture coordinates
// (s, t) from the game's corner table. A JPEG's top row lies at t = 0.
const int kSkyFaceCount = 6;
extern const char* const kSkyFaceSuffix[kSkyFaceCount];

// Point on the cube [−1, 1]³ seen at (s, t) of face f.
Vec3 SkyFacePoint(int face, float s, float t);
