#pragma once

// The view matrix of an eye looking at a point: what gluLookAt multiplies onto the current
// matrix, step for step in single precision, so that the same code runs where GLU's is
// missing or draws nothing (the browser's).
class LookAt {
public:
    // The rotation part, column-major: the side, the recomputed up and the backward axis as
    // rows. The eye is not applied; a view straight along `up` leaves the side axis zero.
    static void Rotation(const float eye[3], const float center[3], const float up[3], float m[16]);
    // Multiplies the rotation and then the translation by -eye onto the current matrix.
    static void Apply(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX,
                      float upY, float upZ);
};
