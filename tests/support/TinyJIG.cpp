/*
 * Turns a small model held in public fields into the bytes of a big-endian file. The constructor
 * fills the fields, a test may change them, and Bytes writes them out as they stand at that
 * moment. Put32 then patches the finished bytes in place, with FramesAt telling where the frames
 * begin.
 */
#include "support/TinyJIG.h"

#include <cstring>

namespace {

void Append32(std::vector<unsigned char>& bytes, unsigned int v)
{
    for (int i = 3; i >= 0; --i)
        bytes.push_back((unsigned char)(v >> (8 * i)));
}

void AppendFloat(std::vector<unsigned char>& bytes, float f)
{
    unsigned int bits;
    std::memcpy(&bits, &f, 4);
    Append32(bytes, bits);
}

}  // namespace

TinyJIG::TinyJIG() : _version(1), _numVertices(3), _numNormals(3)
{
    _faces = {0, 1, 2, 2, 1, 0, 0, 1, 2};
    _texCoords = {0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f};
    _frames = {
        {0, 0, 0, 10, 0, 0, 0, 10, 0, /* normals */ 1, 0, 0, 0, 1, 0, 0, 0, 1},
        {2, 4, 6, 20, 6, 8, -4, 30, 10, /* normals */ 0, 0, 2, 0, 2, 0, 2, 0, 0},
    };
}

void TinyJIG::DropNormals()
{
    // Positions come first in a frame, so cutting 18 floats to 9 takes off just the normals.
    for (std::vector<float>& f : _frames)
        f.resize(3 * _numVertices);
    _numNormals = 0;
}

size_t TinyJIG::FramesAt() const
{
    // With the constructor's values: 48 + 4 * 9 + 4 * 6 = 108.
    return 48 + 4 * _faces.size() + 4 * _texCoords.size();
}

std::vector<unsigned char> TinyJIG::Bytes() const
{
    std::vector<unsigned char> bytes;
    Append32(bytes, (unsigned)_version);
    Append32(bytes, (unsigned)_numVertices);
    Append32(bytes, (unsigned)_numNormals);
    Append32(bytes, (unsigned)(_faces.size() / 9));
    Append32(bytes, (unsigned)(_texCoords.size() / 2));
    Append32(bytes, (unsigned)_frames.size());
    // These six words bring the header from 24 to 48 bytes, where kFaces points.
    for (int i = 0; i < 6; ++i)
        Append32(bytes, 0x01020304u * (unsigned)(i + 1));
    for (int v : _faces)
        Append32(bytes, (unsigned)v);
    for (float v : _texCoords)
        AppendFloat(bytes, v);
    for (const std::vector<float>& f : _frames)
        for (float v : f)
            AppendFloat(bytes, v);
    return bytes;
}

// Needs four bytes from at onwards to exist already.
void TinyJIG::Put32(std::vector<unsigned char>& bytes, size_t at, int value)
{
    unsigned int v = (unsigned int)value;
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = (unsigned char)(v >> (8 * (3 - i)));
}
