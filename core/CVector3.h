/*
 * Gives three-component float arithmetic for positions and directions, plus a random shift from
 * the game's shared generator. The operators return new values or change the vector in place, and
 * MutatedBy is MutateBy applied to a copy.
 */
#pragma once
#include <cmath>
#include <cstdlib>

#include "core/GameRandom.h"

// World position or direction; y is height. Plain value type.
class CVector3 {
public:
    float x, y, z;

    CVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    CVector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    CVector3 operator+(const CVector3& o) const { return CVector3(x + o.x, y + o.y, z + o.z); }
    CVector3 operator-(const CVector3& o) const { return CVector3(x - o.x, y - o.y, z - o.z); }
    CVector3 operator*(float s) const { return CVector3(x * s, y * s, z * s); }
    CVector3 operator-() const { return CVector3(-x, -y, -z); }
    CVector3& operator+=(const CVector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    CVector3& operator-=(const CVector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    CVector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }

    // The length must not be zero: 1 / 0 gives infinity, and zero times infinity leaves NaN in the
    // components.
    void Normalize() {
        float inv = 1.0f / Length();
        x *= inv; y *= inv; z *= inv;
    }

    // The order of the arguments decides the sign: (1,0,0) with (0,1,0) gives (0,0,1), swapped it
    // gives (0,0,-1).
    static CVector3 Cross(const CVector3& a, const CVector3& b) {
        return CVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }

    // Jitter: each component moves by range * k / 1000, k in -999..1000, one draw each (x, y, z).
    CVector3 MutatedBy(const CVector3& range) const {
        CVector3 r(*this);
        r.MutateBy(range);
        return r;
    }

    // Takes three draws even where range is zero, so the generator advances equally for any range.
    void MutateBy(const CVector3& range) {
        int k = 1000 - (GameRandom::Next() % 2000);
        x = x + range.x * (float)k * 0.001f;
        k = 1000 - (GameRandom::Next() % 2000);
        y = y + range.y * (float)k * 0.001f;
        k = 1000 - (GameRandom::Next() % 2000);
        z = z + range.z * (float)k * 0.001f;
    }
};
