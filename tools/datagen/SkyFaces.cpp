#include "datagen/SkyFaces.h"

const char* const kSkyFaceSuffix[kSkyFaceCount] = {"Front.jpg", "Back.jpg", "Left.jpg",
                                                   "Right.jpg", "Top.jpg",  "Bottom.jpg"};

namespace {
// Corners at (s, t) = (0, 0), (1, 0), (0, 1), (1, 1), read off the quads the sky box emits.
const float kCorners[kSkyFaceCount][4][3] = {
    {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},         // Front, z = +1
    {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},     // Back, z = −1
    {{1, 1, -1}, {1, 1, 1}, {1, -1, -1}, {1, -1, 1}},         // Left, x = +1
    {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}},     // Right, x = −1
    {{1, 1, -1}, {-1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},         // Top, y = +1
    {{1, -1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},     // Bottom, y = −1
};
} // namespace

Vec3 SkyFacePoint(int face, float s, float t)
{
    const float(*c)[3] = kCorners[face];
    float w00 = (1 - s) * (1 - t), w10 = s * (1 - t), w01 = (1 - s) * t, w11 = s * t;
    return Vec3(c[0][0] * w00 + c[1][0] * w10 + c[2][0] * w01 + c[3][0] * w11,
                c[0][1] * w00 + c[1][1] * w10 + c[2][1] * w01 + c[3][1] * w11,
                c[0][2] * w00 + c[1][2] * w10 + c[2][2] * w01 + c[3][2] * w11);
}
