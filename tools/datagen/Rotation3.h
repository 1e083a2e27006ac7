/*
 * Builds rotations about single axes and chains them by matrix product. Points are multiplied as
 * columns on the right, so in A * B the turn B acts first and A second; swapping the factors
 * generally gives another pose.
 */
#pragma once
#include "datagen/Point3.h"

// 3 x 3 rotation matrix; angles in degrees, right-handed.
struct Rotation3 {
    double m[3][3];

    // Starts as the identity; the About functions rely on this and write just the four cells their
    // axis changes.
    Rotation3()
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = r == c ? 1.0 : 0.0;
    }

    // AboutX(90) takes +y to +z.
    static Rotation3 AboutX(double degrees)
    {
        double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        Rotation3 r;
        r.m[1][1] = c; r.m[1][2] = -s;
        r.m[2][1] = s; r.m[2][2] = c;
        return r;
    }
    static Rotation3 AboutY(double degrees)
    {
        double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        Rotation3 r;
        // The sine signs sit opposite to those in X and Z, so that AboutY(90) takes +z to +x.
        r.m[0][0] = c; r.m[0][2] = s;
        r.m[2][0] = -s; r.m[2][2] = c;
        return r;
    }
    static Rotation3 AboutZ(double degrees)
    {
        double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        Rotation3 r;
        r.m[0][0] = c; r.m[0][1] = -s;
        r.m[1][0] = s; r.m[1][1] = c;
        return r;
    }

    Rotation3 operator*(const Rotation3& o) const
    {
        Rotation3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
    Point3 operator*(const Point3& p) const
    {
        return Point3(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z,
                      m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                      m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z);
    }
};
