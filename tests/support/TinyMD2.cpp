/*
 * Lays out a small model as a little-endian MD2 file and reads or patches single numbers in the
 * result. Bytes works out all sizes and offsets from the fields as they stand, so changes made
 * before the call stay consistent. To spoil a file, a test changes the returned bytes with Put32
 * or Put16 and saves them with Write.
 */
#include "support/TinyMD2.h"

#include <cstdio>
#include <cstring>

namespace {

void PutFloat(std::vector<unsigned char>& bytes, float f)
{
    unsigned int bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i)
        bytes.push_back((unsigned char)(bits >> (8 * i)));
}

// Grows the vector first, because Put32 only overwrites bytes that exist.
void Append32(std::vector<unsigned char>& bytes, int value)
{
    bytes.resize(bytes.size() + 4);
    TinyMD2::Put32(bytes, bytes.size() - 4, value);
}

}  // namespace

TinyMD2::TinyMD2() : _skinWidth(65), _skinHeight(33), _numVertices(3)
{
    _texCoords = {0, 0, 64, 0, 32, 32};
    _triangles = {0, 1, 2, 0, 1, 2};
    Frame a = {{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0, 0, 10, 0, 0, 0, 0, 20, 0, 0}};
    // Scale and translation differ per axis, so mixed-up axes show: the first vertex, packed as
    // 10, 10, 10, unpacks to 2, 24, 15.
    Frame b = {{0.5f, 2.0f, 1.0f}, {-3.0f, 4.0f, 5.0f}, {10, 10, 10, 0, 20, 10, 30, 0, 10, 40, 50, 0}};
    _frames = {a, b};
}

std::vector<unsigned char> TinyMD2::Bytes() const
{
    int numTexCoords = (int)_texCoords.size() / 2;
    int numTriangles = (int)_triangles.size() / 6;
    // Twelve bytes of scale, twelve of translation, sixteen of name, then four per vertex.
    int frameSize = 40 + 4 * _numVertices;
    int ofsTexCoords = 68;
    int ofsTriangles = ofsTexCoords + 4 * numTexCoords;
    int ofsFrames = ofsTriangles + 12 * numTriangles;
    // With the constructor's values the sections start at 68, 80 and 92, and the end is 92 + 2 *
    // 52 = 196.
    int ofsEnd = ofsFrames + frameSize * (int)_frames.size();

    std::vector<unsigned char> bytes;
    int header[17] = {0x32504449, 8, _skinWidth, _skinHeight, frameSize, 0, _numVertices, numTexCoords,
                      numTriangles, 0, (int)_frames.size(), 68, ofsTexCoords, ofsTriangles, ofsFrames,
                      ofsEnd, ofsEnd};
    for (int v : header)
        Append32(bytes, v);
    for (short v : _texCoords) {
        bytes.push_back((unsigned char)(v & 0xff));
        bytes.push_back((unsigned char)((v >> 8) & 0xff));
    }
    for (short v : _triangles) {
        bytes.push_back((unsigned char)(v & 0xff));
        bytes.push_back((unsigned char)((v >> 8) & 0xff));
    }
    for (const Frame& f : _frames) {
        for (float v : f._scale)
            PutFloat(bytes, v);
        for (float v : f._translate)
            PutFloat(bytes, v);
        char name[16] = "frame";
        bytes.insert(bytes.end(), name, name + 16);
        std::vector<unsigned char> packed = f._packed;
        // Cut or zero-filled to the vertex count, so that each frame keeps the size the header
        // states.
        packed.resize(4 * _numVertices);
        bytes.insert(bytes.end(), packed.begin(), packed.end());
    }
    return bytes;
}

int TinyMD2::Get32(const std::vector<unsigned char>& bytes, size_t at)
{
    // The top byte is made unsigned before the shift, as 128 or more would not fit a signed int.
    unsigned int v = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | ((unsigned)bytes[at + 3] << 24);
    return (int)v;
}

void TinyMD2::Put32(std::vector<unsigned char>& bytes, size_t at, int value)
{
    unsigned int v = (unsigned int)value;
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = (unsigned char)(v >> (8 * i));
}

void TinyMD2::Put16(std::vector<unsigned char>& bytes, size_t at, int value)
{
    bytes[at] = (unsigned char)(value & 0xff);
    bytes[at + 1] = (unsigned char)((value >> 8) & 0xff);
}

bool TinyMD2::Write(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that it runs after a short write too; it also reports a failed flush.
    return std::fclose(f) == 0 && ok;
}
