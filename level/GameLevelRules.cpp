/*
 * Advances a level's play state frame by frame, in steps that share GameLevel's members. The
 * fly-by orbits until its time runs out or Escape is held, then hands the camera to the player
 * control, which first lands it and then walks, flies, bumps and fires. Life travels from _player
 * to _displayedLife, which drives both the red flash and the death test. _gameOver and
 * _levelComplete stop movement and fire and let the end fade run until _quit is set.
 * ResetPlayState has to come first.
 */
#include "level/GameLevel.h"

#include <cmath>
#include <cstdio>

#include "core/CVector3.h"
#include "core/HeldKeys.h"
#include "core/InputState.h"
#include "core/Screen.h"
#include "fileio/KeyBindings.h"
#include "fileio/PadActions.h"
#include "level/CollisionChecker.h"
#include "level/EnemyAI.h"
#include "level/PowerUpItem.h"
#include "level/Shield.h"
#include "level/Weapon.h"
#include "world/Camera.h"
#include "world/Terrain.h"

// The rules of a frame: control, collisions, score, power-ups and the level's end.

namespace {

const float kEyeHeight = 20.0f;
const float kBumpInterval = 500.0f;
const float kFadeLength = 5000.0f;
// Squared, to spare a square root: 60 units from the world's origin.
const float kShipReach2 = 3600.0f;
const int kShieldsToUnlock = 10;

}  // namespace

void GameLevel::ResetPlayState()
{
    _orbitYaw = 120.0f;
    _orbitPitch = -150.0f;
    _orbitYawSpeed = 0.0f;
    _orbitDistance = -3000.0f;
    _introRunning = 1;
    _introTimeLeft = 15000.0f;
    _playerControl = 0;
    _landing = 1;
    _running = 1;
    _flying = 0;
    _quit = 0;
    _quitGame = 0;
    _completed = 0;
    _gameOver = 0;
    _levelComplete = 0;
    _objectiveHint = 0;
    _showParticles = 0;
    _useDisplayLists = 0;
    _fps = 0.0f;
    _objectivesTotal = 6;
    _objectivesCollected = 0;
    _displayedLife = 30;
    _maxLife = 30;
    _flashLife = 30;
    // Past the 300 for which UpdateRedFlash shows a flash, so that a level does not open with one.
    _flashTime = 1000.0f;
    _flashShown = 0;
    _bumpTimer = 1000.0f;
    _hudTime = 0.0f;
    _endFadeTime = 0.0f;
    // The counter may not start at zero, so the unlock rule in UpdatePlayerControl counts from
    // here.
    _shieldsDestroyedAtStart = Shield::_numDestroyed;
}


void GameLevel::UpdateIntroFlyBy()
{
    float d = _time->_delta;
    if (_introTimeLeft >= 0.0f && !HeldKeys::Held(_keys, SDLK_ESCAPE)) {
        _introTimeLeft -= d;
        _orbitPitch += d * 0.04f;
        if (_introTimeLeft > 4000.0f) {
            _orbitYaw += d * 0.12f;
            _orbitDistance += d * 0.35f;
        } else {
            // The turn slows to a stop as the time runs out: at 2000 left it has half its speed,
            // 0.06 a unit.
            _orbitYaw += d * 0.12f * (_introTimeLeft / 4000.0f);
            _orbitDistance -= d * 0.55f;
        }
        return;
    }
    _playerControl = 1;
    _introRunning = 0;
    _orbitDistance = _orbitYaw = _orbitPitch = 0.0f;
    _terrain->_drawUnderside = false;
    SDL_WarpMouse((Uint16)(_screen->_width / 2), (Uint16)(_screen->_height / 2));
    SDL_WarpMouse((Uint16)(_screen->_width / 2), (Uint16)(_screen->_height / 2));
    _camera->SetPosition(250.0f, 3000.0f, 250.0f);
    // The descent looks ahead, towards the ship, whatever the mouse did before.
    DiscardMouseMotion();
    _camera->LevelView();
    HeldKeys::NewState(_keys);
    std::printf("Fly-by over\n");
}


