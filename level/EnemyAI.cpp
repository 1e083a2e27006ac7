/*
 * Runs one enemy as a timed state machine that each frame picks a state if the last one has run
 * out, acts it out and draws the result. States end early by zeroing the timer. Damage and Kill
 * come from outside and overwrite state and timer, and ThinkAndReact then plays the pain or death
 * animation through. The weapon is stepped every frame whatever the state, so shots already fired
 * go on after the enemy stops attacking or dies.
 */
#include "level/EnemyAI.h"

#include <SDL_opengl.h>
#include <cmath>

#include "core/GlobalTime.h"
#include "core/Random.h"
#include "level/Weapon.h"
#include "models/Body.h"
#include "world/Camera.h"

// One count shared by all enemies, raised once per death because Kill ignores an enemy already
// dead.
int EnemyAI::_numKills = 0;

EnemyAI::EnemyAI(Body* body, Camera* camera, int life, float idleTime, float moveTime,
                 float attackTime)
    : _body(body), _time(body->_time), _camera(camera), _weapon(nullptr), _targets(nullptr),
      _numTargets(0), _timer(0.0f), _state(kIdle), _subState(0), _idleTime(idleTime),
      _moveTime(moveTime), _attackTime(attackTime), _maxLife(life), _life(life), _wayPoint()
{
    _weapon = new Weapon();
    _weapon->Init(_time, 500.0f, 10, 10, camera, body->_terrain);
}

EnemyAI::~EnemyAI()
{
    delete _weapon;
}

void EnemyAI::SetXYPos(const CVector2& position)
{
    _body->_position = position;
    _body->_height = 1000.0f;
}

void EnemyAI::ThinkAndReact()
{
    Body* b = _body;
    float dt = _time->_delta;

    _timer -= dt;
    if (_timer <= 0.0f) {
        // The timer of a dead enemy runs out only after its death animation and the fade, so this
        // is the respawn: full life and a new place.
        if (_state == kDead) {
            _life = _maxLife;
            SetXYPos(CVector2(0.0f, 0.0f).MutatedBy(CVector2(2000.0f, 2000.0f)));
        }
        // Pain and death lie outside the range drawn here, so they are entered only through Damage
        // and Kill.
        _state = randomBetween2(0, 3);
        switch (_state) {
        case kIdle:
            _timer = _idleTime;
            break;
        case kMove:
            _timer = _moveTime;
            _subState = randomBetween2(0, 1);
            break;
        case kAttack:
            _timer = _attackTime;
            break;
        case kGesture:
            _timer = 1000.0f;
            _subState = randomBetween2(0, 4);
            break;
        }
    }

    switch (_state) {
    case kIdle:
        b->SetAnimationLoop(0);
        break;
    case kMove:
        if (_subState == 0) {
            if (b->RunTo(_wayPoint)) {
                // Two statements: x draws before z.
                float x = (float)randomBetween2(-500, 500);
                float z = (float)randomBetween2(-500, 500);
                _wayPoint = CVector2(x, z);
                // Arriving ends the state: the next frame finds the timer run out and draws a new
                // one.
                _timer = 0.0f;
            }
        } else {
            // Chasing burns the timer three times as fast.
            _timer -= 2.0f * dt;
            if (b->RunTo(CVector2(_camera->_position.x, _camera->_position.z)))
                _timer = 0.0f;
        }
        break;
    case kAttack: {
        // The body's y is world z. Heading 0 faces along +x, and the minus sign makes positive
        // angles turn towards -z.
        b->_heading = std::atan2(-(_camera->_position.z - b->_position.y),
                                 _camera->_position.x - b->_position.x);
        b->SetAnimationLoop(2);
        CVector3 aim = _camera->_position.MutatedBy(CVector3(5.0f, 5.0f, 5.0f));
        _weapon->Fire(CVector3(b->_position.x, b->_height, b->_position.y), aim);
        b->Animate();
        break;
    }
    case kGesture:
        b->SetAnimationLoop(6 + _subState);
        break;
    case kPain:
        b->Animate();
        // The timer is refilled until the pain animation has looped once, so the state lasts as
        // long as the animation, whatever its length.
        _timer = b->_loopCount == 0 ? 1000.0f : 0.0f;
        break;
    case kDead:
        if (b->_loopCount != 0) {
            // The death loop has wrapped: hold the last pose and fade it out.
            glEnable(GL_BLEND);
            glColor4f(1.0f, 1.0f, 1.0f, _timer * 0.001f);
            b->Render();
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glDisable(GL_BLEND);
        } else {
            b->Animate();
            // Refilled each frame so that the last second counts from the end of the animation,
            // not from the kill.
            _timer = 1000.0f;
        }
        break;
    }

    b->Render();
    _weapon->Step();
    _weapon->RenderFlashes();
    _weapon->Render();
}

void EnemyAI::Damage(int amount)
{
    _life -= amount;
    // A dead enemy's life is already below 1, so further hits end in Kill, which returns at once,
    // and cannot put it back into pain.
    if (_life < 1) {
        Kill();
        return;
    }
    _state = kPain;
    _body->SetAnimationLoop(randomBetween2(3, 5));
    _timer = 1000.0f;
}

void EnemyAI::Kill()
{
    if (_state == kDead)
        return;
    _state = kDead;
    _body->SetAnimationLoop(randomBetween2(17, 19));
    _timer = 1000.0f;
    _numKills += 1;
}

bool EnemyAI::Collide(const CVector3& point, const CVector3& other)
{
    if (_state == kDead)
        return false;
    float dx = point.x - _body->_position.x;
    float dy = point.y - _body->_height;
    float dz = point.z - _body->_position.y;
    // 1600 is the square of the radius 40 that Reach reports. The two must change together, or
    // callers relying on Reach would miss hits.
    return dx * dx + dy * dy + dz * dz < 1600.0f;
}

bool EnemyAI::Reach(CVector3& centre, float& radius) const
{
    // Dead or not: a dead enemy only touches nothing, and may stand up again.
    centre = CVector3(_body->_position.x, _body->_height, _body->_position.y);
    radius = 40.0f;
    return true;
}
