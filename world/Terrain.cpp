/*
 * Turns a raw square of height bytes into a drawn landscape and answers height queries on the same
 * samples. Load reads the bytes first, since the cell sizes and origin that SetScales works out
 * depend on the number of samples. WalkStrips is the one source of geometry: its events go
 * straight to GL or into two cached TerrainMesh objects, in grid units that Render's matrix places
 * in the world. Moving or rescaling therefore stales the display list, which has that matrix
 * compiled in, but not the meshes, which FreeHeightMap drops along with the heights.
 */
#include "world/Terrain.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/GLContext.h"
#include "core/LegacyGL.h"
#include "core/RegularFile.h"
#include "media/Texture.h"
#include "world/Frustum.h"
#include "world/TerrainMesh.h"

static const size_t kMinFileSize = 4;  // a grid of 2 x 2 samples
// One byte short of a square of side 4098, so the rounded-down side can reach 4097 but not pass
// it.
static const size_t kMaxFileSize =
    (size_t)(Terrain::kMaxMapSize + 1) * (size_t)(Terrain::kMaxMapSize + 1) - 1;

// Integer square root, exact for every size we accept.
static int SquareSide(size_t length)
{
    // The floating-point root is just a first guess; the loops step it to the largest n with n * n
    // <= length. A length of 10 gives 3, and the tenth byte is left unused.
    int n = (int)std::sqrt((double)length);
    while ((size_t)n * (size_t)n > length)
        --n;
    while ((size_t)(n + 1) * (size_t)(n + 1) <= length)
        ++n;
    return n;
}

Terrain::Terrain()
    : _center(0.0f, 0.0f, 0.0f),
      _heights(nullptr),
      _texture(nullptr),
      _detailTexture(nullptr),
      _list(0),
      _listContext(0),
      _listStale(1),
      _listDetail(false),
      _listUnderside(false),
      _listUndersideStep(1),
      _originX(0.0f), _originZ(0.0f),
      _baseHeight(0.0f),
      _cellSizeX(0.0f), _cellSizeZ(0.0f),
      _heightScale(0.0f),
      _mapSize(0),
      _invMapSize(0.0f),
      _detailLevel(1),
      _drawUnderside(true),
      _undersideStep(1),
      _showDetail(false),
      _drawPath(kDrawBuffers),
      _meshDetail(0),
      _meshPath(0),
      _meshUndersideStep(1),
      _compiling(false)
{
    _fileName[0] = '\0';
    _meshes[0] = _meshes[1] = nullptr;
}

Terrain::Terrain(const char* dataFile, const char* textureFile, const char* detailTextureFile,
                 float size, float height, int detailLevel)
    : Terrain()
{
    // Delegating first has set the pointers to null and _list to 0, which Load relies on when it
    // deletes what was there.
    Load(dataFile, textureFile, detailTextureFile, size, height, detailLevel);
    _drawUnderside = true;
}

Terrain::~Terrain()
{
    delete _texture;
    delete _detailTexture;
    if (_list != 0 && GLContext::Current(_listContext) && LegacyGL::IsList(_list))
        LegacyGL::DeleteLists(_list, 1);
    FreeHeightMap();
}

void Terrain::FreeMeshes()
{
    for (TerrainMesh*& mesh : _meshes) {
        delete mesh;
        mesh = nullptr;
    }
}

void Terrain::FreeHeightMap()
{
    FreeMeshes();
    delete[] _heights;
    _heights = nullptr;
    _mapSize = 0;
    _invMapSize = 0.0f;
}

// A name of 63 characters is the longest that fits with its terminator. On failure the previous
// heights are gone too, so false means an empty terrain.
bool Terrain::ReadHeightMap(const char* dataFile)
{
    _fileName[0] = '\0';
    bool nameFits = dataFile && std::strlen(dataFile) < sizeof(_fileName);
    if (nameFits) {
        std::snprintf(_fileName, sizeof(_fileName), "%s", dataFile);
        LoadRawHeightMap();
    } else {
        // A cut name would open some other file.
        std::fprintf(stderr, "No se puede abrir el archivo %s\n", dataFile ? dataFile : "(null)");
        FreeHeightMap();
    }
    return _heights != nullptr;
}

