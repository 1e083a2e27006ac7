#pragma once
#include <string>
#include <vector>

#include "datagen/MeshBuilder.h"

// Writes a version 8 MD2 file: the mesh's triangles and texture coordinates and one packed key
// frame per position set (file axes: x forward, y left, z up).
class MD2Writer {
public:
    static bool Write(const std::string& path, const MeshBuilder& mesh, int skinWidth, int skinHeight,
                      const std::string& skinName, const std::vector<std::vector<Point3>>& frames,
                      const std::vector<std::string>& frameNames);
};
