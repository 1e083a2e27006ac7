#pragma once
#include <string>
#include <vector>

// Builds small MD2 files byte by byte, so that tests can also spoil them.
class TinyMD2 {
public:
    // Header field offsets in the file.
    enum Field {
        kVersion = 4, kSkinWidth = 8, kSkinHeight = 12, kFrameSize = 16, kNumVertices = 24,
        kNumTexCoords = 28, kNumTriangles = 32, kNumFrames = 40, kOffsetTexCoords = 48,
        kOffsetTriangles = 52, kOffsetFrames = 56, kOffsetEnd = 64
    };

    struct Frame {
        float _scale[3];
        float _translate[3];
        std::vector<unsigned char> _packed;  // x, y, z, normal index per vertex
    };

    int _skinWidth;
    int _skinHeight;
    int _numVertices;
    std::vector<short> _texCoords;  // s, t pairs
    std::vector<short> _triangles;  // three vertex, then three texture-coordinate indexes
    std::vector<Frame> _frames;

    // Three vertices, one triangle, three texture coordinates, two distinct frames.
    TinyMD2();

    std::vector<unsigned char> Bytes() const;

    static int Get32(const std::vector<unsigned char>& bytes, size_t at);
    static void Put32(std::vector<unsigned char>& bytes, size_t at, int value);
    static void Put16(std::vector<unsigned char>& bytes, size_t at, int value);
    static bool Write(const std::string& path, const std::vector<unsigned char>& bytes);
};
