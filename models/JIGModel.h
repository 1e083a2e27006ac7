#pragma once
#include <SDL_opengl.h>
#include <cstddef>
#include <vector>

#include "core/CVector3.h"

class Texture;

// Key-frame model in the game's own big-endian JIG format, with per-frame normals,
// skinned by the JPEG of the same base name. One frame can be kept in a display list.
class JIGModel {
public:
    // Biggest vertex and normal tables the loader accepts; the scratch arrays fit them.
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
    int _listFrame;
    GLuint _displayList;
    int _listContext;  // GLContext generation of _displayList
    int _numFrames;
    int _numVertices;
    int _numNormals;
    int _numTexCoords;
    int _numFaces;
    int _headerBlockA[3];
    int _headerBlockB[3];

    // An empty model: no frames, no skin, no list.
    JIGModel();
    JIGModel(const char* baseName, float scale);
    ~JIGModel();

    // The .jig file's bytes to model data, no OpenGL. A refused file prints one
    // message naming `name` and leaves the model empty.
    bool Parse(const unsigned char* data, size_t size, const char* name);

    void MakeList(int frame);
    void RebuildList();
    void RenderInterpolatedFrame(int frameA, int frameB, float t) const;

    // Back to no frames and no tables (skin and list stay).
    void Clear();

private:
    void EmitFaces(const CVector3* vertices, const CVector3* normals) const;
    JIGModel(const JIGModel&);
    JIGModel& operator=(const JIGModel&);
};
