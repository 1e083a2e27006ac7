/*
 * Turns the GL projection and modelview matrices into six planes and tests spheres against them.
 * Update fetches the matrices and UpdateFromMatrices does the work. The planes are a snapshot, so
 * Update must run after the view matrix is set and before the tests that rely on it.
 */
#include "world/Frustum.h"

#include <cmath>
#include <GL/gl.h>

void Frustum::Update()
{
    float projection[16];
    float modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    UpdateFromMatrices(projection, modelview);
}

void Frustum::UpdateFromMatrices(const float projection[16], const float modelview[16])
{
    const float* P = projection;
    const float* M = modelview;
    float C[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            C[i * 4 + j] = M[i * 4 + 0] * P[0 * 4 + j] + M[i * 4 + 1] * P[1 * 4 + j]
                         + M[i * 4 + 2] * P[2 * 4 + j] + M[i * 4 + 3] * P[3 * 4 + j];

    // Row k of C is (C[k], C[4 + k], C[8 + k], C[12 + k]).
    for (int n = 0; n < 4; ++n) {
        // Clip space keeps -w < x < w, and the same for y and z: r3 + r0 > 0 is the left half of
        // that, r3 - r0 > 0 the right.
        float r0 = C[n * 4 + 0], r1 = C[n * 4 + 1], r2 = C[n * 4 + 2], r3 = C[n * 4 + 3];
        _planes[kRight][n] = r3 - r0;
        _planes[kLeft][n] = r3 + r0;
        _planes[kBottom][n] = r3 + r1;
        _planes[kTop][n] = r3 - r1;
        _planes[kFar][n] = r3 - r2;
        _planes[kNear][n] = r3 + r2;
    }
    for (int p = 0; p < 6; ++p) {
        float* q = _planes[p];
        // Unit normals make the plane sum a true distance, which SphereInFrustum compares with the
        // radius: at -2 a sphere of radius 2 is out, at -1.9 it stays.
        float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        // A degenerate matrix leaves a plane without a normal; keep it rather than divide by 0.
        if (length > 0.0f) {
            q[0] /= length;
            q[1] /= length;
            q[2] /= length;
            q[3] /= length;
        }
    }
}

bool Frustum::SphereInFrustum(const CVector3& center, float radius) const
{
    for (int p = 0; p < 6; ++p) {
        const float* q = _planes[p];
        if (q[0] * center.x + q[1] * center.y + q[2] * center.z + q[3] <= -radius)
            return false;
    }
    return true;
}
