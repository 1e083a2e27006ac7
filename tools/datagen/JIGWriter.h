#pragma once
#include <string>
#include <vector>

#include "datagen/MeshBuilder.h"

// Writes a version 1 JIG file (big-endian, y up) with unit normals: shared normals for smooth
// parts, one per face for faceted parts.
class JIGWriter {
public:
    static bool Write(const std::string& path, const MeshBuilder& mesh,
                      const std::vector<std::vector<Point3>>& frames);
};
