/*
 * Builds the viewing rotation from eye, centre and up, then puts it and the eye's translation onto
 * the current GL matrix. Rotation is arithmetic alone and needs no GL context; Apply does.
 */
#include "core/LookAt.h"

#include <SDL_opengl.h>
#include <cmath>

namespace {

// A zero vector stays zero, which avoids dividing by zero when eye and center coincide.
void Normalize(float v[3])
{
    float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (r == 0.0f)
        return;
    v[0] /= r;
    v[1] /= r;
    v[2] /= r;
}

void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void LookAt::Rotation(const float eye[3], const float center[3], const float up[3], float m[16])
{
    float forward[3] = {center[0] - eye[0], center[1] - eye[1], center[2] - eye[2]};
    float side[3], upAgain[3];
    Normalize(forward);
    Cross(forward, up, side);
    Normalize(side);
    Cross(side, forward, upAgain);
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    for (int k = 0; k < 3; ++k) {
        m[4 * k + 0] = side[k];
        m[4 * k + 1] = upAgain[k];
        // The eye looks down -z, hence the minus. From (0, 0, 5) to the origin with up (0, 1, 0),
        // forward is (0, 0, -1) and the result is the identity.
        m[4 * k + 2] = -forward[k];
    }
}

void LookAt::Apply(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX,
                   float upY, float upZ)
{
    const float eye[3] = {eyeX, eyeY, eyeZ};
    const float center[3] = {centerX, centerY, centerZ};
    const float up[3] = {upX, upY, upZ};
    float m[16];
    Rotation(eye, center, up, m);
    // GL multiplies on the right, so the translation, called last, reaches the vertices first.
    glMultMatrixf(m);
    glTranslatef(-eyeX, -eyeY, -eyeZ);
}
