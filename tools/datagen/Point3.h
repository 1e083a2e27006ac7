/*
 * Plain value arithmetic on three doubles: apart from +=, each operator and method leaves its
 * operands alone and returns a new result.
 */
#pragma once
#include <cmath>

// Double-precision point or direction for building models; converted to float only when written.
struct Point3 {
    double x, y, z;

    Point3() : x(0.0), y(0.0), z(0.0) {}
    Point3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

    Point3 operator+(const Point3& o) const { return Point3(x + o.x, y + o.y, z + o.z); }
    Point3 operator-(const Point3& o) const { return Point3(x - o.x, y - o.y, z - o.z); }
    Point3 operator*(double s) const { return Point3(x * s, y * s, z * s); }
    Point3 operator-() const { return Point3(-x, -y, -z); }
    Point3& operator+=(const Point3& o) { x += o.x; y += o.y; z += o.z; return *this; }

    double Dot(const Point3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Right-handed: (1,0,0) crossed with (0,1,0) gives (0,0,1), and swapping the operands flips
    // the sign.
    Point3 Cross(const Point3& o) const
    {
        return Point3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    double Length() const { return std::sqrt(x * x + y * y + z * z); }
    Point3 Normalized() const
    {
        double l = Length();
        // A vector too short to divide by yields +z, so callers still get a unit direction.
        return l > 1e-12 ? Point3(x / l, y / l, z / l) : Point3(0.0, 0.0, 1.0);
    }
    // t is not clamped: 1.5 between 0 and 10 gives 15.
    static Point3 Lerp(const Point3& a, const Point3& b, double t) { return a + (b - a) * t; }
};
