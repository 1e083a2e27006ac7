/*
 * Gives two-component float arithmetic, with a random shift that draws from the game's shared
 * generator.
 */
#pragma once
#include <cmath>
#include <cstdlib>

#include "core/GameRandom.h"

// Ground-plane or screen position; plain value type.
class CVector2 {
public:
    float x, y;

    CVector2() : x(0.0f), y(0.0f) {}
    CVector2(float ax, float ay) : x(ax), y(ay) {}

    CVector2 operator+(const CVector2& o) const { return CVector2(x + o.x, y + o.y); }
    CVector2 operator-(const CVector2& o) const { return CVector2(x - o.x, y - o.y); }
    CVector2 operator*(float s) const { return CVector2(x * s, y * s); }
    CVector2& operator+=(const CVector2& o) { x += o.x; y += o.y; return *this; }
    CVector2& operator-=(const CVector2& o) { x -= o.x; y -= o.y; return *this; }
    CVector2& operator*=(float s) { x *= s; y *= s; return *this; }

    float Length() const { return std::sqrt(x * x + y * y); }

    // Jitter: each component moves by range * k / 1000, k in -999..1000, one draw each (x, y).
    CVector2 MutatedBy(const CVector2& range) const {
        // Two separate statements fix the order of the draws, which arguments of one constructor
        // call would not. With range.x 2 and a remainder of 500, k is 500 and x grows by 1. A zero
        // range still uses up its draws.
        CVector2 r(*this);
        int k = 1000 - (GameRandom::Next() % 2000);
        r.x = x + range.x * (float)k * 0.001f;
        k = 1000 - (GameRandom::Next() % 2000);
        r.y = y + range.y * (float)k * 0.001f;
        return r;
    }
};
