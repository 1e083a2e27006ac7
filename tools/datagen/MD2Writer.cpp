/*
 * Builds a whole MD2 model in memory and hands the bytes to FileWriter in one call. Section
 * offsets are computed first from the mesh and frame counts, and the header carrying them goes out
 * before the data. The code that appends the sections must therefore keep to exactly those sizes
 * and that order: skin name, texture coordinates, triangles, frames, GL commands. Multi-byte
 * values pass through the small Put functions, which emit the low byte first.
 */
#include "datagen/MD2Writer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "datagen/FileWriter.h"

namespace {

void PutInt(std::vector<unsigned char>& out, int32_t v)
{
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)(u >> (8 * i)));
}

void PutShort(std::vector<unsigned char>& out, int v)
{
    uint16_t u = (uint16_t)v;
    out.push_back((unsigned char)(u & 0xff));
    out.push_back((unsigned char)(u >> 8));
}

void PutFloat(std::vector<unsigned char>& out, float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, 4);
    PutInt(out, bits);
}

// Writes exactly 'size' bytes: longer names are cut, shorter ones padded with zeros, and the last
// byte is always zero. A 16-byte field holds 15 characters at most.
void PutName(std::vector<unsigned char>& out, const std::string& name, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < name.size() && i + 1 < size ? (unsigned char)name[i] : 0);
}

} // namespace

bool MD2Writer::Write(const std::string& path, const MeshBuilder& mesh, int skinWidth, int skinHeight,
                      const std::string& skinName, const std::vector<std::vector<Point3>>& frames,
                      const std::vector<std::string>& frameNames)
{
    int numXyz = (int)mesh._vertices.size();
    int numSt = (int)mesh._texCoords.size();
    int numTris = (int)mesh._triangles.size();
    int numFrames = (int)frames.size();
    // 12 bytes of scale, 12 of translation and a 16-byte name, then 4 bytes per vertex. Each frame
    // must hold one position per mesh vertex, or the later offsets no longer fit.
    int frameSize = 40 + 4 * numXyz;
    // Each triangle takes one count and three (s, t, index) triples, 10 words; the extra word is
    // the closing zero.
    int numGlCmds = numTris * 10 + 1;
    int ofsSkins = 68;
    int ofsSt = ofsSkins + 64;
    int ofsTris = ofsSt + 4 * numSt;
    int ofsFrames = ofsTris + 12 * numTris;
    int ofsGlCmds = ofsFrames + frameSize * numFrames;
    int ofsEnd = ofsGlCmds + 4 * numGlCmds;

    std::vector<unsigned char> out;
    out.reserve(ofsEnd);
    PutInt(out, 0x32504449);
    PutInt(out, 8);
    const int header[] = {skinWidth, skinHeight, frameSize, 1, numXyz, numSt, numTris, numGlCmds,
                          numFrames, ofsSkins, ofsSt, ofsTris, ofsFrames, ofsGlCmds, ofsEnd};
    for (int v : header)
        PutInt(out, v);
    PutName(out, skinName, 64);
    for (const MeshBuilder::TexCoord& tc : mesh._texCoords) {
        // Scaling by width - 1 keeps s = 1 on the last pixel: with 256 columns it gives 255, not
        // 256.
        PutShort(out, (int)std::lround(tc.s * (skinWidth - 1)));
        PutShort(out, (int)std::lround(tc.t * (skinHeight - 1)));
    }
    // The game culls front faces of these models: triangles wind clockwise seen from outside.
    for (const MeshBuilder::Triangle& t : mesh._triangles) {
        PutShort(out, t._vertex[0]); PutShort(out, t._vertex[2]); PutShort(out, t._vertex[1]);
        PutShort(out, t._texCoord[0]); PutShort(out, t._texCoord[2]); PutShort(out, t._texCoord[1]);
    }
    for (int f = 0; f < numFrames; ++f) {
        const std::vector<Point3>& pos = frames[f];
        double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
        for (const Point3& p : pos) {
            const double c[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::fmin(lo[a], c[a]);
                hi[a] = std::fmax(hi[a], c[a]);
            }
        }
        float scale[3], translate[3];
        for (int a = 0; a < 3; ++a) {
            // The floor of 1e-3 keeps a flat axis from giving scale 0 and a division by zero
            // below. An extent of 51 gives a step of 0.2, so a point 10 above the minimum is
            // stored as 50.
            scale[a] = (float)(std::fmax(hi[a] - lo[a], 1e-3) / 255.0);
            translate[a] = (float)lo[a];
        }
        for (int a = 0; a < 3; ++a) PutFloat(out, scale[a]);
        for (int a = 0; a < 3; ++a) PutFloat(out, translate[a]);
        PutName(out, f < (int)frameNames.size() ? frameNames[f] : std::string(), 16);
        for (const Point3& p : pos) {
            const double c[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                long b = std::lround((c[a] - translate[a]) / scale[a]);
                // Clamped because the byte cast would wrap, turning 256 into 0.
                out.push_back((unsigned char)(b < 0 ? 0 : b > 255 ? 255 : b));
            }
            out.push_back(0);   // normal index: the game lights nothing
        }
    }
    for (const MeshBuilder::Triangle& t : mesh._triangles) {
        PutInt(out, 3);
        const int order[3] = {0, 2, 1};
        for (int k : order) {
            const MeshBuilder::TexCoord& tc = mesh._texCoords[t._texCoord[k]];
            PutFloat(out, (float)tc.s);
            PutFloat(out, (float)tc.t);
            PutInt(out, t._vertex[k]);
        }
    }
    PutInt(out, 0);

    return FileWriter::WriteBytes(path, out.data(), out.size());
}