void Terrain::Load(const char* dataFile, const char* textureFile, const char* detailTextureFile,
                   float size, float height, int detailLevel)
{
    _showDetail = false;
    _detailLevel = detailLevel;
    ReadHeightMap(dataFile);
    _listStale = 1;

    delete _texture;
    _texture = new Texture();
    _texture->Load(textureFile ? textureFile : "", GL_LINEAR, GL_LINEAR, 0);
    delete _detailTexture;
    _detailTexture = nullptr;
    if (detailTextureFile) {
        _detailTexture = new Texture();
        _detailTexture->Load(detailTextureFile, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 0);
    }

    SetScales(size, height);
}

void Terrain::SetScales(float size, float height)
{
    // The edge is divided by the number of samples, not of gaps: with size 1024 and 128 samples a
    // cell is 8, the origin lies 512 below the centre, and the last column stands 504 above it. An
    // empty terrain has _invMapSize 0, so its cells get size 0.
    _heightScale = height / 255.0f;
    _cellSizeX = _cellSizeZ = size * _invMapSize;
    _listStale = 1;
    _baseHeight = _center.z;
    _originX = _center.x - _cellSizeX * (float)_mapSize * 0.5f;
    _originZ = _center.y - _cellSizeZ * (float)_mapSize * 0.5f;
}

void Terrain::LoadRawHeightMap()
{
    FreeHeightMap();
    // Opened without a limit of its own: a hostile size is refused below, in the
    // height map's words, before anything is allocated for it.
    long long length = -1;
    FILE* file = RegularFile::Open(_fileName, "rb", "height map", LLONG_MAX, &length);
    if (!file) {
        std::fprintf(stderr, "No se puede abrir el archivo %s\n", _fileName);
        return;
    }
    if ((size_t)length < kMinFileSize || (size_t)length > kMaxFileSize) {
        // Called with no bytes just for its message: the length alone makes it refuse.
        ParseHeightMap(nullptr, (size_t)length, _fileName);
        std::fclose(file);
        return;
    }
    unsigned char* bytes = new unsigned char[(size_t)length];
    size_t got = std::fread(bytes, 1, (size_t)length, file);
    std::fclose(file);
    if (got != (size_t)length) {
        std::fprintf(stderr, "Height map %s: read %zu of %lld bytes\n", _fileName, got, length);
        delete[] bytes;
        return;
    }
    AdoptHeightMap(bytes, (size_t)length, _fileName);
}

// The old map is freed before the copy, so `bytes` must not point into _heights. SetScales has to
// follow, because the cell sizes still fit the former grid.
bool Terrain::ParseHeightMap(const unsigned char* bytes, size_t length, const char* name)
{
    FreeHeightMap();
    if (length < kMinFileSize || length > kMaxFileSize || !bytes) {
        if (length < kMinFileSize)
            std::fprintf(stderr, "Height map %s: %zu bytes is too short for a grid (at least %zu)\n",
                         name, length, kMinFileSize);
        else if (length > kMaxFileSize)
            std::fprintf(stderr, "Height map %s: %zu bytes is more than %d x %d samples\n",
                         name, length, kMaxMapSize, kMaxMapSize);
        else
            std::fprintf(stderr, "Height map %s: no data\n", name);
        return false;
    }
    unsigned char* copy = new unsigned char[length];
    std::memcpy(copy, bytes, length);
    return AdoptHeightMap(copy, length, name);
}

// Takes over `bytes` without copying; they must come from new[], as FreeHeightMap releases them
// with delete[]. The callers have checked the length, so the side is at least 2 and the division
// is defined.
bool Terrain::AdoptHeightMap(unsigned char* bytes, size_t length, const char* name)
{
    FreeHeightMap();
    std::printf("_mapSize=%i(raw)\n", (int)length);
    _heights = bytes;
    _mapSize = SquareSide(length);
    _invMapSize = 1.0f / (float)_mapSize;
    std::printf("_mapSize=%i(lado)\n", _mapSize);
    return true;
}

