/*
 * Collects the strips of one terrain pass into a single indexed strip of shared vertices, then
 * draws the parts in view with few calls. Begin sets up the lookup tables, Visit takes the events
 * of Terrain::WalkStrips, and Finish ends the building by dropping those tables, so no vertex may
 * follow it without a new Begin. Pieces cut from the strips carry bounds in grid units, which Draw
 * tests against planes given in the same space. The data stays in client memory unless Finish
 * could move it into buffer objects.
 */
#include "world/TerrainMesh.h"

#include "core/BufferObjects.h"
#include "core/GLContext.h"
#include "core/LegacyGL.h"
#include "world/Terrain.h"

namespace {

// Texture s and t, then x, y and z: the position starts at the third float.
const int kFloatsPerVertex = 5;
const GLsizei kStride = kFloatsPerVertex * sizeof(float);

// A piece is skipped only when a whole grid unit lies between it and the view, far more than
// the rounding of the planes against the pipeline's own clipping.
const float kMargin = 1.0f;

// Tests for each plane just the corner of the box that lies furthest along its normal; if that is
// behind, the whole box is. For the plane x - 100 >= 0, a box ending at x = 98 gives -2 and is
// skipped, while one ending at 99.5 gives -0.5 and is kept. False does not prove the piece
// visible.
bool WhollyOutside(const TerrainMesh::Piece& p, const float planes[6][4])
{
    for (int n = 0; n < 6; ++n) {
        const float* q = planes[n];
        float x = q[0] > 0.0f ? p._max[0] : p._min[0];
        float y = q[1] > 0.0f ? p._max[1] : p._min[1];
        float z = q[2] > 0.0f ? p._max[2] : p._min[2];
        if (q[0] * x + q[1] * y + q[2] * z + q[3] < -kMargin)
            return true;
    }
    return false;
}

template <typename T>
void Drop(std::vector<T>& v)
{
    // Swapping with a temporary gives the memory back, which clear() need not do.
    std::vector<T>().swap(v);
}

}  // namespace

TerrainMesh::TerrainMesh()
    : _vertexBuffer(0), _indexBuffer(0), _context(0), _vertexCount(0), _lastS(0.0f), _lastT(0.0f), _empty(true),
      _mapSize(0), _invMapSize(0.0f), _stripStart(0), _stripRow(0), _inStrip(false)
{
}

TerrainMesh::~TerrainMesh()
{
    Free();
}

void TerrainMesh::Begin(int mapSize, float invMapSize)
{
    Free();
    _mapSize = mapSize;
    _invMapSize = invMapSize;
    for (std::vector<int>& slot : _slot)
        slot.assign((size_t)mapSize * (size_t)mapSize, -1);
    _inStrip = false;
    _empty = true;
}

// Asking for a point at height 40 twice returns one vertex; asking at height 12 after that finds
// the first slot taken by another height and fills the second. Comparing the floats exactly works,
// since both sides come from small whole numbers.
unsigned int TerrainMesh::VertexFor(int i, int j, int height)
{
    size_t point = (size_t)i + (size_t)j * (size_t)_mapSize;
    // The underside sinks a point in one strip and keeps it in the next: two heights at most.
    for (std::vector<int>& slot : _slot) {
        int n = slot[point];
        if (n >= 0 && _vertices[(size_t)n * kFloatsPerVertex + 3] == (float)height)
            return (unsigned int)n;
        if (n < 0) {
            n = _vertexCount++;
            slot[point] = n;
            // The same values the strips send one by one.
            const float v[kFloatsPerVertex] = {(float)i * _invMapSize, -(float)j * _invMapSize, (float)i,
                                               (float)height, (float)j};
            _vertices.insert(_vertices.end(), v, v + kFloatsPerVertex);
            return (unsigned int)n;
        }
    }
    // Not reached: every point has at most two heights.
    return 0;
}

void TerrainMesh::Visit(void* context, int event, int i, int j, int height)
{
    TerrainMesh* m = static_cast<TerrainMesh*>(context);
    if (event == Terrain::kBeginStrip) {
        m->_inStrip = true;
        m->_stripRow = 0;
        return;
    }
    if (event == Terrain::kEndStrip) {
        // Pieces of kPieceRows rows; each shares its last row with the next.
        int rows = m->_stripRow / 2;
        // Each row holds two vertices. A strip of 5 rows, with kPieceRows at 4 or more, gives one
        // piece from r0 = 0 to r1 = 4, of 10 indexes. Pieces start at even offsets, which keeps
        // their winding; a strip of one row yields none.
        for (int r0 = 0; r0 < rows - 1; r0 += kPieceRows) {
            int r1 = r0 + kPieceRows < rows - 1 ? r0 + kPieceRows : rows - 1;
            m->EndPiece(m->_stripStart + 2 * r0, m->_stripStart + 2 * (r1 + 1));
        }
        m->_inStrip = false;
        return;
    }
    unsigned int n = m->VertexFor(i, j, height);
    if (m->_stripRow == 0) {
        // Two repeated indexes join the strips: an even count keeps the next strip's winding.
        if (!m->_indexes.empty()) {
            unsigned int last = m->_indexes.back();
            m->_indexes.push_back(last);
            m->_indexes.push_back(n);
        }
        // Taken after the joining indexes, so a piece begins on a real triangle, while a run of
        // pieces across two strips still includes the join between them.
        m->_stripStart = (int)m->_indexes.size();
    }
    m->_indexes.push_back(n);
    ++m->_stripRow;
    m->_lastS = (float)i * m->_invMapSize;
    m->_lastT = -(float)j * m->_invMapSize;
}

