#pragma once
#include <cstddef>
#include <cstdio>
#include <vector>

#include "core/CVector3.h"

class Texture;

// One animated character in the Quake II model format (version 8) with its skin.
// Key frames are decoded to final positions at load time; drawing only interpolates, into
// an indexed array with one vertex per distinct (position, texture coordinate) pair.
class MD2Model {
public:
    // Biggest model the loader accepts.
    static constexpr int kMaxVertices = 2048;
    static constexpr int kMaxTriangles = 4096;
    static constexpr int kMaxFrames = 512;
    static constexpr int kMaxTexCoords = 2048;

    // The 17 little-endian int32 fields of the file header, as stored.
    struct Header {
        int _ident;
        int _version;
        int _skinWidth;
        int _skinHeight;
        int _frameSize;
        int _numSkins;
        int _numVertices;
        int _numTexCoords;
        int _numTriangles;
        int _numGLCommands;
        int _numFrames;
        int _offsetSkins;
        int _offsetTexCoords;
        int _offsetTriangles;
        int _offsetFrames;
        int _offsetGLCommands;
        int _offsetEnd;
    };

    // Texture coordinate as stored, in skin pixels.
    struct TexCoord {
        short _s;
        short _t;
    };

    // Triangle as stored: three vertex indexes, then three texture-coordinate indexes.
    struct Face {
        short _vertexIndex[3];
        short _texCoordIndex[3];
    };

    // Start of a stored frame: scale and translation of the packed vertices.
    struct AliasFrame {
        float _scale[3];
        float _translate[3];
    };

    // Texture coordinate ready for drawing.
    struct SkinCoord {
        float _s;
        float _t;
    };

    struct KeyFrame {
        CVector3* _vertices;
    };

    FILE* _file;                    // only while loading
    char _modelPath[64];
    Header _header;                 // only while loading
    TexCoord* _rawTexCoords;        // only while loading
    Face* _triangles;
    int _numFrames;
    int _numVertices;
    int _numTriangles;
    int _numTexCoords;
    SkinCoord* _texCoords;
    Texture* _skin;
    std::vector<KeyFrame> _keyFrames;

    // The faces as one indexed array, built with the tables.
    int _numMeshVertices;
    int* _meshSource;              // key-frame vertex of each mesh vertex
    float* _meshTexCoords;         // s, t of each mesh vertex
    unsigned short* _meshIndexes;  // three per triangle, corners in the file's order
    float* _pose;                  // x, y, z of each mesh vertex, written by every draw
    // Texture coordinates then indexes in a buffer object, made at the first draw in a
    // context that has them (0: none, the arrays are drawn from client memory).
    unsigned int _buffer;
    int _bufferContext;  // GLContext generation of _buffer

    // The file's bytes, held only while loading.
    const unsigned char* _fileData;
    size_t _fileSize;

    MD2Model();
    MD2Model(const char* modelPath, const char* skinPath);
    ~MD2Model();

    bool Load(const char* modelPath, const char* skinPath);
    // The model file alone, no skin and no OpenGL: read and Parse.
    bool ReadFile(const char* modelPath);
    // The file's bytes to model data, no OpenGL: header checks, then ReadMD2Data.
    // A refused file prints one message naming `name` and leaves the model empty.
    bool Parse(const unsigned char* data, size_t size, const char* name);
    void ReadMD2Data();
    // Frame a blended towards frame b by t; nothing for a frame the model lacks.
    void RenderInterpolatedFrame(int frameA, int frameB, float t);

    // Back to no frames and no tables (the skin stays).
    void Clear();

private:
    bool CheckSections() const;
    void BuildMesh();
    // Binds the static buffer to both targets, making it first; false when the arrays
    // come from client memory (no buffer bound).
    bool BindStatic();
    MD2Model(const MD2Model&);
    MD2Model& operator=(const MD2Model&);
};

// File data, little-endian, to host order in place; correct on either byte order.
void MacPPCMD2Header(MD2Model::Header* header);
void MacPPCMD2TexCoord(MD2Model::TexCoord* texCoord);
void MacPPCMD2Face(MD2Model::Face* face);
void MacPPCMD2AliasFrame(MD2Model::AliasFrame* frame);
