/*
 * Runs a shield that absorbs hits until its energy is gone, and draws its bubble, generator and
 * ray. Damage notes a hit in _wasHit, UpdateHitShade passes it on to _showHit and RenderShield
 * picks its colour from that, so UpdateHitShade has to come before the drawing in each frame.
 * Update computes the inner ray points that RenderEnergyRay joins up, so it has to run before the
 * ray is drawn.
 */
#include "level/Shield.h"

#include <SDL_opengl.h>
#include <cmath>

#include "core/LegacyGL.h"
#include "media/SoundFX.h"
#include "models/JIGModel.h"
#include "world/Camera.h"
#include "world/Frustum.h"

// Counted over all shields; Damage adds one at the hit that empties a shield.
int Shield::_numDestroyed = 0;

namespace {

// A shield without a frustum is always drawn.
bool OutOfView(const Frustum* frustum, const CVector3& p, float radius)
{
    return frustum && !frustum->SphereInFrustum(p, radius);
}

// Key frame 0 from the model's static arrays.
void DrawFrameZero(JIGModel* model)
{
    model->DrawFrame(0);
}

} // namespace

Shield::Shield(JIGModel* shieldModel, JIGModel* generatorModel, const CVector3& position,
               SoundFX* hitSound, SoundFX* destroyedSound, Camera* camera, float radius,
               float energy)
    : _shieldModel(shieldModel), _generatorModel(generatorModel), _hitSound(hitSound),
      _destroyedSound(destroyedSound), _camera(camera), _frustum(nullptr), _position(position),
      _radius(radius), _hitRadius2(radius * radius * 38.0f), _maxEnergy(energy), _energy(energy),
      _wasHit(0), _showHit(0)
{
}

Shield::~Shield()
{
}

void Shield::Update()
{
    // Points from 0.1 to 0.9 of the way from the world origin to the shield; RenderEnergyRay adds
    // both ends itself.
    for (int i = 1; i <= 9; i++)
        _rayPoints[i - 1] = (_position * ((float)i * 0.1f)).MutatedBy(CVector3(10.0f, 10.0f, 10.0f));
}

void Shield::UpdateHitShade()
{
    _showHit = 0;
    // The same tests as in RenderShield, made before _wasHit is cleared; otherwise a hit would be
    // used up in a frame that draws no bubble.
    if (_energy <= 0.0f)
        return;
    if (OutOfView(_frustum, _position, _radius * 8.0f))
        return;
    _showHit = _wasHit;
    _wasHit = 0;
}

void Shield::RenderShield() const
{
    if (_energy <= 0.0f)
        return;
    if (OutOfView(_frustum, _position, _radius * 8.0f))
        return;

    // Opacity follows the energy: 0.4 when full, 0.25 at half, close to 0.1 just before the bubble
    // goes.
    float a = _energy * 0.3f / _maxEnergy + 0.1f;
    if (_showHit) {
        glColor4f(0.9f, 0.9f, 1.0f, a);
    } else {
        glColor4f(1.0f, 1.0f, 1.0f, a);
    }

    glPushMatrix();
    glTranslatef(_position.x, _position.y, _position.z);
    glScalef(_radius * 0.1f, _radius * 0.13f, _radius * 0.1f);
    DrawFrameZero(_shieldModel);
    glPopMatrix();
}

void Shield::RenderGenerator() const
{
    if (OutOfView(_frustum, _position, _radius * 7.1f))
        return;

    glPushMatrix();
    glTranslatef(_position.x, _position.y, _position.z);
    float s = _radius * 0.05f;
    glScalef(s, s, s);
    if (_energy > 0.0f)
        glColor3f(1.0f, 1.0f, 1.0f);
    else
        glColor3f(1.0f, 0.2f, 0.2f);
    DrawFrameZero(_generatorModel);
    glPopMatrix();
}

void Shield::RenderEnergyRay() const
{
    if (_energy <= 0.0f)
        return;

    // Each pair of vertices is a rung 5 units high, from 180 at the centre to 150 above the
    // shield's position.
    glBegin(LegacyGL::kQuadStrip);
    glTexCoord2f(0.0f, 0.0f); glVertex3f(0.0f, 180.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f); glVertex3f(0.0f, 185.0f, 0.0f);
    for (int i = 1; i <= 9; i++) {
        const CVector3& p = _rayPoints[i - 1];
        float t = (float)i * 0.1f;
        glTexCoord2f(0.0f, t); glVertex3f(p.x, p.y + 150.0f, p.z);
        glTexCoord2f(1.0f, t); glVertex3f(p.x, p.y + 155.0f, p.z);
    }
    glTexCoord2f(0.0f, 1.0f); glVertex3f(_position.x, _position.y + 150.0f, _position.z);
    glTexCoord2f(1.0f, 1.0f); glVertex3f(_position.x, _position.y + 155.0f, _position.z);
    glEnd();
}

bool Shield::Collide(const CVector3& point, const CVector3& other)
{
    CVector3 d = point - _position;
    float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (_energy > 0.0f)
        return d2 < _hitRadius2;
    // With the bubble down, the generator blocks within about 77.5 units; without a generator
    // model nothing is left to hit.
    return _generatorModel != nullptr && d2 < 6000.0f;
}

bool Shield::Reach(CVector3& centre, float& radius) const
{
    // The larger of the bubble and the generator, whatever the energy, so that a shield
    // brought down or charged again within a frame never leaves its sphere.
    centre = _position;
    radius = std::sqrt(_hitRadius2 > 6000.0f ? _hitRadius2 : 6000.0f);
    return true;
}

void Shield::Damage(int amount)
{
    // Hits on an empty shield stop here, so one breakdown is neither counted nor heard twice.
    if (_energy <= 0.0f)
        return;
    _energy -= (float)amount;
    if (_energy <= 0.0f)
        _numDestroyed += 1;
    _wasHit = 1;

    if (_hitSound && _camera) {
        // Volume falls off linearly with distance from the camera: 0.75 at 250 units, silent from
        // 1000 on.
        float v = 1.0f - (_position - _camera->_position).Length() * 0.001f;
        if (v > 0.0f) {
            if (_energy > 0.0f)
                _hitSound->PlayWithVolume(v);
            else if (_destroyedSound)
                _destroyedSound->PlayWithVolume(v);
        }
    }
}