float Terrain::GetSize()
{
    return _cellSizeX * (float)_mapSize;
}

void Terrain::SetCenterPos(float x, float z, float baseHeight)
{
    _center = CVector3(x, z, baseHeight);
    _baseHeight = baseHeight;
    _listStale = 1;
    _originX = x - _cellSizeX * (float)_mapSize * 0.5f;
    _originZ = z - _cellSizeZ * (float)_mapSize * 0.5f;
}

// Returns the sample at the low corner of the cell, without interpolation, 30 units above where
// Render puts that vertex. With _originX 0 and cells of 8, x = 20 gives u = 2.5 and column 2. It
// reads the full grid even when _detailLevel makes the strips skip samples. Outside the map the
// result is 0, not the base height.
float Terrain::GetHeightAt(float x, float z)
{
    int n = _mapSize;
    if (!_heights || n <= 0)
        return 0.0f;
    float u = (x - _originX) / _cellSizeX;
    float v = (z - _originZ) / _cellSizeZ;
    // Truncation toward zero keeps less than a cell before the low edges on row 0; the
    // comparisons also turn away NaN and values no int can hold.
    if (!(u > -1.0f && u < (float)n && v > -1.0f && v < (float)n))
        return 0.0f;
    int i = (int)u;
    int j = (int)v;
    if (i < 0 || i >= n || j < 0 || j >= n)
        return 0.0f;
    return _baseHeight + (float)_heights[i + j * n] * _heightScale + 30.0f;
}

// Each turn of the loop covers two bands of columns, the first strip walked towards row 0 and the
// second back. With n = 9 and k = 2 the first turn takes columns 0 to 2 over rows 8, 6, 4, 2, 0,
// then columns 2 to 4 over rows 0 to 8. A missing map sends no events.
void Terrain::WalkStrips(bool underside, StripVisitor visit, void* context) const
{
    const int n = _mapSize;
    if (!_heights || n < 2)
        return;
    const int k = (_detailLevel < 1 ? 1 : _detailLevel) * (underside && _undersideStep > 1 ? _undersideStep : 1);
    const unsigned char* h = _heights;

    // The underside sinks every vertex but the outermost ones drawn.
    auto height = [&](int i, int j, bool keep) {
        int byte = h[i + j * n];
        if (!underside || keep)
            return byte;
        // d is 0 at point (0, 0) and 2n in the middle. With n = 100, point (50, 50) has d = 200
        // and a factor of -1, so a byte of 80 sinks to -80; at (25, 50), d is 150 and the result
        // is -40.
        int d = 2 * n - std::abs(n - 2 * i) - std::abs(n - 2 * j);
        return (int)((float)byte * (1.0f - (float)d / 100.0f));
    };

    for (int c0 = 0; c0 <= n - k - 1; c0 += 2 * k) {
        const int c1 = c0 + k;
        // When n - 1 is not a multiple of 2k the last strip is narrower, never beyond the map.
        const int c2 = c0 + 2 * k > n - 1 ? n - 1 : c0 + 2 * k;

        visit(context, kBeginStrip, 0, 0, 0);
        for (int j = n - 1; j >= 0; j -= k) {
            // Kept vertices have the surface's own height, which closes the underside against the
            // surface along the rim when both use the same grid.
            bool rowEdge = j < k || j == n - 1;
            visit(context, kVertex, c0, j, height(c0, j, rowEdge || c0 == 0));
            visit(context, kVertex, c1, j, height(c1, j, rowEdge || c1 == n - 1));
        }
        visit(context, kEndStrip, 0, 0, 0);

        // There is no second band when c1 is already the last column: n = 8 and k = 1 end with c0
        // = 6, c1 = 7 and c2 cut to 7.
        if (c2 <= c1)
            continue;
        visit(context, kBeginStrip, 0, 0, 0);
        for (int j = 0; j <= n - 1; j += k) {
            bool rowEdge = j == 0 || j + k > n - 1;
            // The higher column comes first here, as the rows now go upwards: both reversals
            // together keep the triangles facing the same way, which the culling in DrawPasses
            // needs.
            visit(context, kVertex, c2, j, height(c2, j, rowEdge || c2 > n - k - 1));
            visit(context, kVertex, c1, j, height(c1, j, rowEdge));
        }
        visit(context, kEndStrip, 0, 0, 0);
    }
}

