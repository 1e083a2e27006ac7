#pragma once
#include "core/CVector3.h"

// The six clipping planes of the view, in the coordinates of the modelview matrix current at
// the last Update. A point p is inside a plane (a, b, c, d) when a*p.x + b*p.y + c*p.z + d > 0.
class Frustum {
public:
    enum { kRight = 0, kLeft, kBottom, kTop, kFar, kNear };

    float _planes[6][4];

    // Reads both matrices from GL.
    void Update();
    // The same from column-major matrices in memory.
    void UpdateFromMatrices(const float projection[16], const float modelview[16]);
    // True when the sphere is not entirely behind any plane (touching counts as outside).
    bool SphereInFrustum(const CVector3& center, float radius) const;
};
