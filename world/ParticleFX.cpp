/*
 * Runs a fixed pool of particles that are born at one origin, drift under an acceleration and are
 * born again when their life runs out. Init builds the pool and the texture and stores the clock
 * that Emit and Update read, so it must come before Update. Render draws each particle as an
 * additive quad, with its life as blue and alpha.
 */
#include "world/ParticleFX.h"

#include <cstdlib>
#include <SDL_opengl.h>

#include "core/GameRandom.h"
#include "core/GlobalTime.h"
#include "media/Texture.h"

ParticleFX::ParticleFX()
    : _time(nullptr),
      _camera(nullptr),
      _particles(nullptr),
      _numParticles(0),
      _texture(nullptr),
      _frustum(nullptr)
{
}

ParticleFX::~ParticleFX()
{
    // The particles and the texture belong to this object; the clock, camera and frustum are only
    // borrowed.
    delete[] _particles;
    delete _texture;
}

void ParticleFX::Init(int count, CVector3 origin, CVector3 velocity, CVector3 spread,
                      CVector3 acceleration, GlobalTime* time, Camera* camera)
{
    _origin = origin;
    _velocity = velocity;
    _spread = spread;
    _acceleration = acceleration;
    _time = time;
    _camera = camera;
    delete[] _particles;
    _numParticles = count > 0 ? count : 0;
    _particles = new Particle[_numParticles]();
    delete _texture;
    _texture = new Texture();
    _texture->Load("data/other/ball.tga", GL_LINEAR, GL_LINEAR, 0);
    Reset();
}

void ParticleFX::Emit(Particle& particle)
{
    float dt = _time->_delta;
    particle._position = _origin;
    // Lives start at random between 0 and 0.999, so the particles do not all expire together.
    particle._life = (float)(GameRandom::Next() % 1000) * 0.001f;
    particle._velocity = _velocity * dt;
    particle._velocity.MutateBy(_spread * dt);
    particle._velocity = particle._velocity * dt;
}

void ParticleFX::Reset()
{
    for (int i = 0; i < _numParticles; ++i)
        Emit(_particles[i]);
}

void ParticleFX::Update()
{
    float dt = _time->_delta;
    for (int i = 0; i < _numParticles; ++i) {
        Particle& p = _particles[i];
        if (p._life > 0.01f) {
            p._velocity += _acceleration * dt * 0.01f;
            p._position += p._velocity * dt * 0.01f;
            // With a _delta of 16, a life of 0.5 loses 0.016 a frame and falls below the 0.01
            // limit after 31 frames.
            p._life -= dt * 0.001f;
        } else {
            Emit(p);
        }
    }
}

void ParticleFX::Render()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, _texture ? _texture->_texID : 0);
    // Depth-tested against the scene, but particles do not hide each other.
    glDepthMask(GL_FALSE);
    glBegin(GL_QUADS);
    for (int i = 0; i < _numParticles; ++i) {
        const CVector3& p = _particles[i]._position;
        float l = _particles[i]._life;
        glColor4f(1.0f, 0.5f, l, l);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(p.x, p.y, p.z);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(p.x + 5.0f, p.y, p.z);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(p.x + 5.0f, p.y + 5.0f, p.z);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(p.x, p.y + 5.0f, p.z);
    }
    glEnd();
    // Restored because the mask would also keep a later glClear from clearing the depth buffer.
    glDepthMask(GL_TRUE);
}

void ParticleFX::SetFrustumObject(Frustum* frustum)
{
    _frustum = frustum;
}

void ParticleFX::BeginBillboardCheatSpherical()
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Drops rotation and scale but keeps the translation in m[12] to m[14], so quads drawn next
    // face the viewer.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m[c * 4 + r] = (c == r) ? 1.0f : 0.0f;
    glLoadMatrixf(m);
}

void ParticleFX::BeginBillboardCheatCylindrical()
{
    // The caller must match this push with a glPopMatrix. The second column is left alone below,
    // so quads still tilt with the view's vertical axis.
    glPushMatrix();
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    m[0] = 1.0f; m[1] = 0.0f; m[2] = 0.0f;
    m[8] = 0.0f; m[9] = 0.0f; m[10] = 1.0f;
    glLoadMatrixf(m);
}