namespace {

struct GLStripContext {
    float invN;
    bool multi;
};

void EmitGL(void* context, int event, int i, int j, int height)
{
    const GLStripContext* c = (const GLStripContext*)context;
    if (event == Terrain::kBeginStrip) {
        glBegin(GL_TRIANGLE_STRIP);
    } else if (event == Terrain::kEndStrip) {
        glEnd();
    } else {
        float s = (float)i * c->invN;
        float t = -(float)j * c->invN;
        if (c->multi) {
            LegacyGL::MultiTexCoord2(s, t);
        } else {
            glTexCoord2f(s, t);
        }
        glVertex3f((float)i, (float)height, (float)j);
    }
}

// The detail texture repeats 128 times across the landscape.
void LoadDetailTextureMatrix()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(128.0f, 128.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

void Terrain::Render()
{
    glPushMatrix();
    // Vertex (i, byte, j) lands at _originX + i * _cellSizeX, _baseHeight + byte * _heightScale,
    // _originZ + j * _cellSizeZ.
    glTranslatef(_originX, _baseHeight, _originZ);
    glScalef(_cellSizeX, _heightScale, _cellSizeZ);
    glCullFace(GL_BACK);
    glColor3f(1.0f, 1.0f, 1.0f);

    GLuint base = _texture ? _texture->_texID : 0;
    bool detail = _detailTexture && _showDetail;
    // Without combiners the detail texture is blended on in a second pass instead.
    bool detailPass = detail && !LegacyGL::kCombiners;
    if (detailPass)
        detail = false;
    if (!detail) {
        glBindTexture(GL_TEXTURE_2D, base);
    } else {
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, base);
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 2);
        glBindTexture(GL_TEXTURE_2D, _detailTexture->_texID);
        // Unit 1 is active here, so the scaling spares the base texture's coordinates on unit 0.
        LoadDetailTextureMatrix();
    }

    DrawPasses(detail, 0.8f);
    if (detailPass)
        DrawDetailPass(base);

    if (detail) {
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
    }
    glPopMatrix();
}

void Terrain::DrawPasses(bool detail, float undersideShade)
{
    // Grids far beyond any level's would need more memory as meshes than they are worth.
    bool oneByOne = _compiling || _drawPath == kDrawImmediate || _mapSize > kMaxMeshSide;
    // A mesh draw leaves out pieces beyond the present view, so a list compiled from it would lack
    // them from another viewpoint.
    if (oneByOne) {
        GLStripContext context = {_invMapSize, detail};
        WalkStrips(false, EmitGL, &context);
        if (_drawUnderside) {
            glColor3f(undersideShade, undersideShade, undersideShade);
            // The underside is wound like the surface but looked at from the other side, hence the
            // opposite culling. Culling and colour are left this way on return.
            glCullFace(GL_FRONT);
            WalkStrips(true, EmitGL, &context);
        }
    } else {
        // Planes in the grid's space, the matrix being that of the vertices.
        Frustum view;
        view.Update();
        const TerrainMesh* surface = Mesh(0);
        surface->Draw(view._planes, detail);
        bool drawn = !surface->_empty;
        // Copied now because Mesh(1) drops both meshes if it finds its own stale, and `surface`
        // would then dangle.
        float s = surface->_lastS, t = surface->_lastT;
        if (_drawUnderside) {
            glColor3f(undersideShade, undersideShade, undersideShade);
            glCullFace(GL_FRONT);
            Mesh(1)->Draw(view._planes, detail);
        }
        // What drawing one by one leaves current: the last vertex's texture coordinates.
        if (drawn && LegacyGL::kCurrentTexCoords) {
            if (detail) {
                LegacyGL::MultiTexCoord2(s, t);
            } else {
                glTexCoord2f(s, t);
            }
        }
    }
}

