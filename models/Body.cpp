/*
 * Plays key-frame loops for a character and its weapon and moves the pair over the terrain.
 * StepKeyFrame adds the elapsed milliseconds to _animTime and moves the _frame/_nextFrame pair on,
 * Animate also settles the height, and DrawModels blends the pair. SetAnimationLoop, RunTo,
 * AnimateAndRender and AnimateBackwardsAndRender each advance the clock, so calling two of them in
 * one frame counts its time twice.
 */
#include "models/Body.h"

#include <SDL_opengl.h>
#include <cmath>
#include <cstdio>

#include "core/GlobalTime.h"
#include "models/MD2Model.h"
#include "world/Frustum.h"
#include "world/Terrain.h"

Body::AnimationLoopData Body::_animationLoop[Body::kNumLoops];
int Body::_animsLoaded = 0;

namespace {

const float kKeyFramesPerMs = 0.008f;  // one key frame per 125 ms
const float kRunSpeed = 0.1f;          // units per ms
const float kCullRadius = 50.0f;
const float kDegreesPerRadian = 57.2957763671875f;

}  // namespace

Body::Body(MD2Model* bodyModel, MD2Model* weaponModel, GlobalTime* time, Terrain* terrain)
    : _bodyModel(bodyModel), _weaponModel(weaponModel), _time(time), _terrain(terrain), _frustum(nullptr),
      _position(0.0f, 0.0f), _height(0.0f), _heading(0.0f), _animTime(0.0f), _loop(0), _loopChanged(0),
      _frame(0), _nextFrame(1), _loopCount(0), _useFrustum(0)
{
    // The table is static: the first body fills it for all, and a later SetAnimationLoopData
    // changes it for every body.
    if (!_animsLoaded)
        SetMD2AnimationLoops();
}

void Body::SetAnimationLoopData(int loop, const char* name, int firstFrame, int lastFrame)
{
    if (loop < 0 || loop >= kNumLoops)
        return;
    AnimationLoopData& row = _animationLoop[loop];
    std::snprintf(row._name, sizeof(row._name), "%s", name);
    row._firstFrame = firstFrame;
    row._lastFrame = lastFrame;
}

void Body::SetMD2AnimationLoops()
{
    // First and last frames are both inclusive. RunTo relies on row 1 being the run loop.
    SetAnimationLoopData(0, "stand", 0, 39);
    SetAnimationLoopData(1, "run", 40, 45);
    SetAnimationLoopData(2, "attack", 46, 53);
    SetAnimationLoopData(3, "pain1", 54, 57);
    SetAnimationLoopData(4, "pain2", 58, 61);
    SetAnimationLoopData(5, "pain3", 62, 65);
    SetAnimationLoopData(6, "jump", 66, 71);
    SetAnimationLoopData(7, "flip", 72, 83);
    SetAnimationLoopData(8, "salute", 84, 94);
    SetAnimationLoopData(9, "taunt", 95, 111);
    SetAnimationLoopData(10, "wave", 112, 122);
    SetAnimationLoopData(11, "point", 123, 134);
    SetAnimationLoopData(12, "crstnd", 135, 153);
    SetAnimationLoopData(13, "crwalk", 154, 159);
    SetAnimationLoopData(14, "crattak", 160, 168);
    SetAnimationLoopData(15, "crpain", 169, 172);
    SetAnimationLoopData(16, "crdeath", 173, 177);
    SetAnimationLoopData(17, "death1", 178, 183);
    SetAnimationLoopData(18, "death2", 184, 189);
    SetAnimationLoopData(19, "death3", 190, 197);
    _animsLoaded = 1;
}

void Body::SetAnimationLoop(int loop)
{
    // Asking for the loop already set does not restart it.
    if (loop != _loop) {
        _loop = loop;
        _loopChanged = 1;
    }
    Animate();
}

