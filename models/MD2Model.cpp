/*
 * Decodes an MD2 model from bytes into key frames of final positions and one indexed mesh, and
 * draws a blend of two frames. Load goes through ReadFile to Parse, which empties the model,
 * checks the header and lets CheckSections test the counts, offsets and indexes before ReadMD2Data
 * decodes and BuildMesh merges corners. The later steps index without tests of their own, so they
 * depend on that order. The header and the pointer to the file's bytes are valid only inside
 * Parse. Each draw writes the blended positions into _pose, while texture coordinates and indexes
 * come from a buffer object if one can be had.
 */
#include "models/MD2Model.h"

#include <SDL_opengl.h>
#include <cstdint>
#include <cstring>

#include "core/GLContext.h"
#include "core/LegacyGL.h"
#include "core/RegularFile.h"
#include "media/Texture.h"
#include "core/BufferObjects.h"

namespace {

// 17 fields of 4 bytes. Parse copies this many bytes straight over Header, so the struct must keep
// the file's layout.
const size_t kHeaderSize = 68;
const size_t kTexCoordSize = 4;
const size_t kFaceSize = 12;
// The two float triples take 24 bytes and the name the other 16; AliasFrame holds just the first
// 24.
const size_t kFrameHeadSize = 40;  // scale, translate, name
// Far above any real model (about 4.5 MB at the count limits); refuses absurd files
// before they are read into memory.
const long kMaxFileSize = 64L * 1024 * 1024;

// Built from single bytes, so neither the host's byte order nor the alignment of p matters. The
// casts come before the shifts because a byte of 128 or more shifted by 24 would overflow an int.
uint32_t Little32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

uint16_t Little16(const unsigned char* p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

// Rewrites each 4-byte word in host order through memcpy, which serves int and float fields alike.
// On a little-endian host the bytes come out unchanged.
void Convert32(void* words, int count)
{
    unsigned char* p = (unsigned char*)words;
    for (int i = 0; i < count; ++i, p += 4) {
        uint32_t v = Little32(p);
        std::memcpy(p, &v, 4);
    }
}

void Convert16(void* halves, int count)
{
    unsigned char* p = (unsigned char*)halves;
    for (int i = 0; i < count; ++i, p += 2) {
        uint16_t v = Little16(p);
        std::memcpy(p, &v, 2);
    }
}

// Whether [offset, offset + count * recordSize) lies inside a file of `size` bytes.
bool SectionInside(int offset, int count, size_t recordSize, size_t size)
{
    if (offset < 0 || count < 0)
        return false;
    // Computed in 64 bits so that a large count cannot wrap to a small end. Three 12-byte records
    // at offset 100 end at 136, which fits a file of 136 bytes but not one of 135.
    uint64_t end = (uint64_t)offset + (uint64_t)count * (uint64_t)recordSize;
    return end <= (uint64_t)size;
}

}  // namespace

void MacPPCMD2Header(MD2Model::Header* header) { Convert32(header, 17); }
void MacPPCMD2TexCoord(MD2Model::TexCoord* texCoord) { Convert16(texCoord, 2); }
void MacPPCMD2Face(MD2Model::Face* face) { Convert16(face, 6); }
void MacPPCMD2AliasFrame(MD2Model::AliasFrame* frame) { Convert32(frame, 6); }

MD2Model::MD2Model()
    : _file(nullptr), _rawTexCoords(nullptr), _triangles(nullptr), _numFrames(0), _numVertices(0),
      _numTriangles(0), _numTexCoords(0), _texCoords(nullptr), _skin(nullptr), _numMeshVertices(0),
      _meshSource(nullptr), _meshTexCoords(nullptr), _meshIndexes(nullptr), _pose(nullptr), _buffer(0),
      _bufferContext(0), _fileData(nullptr), _fileSize(0)
{
    _modelPath[0] = 0;
    std::memset(&_header, 0, sizeof(_header));
}

// A failed load shows as a model without frames, for which RenderInterpolatedFrame draws nothing.
MD2Model::MD2Model(const char* modelPath, const char* skinPath) : MD2Model()
{
    Load(modelPath, skinPath);
}

MD2Model::~MD2Model()
{
    Clear();
    delete _skin;
}

void MD2Model::Clear()
{
    BufferObjects::Release(_buffer, _bufferContext);
    delete[] _meshSource;
    _meshSource = nullptr;
    delete[] _meshTexCoords;
    _meshTexCoords = nullptr;
    delete[] _meshIndexes;
    _meshIndexes = nullptr;
    delete[] _pose;
    _pose = nullptr;
    _numMeshVertices = 0;
    // KeyFrame has no destructor, so the vertex arrays must be freed here before the vector
    // forgets their pointers.
    for (size_t i = 0; i < _keyFrames.size(); ++i)
        delete[] _keyFrames[i]._vertices;
    _keyFrames.clear();
    delete[] _triangles;
    _triangles = nullptr;
    delete[] _texCoords;
    _texCoords = nullptr;
    delete[] _rawTexCoords;
    _rawTexCoords = nullptr;
    _numFrames = _numVertices = _numTriangles = _numTexCoords = 0;
}

bool MD2Model::Load(const char* modelPath, const char* skinPath)
{
    if (!ReadFile(modelPath))
        return false;
    // Reached once the model is in, so a refused model file leaves the previous skin in place.
    delete _skin;
    _skin = new Texture;
    _skin->Load(skinPath, GL_LINEAR, GL_LINEAR, 0);
    return true;
}

// A file that cannot be read returns before Parse and leaves the earlier model as it was; one that
// Parse refuses has already emptied it.
bool MD2Model::ReadFile(const char* modelPath)
{
    std::vector<unsigned char> bytes;
    if (!RegularFile::ReadAll(modelPath, "MD2 model", kMaxFileSize, &bytes)) {
        std::fprintf(stderr, "No se puede abrir el archivo %s\n", modelPath);
        return false;
    }
    return Parse(bytes.data(), bytes.size(), modelPath);
}

bool MD2Model::Parse(const unsigned char* data, size_t size, const char* name)
{
    // Comes before the checks so that each refusal below leaves an empty model, and so that a
    // second load does not leak the first one's tables.
    Clear();
    // A name longer than 63 characters is cut to fit; CheckSections takes the name for its message
    // from here.
    std::snprintf(_modelPath, sizeof(_modelPath), "%s", name);
    if (size < kHeaderSize) {
        std::fprintf(stderr, "Invalid MD2 file: %s! (shorter than its header)\n", name);
        return false;
    }
    std::memcpy(&_header, data, kHeaderSize);
    MacPPCMD2Header(&_header);
    if (_header._version != 8) {
        std::fprintf(stderr, "Invalid file format (Version not 8): %s! (Version: %x)\n", name,
                     (unsigned)_header._version);
        return false;
    }
    // Borrowed from the caller, not copied. ReadFile's vector dies soon after this call, so both
    // members are reset below whether the checks pass or not.
    _fileData = data;
    _fileSize = size;
    bool ok = CheckSections();
    if (ok)
        ReadMD2Data();
    _fileData = nullptr;
    _fileSize = 0;
    std::memset(&_header, 0, sizeof(_header));
    return ok;
}

// Every count, size, extent and index the decoding relies on, before anything is allocated.
bool MD2Model::CheckSections() const
{
    // The first test that fails sets what, and the rest are skipped. The order matters: the
    // section tests use counts already known to be in range, and the index loop reads triangles
    // already known to lie inside the file.
    const Header& h = _header;
    const char* name = _modelPath;
    const char* what = nullptr;
    char detail[128];
    if (h._numVertices < 1 || h._numVertices > kMaxVertices) {
        std::snprintf(detail, sizeof(detail), "vertex count %d not in 1..%d", h._numVertices, kMaxVertices);
        what = detail;
    } else if (h._numTriangles < 1 || h._numTriangles > kMaxTriangles) {
        std::snprintf(detail, sizeof(detail), "triangle count %d not in 1..%d", h._numTriangles,
                      kMaxTriangles);
        what = detail;
    } else if (h._numFrames < 1 || h._numFrames > kMaxFrames) {
        std::snprintf(detail, sizeof(detail), "frame count %d not in 1..%d", h._numFrames, kMaxFrames);
        what = detail;
    } else if (h._numTexCoords < 1 || h._numTexCoords > kMaxTexCoords) {
        std::snprintf(detail, sizeof(detail), "texture coordinate count %d not in 1..%d", h._numTexCoords,
                      kMaxTexCoords);
        what = detail;
    } else if (h._skinWidth < 2 || h._skinHeight < 2) {
        // ReadMD2Data divides by width - 1 and height - 1, so a size of 1 would mean a division by
        // zero.
        std::snprintf(detail, sizeof(detail), "skin size %dx%d", h._skinWidth, h._skinHeight);
        what = detail;
    } else if ((size_t)h._frameSize != kFrameHeadSize + 4 * (size_t)h._numVertices) {
        // A frame is its 40-byte head plus 4 bytes per vertex: 100 vertices need exactly 440. The
        // match lets ReadMD2Data step from frame to frame by _frameSize. A negative size turns
        // into a huge size_t and is refused too.
        std::snprintf(detail, sizeof(detail), "frame size %d does not fit %d vertices", h._frameSize,
                      h._numVertices);
        what = detail;
    } else if (!SectionInside(h._offsetTexCoords, h._numTexCoords, kTexCoordSize, _fileSize)) {
        what = "texture coordinates outside the file";
    } else if (!SectionInside(h._offsetTriangles, h._numTriangles, kFaceSize, _fileSize)) {
        what = "triangles outside the file";
    } else if (!SectionInside(h._offsetFrames, h._numFrames, (size_t)h._frameSize, _fileSize)) {
        what = "frames outside the file";
    } else {
        const unsigned char* tri = _fileData + h._offsetTriangles;
        // The test of what ends this loop, since the break below leaves only the loop over
        // corners.
        for (int i = 0; i < h._numTriangles && !what; ++i, tri += kFaceSize) {
            for (int c = 0; c < 3; ++c) {
                // Read as signed, as Face will hold it: the bytes FF FF become -1 and are refused.
                int v = (short)Little16(tri + 2 * c);
                int st = (short)Little16(tri + 6 + 2 * c);
                if (v < 0 || v >= h._numVertices || st < 0 || st >= h._numTexCoords) {
                    std::snprintf(detail, sizeof(detail), "triangle %d has index %d/%d out of range", i,
                                  v, st);
                    what = detail;
                    break;
                }
            }
        }
    }
    if (what) {
        std::fprintf(stderr, "Invalid MD2 file: %s! (%s)\n", name, what);
        return false;
    }
    return true;
}

// Expects CheckSections to have passed: it allocates by the header's counts and copies from its
// offsets without looking at them again.
void MD2Model::ReadMD2Data()
{
    const Header& h = _header;

    _rawTexCoords = new TexCoord[h._numTexCoords];
    std::memcpy(_rawTexCoords, _fileData + h._offsetTexCoords, kTexCoordSize * h._numTexCoords);
    for (int i = 0; i < h._numTexCoords; ++i)
        MacPPCMD2TexCoord(&_rawTexCoords[i]);

    _triangles = new Face[h._numTriangles];
    std::memcpy(_triangles, _fileData + h._offsetTriangles, kFaceSize * h._numTriangles);
    for (int i = 0; i < h._numTriangles; ++i)
        MacPPCMD2Face(&_triangles[i]);

    _keyFrames.reserve(h._numFrames);
    const unsigned char* frame = _fileData + h._offsetFrames;
    for (int f = 0; f < h._numFrames; ++f, frame += h._frameSize) {
        AliasFrame alias;
        std::memcpy(&alias, frame, sizeof(alias));
        MacPPCMD2AliasFrame(&alias);
        KeyFrame key;
        key._vertices = new CVector3[h._numVertices];
        const unsigned char* packed = frame + kFrameHeadSize;
        for (int i = 0; i < h._numVertices; ++i, packed += 4) {
            // Each coordinate is one byte, spread over the frame's own range: byte 200 with scale
            // 0.5 and translation -40 gives 60.
            float px = packed[0] * alias._scale[0] + alias._translate[0];
            float py = packed[1] * alias._scale[1] + alias._translate[1];
            float pz = packed[2] * alias._scale[2] + alias._translate[2];
            // The file's z is up; ours is y.
            key._vertices[i] = CVector3(px, pz, -py);
        }
        // Copies the pointer alone; from here the array belongs to _keyFrames and is freed by
        // Clear.
        _keyFrames.push_back(key);
    }

    _numFrames = h._numFrames;
    _numVertices = h._numVertices;
    _numTriangles = h._numTriangles;
    _numTexCoords = h._numTexCoords;

    // Divided by size - 1 so that the last texel column maps to exactly 1.
    _texCoords = new SkinCoord[_numTexCoords];
    for (int i = 0; i < _numTexCoords; ++i) {
        // On a skin 256 wide, pixel 51 becomes 51 / 255 = 0.2.
        _texCoords[i]._s = (float)((double)_rawTexCoords[i]._s / (double)(h._skinWidth - 1));
        _texCoords[i]._t = (float)((double)_rawTexCoords[i]._t / (double)(h._skinHeight - 1));
    }
    delete[] _rawTexCoords;
    _rawTexCoords = nullptr;
    BuildMesh();
}

// A model vertex on a seam of the skin is used with several texture coordinates, but OpenGL takes
// one index for both. Each distinct pair of vertex and texture coordinate therefore becomes a mesh
// vertex of its own, and equal pairs share one. With at most 4096 triangles there are at most
// 12288 corners.
void MD2Model::BuildMesh()
{
    // At most one mesh vertex per corner, which keeps the indexes within 16 bits.
    int corners = _numTriangles * 3;
    _meshSource = new int[corners];
    _meshTexCoords = new float[2 * corners];
    _meshIndexes = new unsigned short[corners];
    // Mesh vertices of each key-frame vertex, chained.
    std::vector<int> first(_numVertices, -1);
    std::vector<int> next(corners, -1);
    std::vector<int> texCoordOf(corners, -1);
    int count = 0;
    for (int i = 0; i < _numTriangles; ++i) {
        for (int c = 0; c < 3; ++c) {
            int v = _triangles[i]._vertexIndex[c];
            int st = _triangles[i]._texCoordIndex[c];
            // Walks the mesh vertices already made for v. For the corners 5/1, 5/2, 5/1 the first
            // makes mesh vertex 0, the second finds no match and puts 1 at the head of the chain,
            // and the third passes 1 and reuses 0.
            int m = first[v];
            while (m != -1 && texCoordOf[m] != st)
                m = next[m];
            if (m == -1) {
                m = count++;
                _meshSource[m] = v;
                texCoordOf[m] = st;
                _meshTexCoords[2 * m] = _texCoords[st]._s;
                _meshTexCoords[2 * m + 1] = _texCoords[st]._t;
                next[m] = first[v];
                first[v] = m;
            }
            _meshIndexes[3 * i + c] = (unsigned short)m;
        }
    }
    _numMeshVertices = count;
    _pose = new float[3 * count];
}

// The buffer is made here and not at load time, because loading the model data must work without
// OpenGL. After a change of context the old name is dropped without being released, and a new
// buffer is made from the client arrays, which are kept for that.
bool MD2Model::BindStatic()
{
    if (_buffer != 0 && !GLContext::Current(_bufferContext))
        _buffer = 0;  // went with its context
    if (_buffer == 0 && BufferObjects::Available()) {
        _buffer = BufferObjects::MakeStatic(_meshTexCoords, sizeof(float) * 2 * (size_t)_numMeshVertices,
                                            _meshIndexes, sizeof(unsigned short) * 3 * (size_t)_numTriangles);
        _bufferContext = GLContext::_generation;
    }
    if (_buffer == 0) {
        // With a buffer still bound, OpenGL would read the client pointers as offsets into it.
        BufferObjects::UnbindAll();
        return false;
    }
    BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, _buffer);
    BufferObjects::_bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffer);
    return true;
}

