#include "tools/bench/ReferenceRenderer.h"

#include <SDL.h>
#include <GL/glu.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

#include "core/BufferSwap.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/PowerUpItem.h"
#include "level/Shield.h"
#include "level/Weapon.h"
#include "models/Body.h"
#include "models/JIGModel.h"
#include "models/MD2Model.h"
#include "world/Camera.h"
#include "world/SkyBox.h"
#include "world/Terrain.h"

namespace {

PFNGLGENBUFFERSPROC gGenBuffers = nullptr;
PFNGLBINDBUFFERPROC gBindBuffer = nullptr;
PFNGLBUFFERDATAPROC gBufferData = nullptr;
PFNGLDELETEBUFFERSPROC gDeleteBuffers = nullptr;

// Rows of a terrain patch and strips side by side in one.
const int kPatchRows = 32;
const int kPatchStrips = 8;

const float kKeyFramesPerMs = 0.008f;
const float kDegreesPerRadian = 57.2957763671875f;

// The sky box's faces as the game lays them out: texture, then s, t and the low (0) or high
// (1) side of x, y and z for each corner.
const int kSkyFaces[6][1 + 4 * 5] = {
    {SkyBox::kBack, 1, 1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0},
    {SkyBox::kFront, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1},
    {SkyBox::kBottom, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0},
    {SkyBox::kTop, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0},
    {SkyBox::kLeft, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0},
    {SkyBox::kRight, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0},
};

struct StripRecorder {
    std::vector<std::vector<int>> _strips;  // i, j, height triples
    static void Visit(void* context, int event, int i, int j, int height)
    {
        StripRecorder* r = static_cast<StripRecorder*>(context);
        if (event == Terrain::kBeginStrip) {
            r->_strips.emplace_back();
        } else if (event == Terrain::kVertex) {
            r->_strips.back().push_back(i);
            r->_strips.back().push_back(j);
            r->_strips.back().push_back(height);
        }
    }
};

template <typename T>
void Append(std::vector<char>& bytes, const T* data, size_t count)
{
    const char* p = reinterpret_cast<const char*>(data);
    bytes.insert(bytes.end(), p, p + count * sizeof(T));
}

// Whether an axis-aligned box lies wholly behind one of the view's planes.
bool BoxOutside(const Frustum& f, const float* lo, const float* hi)
{
    for (int i = 0; i < 6; ++i) {
        const float* p = f._planes[i];
        float x = p[0] > 0 ? hi[0] : lo[0];
        float y = p[1] > 0 ? hi[1] : lo[1];
        float z = p[2] > 0 ? hi[2] : lo[2];
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0)
            return true;
    }
    return false;
}

void CrossedSquares(std::vector<float>& out, const CVector3& p, float s, const float* rgba)
{
    static const float kCorners[8][5] = {
        {0, 0, -1, -1, 0}, {1, 0, 1, -1, 0}, {1, 1, 1, 1, 0}, {0, 1, -1, 1, 0},
        {0, 0, 0, -1, -1}, {1, 0, 0, -1, 1}, {1, 1, 0, 1, 1}, {0, 1, 0, 1, -1},
    };
    for (const auto& c : kCorners) {
        out.push_back(c[0]);
        out.push_back(c[1]);
        out.insert(out.end(), rgba, rgba + 4);
        out.push_back(p.x + c[2] * s);
        out.push_back(p.y + c[3] * s);
        out.push_back(p.z + c[4] * s);
    }
}

}  // namespace

bool ReferenceRenderer::HaveBufferObjects()
{
    if (!gGenBuffers) {
        gGenBuffers = (PFNGLGENBUFFERSPROC)SDL_GL_GetProcAddress("glGenBuffers");
        gBindBuffer = (PFNGLBINDBUFFERPROC)SDL_GL_GetProcAddress("glBindBuffer");
        gBufferData = (PFNGLBUFFERDATAPROC)SDL_GL_GetProcAddress("glBufferData");
        gDeleteBuffers = (PFNGLDELETEBUFFERSPROC)SDL_GL_GetProcAddress("glDeleteBuffers");
    }
    const char* version = (const char*)glGetString(GL_VERSION);
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    bool v15 = major > 1 || (major == 1 && minor >= 5);
    return v15 && gGenBuffers && gBindBuffer && gBufferData && gDeleteBuffers;
}

