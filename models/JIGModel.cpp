/*
 * Loads a key-frame model from big-endian bytes and draws it as one indexed triangle array. Parse
 * checks the counts, the exact size and the indexes it will use before it stores anything, then
 * BuildMesh merges equal face corners into mesh vertices; later steps index the tables unchecked
 * on the strength of that. Drawing has two routes that meet in DrawArrays: DrawFrame uses
 * _keptPose, from a buffer object where there is one, and RenderInterpolatedFrame rewrites _pose
 * on each call. Both rely on FillPose to turn mesh vertices into floats.
 */
#include "models/JIGModel.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/GLContext.h"
#include "core/LegacyGL.h"
#include "core/RegularFile.h"
#include "media/Texture.h"
#include "core/BufferObjects.h"

namespace {

// The header is twelve 32-bit words: version, five counts and two blocks of three. A face is nine
// indexes: three vertex, three normal, three texture coordinate.
const size_t kHeaderSize = 48;
const size_t kFaceSize = 36;
const size_t kTexCoordSize = 8;
const size_t kVectorSize = 12;
// Refuses absurd files before they are read into memory.
const long kMaxFileSize = 64L * 1024 * 1024;

int Big32(const unsigned char* p)
{
    // Shifting unsigned values avoids signed overflow; the bits are then copied, so FF FF FF FF
    // becomes -1, which the count checks in Parse refuse.
    uint32_t v = ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
    int i;
    std::memcpy(&i, &v, 4);
    return i;
}

float BigFloat(const unsigned char* p)
{
    int bits = Big32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void ReadVectors(const unsigned char* p, int count, CVector3* out)
{
    for (int i = 0; i < count; ++i, p += kVectorSize)
        out[i] = CVector3(BigFloat(p), BigFloat(p + 4), BigFloat(p + 8));
}

}  // namespace

// The null pointers matter: Parse starts with Clear, which deletes whatever they hold.
JIGModel::JIGModel()
    : _skin(nullptr), _texCoords(nullptr), _faces(nullptr), _numFrames(0), _numVertices(0), _numNormals(0),
      _numTexCoords(0), _numFaces(0), _numMeshVertices(0), _meshSource(nullptr), _meshIndexes(nullptr),
      _pose(nullptr), _keptPose(nullptr), _keptFrame(-1), _buffer(0), _bufferContext(0)
{
    _baseName[0] = 0;
    std::memset(_headerBlockA, 0, sizeof(_headerBlockA));
    std::memset(_headerBlockB, 0, sizeof(_headerBlockB));
}

JIGModel::JIGModel(const char* baseName, float scale) : JIGModel()
{
    (void)scale;  // every model is drawn at its stored size
    std::snprintf(_baseName, sizeof(_baseName), "%s", baseName);
    char jigPath[sizeof(_baseName) + 8];
    char jpgPath[sizeof(_baseName) + 8];
    std::snprintf(jigPath, sizeof(jigPath), "%s.jig", _baseName);
    std::snprintf(jpgPath, sizeof(jpgPath), "%s.jpg", _baseName);
    std::printf("%s\n", jigPath);

    std::vector<unsigned char> bytes;
    if (!RegularFile::ReadAll(jigPath, "JIG model", kMaxFileSize, &bytes)) {
        std::fprintf(stderr, "No se puede abrir el archivo %s\n", jigPath);
        return;
    }
    // On refusal the model stays empty and the skin is not loaded.
    if (!Parse(bytes.data(), bytes.size(), jigPath))
        return;

    _skin = new Texture;
    _skin->Load(jpgPath, GL_LINEAR, GL_LINEAR, 0);
}

JIGModel::~JIGModel()
{
    Clear();
    delete _skin;
}

void JIGModel::Clear()
{
    BufferObjects::Release(_buffer, _bufferContext);
    // With -1, RebuildKeptFrame does nothing, and the next DrawFrame of a real frame fills the
    // pose from the new tables.
    _keptFrame = -1;
    delete[] _meshSource;
    _meshSource = nullptr;
    delete[] _meshIndexes;
    _meshIndexes = nullptr;
    delete[] _pose;
    _pose = nullptr;
    delete[] _keptPose;
    _keptPose = nullptr;
    _numMeshVertices = 0;
    // KeyFrame has no destructor, so its arrays are freed here before the vector drops the
    // pointers.
    for (size_t i = 0; i < _keyFrames.size(); ++i) {
        delete[] _keyFrames[i]._vertices;
        delete[] _keyFrames[i]._normals;
    }
    _keyFrames.clear();
    delete[] _faces;
    _faces = nullptr;
    delete[] _texCoords;
    _texCoords = nullptr;
    _numFrames = _numVertices = _numNormals = _numTexCoords = _numFaces = 0;
}

bool JIGModel::Parse(const unsigned char* data, size_t size, const char* name)
{
    // Clearing first means that a refused file also removes the model held before.
    Clear();
    // A file of fewer than 4 bytes has no version to read and falls to the header check.
    if (size >= 4 && Big32(data) != 1) {
        std::printf("ERROR: Unsupported JIG version: %i\n", Big32(data));
        return false;
    }
    if (size < kHeaderSize) {
        std::fprintf(stderr, "Invalid JIG file: %s! (shorter than its header)\n", name);
        return false;
    }
    int v = Big32(data + 4);
    int n = Big32(data + 8);
    int f = Big32(data + 12);
    int t = Big32(data + 16);
    int k = Big32(data + 20);

    char detail[128];
    const char* what = nullptr;
    if (v < 1 || v > kMaxVertices) {
        std::snprintf(detail, sizeof(detail), "vertex count %d not in 1..%d", v, kMaxVertices);
        what = detail;
    } else if (n < 0 || n > kMaxNormals) {
        std::snprintf(detail, sizeof(detail), "normal count %d not in 0..%d", n, kMaxNormals);
        what = detail;
    } else if (f < 1) {
        std::snprintf(detail, sizeof(detail), "face count %d", f);
        what = detail;
    } else if (t < 1) {
        std::snprintf(detail, sizeof(detail), "texture coordinate count %d", t);
        what = detail;
    } else if (k < 1) {
        std::snprintf(detail, sizeof(detail), "frame count %d", k);
        what = detail;
    }
    // Offsets of the tables, in file order. One face, 3 vertices, 3 normals, 3 texture coordinates
    // and 1 frame give 48, 84 and 108, a frame of 72 bytes and a file of exactly 180. Bad counts
    // make these meaningless, but then what is already set and they go unused.
    uint64_t facesAt = kHeaderSize;
    uint64_t texCoordsAt = facesAt + kFaceSize * (uint64_t)f;
    uint64_t framesAt = texCoordsAt + kTexCoordSize * (uint64_t)t;
    uint64_t frameSize = kVectorSize * ((uint64_t)v + (uint64_t)n);
    if (!what) {
        // Counts are below 2^31 here, so none of these sums can wrap.
        uint64_t expected = framesAt + frameSize * (uint64_t)k;
        if ((uint64_t)size != expected) {
            std::snprintf(detail, sizeof(detail), "%zu bytes, its header asks for %llu", size,
                          (unsigned long long)expected);
            what = detail;
        }
    }
    if (!what) {
        const unsigned char* p = data + facesAt;
        for (int i = 0; i < f && !what; ++i, p += kFaceSize) {
            for (int c = 0; c < 3; ++c) {
                int vi = Big32(p + 4 * c);
                int ni = Big32(p + 12 + 4 * c);
                int ti = Big32(p + 24 + 4 * c);
                // Normal indexes are checked only when there are normals; BuildMesh replaces them
                // with 0 otherwise.
                if (vi < 0 || vi >= v || ti < 0 || ti >= t || (n != 0 && (ni < 0 || ni >= n))) {
                    std::snprintf(detail, sizeof(detail), "face %d has index %d/%d/%d out of range", i, vi,
                                  ni, ti);
                    what = detail;
                    break;
                }
            }
        }
    }
    if (what) {
        std::fprintf(stderr, "Invalid JIG file: %s! (%s)\n", name, what);
        return false;
    }

    // Nothing is refused from here on, so the members are written only now.
    _numVertices = v;
    _numNormals = n;
    _numFaces = f;
    _numTexCoords = t;
    _numFrames = k;
    for (int i = 0; i < 3; ++i) {
        _headerBlockA[i] = Big32(data + 24 + 4 * i);
        _headerBlockB[i] = Big32(data + 36 + 4 * i);
    }

    _faces = new Face[f];
    const unsigned char* p = data + facesAt;
    for (int i = 0; i < f; ++i, p += kFaceSize) {
        for (int c = 0; c < 3; ++c) {
            _faces[i]._vertexIndex[c] = Big32(p + 4 * c);
            _faces[i]._normalIndex[c] = Big32(p + 12 + 4 * c);
            _faces[i]._texCoordIndex[c] = Big32(p + 24 + 4 * c);
        }
    }
    _texCoords = new TexCoord[t];
    p = data + texCoordsAt;
    for (int i = 0; i < t; ++i, p += kTexCoordSize) {
        _texCoords[i]._s = BigFloat(p);
        _texCoords[i]._t = BigFloat(p + 4);
    }
    _keyFrames.reserve(k);
    p = data + framesAt;
    // Each frame stores all its vertices, then all its normals.
    for (int i = 0; i < k; ++i, p += frameSize) {
        KeyFrame frame;
        frame._vertices = new CVector3[v];
        ReadVectors(p, v, frame._vertices);
        frame._normals = nullptr;
        if (n != 0) {
            frame._normals = new CVector3[n];
            ReadVectors(p + kVectorSize * v, n, frame._normals);
        } else {
            std::printf("JIG: No hay normales!!!\n");
        }
        _keyFrames.push_back(frame);
    }
    BuildMesh();
    return true;
}

void JIGModel::BuildMesh()
{
    int corners = _numFaces * 3;
    // Sized for the worst case, in which no two corners match; only the first count entries are
    // filled.
    _meshSource = new int[3 * corners];
    _meshIndexes = new GLuint[corners];
    // Mesh vertices of each key-frame vertex, chained.
    std::vector<int> first(_numVertices, -1);
    std::vector<int> next(corners, -1);
    int count = 0;
    for (int i = 0; i < _numFaces; ++i) {
        for (int c = 0; c < 3; ++c) {
            int v = _faces[i]._vertexIndex[c];
            // Without normals the file's normal indexes mean nothing.
            int n = _numNormals != 0 ? _faces[i]._normalIndex[c] : 0;
            int st = _faces[i]._texCoordIndex[c];
            // Walks the mesh vertices already made for v in search of the same normal and texture
            // coordinate. Two triangles sharing an edge with equal values there give 4 mesh
            // vertices for 6 corners; different texture coordinates along that edge give 6.
            int m = first[v];
            while (m != -1 && (_meshSource[3 * m + 1] != n || _meshSource[3 * m + 2] != st))
                m = next[m];
            if (m == -1) {
                m = count++;
                _meshSource[3 * m] = v;
                _meshSource[3 * m + 1] = n;
                _meshSource[3 * m + 2] = st;
                next[m] = first[v];
                first[v] = m;
            }
            _meshIndexes[3 * i + c] = (GLuint)m;
        }
    }
    _numMeshVertices = count;
    _pose = new float[kFloatsPerVertex * count];
    _keptPose = new float[kFloatsPerVertex * count];
}

// Blends linearly from frame A at t = 0 to frame B at t = 1: 2 and 6 at 0.25 give 3. Both frame
// numbers must be valid, which the callers check first.
void JIGModel::FillPose(float* pose, int frameA, int frameB, float t) const
{
    const KeyFrame& a = _keyFrames[frameA];
    const KeyFrame& b = _keyFrames[frameB];
    bool normals = _numNormals != 0;
    for (int m = 0; m < _numMeshVertices; ++m, pose += kFloatsPerVertex) {
        const int* source = &_meshSource[3 * m];
        if (normals) {
            const CVector3& na = a._normals[source[1]];
            const CVector3& nb = b._normals[source[1]];
            pose[0] = na.x + (nb.x - na.x) * t;
            pose[1] = na.y + (nb.y - na.y) * t;
            pose[2] = na.z + (nb.z - na.z) * t;
        } else {
            pose[0] = pose[1] = pose[2] = 0.0f;
        }
        const TexCoord& st = _texCoords[source[2]];
        // Texture coordinates are the same in all frames, so they are copied unblended.
        pose[3] = st._s;
        pose[4] = st._t;
        const CVector3& va = a._vertices[source[0]];
        const CVector3& vb = b._vertices[source[0]];
        pose[5] = va.x + (vb.x - va.x) * t;
        pose[6] = va.y + (vb.y - va.y) * t;
        pose[7] = va.z + (vb.z - va.z) * t;
    }
}

void JIGModel::DrawArrays(const char* base, const void* indexes, const float* pose) const
{
    // Offsets into a bound buffer start from a null base: counted as integers.
    uintptr_t at = reinterpret_cast<uintptr_t>(base);
    // 32 bytes per vertex: normal at 0, texture coordinate at 12, position at 20.
    const GLsizei stride = sizeof(float) * kFloatsPerVertex;
    bool normals = _numNormals != 0;
    // Without texture coordinate generation the sphere map's coordinates go in a copy.
    static std::vector<float> mapped;
    if (LegacyGL::_sphereMapping && !LegacyGL::kTexGen && normals && base != nullptr) {
        // The copy leaves pose untouched, since _keptPose is used again on later draws. The vector
        // is static, so all models reuse its storage, and its contents last only until the next
        // such draw.
        mapped.assign(pose, pose + (size_t)kFloatsPerVertex * _numMeshVertices);
        float modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        LegacyGL::SphereMapCoords(modelview, mapped.data(), _numMeshVertices, kFloatsPerVertex, 0, 3, 5);
        at = reinterpret_cast<uintptr_t>(mapped.data());
    }
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(at));
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(at + 3 * sizeof(float)));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(at + 5 * sizeof(float)));
    if (LegacyGL::kWideIndexes)
        glDrawRangeElements(GL_TRIANGLES, 0, _numMeshVertices - 1, 3 * _numFaces, GL_UNSIGNED_INT, indexes);
    else if ((unsigned int)_numMeshVertices <= LegacyGL::kNarrowSpan)
        LegacyGL::DrawIndexes(GL_TRIANGLES, 0, _numMeshVertices - 1, 3 * _numFaces, (const GLuint*)indexes, 0);
    // Client state outlives this call; arrays left enabled would be read by later draws.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (normals)
        glDisableClientState(GL_NORMAL_ARRAY);
    // Immediate mode left the last corner's normal and texture coordinate current; so does
    // this, where the GL keeps them.
    if (!LegacyGL::kCurrentTexCoords)
        return;
    // The last index names the last corner of the last face; its values come from client memory
    // even when a buffer was drawn.
    const float* last = pose + kFloatsPerVertex * _meshIndexes[3 * _numFaces - 1];
    if (normals)
        glNormal3f(last[0], last[1], last[2]);
    glTexCoord2f(last[3], last[4]);
}