void MD2Model::RenderInterpolatedFrame(int frameA, int frameB, float t)
{
    // Also turns away an empty model, whose _numFrames is 0, so the code below can count on having
    // tables and at least one triangle.
    if (frameA < 0 || frameB < 0 || frameA >= _numFrames || frameB >= _numFrames)
        return;
    const CVector3* a = _keyFrames[frameA]._vertices;
    const CVector3* b = _keyFrames[frameB]._vertices;
    float* p = _pose;
    for (int i = 0; i < _numMeshVertices; ++i, p += 3) {
        const CVector3& va = a[_meshSource[i]];
        const CVector3& vb = b[_meshSource[i]];
        // Going from 10 to 20 with t 0.25 gives 12.5. t is not clamped, so values outside 0..1 run
        // past the two frames.
        p[0] = va.x + (vb.x - va.x) * t;
        p[1] = va.y + (vb.y - va.y) * t;
        p[2] = va.z + (vb.z - va.z) * t;
    }

    if (_skin)
        glBindTexture(GL_TEXTURE_2D, _skin->_texID);
    bool inBuffer = BindStatic();
    // In the buffer, the indexes follow the texture coordinates.
    const void* texCoords = inBuffer ? nullptr : _meshTexCoords;
    // A byte offset into the bound buffer, not an address: 100 mesh vertices put the indexes at
    // 800.
    const void* indexes = inBuffer ? reinterpret_cast<const void*>(sizeof(float) * 2 * (size_t)_numMeshVertices)
                                   : _meshIndexes;
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    // glTexCoordPointer has already noted its buffer. Unbinding now makes glVertexPointer take
    // _pose as client memory, which it is, since the positions change with each draw.
    if (inBuffer)
        BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, _pose);
    glDrawRangeElements(GL_TRIANGLES, 0, _numMeshVertices - 1, 3 * _numTriangles, GL_UNSIGNED_SHORT, indexes);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // Left bound, it would make later draws take their client index pointers for offsets.
    if (inBuffer)
        BufferObjects::_bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Immediate mode left the last corner's texture coordinate current; so does this, where
    // the GL keeps one.
    if (!LegacyGL::kCurrentTexCoords)
        return;
    const Face& last = _triangles[_numTriangles - 1];
    const SkinCoord& st = _texCoords[last._texCoordIndex[2]];
    glTexCoord2f(st._s, st._t);
}