ReferenceRenderer::ReferenceRenderer() : _level(nullptr), _useBuffers(false)
{
}

ReferenceRenderer::~ReferenceRenderer()
{
    Free();
}

void ReferenceRenderer::Upload(Buffer& b, GLenum target, GLenum usage)
{
    if (!_useBuffers)
        return;
    if (!b._id)
        gGenBuffers(1, &b._id);
    gBindBuffer(target, b._id);
    gBufferData(target, (GLsizeiptr)b._bytes.size(), b._bytes.empty() ? nullptr : b._bytes.data(), usage);
    gBindBuffer(target, 0);
}

// The base address for gl*Pointer: an offset into the bound buffer, or client memory.
const char* ReferenceRenderer::Bind(const Buffer& b, GLenum target) const
{
    if (_useBuffers) {
        gBindBuffer(target, b._id);
        return nullptr;
    }
    return b._bytes.data();
}

void ReferenceRenderer::BuildTerrain(Terrain& t, bool underside)
{
    ::Terrain* terrain = _level->_terrain;
    StripRecorder rec;
    terrain->WalkStrips(underside, StripRecorder::Visit, &rec);
    std::unordered_map<long long, unsigned int> seen;
    std::vector<float> vertices;
    float inv = terrain->_invMapSize;
    auto index = [&](int i, int j, int h) {
        long long key = ((long long)i << 40) | ((long long)j << 20) | (long long)(h & 0xfffff);
        auto it = seen.find(key);
        if (it != seen.end())
            return it->second;
        unsigned int n = (unsigned int)(vertices.size() / 5);
        float v[5] = {(float)i * inv, -(float)j * inv, (float)i, (float)h, (float)j};
        vertices.insert(vertices.end(), v, v + 5);
        seen[key] = n;
        return n;
    };
    int k = terrain->_detailLevel < 1 ? 1 : terrain->_detailLevel;
    int bucketRows = kPatchRows * k;
    // Patches keyed by (block of strips, band of rows); each strip is cut where it crosses a
    // band, the crossing row kept on both sides so that no triangle is lost.
    std::map<std::pair<int, int>, std::vector<unsigned int>> patches;
    std::map<std::pair<int, int>, Patch> bounds;
    for (size_t s = 0; s < rec._strips.size(); ++s) {
        const std::vector<int>& strip = rec._strips[s];
        int rows = (int)strip.size() / 6;
        int first = 0;
        while (first < rows - 1) {
            int band = strip[first * 6 + 1] / bucketRows;
            int last = first + 1;
            while (last < rows - 1 && strip[last * 6 + 1] / bucketRows == band)
                ++last;
            std::pair<int, int> key((int)s / kPatchStrips, band);
            std::vector<unsigned int>& list = patches[key];
            auto& box = bounds[key];
            if (list.empty()) {
                for (int a = 0; a < 3; ++a) {
                    box._min[a] = 1e30f;
                    box._max[a] = -1e30f;
                }
            }
            bool join = !list.empty();
            for (int r = first; r <= last; ++r) {
                for (int c = 0; c < 2; ++c) {
                    const int* v = &strip[r * 6 + c * 3];
                    unsigned int n = index(v[0], v[1], v[2]);
                    if (join) {
                        list.push_back(list.back());
                        list.push_back(n);
                        join = false;
                    }
                    list.push_back(n);
                    float world[3] = {terrain->_originX + (float)v[0] * terrain->_cellSizeX,
                                      terrain->_baseHeight + (float)v[2] * terrain->_heightScale,
                                      terrain->_originZ + (float)v[1] * terrain->_cellSizeZ};
                    for (int a = 0; a < 3; ++a) {
                        if (world[a] < box._min[a]) box._min[a] = world[a];
                        if (world[a] > box._max[a]) box._max[a] = world[a];
                    }
                }
            }
            first = last;
        }
    }
    std::vector<unsigned int> all;
    for (auto& p : patches) {
        Patch patch = bounds[p.first];
        patch._first = (int)all.size();
        patch._count = (int)p.second.size();
        all.insert(all.end(), p.second.begin(), p.second.end());
        t._patches.push_back(patch);
    }
    Append(t._vertices._bytes, vertices.data(), vertices.size());
    Append(t._indexes._bytes, all.data(), all.size());
    Upload(t._vertices, GL_ARRAY_BUFFER, GL_STATIC_DRAW);
    Upload(t._indexes, GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW);
}