void Body::StepKeyFrame()
{
    _animTime += _time->_delta;
    if (_animTime * kKeyFramesPerMs >= 1.0f) {
        const AnimationLoopData& loop = _animationLoop[_loop];
        _frame = _nextFrame;
        if (!_loopChanged) {
            _nextFrame += 1;
            if (_nextFrame > loop._lastFrame) {
                _nextFrame = loop._firstFrame;
                _loopCount += 1;
            }
        } else {
            // _frame already holds the old loop's next frame, so the switch blends instead of
            // jumping: after 10 and 11 in stand, run continues with 11 and 40.
            _loopChanged = 0;
            _loopCount = 0;
            _nextFrame = loop._firstFrame;
        }
        // The excess is dropped: at most one step per frame.
        _animTime = 0.0f;
    }
}

void Body::Animate()
{
    StepKeyFrame();
    float dt = _time->_delta;
    float ground = _terrain->GetHeightAt(_position.x, _position.y);
    // Eases towards the ground: 20 ms takes 20% of the ground height and 80% of the old one.
    if (dt >= 80.0f)
        _height = ground;
    else
        _height = ground * (dt * 0.01f) + _height * (1.0f - dt * 0.01f);
}

bool Body::RunTo(const CVector2& target)
{
    float dt = _time->_delta;
    CVector2 d = target - _position;
    float dist = std::sqrt(d.x * d.x + d.y * d.y);
    float step = dt * kRunSpeed;
    // Set directly rather than through SetAnimationLoop, which would call Animate an extra time,
    // before the move.
    if (_loop != 1) {
        _loop = 1;
        _loopChanged = 1;
    }
    // A positive turn about y swings +x towards -z, hence the negated d.y.
    float angle = std::atan2(-d.y, d.x);
    if (dt >= 100.0f)
        _heading = angle;
    else
        _heading = (dt * angle + (100.0f - dt) * _heading) / 100.0f;
    // Also catches a distance of 0, so the division below never sees it.
    if (step >= dist) {
        _position += d;
        Animate();
        return true;
    }
    _position += d * (step / dist);
    Animate();
    return false;
}

float Body::InterpolationFactor() const
{
    float t = _animTime * kKeyFramesPerMs;
    if (t >= 1.0f)
        t = t >= 2.0f ? 0.0f : t - 1.0f;
    return t;
}

bool Body::InsideFrustum() const
{
    if (!_useFrustum || !_frustum)
        return true;
    // A sphere of radius 50 around the feet.
    for (int i = 0; i < 6; ++i) {
        // Signed distance to a plane facing inwards; -50 or less from any one plane is enough to
        // cull.
        const float* p = _frustum->_planes[i];
        if (p[0] * _position.x + p[1] * _height + p[2] * _position.y + p[3] <= -kCullRadius)
            return false;
    }
    return true;
}

void Body::DrawModels(float t) const
{
    // Vertices turn about the body's own axis before they move to its position. Both models get
    // the same frames and t, so the weapon stays in step with the body.
    glPushMatrix();
    glTranslatef(_position.x, _height, _position.y);
    glRotatef(_heading * kDegreesPerRadian, 0.0f, 1.0f, 0.0f);
    if (_bodyModel)
        _bodyModel->RenderInterpolatedFrame(_frame, _nextFrame, t);
    if (_weaponModel)
        _weaponModel->RenderInterpolatedFrame(_frame, _nextFrame, t);
    glPopMatrix();
}

void Body::Render() const
{
    if (!InsideFrustum())
        return;
    DrawModels(InterpolationFactor());
}

void Body::AnimateAndRender()
{
    Animate();
    Render();
}

void Body::AnimateBackwardsAndRender()
{
    // The mirror of StepKeyFrame: below the first frame it wraps to the last. Unlike
    // AnimateAndRender, this method sets the height at once and skips the frustum test.
    _animTime += _time->_delta;
    float t = _animTime * kKeyFramesPerMs;
    if (t >= 1.0f) {
        const AnimationLoopData& loop = _animationLoop[_loop];
        _frame = _nextFrame;
        if (!_loopChanged) {
            _nextFrame -= 1;
            if (_nextFrame < loop._firstFrame) {
                _nextFrame = loop._lastFrame;
                _loopCount += 1;
            }
        } else {
            _loopChanged = 0;
            _loopCount = 0;
            _nextFrame = loop._lastFrame;
        }
        _animTime = 0.0f;
        t = t >= 2.0f ? 0.0f : t - 1.0f;
    }
    _height = _terrain->GetHeightAt(_position.x, _position.y);
    DrawModels(t);
}
