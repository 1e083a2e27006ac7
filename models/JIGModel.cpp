#include "models/JIGModel.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/GLContext.h"
#include "media/Texture.h"

namespace {

const size_t kHeaderSize = 48;
const size_t kFaceSize = 36;
const size_t kTexCoordSize = 8;
const size_t kVectorSize = 12;
// Refuses absurd files before they are read into memory.
const long kMaxFileSize = 64L * 1024 * 1024;

int Big32(const unsigned char* p)
{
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

JIGModel::JIGModel()
    : _skin(nullptr), _texCoords(nullptr), _faces(nullptr), _listFrame(-1), _displayList((GLuint)-1), _listContext(0),
      _numFrames(0), _numVertices(0), _numNormals(0), _numTexCoords(0), _numFaces(0)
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

    FILE* file = std::fopen(jigPath, "rb");
    if (!file) {
        std::fprintf(stderr, "No se puede abrir el archivo %s\n", jigPath);
        return;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || size > kMaxFileSize || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fprintf(stderr, "Invalid JIG file: %s! (unreadable or larger than %ld bytes)\n", jigPath,
                     kMaxFileSize);
        std::fclose(file);
        return;
    }
    std::vector<unsigned char> bytes((size_t)size);
    size_t got = size > 0 ? std::fread(bytes.data(), 1, (size_t)size, file) : 0;
    std::fclose(file);
    if (got != (size_t)size) {
        std::fprintf(stderr, "Invalid JIG file: %s! (read error)\n", jigPath);
        return;
    }
    if (!Parse(bytes.data(), bytes.size(), jigPath))
        return;

    _skin = new Texture;
    _skin->Load(jpgPath, GL_LINEAR, GL_LINEAR, 0);
    _listFrame = -1;
    _displayList = glGenLists(1);
    _listContext = GLContext::_generation;
}

JIGModel::~JIGModel()
{
    if (_displayList != (GLuint)-1 && GLContext::Current(_listContext) && glIsList(_displayList))
        glDeleteLists(_displayList, 1);
    Clear();
    delete _skin;
}

void JIGModel::Clear()
{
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
    Clear();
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
    return true;
}

void JIGModel::EmitFaces(const CVector3* vertices, const CVector3* normals) const
{
    for (int i = 0; i < _numFaces; ++i) {
        const Face& face = _faces[i];
        for (int c = 0; c < 3; ++c) {
            if (normals) {
                const CVector3& nv = normals[face._normalIndex[c]];
                glNormal3f(nv.x, nv.y, nv.z);
            }
            const TexCoord& st = _texCoords[face._texCoordIndex[c]];
            glTexCoord2f(st._s, st._t);
            const CVector3& pv = vertices[face._vertexIndex[c]];
            glVertex3f(pv.x, pv.y, pv.z);
        }
    }
}

void JIGModel::MakeList(int frame)
{
    if (_displayList != (GLuint)-1 && GLContext::Current(_listContext) && glIsList(_displayList))
        glDeleteLists(_displayList, 1);
    _displayList = glGenLists(1);
    _listContext = GLContext::_generation;
    glNewList(_displayList, GL_COMPILE);
    // A frame the model lacks compiles to an empty list.
    if (frame >= 0 && frame < _numFrames) {
        if (_skin)
            glBindTexture(GL_TEXTURE_2D, _skin->_texID);
        glBegin(GL_TRIANGLES);
        const KeyFrame& key = _keyFrames[frame];
        EmitFaces(key._vertices, _numNormals != 0 ? key._normals : nullptr);
        glEnd();
    }
    glEndList();
    _listFrame = frame;
}

void JIGModel::RebuildList()
{
    // A kept context still holds the old list, which MakeList deletes.
    if (_listFrame != -1)
        MakeList(_listFrame);
}

void JIGModel::RenderInterpolatedFrame(int frameA, int frameB, float t) const
{
    // Shared by every model; drawing is not reentrant.
    static CVector3 vertsInterp[kMaxVertices];
    static CVector3 normsInterp[kMaxNormals];

    if (frameA < 0 || frameB < 0 || frameA >= _numFrames || frameB >= _numFrames)
        return;
    const KeyFrame& a = _keyFrames[frameA];
    const KeyFrame& b = _keyFrames[frameB];
    for (int i = 0; i < _numVertices; ++i) {
        vertsInterp[i].x = a._vertices[i].x + (b._vertices[i].x - a._vertices[i].x) * t;
        vertsInterp[i].y = a._vertices[i].y + (b._vertices[i].y - a._vertices[i].y) * t;
        vertsInterp[i].z = a._vertices[i].z + (b._vertices[i].z - a._vertices[i].z) * t;
    }
    for (int i = 0; i < _numNormals; ++i) {
        normsInterp[i].x = a._normals[i].x + (b._normals[i].x - a._normals[i].x) * t;
        normsInterp[i].y = a._normals[i].y + (b._normals[i].y - a._normals[i].y) * t;
        normsInterp[i].z = a._normals[i].z + (b._normals[i].z - a._normals[i].z) * t;
    }
    if (_skin)
        glBindTexture(GL_TEXTURE_2D, _skin->_texID);
    glBegin(GL_TRIANGLES);
    EmitFaces(vertsInterp, _numNormals != 0 ? normsInterp : nullptr);
    glEnd();
}
