#pragma once
#include <SDL_opengl.h>
#include <cstddef>
#include <vector>

#include "core/CVector3.h"

class Texture;

// Key-frame model in the game's own big-endian JIG format, with per-frame normals,
// skinned by the JPEG of the same base name. The faces are drawn as one indexed array with a
// vertex per distinct (position, normal, texture coordinate) triple; one frame can be kept in
// a static buffer.
class JIGModel {
public:
    // Biggest vertex and normal tables the loader accepts.
    static constexpr int kMaxVertices = 5000;
    static constexpr int kMaxNormals = 5000;

    struct Face {
        int _vertexIndex[3];
        int _normalIndex[3];
        int _texCoordIndex[3];
    };

    struct TexCoord {
        float _s;
        float _t;
    };

    struct KeyFrame {
        CVector3* _vertices;
        CVector3* _normals;  // null when the file has no normals
    };

    char _baseName[512];
    Texture* _skin;
    TexCoord* _texCoords;
    Face* _faces;
    std::vector<KeyFrame> _keyFrames;
    int _numFrames;
    int _numVertices;
    int _numNormals;
    int _numTexCoords;
    int _numFaces;
    int _headerBlockA[3];
    int _headerBlockB[3];

    // The faces as one indexed array, built with the tables. A mesh vertex is laid out as
    // normal, s, t, x, y, z (the normal left 0 without normals).
    static constexpr int kFloatsPerVertex = 8;
    int _numMeshVertices;
    int* _meshSource;      // vertex, normal and texture coordinate index of each mesh vertex
    GLuint* _meshIndexes;  // three per face, corners in the file's order
    float* _pose;          // written by every interpolated draw
    float* _keptPose;      // the kept frame
    int _keptFrame;        // -1: none yet; a frame the model lacks draws nothing
    // The kept frame then the indexes in a buffer object (0: none, drawn from client memory).
    GLuint _buffer;
    int _bufferContext;  // GLContext generation of _buffer

    // An empty model: no frames, no skin, no buffer.
    JIGModel();
    JIGModel(const char* baseName, float scale);
    ~JIGModel();

    // The .jig file's bytes to model data, no OpenGL. A refused file prints one
    // message naming `name` and leaves the model empty.
    bool Parse(const unsigned char* data, size_t size, const char* name);

    // Makes `frame` the kept one, in a new buffer when the context has them.
    void KeepFrame(int frame);
    // The kept frame made again, after a change of video mode.
    void RebuildKeptFrame();
    // `frame` from the static arrays, kept first when it is not.
    void DrawFrame(int frame);
    // Frame a blended towards frame b by t, from client memory.
    void RenderInterpolatedFrame(int frameA, int frameB, float t);

    // Back to no frames and no tables (the skin stays; the kept frame goes).
    void Clear();

private:
    void BuildMesh();
    void FillPose(float* pose, int frameA, int frameB, float t) const;
    // Draws the arrays at `base` (client memory, or offsets into the bound buffer) with the
    // indexes at `indexes`; `pose` is the same data in client memory.
    void DrawArrays(const char* base, const void* indexes, const float* pose) const;
    JIGModel(const JIGModel&);
    JIGModel& operator=(const JIGModel&);
};