// The pad's stick where no key already moves the same way, so that both never add up.
void GameLevel::UpdatePadControl(const KeyBindings& bound)
{
    if (!_landing) {
        float across = 0.0f, down = 0.0f;
        PadActions::Look(&across, &down);
        _camera->SetViewByStick(across, down, _time->_delta);
    }
    float left = PadActions::Held(KeyBindings::kStrafeLeft);
    float right = PadActions::Held(KeyBindings::kStrafeRight);
    float forward = PadActions::Held(KeyBindings::kForward);
    float back = PadActions::Held(KeyBindings::kBack);
    if (left > 0.0f && !bound.Held(KeyBindings::kStrafeLeft, _keys))
        _camera->Strafe(-0.2f * left);
    if (right > 0.0f && !bound.Held(KeyBindings::kStrafeRight, _keys))
        _camera->Strafe(0.2f * right);
    if (forward > 0.0f && !bound.Held(KeyBindings::kForward, _keys))
        _camera->Move(0.2f * forward);
    if (back > 0.0f && !bound.Held(KeyBindings::kBack, _keys))
        _camera->Move(-0.1f * back);
}

void GameLevel::UpdatePlayerControl()
{
    const KeyBindings& bound = _bindings ? *_bindings : KeyBindings::Defaults();
    float d = _time->_delta;
    // Kept from before any movement, as the place a bump puts the camera back to.
    CVector3 old = _camera->_position;
    // The descent leads the view; motion made before the player has landed (the warp's
    // included, which arrives a frame or more later) is dropped.
    if (_landing)
        DiscardMouseMotion();
    else
        _camera->SetViewByMouse();

    if (!_gameOver && !_levelComplete) {
        if (bound.Held(KeyBindings::kStrafeLeft, _keys))
            _camera->Strafe(-0.2f);
        if (bound.Held(KeyBindings::kStrafeRight, _keys))
            _camera->Strafe(0.2f);
        if (bound.Held(KeyBindings::kForward, _keys))
            _camera->Move(0.2f);
        if (bound.Held(KeyBindings::kBack, _keys))
            _camera->Move(-0.1f);
        UpdatePadControl(bound);
    }
    _flying = bound.Held(KeyBindings::kFly, _keys) || PadActions::Held(KeyBindings::kFly) > 0.0f;

    CVector3 p = _camera->_position;
    if (!_flying) {
        bool bumped = false;
        CVector3 bumpedAt = p;  // the centre of the first thing run into, for the HUD
        for (int i = 0; i < _numTargets; ++i) {
            CollisionChecker* t = _targets[i];
            if (t == &_player || !t->Collide(p, old))
                continue;
            // The timer is reset only after the loop, so each target touched in this frame is
            // damaged, not just the first.
            if (_bumpTimer > kBumpInterval)
                t->Damage(1);
            float reach;
            // Reach is asked only for the first target; where it fails, the player's own position
            // stands in for the centre.
            if (!bumped && !t->Reach(bumpedAt, reach))
                bumpedAt = p;
            bumped = true;
        }
        if (bumped) {
            // One point for the player however many targets were touched, then none until more
            // than 500 time units have passed on foot.
            if (_bumpTimer > kBumpInterval) {
                _player.DamageFrom(1, bumpedAt);
                _bumpTimer = 0.0f;
            }
            _camera->SetPosition(old);
            p = old;
        }
        _bumpTimer += d;

        float h = _terrain->GetHeightAt(p.x, p.z) + kEyeHeight;
        float y;
        if (_landing) {
            // Each frame covers a twentieth of the height left: from 3000 down to 100 the first
            // step ends at 2855. The landing is over once a step is shorter than 1, so within 20
            // units of eye height.
            y = (p.y * 19.0f + h) / 20.0f;
            if (p.y - y > -1.0f && p.y - y < 1.0f) {
                _landing = 0;
                HeldKeys::NewState(_keys);
                std::printf("Landed\n");
                float pitch = _camera->ViewPitchDegrees();
                std::printf("View pitch %.1f\n", std::fabs(pitch) < 0.05f ? 0.0f : pitch);
            }
        } else if (d < 80.0f) {
            // Eases towards the ground by 1% of the gap per time unit: a frame of 16 closes 16%.
            // From 80 on the camera goes straight to the ground height, so a long frame cannot
            // overshoot.
            float k = d * 0.01f;
            y = p.y * (1.0f - k) + h * k;
        } else {
            y = h;
        }
        // _view is a point, not a direction, so it must rise or sink with the position or the view
        // would tilt.
        CVector3 v = _camera->_view;
        v.y += y - p.y;
        p.y = y;
        _camera->SetPosition(p);
        _camera->SetView(v);
    } else {
        float h = _terrain->GetHeightAt(p.x, p.z) + kEyeHeight;
        if (p.y < h) {
            CVector3 v = _camera->_view;
            v.y += h - p.y;
            p.y = h;
            _camera->SetPosition(p);
            _camera->SetView(v);
        }
    }

    if (!_gameOver && !_levelComplete) {
        bool fire = bound.Held(KeyBindings::kFire, _keys) || InputState::Mouse(nullptr, nullptr) != 0 ||
                    PadActions::Held(KeyBindings::kFire) > 0.0f;
        if (fire) {
            CVector3 e = _camera->_position;
            CVector3 v = _camera->_view;
            CVector3 n = v - e;
            float length = n.Length();
            if (length > 0.0f) {
                n = n * (1.0f / length);
                CVector3 muzzle = e + CVector3(0, -2.0f, 0) + n * 11.0f;
                _weapon->Fire(muzzle, v);
            }
        }
    }

    // Until ten shields have fallen since the level's start the main shield is refilled at each
    // call, so damage to it does not last; at 9 it is still full, from 10 its energy is left
    // alone.
    if (Shield::_numDestroyed - _shieldsDestroyedAtStart < kShieldsToUnlock) {
        _mainShield->_energy = 100.0f;
        _mainShield->_maxEnergy = 100.0f;
    }
}

