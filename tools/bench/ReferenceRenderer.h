#pragma once
#include <SDL_opengl.h>
#include <vector>

class GameLevel;
class JIGModel;
class MD2Model;

// The level's frame drawn from the level's public state the fast way this OpenGL offers:
// static buffers built once at load (terrain as indexed strips in culled patches, model
// texture coordinates and indexes, JIG frames, the sky box), model key frames interpolated
// on the CPU into one streaming buffer, draws grouped by texture and flushes that keep the
// raster threads busy. The benchmark measures the game against it. Without GL 1.5 buffer
// objects the same arrays are drawn as client memory.
class ReferenceRenderer {
public:
    // Vertex data either in a buffer object or, without them, in client memory.
    struct Buffer {
        GLuint _id = 0;
        std::vector<char> _bytes;
    };
    // A block of terrain strips joined by degenerate triangles, with its world bounds.
    struct Patch {
        float _min[3], _max[3];
        int _first, _count;  // range of the index buffer
    };
    struct Terrain {
        Buffer _vertices;  // s, t, x, y, z in the grid's space
        Buffer _indexes;   // unsigned int
        std::vector<Patch> _patches;
    };
    // An MD2 model: one vertex per distinct (position, texture coordinate) pair.
    struct MD2Mesh {
        const MD2Model* _model = nullptr;
        Buffer _texCoords;
        Buffer _indexes;  // unsigned short
        std::vector<int> _source;  // key-frame vertex of each mesh vertex
        int _numIndexes = 0;
    };
    // A JIG model's frame 0 as triangles: normal, s, t, x, y, z.
    struct JIGMesh {
        const JIGModel* _model = nullptr;
        Buffer _vertices;
        int _count = 0;
        bool _normals = false;
    };
    struct BodyDraw {
        int _mesh;
        int _offset;  // floats into the streaming buffer
        int _enemy;
        bool _fading;
    };

    GameLevel* _level;
    bool _useBuffers;
    Terrain _top, _underside;
    Buffer _sky;
    std::vector<MD2Mesh> _md2;
    JIGMesh _ship, _shield, _generator;
    Buffer _stream;
    std::vector<float> _streamData;
    std::vector<BodyDraw> _bodyDraws;
    std::vector<float> _sprites;  // s, t, r, g, b, a, x, y, z
    std::vector<int> _spriteRuns;  // texture, first vertex, count

    ReferenceRenderer();
    ~ReferenceRenderer();

    // Builds every static buffer from the loaded level; client arrays when buffer objects
    // are missing or not wanted. False on a GL error.
    bool Load(GameLevel* level, bool allowBuffers = true);
    // One frame of the level's present state, ending in the buffer swap.
    void Draw();
    void Free();

    // Whether GL 1.5 buffer objects are there (looked up at run time).
    static bool HaveBufferObjects();

private:
    void Upload(Buffer& b, GLenum target, GLenum usage);
    const char* Bind(const Buffer& b, GLenum target) const;
    void BuildTerrain(Terrain& t, bool underside);
    void BuildSky();
    int MeshFor(const MD2Model* model);
    void BuildJIG(JIGMesh& mesh, const JIGModel* model);
    void Unbind() const;
    void DrawSky();
    void DrawTerrain(const Terrain& t);
    void DrawBodies();
    void DrawJIG(const JIGMesh& mesh);
    void DrawWorldObjects();
    void DrawSprites();

    ReferenceRenderer(const ReferenceRenderer&);
    ReferenceRenderer& operator=(const ReferenceRenderer&);
};