void Terrain::DrawDetailPass(GLuint base)
{
    // The combiner's base times detail times two, by blending: the detail drawn over the base
    // adds source times destination to destination times source. Far off in the fog the
    // detail fades to mid-grey, which leaves the fogged base as it is.
    GLfloat fogColor[4];
    glGetFloatv(GL_FOG_COLOR, fogColor);
    const GLfloat neutral[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    GLint blendSrc = GL_ONE, blendDst = GL_ZERO, depthFunc = GL_LESS, cullFace = GL_BACK;
    GLboolean depthMask = GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrc);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDst);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    glFogfv(GL_FOG_COLOR, neutral);
    glEnable(GL_BLEND);
    // Gives 2 * source * destination: a base of 0.6 stays 0.6 under a detail of 0.5 and becomes
    // 0.9 under 0.75.
    glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
    // The same triangles give the same depths, so equal must pass; the depths themselves are
    // already written.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glCullFace(GL_BACK);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, _detailTexture->_texID);
    LoadDetailTextureMatrix();

    // Full brightness for the underside, whose shade is already in the base.
    DrawPasses(false, 1.0f);

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, base);
    glFogfv(GL_FOG_COLOR, fogColor);
    glBlendFunc((GLenum)blendSrc, (GLenum)blendDst);
    if (!blending)
        glDisable(GL_BLEND);
    glDepthFunc((GLenum)depthFunc);
    glDepthMask(depthMask);
    glCullFace((GLenum)cullFace);
    // The colour is not queried but set to what the first DrawPasses left, so both ways of adding
    // detail end alike.
    glColor3f(_drawUnderside ? 0.8f : 1.0f, _drawUnderside ? 0.8f : 1.0f, _drawUnderside ? 0.8f : 1.0f);
}

// The two meshes share one record of their settings, so a stale one drops both. Only a mesh with
// buffers depends on its context; one in client memory outlives it. `mesh` refers to the array
// slot, so FreeMeshes makes it null and the next test rebuilds it.
TerrainMesh* Terrain::Mesh(int pass)
{
    TerrainMesh*& mesh = _meshes[pass];
    bool stale = mesh && (_meshDetail != _detailLevel || _meshPath != _drawPath || _meshUndersideStep != _undersideStep
                          || (mesh->_vertexBuffer && !GLContext::Current(mesh->_context)));
    if (stale)
        FreeMeshes();
    if (!mesh) {
        mesh = new TerrainMesh;
        mesh->Begin(_heights ? _mapSize : 0, _invMapSize);
        WalkStrips(pass == 1, TerrainMesh::Visit, mesh);
        mesh->Finish(_drawPath == kDrawBuffers);
        _meshDetail = _detailLevel;
        _meshPath = _drawPath;
        _meshUndersideStep = _undersideStep;
    }
    return mesh;
}

void Terrain::MakeList()
{
    // Without lists the terrain is drawn again each time instead.
    if (!LegacyGL::kDisplayLists)
        return;
    if (_list != 0 && GLContext::Current(_listContext) && LegacyGL::IsList(_list))
        LegacyGL::DeleteLists(_list, 1);
    _list = LegacyGL::GenLists(1);
    _listContext = GLContext::_generation;
    LegacyGL::NewList(_list);
    _compiling = true;
    Render();
    _compiling = false;
    LegacyGL::EndList();
    _listStale = 0;
    _listDetail = _showDetail;
    _listUnderside = _drawUnderside;
    _listUndersideStep = _undersideStep;
}

void Terrain::RenderList()
{
    LegacyGL::CallList(_list);
}

void Terrain::RenderFromList()
{
    if (!LegacyGL::kDisplayLists) {
        Render();
        return;
    }
    if (_listStale || _listDetail != _showDetail || _listUnderside != _drawUnderside
        || _listUndersideStep != _undersideStep)
        MakeList();
    RenderList();
}

// The list has the texture names of its making compiled in, so it is rebuilt after the textures
// are reloaded.
void Terrain::ReloadTextures()
{
    if (_texture)
        _texture->Reload();
    if (_detailTexture)
        _detailTexture->Reload();
    // Only a list that was made is made again.
    if (_list != 0)
        MakeList();
}