void GameLevel::UpdateUnderside()
{
    CVector3 p = _camera->_position;
    float s = _terrain->GetSize();
    _terrain->_drawUnderside = 2 * p.x < -s || 2 * p.x > s || 2 * p.z < -s || 2 * p.z > s;
}

void GameLevel::UpdateScore()
{
    // Worked out afresh from the counters, not added to, so repeated calls cannot count a kill
    // twice: 4 kills and 1 shield give 1600.
    _options->currentScore = EnemyAI::_numKills * 150 + Shield::_numDestroyed * 1000;
    if (_options->currentScore > _options->topScore)
        _options->topScore = _options->currentScore;
}

void GameLevel::UpdatePowerUps()
{
    for (int i = 0; i < kNumPowerUps; ++i) {
        if (!_powerUps[i]->Collide(_camera->_position))
            continue;
        // Read anew for each item, so two taken in one frame build on each other. The limits below
        // are tested before the change and may be passed by one step: 6.9 becomes 10.35.
        float scale = _time->GetTimeScale();
        switch (_powerUps[i]->_kind) {
        case 1:
            if (scale < 7.0f)
                _time->SetTimeScale(scale * 1.5f);
            break;
        case 2:
            if (scale > 0.1f)
                _time->SetTimeScale(scale * 0.5f);
            break;
        case 3:
            if (_weapon->_interval > 0.05f)
                _weapon->_interval *= 0.8f;
            break;
        case 4:
            if (_weapon->_interval < 300.0f)
                _weapon->_interval *= 2.0f;
            break;
        case 5:
            // The cap matters: CheckEndTests compares for equality, and a count past the total
            // would never complete the level.
            if (_objectivesCollected < _objectivesTotal)
                _objectivesCollected++;
            break;
        default:
            break;
        }
    }
}

void GameLevel::UpdateDisplayedLife()
{
    _displayedLife = _player._life;
}

void GameLevel::UpdateEndStates()
{
    float d = _time->_delta;
    if (_gameOver) {
        _endFadeTime += d;
        if (_endFadeTime > kFadeLength)
            _quit = 1;
        _displayedLife = 0;
    } else if (_levelComplete) {
        _endFadeTime += d;
        if (_endFadeTime > kFadeLength) {
            _quit = 1;
            _completed = 1;
        }
        _displayedLife = 1;
    }
}

void GameLevel::UpdateRedFlash()
{
    _flashShown = 0;
    if (_gameOver)
        return;
    // _flashLife is only lowered here, so a flash marks a new low: after 28, a rise to 30 and a
    // drop to 29 shows none.
    if (_displayedLife < _flashLife) {
        _flashLife = _displayedLife;
        _flashTime = 0.0f;
    }
    if (_flashTime > 300.0f)
        return;
    _flashTime += _time->_delta;
    _flashShown = 1;
}

void GameLevel::CheckEndTests()
{
    // Without the _gameOver test the time scale would halve again at each call and the fade would
    // start over.
    if (_displayedLife <= 0 && !_gameOver) {
        _gameOver = 1;
        _time->SetTimeScale(_time->GetTimeScale() * 0.5f);
        _endFadeTime = 0.0f;
    }
    CVector3 p = _player._position;
    // Height counts too: at (30, 20, 40) the sum is 2900, within reach.
    if (p.x * p.x + p.y * p.y + p.z * p.z < kShipReach2) {
        if (_objectivesCollected == _objectivesTotal)
            _levelComplete = 1;
        else
            _objectiveHint = 1;
    }
}
