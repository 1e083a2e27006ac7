/*
 * Notices a hit by comparing the player's hit count with the last one seen, then ages a red arrow
 * that points towards the hit's source. Each Render updates that state first, draws the shield
 * hint if one applies, and then turns the stored world point into a bearing, an edge point and a
 * triangle. The bearing is worked out afresh each frame, so the arrow swings round as the player
 * turns.
 */
#include "level/DamageMarker.h"

#include <SDL_opengl.h>
#include <cmath>

#include "core/LegacyGL.h"
#include "level/GameLevel.h"
#include "level/HudView.h"
#include "level/Shield.h"
#include "media/CFont.h"
#include "world/Camera.h"

// An age of kLength counts as expired, so no arrow shows before the first hit.
DamageMarker::DamageMarker() : _seenHits(0), _age(kLength), _from()
{
}

bool DamageMarker::Bearing(const CVector3& eye, const CVector3& view, const CVector3& up, const CVector3& origin,
                           float* bearing)
{
    // The camera strafes along view x up; ahead on the ground is up x right.
    CVector3 right = CVector3::Cross(view - eye, up);
    CVector3 ahead = CVector3::Cross(up, right);
    float rightLength = right.Length();
    float aheadLength = ahead.Length();
    // Looking straight along up makes the cross products vanish, leaving no ground direction. The
    // negated comparison refuses NaN as well.
    if (!(rightLength > 1e-6f) || !(aheadLength > 1e-6f))
        return false;
    CVector3 d = origin - eye;
    float across = (d.x * right.x + d.y * right.y + d.z * right.z) / rightLength;
    float along = (d.x * ahead.x + d.y * ahead.y + d.z * ahead.z) / aheadLength;
    if (!(across * across + along * along > 1e-6f))
        return false;
    *bearing = std::atan2(across, along);
    return true;
}

void DamageMarker::EdgePoint(float bearing, float* x, float* y)
{
    float dx = std::sin(bearing);
    float dy = -std::cos(bearing);
    const float halfWidth = 400.0f - kMargin;
    const float halfHeight = 300.0f - kMargin;
    // The ray from the centre leaves the box through the nearer of its two edges.
    float t = 1e9f;
    // The thresholds avoid dividing by zero when the ray runs parallel to an edge. Straight ahead
    // only the height counts: t is 294 and the tip lands at (400, 6).
    if (std::fabs(dx) > 1e-6f)
        t = halfWidth / std::fabs(dx);
    // At 45 degrees to the right the side edge is about 557 away and the top edge about 416, so
    // the top wins and the tip lands at (694, 6).
    if (std::fabs(dy) > 1e-6f && halfHeight / std::fabs(dy) < t)
        t = halfHeight / std::fabs(dy);
    *x = 400.0f + dx * t;
    *y = 300.0f + dy * t;
}

float DamageMarker::Opacity(float age)
{
    if (age < kHold)
        return 1.0f;
    if (age >= kLength)
        return 0.0f;
    // A linear fade: at 750 ms, 1 - 250 / 500 gives 0.5.
    return 1.0f - (age - kHold) / (kLength - kHold);
}

const char* DamageMarker::InsideText(const GameLevel& level)
{
    if (!level._playerControl || level._flying || !level._camera)
        return nullptr;
    const CVector3& eye = level._camera->_position;
    // The loop runs one past the generators so that its last turn tests the main shield.
    for (int i = 0; i <= GameLevel::kNumGenerators; ++i) {
        Shield* shield = i < GameLevel::kNumGenerators ? level._shieldGenerators[i] : level._mainShield;
        if (!shield || !shield->Collide(eye, eye))
            continue;
        if (shield->_energy > 0.0f)
            return "Inside a shield: hold space to fly out";
        return "Inside a wrecked generator: hold space to fly out";
    }
    return nullptr;
}

void DamageMarker::Render(const GameLevel& level)
{
    // Several hits between two frames give a single arrow, aimed at the last recorded source.
    if (level._player._hits != _seenHits) {
        _seenHits = level._player._hits;
        _age = 0.0f;
        _from = level._player._lastHitFrom;
    }
    // Real milliseconds of play: the marker lasts a second whatever the game's speed, and
    // stands still with the game while it is paused.
    if (_age < kLength && level._running && level._time)
        _age += level._time->_rawDelta;
    // This test comes after the ageing, so a marker still runs out while the view is not drawn.
    if (!level._playerControl || level._gameOver || level._levelComplete || !level._camera)
        return;

    const char* inside = InsideText(level);
    if (inside && level._font) {
        // Additive or blended, the font fades with the colour either way.
        glColor4f(1.0f, 0.45f, 0.45f, 1.0f);
        level._font->PrintJustifiedText(1, 1, 400, 345, "%s", inside);
        glColor4f(1, 1, 1, 1);
    }

    float alpha = Opacity(_age);
    float bearing = 0.0f;
    const Camera* camera = level._camera;
    if (alpha <= 0.0f || !Bearing(camera->_position, camera->_view, camera->_up, _from, &bearing))
        return;

    float tipX, tipY;
    EdgePoint(bearing, &tipX, &tipY);
    // An arrow pointing out of the view: tip at the edge, its base towards the centre.
    float dx = std::sin(bearing), dy = -std::cos(bearing);
    const float length = 40.0f, halfWidth = 30.0f;
    float baseX = tipX - dx * length, baseY = tipY - dy * length;

    GLboolean blend = glIsEnabled(GL_BLEND);
    GLboolean cull = glIsEnabled(GL_CULL_FACE);
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    bool texturing = LegacyGL::Texturing2D();
    GLint blendSrc = GL_ONE, blendDst = GL_ZERO;
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrc);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDst);

    HudView::Begin();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With culling off the order of the corners does not matter, and with depth testing off the
    // scene cannot hide the arrow.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 0.08f, 0.05f, alpha * 0.9f);
    glBegin(GL_TRIANGLES);
    glVertex2f(tipX, tipY);
    // (-dy, dx) is the arrow's direction turned by a quarter, so the base corners lie 30 units to
    // either side of its middle. Straight ahead, the tip (400, 6) gets the corners (430, 46) and
    // (370, 46).
    glVertex2f(baseX - dy * halfWidth, baseY + dx * halfWidth);
    glVertex2f(baseX + dy * halfWidth, baseY - dx * halfWidth);
    glEnd();
    HudView::End();

    glColor4f(1, 1, 1, 1);
    glBlendFunc((GLenum)blendSrc, (GLenum)blendDst);
    if (!blend)
        glDisable(GL_BLEND);
    if (cull)
        glEnable(GL_CULL_FACE);
    if (depth)
        glEnable(GL_DEPTH_TEST);
    if (texturing)
        glEnable(GL_TEXTURE_2D);
}