void JIGModel::KeepFrame(int frame)
{
    BufferObjects::Release(_buffer, _bufferContext);
    // Recorded even for a missing frame, so that DrawFrame does not come back here on every call.
    _keptFrame = frame;
    // A frame the model lacks keeps nothing and draws nothing.
    if (frame < 0 || frame >= _numFrames)
        return;
    // The same frame twice at t = 0 copies it unblended.
    FillPose(_keptPose, frame, frame, 0.0f);
    if (!BufferObjects::Available())
        return;
    // One buffer holds both: the floats, then the indexes. With 100 mesh vertices the indexes
    // start at byte 3200, the offset DrawFrame passes.
    _buffer = BufferObjects::MakeStatic(_keptPose, sizeof(float) * kFloatsPerVertex * (size_t)_numMeshVertices,
                                        _meshIndexes, sizeof(GLuint) * 3 * (size_t)_numFaces);
    // Lets DrawFrame notice that the buffer belongs to an earlier context.
    _bufferContext = GLContext::_generation;
}

void JIGModel::RebuildKeptFrame()
{
    // A kept context still holds the old buffer, which KeepFrame deletes.
    if (_keptFrame != -1)
        KeepFrame(_keptFrame);
}

void JIGModel::DrawFrame(int frame)
{
    // A buffer from another context cannot be relied on here, so it is made anew. Switching
    // between frames rebuilds the pose and any buffer each time; RenderInterpolatedFrame avoids
    // that for animation.
    if (frame != _keptFrame || (_buffer != 0 && !GLContext::Current(_bufferContext)))
        KeepFrame(frame);
    if (frame < 0 || frame >= _numFrames)
        return;
    if (_skin)
        glBindTexture(GL_TEXTURE_2D, _skin->_texID);
    if (_buffer == 0) {
        // With a buffer bound, client pointers would be taken as offsets into it.
        BufferObjects::UnbindAll();
        DrawArrays(reinterpret_cast<const char*>(_keptPose), _meshIndexes, _keptPose);
        return;
    }
    BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, _buffer);
    BufferObjects::_bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffer);
    size_t poseBytes = sizeof(float) * kFloatsPerVertex * (size_t)_numMeshVertices;
    DrawArrays(nullptr, reinterpret_cast<const void*>(poseBytes), _keptPose);
    BufferObjects::UnbindAll();
}

void JIGModel::RenderInterpolatedFrame(int frameA, int frameB, float t)
{
    // Also covers an empty model, whose _pose is null.
    if (frameA < 0 || frameB < 0 || frameA >= _numFrames || frameB >= _numFrames)
        return;
    // _pose is separate from _keptPose, so blending does not disturb the kept frame.
    FillPose(_pose, frameA, frameB, t);
    if (_skin)
        glBindTexture(GL_TEXTURE_2D, _skin->_texID);
    BufferObjects::UnbindAll();
    DrawArrays(reinterpret_cast<const char*>(_pose), _meshIndexes, _pose);
}
