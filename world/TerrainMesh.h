#pragma once
#include <SDL_opengl.h>
#include <vector>

// One pass of the terrain (surface or underside) as indexed triangle strips in static
// buffers: the strips exactly as the terrain walks them, laid end to end in walking order and
// joined by degenerate triangles that keep every strip's winding. Each strip is cut into
// pieces of a few rows with their bounds, so that a frame draws only the runs of pieces not
// wholly outside the view, still in walking order. Without buffer objects the same arrays
// stay in client memory.
class TerrainMesh {
public:
    // Rows of grid points a piece spans (its last row is the next piece's first).
    static const int kPieceRows = 16;

    struct Piece {
        float _min[3], _max[3];  // bounds in the grid's space: column, height step, row
        int _first, _count;      // range of the index buffer
        unsigned int _low, _high;  // least and greatest vertex it names
    };

    std::vector<float> _vertices;       // s, t, column, height, row per vertex
    std::vector<unsigned int> _indexes;
    std::vector<Piece> _pieces;
    GLuint _vertexBuffer, _indexBuffer;  // 0 when drawn from client memory
    int _context;                        // GLContext generation of the buffer names
    int _vertexCount;
    float _lastS, _lastT;                // texture coordinate of the last vertex walked
    bool _empty;

    TerrainMesh();
    ~TerrainMesh();

    // Records the strips of one pass of a grid of n x n points; WalkStrips calls Visit.
    void Begin(int mapSize, float invMapSize);
    static void Visit(void* mesh, int event, int i, int j, int height);
    // Ends the recording, into buffer objects when wanted and offered.
    void Finish(bool useBuffers);
    // Draws the pieces not wholly outside the planes (grid space, inside where positive),
    // with the coordinates on texture unit 1 too when asked. Leaves no array enabled and no
    // buffer bound.
    void Draw(const float planes[6][4], bool secondUnit) const;
    // Deletes the buffer names in the context that made them.
    void Free();

private:
    // While recording: where each grid point's vertex went, for its two possible heights.
    std::vector<int> _slot[2];
    int _mapSize;
    float _invMapSize;
    int _stripStart;  // first index of the strip being recorded
    int _stripRow;    // rows recorded of it
    bool _inStrip;

    unsigned int VertexFor(int i, int j, int height);
    // One run of indexes [first, end) naming vertices low ... high, as 16-bit indexes from
    // client memory.
    void DrawNarrowRun(const char* vertices, int first, int end, unsigned int low, unsigned int high,
                       bool secondUnit) const;
    void EndPiece(int first, int end);

    TerrainMesh(const TerrainMesh&);
    TerrainMesh& operator=(const TerrainMesh&);
};
