#pragma once
#include <cstddef>
#include <SDL_opengl.h>

#include "core/CVector3.h"

class Texture;
class TerrainMesh;

// The landscape: a square grid of 8-bit heights from a raw file, drawn as textured triangle
// strips every _detailLevel-th sample, with an optional detail texture and an underside bulge.
class Terrain {
public:
    // Height maps larger than this many samples a side are refused.
    static const int kMaxMapSize = 4097;
    // Larger grids are sent one strip vertex at a time rather than kept as meshes.
    static const int kMaxMeshSide = 1025;

    CVector3 _center;           // centre x, centre z, base height
    unsigned char* _heights;
    Texture* _texture;
    Texture* _detailTexture;
    GLuint _list;               // 0 until MakeList
    int _listContext;           // GLContext generation of _list
    int _listStale;             // made again when next drawn from (after a new context, say)
    bool _listDetail;           // _showDetail, _drawUnderside and _undersideStep the list was made with
    bool _listUnderside;
    int _listUndersideStep;
    float _originX, _originZ;
    float _baseHeight;
    float _cellSizeX, _cellSizeZ;
    float _heightScale;
    int _mapSize;
    float _invMapSize;
    int _detailLevel;
    char _fileName[64];
    bool _drawUnderside;
    // The underside's grid is this many times coarser than the surface's (1: the same).
    int _undersideStep;
    bool _showDetail;
    // How Render sends the strips: from buffer objects (client memory where the context has
    // none), from client memory, or one by one. The picture is the same.
    enum { kDrawBuffers, kDrawClientArrays, kDrawImmediate };
    int _drawPath;
    // The strips of each pass (surface, underside) as Render draws them, built when first drawn.
    TerrainMesh* _meshes[2];

    // An empty terrain (draws nothing, every height 0); needs no GL context.
    Terrain();
    Terrain(const char* dataFile, const char* textureFile, const char* detailTextureFile,
            float size, float height, int detailLevel);
    ~Terrain();

    void Load(const char* dataFile, const char* textureFile, const char* detailTextureFile,
              float size, float height, int detailLevel);
    void LoadRawHeightMap();
    // The height map alone (no GL): the file name kept, the file read; false (with a
    // message naming it) when refused.
    bool ReadHeightMap(const char* dataFile);
    // Takes a copy of a height-map file held in memory; `name` is used in messages.
    // On refusal prints why and leaves the terrain empty.
    bool ParseHeightMap(const unsigned char* bytes, size_t length, const char* name);
    // Scales and placement from the edge length and the height of byte 255.
    void SetScales(float size, float height);

    float GetSize();
    void SetCenterPos(float x, float z, float baseHeight);
    float GetHeightAt(float x, float z);

    void Render();
    void MakeList();
    void RenderList();
    // Draws from the list, made first when it is stale or holds another detail or underside
    // (or underside grid) than the terrain's now.
    void RenderFromList();
    void ReloadTextures();

    // The strips Render sends, without GL: for each strip kBeginStrip, its vertices as
    // kVertex (grid column i, row j, height in steps) and kEndStrip.
    enum { kBeginStrip, kVertex, kEndStrip };
    typedef void (*StripVisitor)(void* context, int event, int i, int j, int height);
    void WalkStrips(bool underside, StripVisitor visit, void* context) const;

    // Drops the meshes (their buffers in the context that made them); the next Render builds
    // them again.
    void FreeMeshes();

private:
    int _meshDetail;  // _detailLevel, _drawPath and _undersideStep the meshes were built with
    int _meshPath;
    int _meshUndersideStep;
    bool _compiling;  // MakeList takes every strip, one by one

    bool AdoptHeightMap(unsigned char* bytes, size_t length, const char* name);
    void FreeHeightMap();
    TerrainMesh* Mesh(int pass);
    // The surface and the underside (shaded so), one by one or from the meshes, with the
    // detail texture's coordinates on unit 1 when asked.
    void DrawPasses(bool detail, float undersideShade);
    // The detail texture blended over what DrawPasses drew, where there are no combiners.
    void DrawDetailPass(GLuint base);

    Terrain(const Terrain&);
    Terrain& operator=(const Terrain&);
};