// Needs at least one index, and the vertices still in client memory. The bounds start inverted so
// that the first vertex sets them.
void TerrainMesh::EndPiece(int first, int end)
{
    Piece p;
    p._first = first;
    p._count = end - first;
    p._low = p._high = _indexes[(size_t)first];
    for (int a = 0; a < 3; ++a) {
        p._min[a] = 1e30f;
        p._max[a] = -1e30f;
    }
    for (int n = first; n < end; ++n) {
        unsigned int v = _indexes[(size_t)n];
        if (v < p._low)
            p._low = v;
        if (v > p._high)
            p._high = v;
        const float* xyz = &_vertices[(size_t)v * kFloatsPerVertex + 2];
        for (int a = 0; a < 3; ++a) {
            if (xyz[a] < p._min[a])
                p._min[a] = xyz[a];
            if (xyz[a] > p._max[a])
                p._max[a] = xyz[a];
        }
    }
    _pieces.push_back(p);
}

void TerrainMesh::Finish(bool useBuffers)
{
    for (std::vector<int>& slot : _slot)
        Drop(slot);
    _empty = _pieces.empty();
    if (_empty || !useBuffers || !BufferObjects::Available())
        return;
    _context = GLContext::_generation;
    BufferObjects::_genBuffers(1, &_vertexBuffer);
    BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    BufferObjects::_bufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(_vertices.size() * sizeof(float)), _vertices.data(),
                               GL_STATIC_DRAW);
    // While a buffer is bound, GL reads array pointers as offsets into it, which would break later
    // drawing from client memory.
    BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, 0);
    BufferObjects::_genBuffers(1, &_indexBuffer);
    BufferObjects::_bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    BufferObjects::_bufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(_indexes.size() * sizeof(unsigned int)),
                               _indexes.data(), GL_STATIC_DRAW);
    BufferObjects::_bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The driver holds its own copy now.
    Drop(_vertices);
    Drop(_indexes);
}

void TerrainMesh::DrawNarrowRun(const char* vertices, int first, int end, unsigned int low, unsigned int high,
                                bool secondUnit) const
{
    // The arrays start at the run's least vertex, so that its indexes fit in 16 bits.
    const char* at = vertices + (size_t)low * kStride;
    // With low at 70000 the arrays start 1400000 bytes in, and index 70500 counts as 500. The
    // shift is not undone, since each later run sets its own pointers.
    glVertexPointer(3, GL_FLOAT, kStride, at + 2 * sizeof(float));
    glTexCoordPointer(2, GL_FLOAT, kStride, at);
    if (secondUnit) {
        glClientActiveTexture(GL_TEXTURE1);
        glTexCoordPointer(2, GL_FLOAT, kStride, at);
        glClientActiveTexture(GL_TEXTURE0);
    }
    LegacyGL::DrawIndexes(GL_TRIANGLE_STRIP, low, high, end - first, _indexes.data() + first, low);
}

void TerrainMesh::Draw(const float planes[6][4], bool secondUnit) const
{
    if (_empty)
        return;
    const char* vertices = (const char*)_vertices.data();
    const char* indexes = (const char*)_indexes.data();
    if (_vertexBuffer) {
        BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        BufferObjects::_bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
        // With buffers bound the pointers become byte offsets, counted from null.
        vertices = nullptr;
        indexes = nullptr;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, vertices + 2 * sizeof(float));
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, kStride, vertices);
    if (secondUnit) {
        glClientActiveTexture(GL_TEXTURE1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, kStride, vertices);
        glClientActiveTexture(GL_TEXTURE0);
    }

    // Runs of neighbouring pieces in view go in one call each, in walking order.
    int first = -1, end = 0;
    unsigned int low = 0, high = 0;
    // One turn past the last piece, with p null, sends off a run still open at the end.
    for (size_t n = 0; n <= _pieces.size(); ++n) {
        const Piece* p = n < _pieces.size() ? &_pieces[n] : nullptr;
        bool inView = p && !WhollyOutside(*p, planes);
        // Where indexes are narrowed, a run ends before it would span too many vertices.
        if (inView && first >= 0 && !LegacyGL::kWideIndexes
            && (p->_high > high ? p->_high : high) - (p->_low < low ? p->_low : low) >= LegacyGL::kNarrowSpan) {
            DrawNarrowRun(vertices, first, end, low, high, secondUnit);
            // The piece that would have stretched the span too far opens the next run below.
            first = -1;
        }
        if (inView) {
            if (first < 0) {
                first = p->_first;
                low = p->_low;
                high = p->_high;
            } else {
                low = p->_low < low ? p->_low : low;
                high = p->_high > high ? p->_high : high;
            }
            // Within a strip the next piece starts on this one's last row, so moving the end
            // forward draws no triangle twice.
            end = p->_first + p->_count;
            continue;
        }
        if (first >= 0 && LegacyGL::kWideIndexes)
            glDrawRangeElements(GL_TRIANGLE_STRIP, low, high, end - first, GL_UNSIGNED_INT,
                                indexes + (size_t)first * sizeof(unsigned int));
        else if (first >= 0)
            DrawNarrowRun(vertices, first, end, low, high, secondUnit);
        first = -1;
    }

    if (secondUnit) {
        glClientActiveTexture(GL_TEXTURE1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glClientActiveTexture(GL_TEXTURE0);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (_vertexBuffer) {
        BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, 0);
        BufferObjects::_bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void TerrainMesh::Free()
{
    // The recorded context goes along, as buffer names mean nothing outside the context that made
    // them.
    BufferObjects::Release(_vertexBuffer, _context);
    BufferObjects::Release(_indexBuffer, _context);
    Drop(_vertices);
    Drop(_indexes);
    _pieces.clear();
    Drop(_pieces);
    _vertexCount = 0;
    _empty = true;
}