void ReferenceRenderer::BuildSky()
{
    float h = _level->_skyBox->_size * 0.5f;
    for (const auto& face : kSkyFaces) {
        for (int c = 0; c < 4; ++c) {
            const int* v = &face[1 + c * 5];
            float out[5] = {(float)v[0], (float)v[1], v[2] ? h : -h, v[3] ? h : -h, v[4] ? h : -h};
            Append(_sky._bytes, out, 5);
        }
    }
    Upload(_sky, GL_ARRAY_BUFFER, GL_STATIC_DRAW);
    for (int face = 0; face < 6; ++face) {
        glBindTexture(GL_TEXTURE_2D, _level->_skyBox->_textures[face]._texID);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

int ReferenceRenderer::MeshFor(const MD2Model* model)
{
    for (size_t i = 0; i < _md2.size(); ++i)
        if (_md2[i]._model == model)
            return (int)i;
    _md2.emplace_back();
    MD2Mesh& m = _md2.back();
    m._model = model;
    std::map<std::pair<int, int>, unsigned short> seen;
    std::vector<float> st;
    std::vector<unsigned short> indexes;
    for (int i = 0; i < model->_numTriangles; ++i) {
        const MD2Model::Face& f = model->_triangles[i];
        for (int c = 0; c < 3; ++c) {
            std::pair<int, int> key(f._vertexIndex[c], f._texCoordIndex[c]);
            auto it = seen.find(key);
            unsigned short n;
            if (it == seen.end()) {
                n = (unsigned short)m._source.size();
                seen[key] = n;
                m._source.push_back(key.first);
                st.push_back(model->_texCoords[key.second]._s);
                st.push_back(model->_texCoords[key.second]._t);
            } else {
                n = it->second;
            }
            indexes.push_back(n);
        }
    }
    m._numIndexes = (int)indexes.size();
    Append(m._texCoords._bytes, st.data(), st.size());
    Append(m._indexes._bytes, indexes.data(), indexes.size());
    Upload(m._texCoords, GL_ARRAY_BUFFER, GL_STATIC_DRAW);
    Upload(m._indexes, GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW);
    return (int)_md2.size() - 1;
}

void ReferenceRenderer::BuildJIG(JIGMesh& mesh, const JIGModel* model)
{
    mesh._model = model;
    if (!model || model->_numFrames < 1)
        return;
    const JIGModel::KeyFrame& key = model->_keyFrames[0];
    mesh._normals = model->_numNormals != 0 && key._normals;
    std::vector<float> v;
    for (int i = 0; i < model->_numFaces; ++i) {
        const JIGModel::Face& f = model->_faces[i];
        for (int c = 0; c < 3; ++c) {
            CVector3 n = mesh._normals ? key._normals[f._normalIndex[c]] : CVector3(0, 0, 1);
            const JIGModel::TexCoord& st = model->_texCoords[f._texCoordIndex[c]];
            const CVector3& p = key._vertices[f._vertexIndex[c]];
            float out[8] = {n.x, n.y, n.z, st._s, st._t, p.x, p.y, p.z};
            v.insert(v.end(), out, out + 8);
        }
    }
    mesh._count = model->_numFaces * 3;
    Append(mesh._vertices._bytes, v.data(), v.size());
    Upload(mesh._vertices, GL_ARRAY_BUFFER, GL_STATIC_DRAW);
}

bool ReferenceRenderer::Load(GameLevel* level, bool allowBuffers)
{
    Free();
    _level = level;
    _useBuffers = allowBuffers && HaveBufferObjects();
    BuildTerrain(_top, false);
    BuildTerrain(_underside, true);
    BuildSky();
    for (int i = 0; i < level->_numEnemies; ++i) {
        Body* b = level->_bodies[i];
        if (b->_bodyModel)
            MeshFor(b->_bodyModel);
        if (b->_weaponModel)
            MeshFor(b->_weaponModel);
    }
    BuildJIG(_ship, level->_shipModel);
    BuildJIG(_shield, level->_shieldModel);
    BuildJIG(_generator, level->_generatorModel);
    return glGetError() == GL_NO_ERROR;
}

void ReferenceRenderer::Free()
{
    if (_useBuffers) {
        std::vector<Buffer*> all = {&_top._vertices, &_top._indexes, &_underside._vertices, &_underside._indexes,
                                    &_sky, &_ship._vertices, &_shield._vertices, &_generator._vertices, &_stream};
        for (MD2Mesh& m : _md2) {
            all.push_back(&m._texCoords);
            all.push_back(&m._indexes);
        }
        for (Buffer* b : all)
            if (b->_id)
                gDeleteBuffers(1, &b->_id);
    }
    _top = Terrain();
    _underside = Terrain();
    _sky = Buffer();
    _md2.clear();
    _ship = _shield = _generator = JIGMesh();
    _stream = Buffer();
    _level = nullptr;
}

// The game's own drawing code that follows sees no buffer and no array.
void ReferenceRenderer::Unbind() const
{
    if (_useBuffers) {
        gBindBuffer(GL_ARRAY_BUFFER, 0);
        gBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void ReferenceRenderer::DrawSky()
{
    const char* base = Bind(_sky, GL_ARRAY_BUFFER);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 20, base);
    glVertexPointer(3, GL_FLOAT, 20, base + 8);
    for (int face = 0; face < 6; ++face) {
        glBindTexture(GL_TEXTURE_2D, _level->_skyBox->_textures[kSkyFaces[face][0]]._texID);
        glDrawArrays(GL_QUADS, face * 4, 4);
    }
}

void ReferenceRenderer::DrawTerrain(const Terrain& t)
{
    const char* base = Bind(t._vertices, GL_ARRAY_BUFFER);
    bool detail = _level->_terrain->_detailTexture && _level->_terrain->_showDetail;
    if (detail) {
        glClientActiveTexture(GL_TEXTURE1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 20, base);
        glClientActiveTexture(GL_TEXTURE0);
    }
    glTexCoordPointer(2, GL_FLOAT, 20, base);
    glVertexPointer(3, GL_FLOAT, 20, base + 8);
    const char* indexes = Bind(t._indexes, GL_ELEMENT_ARRAY_BUFFER);
    for (const Patch& p : t._patches) {
        if (BoxOutside(_level->_frustum, p._min, p._max))
            continue;
        glDrawElements(GL_TRIANGLE_STRIP, p._count, GL_UNSIGNED_INT, indexes + (size_t)p._first * 4);
    }
    if (detail) {
        glClientActiveTexture(GL_TEXTURE1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glClientActiveTexture(GL_TEXTURE0);
    }
}

void ReferenceRenderer::DrawBodies()
{
    GameLevel* l = _level;
    // Every visible body's pose into one streaming buffer, then one draw per model.
    _streamData.clear();
    _bodyDraws.clear();
    for (int e = 0; e < l->_numEnemies; ++e) {
        const Body* b = l->_bodies[e];
        if (!b->InsideFrustum())
            continue;
        float t = b->_animTime * kKeyFramesPerMs;
        if (t >= 1.0f)
            t = t >= 2.0f ? 0.0f : t - 1.0f;
        const EnemyAI* ai = l->_enemies[e];
        bool fading = ai->_state == EnemyAI::kDead && b->_loopCount != 0;
        const MD2Model* models[2] = {b->_bodyModel, b->_weaponModel};
        for (const MD2Model* model : models) {
            if (!model || b->_frame < 0 || b->_nextFrame < 0 || b->_frame >= model->_numFrames ||
                b->_nextFrame >= model->_numFrames)
                continue;
            int mesh = MeshFor(model);
            const std::vector<int>& source = _md2[mesh]._source;
            const CVector3* va = model->_keyFrames[b->_frame]._vertices;
            const CVector3* vb = model->_keyFrames[b->_nextFrame]._vertices;
            BodyDraw d = {mesh, (int)_streamData.size(), e, fading};
            for (int s : source) {
                _streamData.push_back(va[s].x + (vb[s].x - va[s].x) * t);
                _streamData.push_back(va[s].y + (vb[s].y - va[s].y) * t);
                _streamData.push_back(va[s].z + (vb[s].z - va[s].z) * t);
            }
            _bodyDraws.push_back(d);
        }
    }
    _stream._bytes.clear();
    Append(_stream._bytes, _streamData.data(), _streamData.size());
    Upload(_stream, GL_ARRAY_BUFFER, GL_STREAM_DRAW);
    std::stable_sort(_bodyDraws.begin(), _bodyDraws.end(),
                     [](const BodyDraw& a, const BodyDraw& b) { return a._mesh < b._mesh; });

    glCullFace(GL_FRONT);
    glColor4f(1, 1, 1, 1);
    for (int pass = 0; pass < 2; ++pass) {
        int bound = -1;
        const char* indexes = nullptr;
        for (const BodyDraw& d : _bodyDraws) {
            if (pass == 1 && !d._fading)
                continue;
            const MD2Mesh& m = _md2[d._mesh];
            if (d._mesh != bound) {
                if (m._model->_skin)
                    glBindTexture(GL_TEXTURE_2D, m._model->_skin->_texID);
                glTexCoordPointer(2, GL_FLOAT, 0, Bind(m._texCoords, GL_ARRAY_BUFFER));
                indexes = Bind(m._indexes, GL_ELEMENT_ARRAY_BUFFER);
                bound = d._mesh;
            }
            if (pass == 1)
                glColor4f(1, 1, 1, l->_enemies[d._enemy]->_timer * 0.001f);
            const Body* b = l->_bodies[d._enemy];
            glVertexPointer(3, GL_FLOAT, 0, Bind(_stream, GL_ARRAY_BUFFER) + (size_t)d._offset * 4);
            glPushMatrix();
            glTranslatef(b->_position.x, b->_height, b->_position.y);
            glRotatef(b->_heading * kDegreesPerRadian, 0.0f, 1.0f, 0.0f);
            glDrawElements(GL_TRIANGLES, m._numIndexes, GL_UNSIGNED_SHORT, indexes);
            glPopMatrix();
        }
        if (pass == 0)
            glEnable(GL_BLEND);
    }
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

void ReferenceRenderer::DrawJIG(const JIGMesh& mesh)
{
    if (!mesh._count)
        return;
    if (mesh._model->_skin)
        glBindTexture(GL_TEXTURE_2D, mesh._model->_skin->_texID);
    const char* base = Bind(mesh._vertices, GL_ARRAY_BUFFER);
    if (mesh._normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 32, base);
    }
    glTexCoordPointer(2, GL_FLOAT, 32, base + 12);
    glVertexPointer(3, GL_FLOAT, 32, base + 20);
    glDrawArrays(GL_TRIANGLES, 0, mesh._count);
    if (mesh._normals)
        glDisableClientState(GL_NORMAL_ARRAY);
}

void ReferenceRenderer::DrawWorldObjects()
{
    GameLevel* l = _level;
    Unbind();
    for (int i = 0; i < GameLevel::kNumPowerUps; ++i)
        l->_powerUps[i]->Render();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    glCullFace(GL_BACK);
    for (int i = 0; i < GameLevel::kNumGenerators; ++i) {
        const Shield* s = l->_shieldGenerators[i];
        if (!l->_frustum.SphereInFrustum(s->_position, s->_radius * 7.1f))
            continue;
        glPushMatrix();
        glTranslatef(s->_position.x, s->_position.y, s->_position.z);
        float k = s->_radius * 0.05f;
        glScalef(k, k, k);
        if (s->_energy > 0.0f)
            glColor3f(1.0f, 1.0f, 1.0f);
        else
            glColor3f(1.0f, 0.2f, 0.2f);
        DrawJIG(_generator);
        glPopMatrix();
    }

    glColor4f(1, 1, 1, 1);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glPushMatrix();
    glScalef(0.6f, 0.6f, 0.6f);
    DrawJIG(_ship);
    glPopMatrix();

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i <= GameLevel::kNumGenerators; ++i) {
        const Shield* s = i < GameLevel::kNumGenerators ? l->_shieldGenerators[i] : l->_mainShield;
        if (s->_energy <= 0.0f || !l->_frustum.SphereInFrustum(s->_position, s->_radius * 8.0f))
            continue;
        glColor4f(1.0f, 1.0f, 1.0f, s->_energy * 0.3f / s->_maxEnergy + 0.1f);
        glPushMatrix();
        glTranslatef(s->_position.x, s->_position.y, s->_position.z);
        glScalef(s->_radius * 0.1f, s->_radius * 0.13f, s->_radius * 0.1f);
        DrawJIG(_shield);
        glPopMatrix();
    }
    glColor4f(1, 1, 1, 1);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);

    // The energy rays: a few quads each, as the game sends them.
    Unbind();
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, l->_rayTexture._texID);
    glColor4f(1, 1, 0.5f, 1);
    for (int i = 0; i < GameLevel::kNumGenerators; ++i)
        l->_shieldGenerators[i]->RenderEnergyRay();
    glDepthMask(GL_TRUE);
}

void ReferenceRenderer::DrawSprites()
{
    // Every weapon's live projectiles in one array, a run per ball texture.
    GameLevel* l = _level;
    _sprites.clear();
    _spriteRuns.clear();
    std::vector<const Weapon*> weapons;
    for (int e = 0; e < l->_numEnemies; ++e)
        weapons.push_back(l->_enemies[e]->_weapon);
    weapons.push_back(l->_weapon);
    for (const Weapon* w : weapons) {
        if (!w)
            continue;
        GLuint tex = w->_ballTexture ? w->_ballTexture->_texID : 0;
        int first = (int)_sprites.size() / 9;
        for (int i = 0; i < w->_poolSize; ++i) {
            const Weapon::Projectile& p = w->_projectiles[i];
            if (p._life <= 0.01f)
                continue;
            float rgba[4] = {1.0f, 0.5f, p._life, p._life};
            CrossedSquares(_sprites, p._position, 2.5f, rgba);
        }
        int count = (int)_sprites.size() / 9 - first;
        if (!count)
            continue;
        if (!_spriteRuns.empty() && _spriteRuns[_spriteRuns.size() - 3] == (int)tex) {
            _spriteRuns.back() += count;
        } else {
            _spriteRuns.push_back((int)tex);
            _spriteRuns.push_back(first);
            _spriteRuns.push_back(count);
        }
    }
    if (_spriteRuns.empty())
        return;
    _stream._bytes.clear();
    Append(_stream._bytes, _sprites.data(), _sprites.size());
    Upload(_stream, GL_ARRAY_BUFFER, GL_STREAM_DRAW);
    const char* base = Bind(_stream, GL_ARRAY_BUFFER);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 36, base);
    glColorPointer(4, GL_FLOAT, 36, base + 8);
    glVertexPointer(3, GL_FLOAT, 36, base + 24);
    for (size_t r = 0; r < _spriteRuns.size(); r += 3) {
        glBindTexture(GL_TEXTURE_2D, (GLuint)_spriteRuns[r]);
        glDrawArrays(GL_QUADS, _spriteRuns[r + 1], _spriteRuns[r + 2]);
    }
    Unbind();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void ReferenceRenderer::Draw()
{
    GameLevel* l = _level;
    if (!l)
        return;
    const Camera* cam = l->_camera;
    // The sky is drawn with the face culling the frame begins with, as the game draws it.
    GLint skyCullFace = GL_BACK;
    glGetIntegerv(GL_CULL_FACE_MODE, &skyCullFace);
    if (l->_showSky)
        glClear(GL_DEPTH_BUFFER_BIT);
    else
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    auto look = [&]() {
        gluLookAt(cam->_position.x, cam->_position.y, cam->_position.z, cam->_view.x, cam->_view.y, cam->_view.z,
                  cam->_up.x, cam->_up.y, cam->_up.z);
    };

    if (l->_showFog)
        glEnable(GL_FOG);
    else
        glDisable(GL_FOG);

    glLoadIdentity();
    if (l->_playerControl)
        look();
    else
        gluLookAt(0, 1.5, 100, 0, 0.5, 0, 0, 1, 0);
    glTranslatef(0, 0, l->_orbitDistance);
    glRotatef(l->_orbitPitch, 1, 0, 0);
    glRotatef(l->_orbitYaw, 0, 1, 0);

    ::Terrain* terrain = l->_terrain;
    glPushMatrix();
    glTranslatef(terrain->_originX, terrain->_baseHeight, terrain->_originZ);
    glScalef(terrain->_cellSizeX, terrain->_heightScale, terrain->_cellSizeZ);
    glCullFace(GL_BACK);
    glColor3f(1, 1, 1);
    bool detail = terrain->_detailTexture && terrain->_showDetail;
    glBindTexture(GL_TEXTURE_2D, terrain->_texture ? terrain->_texture->_texID : 0);
    if (detail) {
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 2);
        glBindTexture(GL_TEXTURE_2D, terrain->_detailTexture->_texID);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScalef(128.0f, 128.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glActiveTexture(GL_TEXTURE0);
    }
    DrawTerrain(_top);
    if (terrain->_drawUnderside) {
        glColor3f(0.8f, 0.8f, 0.8f);
        glCullFace(GL_FRONT);
        DrawTerrain(_underside);
    }
    if (detail) {
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
    }
    glPopMatrix();
    // The sky behind the terrain: at the far end of the depth range it passes only where no
    // terrain was drawn.
    if (l->_showSky) {
        glPushMatrix();
        glLoadIdentity();
        if (l->_playerControl) {
            look();
            glTranslatef(cam->_position.x, cam->_position.y, cam->_position.z);
        }
        glRotatef(l->_orbitPitch, 1, 0, 0);
        glRotatef(l->_orbitYaw - 120.0f, 0, 1, 0);
        glDisable(GL_FOG);
        glColor4f(1, 1, 1, 1);
        GLint terrainCullFace = GL_BACK;
        glGetIntegerv(GL_CULL_FACE_MODE, &terrainCullFace);
        glCullFace((GLenum)skyCullFace);
        glDepthRange(1.0, 1.0);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        DrawSky();
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glDepthRange(0.0, 1.0);
        glCullFace((GLenum)terrainCullFace);
        if (l->_showFog)
            glEnable(GL_FOG);
        glPopMatrix();
    }
    // The raster threads take the terrain while the bodies are prepared.
    glFlush();

    DrawBodies();
    DrawWorldObjects();
    glFlush();

    Unbind();
    if (l->_playerControl)
        l->RenderAim();
    l->RenderObjectives();
    l->RenderLife();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    if (l->_showParticles) {
        l->_particles.Render();
        glColor4f(1, 1, 1, 1);
    }
    DrawSprites();
    Unbind();
    l->RenderHUDTexts();
    BufferSwap::Swap();
}
