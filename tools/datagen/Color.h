/*
 * Gives the painters colour and vector arithmetic by value, so calls chain without changing their
 * operands. The plain colour operators treat alpha like the other channels, and Mix is built on
 * them, so it blends alpha too. Over goes through Mix and then restores the base alpha.
 */
#pragma once
#include <algorithm>
#include <cmath>

// Small math shared by the painters: linear colours 0 … 1 and scalar helpers.
struct Color {
    float _r, _g, _b, _a;
    Color() : _r(0), _g(0), _b(0), _a(1) {}
    Color(float r, float g, float b, float a = 1.0f) : _r(r), _g(g), _b(b), _a(a) {}

    Color operator+(const Color& o) const { return Color(_r + o._r, _g + o._g, _b + o._b, _a + o._a); }
    Color operator-(const Color& o) const { return Color(_r - o._r, _g - o._g, _b - o._b, _a - o._a); }
    Color operator*(float s) const { return Color(_r * s, _g * s, _b * s, _a * s); }
    // Scales the colour, keeps alpha.
    Color Scaled(float s) const { return Color(_r * s, _g * s, _b * s, _a); }
    Color Times(const Color& o) const { return Color(_r * o._r, _g * o._g, _b * o._b, _a * o._a); }
    float Luminance() const { return 0.299f * _r + 0.587f * _g + 0.114f * _b; }
};

// A colour from 0 … 255 components, as art is usually written down.
inline Color Rgb(int r, int g, int b, int a = 255)
{
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Saturate(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

inline float SmoothStep(float edge0, float edge1, float x)
{
    // The edges must differ, since their gap is the divisor; edge0 above edge1 gives a falling
    // ramp. Edges 2 and 6 with x = 3 give t = 0.25 and a result of 0.0625 * 2.5 = 0.15625.
    float t = Saturate((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Alpha-over: paints c with coverage t over base.
inline Color Over(const Color& base, const Color& c, float t)
{
    Color out = Mix(base, c, Saturate(t));
    // Mix has blended alpha as well, so the base value is put back and painting never changes
    // opacity.
    out._a = base._a;
    return out;
}

struct Vec3 {
    float _x, _y, _z;
    Vec3() : _x(0), _y(0), _z(0) {}
    Vec3(float x, float y, float z) : _x(x), _y(y), _z(z) {}
    Vec3 operator+(const Vec3& o) const { return Vec3(_x + o._x, _y + o._y, _z + o._z); }
    Vec3 operator-(const Vec3& o) const { return Vec3(_x - o._x, _y - o._y, _z - o._z); }
    Vec3 operator*(float s) const { return Vec3(_x * s, _y * s, _z * s); }
    float Dot(const Vec3& o) const { return _x * o._x + _y * o._y + _z * o._z; }
    Vec3 Cross(const Vec3& o) const
    {
        return Vec3(_y * o._z - _z * o._y, _z * o._x - _x * o._z, _x * o._y - _y * o._x);
    }
    float Length() const { return std::sqrt(Dot(*this)); }
    Vec3 Normalized() const
    {
        float l = Length();
        // A zero vector has no direction, so it becomes straight up and the result still has unit
        // length.
        return l > 0.0f ? *this * (1.0f / l) : Vec3(0, 1, 0);
    }
};
