#pragma once
#include <string>
#include <vector>

// Builds small big-endian JIG files, so that tests can also spoil them.
class TinyJIG {
public:
    // Header field offsets in the file.
    enum Field { kVersion = 0, kNumVertices = 4, kNumNormals = 8, kNumFaces = 12, kNumTexCoords = 16,
                 kNumFrames = 20, kFaces = 48 };

    int _version;
    int _numVertices;
    int _numNormals;
    std::vector<int> _faces;         // 9 per face: vertex, normal, texture-coordinate indexes
    std::vector<float> _texCoords;   // s, t pairs
    std::vector<std::vector<float>> _frames;  // per frame: V positions, then N normals, xyz each

    // Three vertices, three normals, one face, three texture coordinates, two distinct frames.
    TinyJIG();

    // Drops the normals from every frame (N = 0).
    void DropNormals();
    std::vector<unsigned char> Bytes() const;

    static void Put32(std::vector<unsigned char>& bytes, size_t at, int value);
    // Byte offset of the first frame in Bytes().
    size_t FramesAt() const;
};
