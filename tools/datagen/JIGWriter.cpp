/*
 * Turns a mesh and its animation frames into one byte buffer and writes it in a single call.
 * Normal slots are handed out first, because their number goes into the header before any normal
 * is computed. After the header come the faces and texture coordinates, stored once, then
 * positions and normals for each frame. There has to be at least one frame, and each needs a
 * position for every mesh vertex, since the triangles index into it.
 */
#include "datagen/JIGWriter.h"

#include <cstdint>
#include <cstring>

#include "datagen/FileWriter.h"

namespace {

void PutInt(std::vector<unsigned char>& out, int32_t v)
{
    // Unsigned, so that shifting a negative value is well defined. The top byte goes first: 1
    // becomes 0, 0, 0, 1.
    uint32_t u = (uint32_t)v;
    for (int i = 3; i >= 0; --i)
        out.push_back((unsigned char)(u >> (8 * i)));
}

void PutFloat(std::vector<unsigned char>& out, double d)
{
    float f = (float)d;
    int32_t bits;
    // Copies the bit pattern without breaking the aliasing rules; 1.0 is written as 3F 80 00 00.
    std::memcpy(&bits, &f, 4);
    PutInt(out, bits);
}

} // namespace

bool JIGWriter::Write(const std::string& path, const MeshBuilder& mesh,
                      const std::vector<std::vector<Point3>>& frames)
{
    int numVerts = (int)mesh._vertices.size();
    int numFaces = (int)mesh._triangles.size();
    // normal slot of every corner
    std::vector<int> vertexSlot(numVerts, -1);
    std::vector<int> cornerSlot(numFaces * 3);
    int numNormals = 0;
    for (int f = 0; f < numFaces; ++f) {
        const MeshBuilder::Triangle& t = mesh._triangles[f];
        if (mesh._parts[t._part]._smooth) {
            for (int k = 0; k < 3; ++k) {
                int v = t._vertex[k];
                // A vertex gets its slot at first use and shares it from then on. Two triangles
                // forming a square on four vertices take four slots when smooth, but two when
                // faceted.
                if (vertexSlot[v] < 0)
                    vertexSlot[v] = numNormals++;
                cornerSlot[f * 3 + k] = vertexSlot[v];
            }
        } else {
            for (int k = 0; k < 3; ++k)
                cornerSlot[f * 3 + k] = numNormals;
            ++numNormals;
        }
    }

    std::vector<unsigned char> out;
    PutInt(out, 1);
    PutInt(out, numVerts);
    PutInt(out, numNormals);
    PutInt(out, numFaces);
    PutInt(out, (int)mesh._texCoords.size());
    PutInt(out, (int)frames.size());
    // the two spare header blocks hold the bounds of frame 0
    Point3 lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
    for (const Point3& p : frames[0]) {
        lo = Point3(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi = Point3(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
    }
    PutFloat(out, lo.x); PutFloat(out, lo.y); PutFloat(out, lo.z);
    PutFloat(out, hi.x); PutFloat(out, hi.y); PutFloat(out, hi.z);
    for (int f = 0; f < numFaces; ++f) {
        const MeshBuilder::Triangle& t = mesh._triangles[f];
        for (int k = 0; k < 3; ++k) PutInt(out, t._vertex[k]);
        for (int k = 0; k < 3; ++k) PutInt(out, cornerSlot[f * 3 + k]);
        for (int k = 0; k < 3; ++k) PutInt(out, t._texCoord[k]);
    }
    for (const MeshBuilder::TexCoord& tc : mesh._texCoords) {
        PutFloat(out, tc.s);
        PutFloat(out, tc.t);
    }
    for (const std::vector<Point3>& pos : frames) {
        for (const Point3& p : pos) {
            PutFloat(out, p.x); PutFloat(out, p.y); PutFloat(out, p.z);
        }
        // Summed afresh for each frame, as the normals turn with the moving vertices; the slots
        // stay the same.
        std::vector<Point3> sum(numNormals);
        for (int f = 0; f < numFaces; ++f) {
            const MeshBuilder::Triangle& t = mesh._triangles[f];
            const Point3& a = pos[t._vertex[0]];
            Point3 n = (pos[t._vertex[1]] - a).Cross(pos[t._vertex[2]] - a);   // area weighted
            for (int k = 0; k < 3; ++k)
                sum[cornerSlot[f * 3 + k]] += n;
        }
        for (const Point3& n : sum) {
            // Degenerate or cancelling faces can leave a sum near zero, which cannot be
            // normalised, so straight up is written instead.
            Point3 u = n.Length() > 1e-12 ? n.Normalized() : Point3(0.0, 1.0, 0.0);
            PutFloat(out, u.x); PutFloat(out, u.y); PutFloat(out, u.z);
        }
    }

    return FileWriter::WriteBytes(path, out.data(), out.size());
}
