#pragma once
#include <vector>

#include "datagen/Point3.h"

// Triangle mesh of rigid parts, each part tied to one bone. Triangles wind counter-clockwise seen
// from outside; texture coordinates are 0 ... 1 with t growing downwards in the skin picture.
class MeshBuilder {
public:
    struct Triangle {
        int _vertex[3];
        int _texCoord[3];
        int _part;
    };
    struct Part {
        int _bone;
        bool _smooth;   // shared vertex normals (else one normal per face)
        double _frontU; // texture u that faces the part's front
    };
    struct TexCoord {
        double s, t;
    };
    // One cross-section of a lathe: distance along the axis, the two radii and a sideways shift.
    struct Ring {
        double _along, _radiusA, _radiusB, _shiftA, _shiftB;
        Ring(double along, double ra, double rb, double sa = 0.0, double sb = 0.0)
            : _along(along), _radiusA(ra), _radiusB(rb), _shiftA(sa), _shiftB(sb) {}
    };
    struct Lathe {
        int _bone = 0;
        Point3 _origin;
        Point3 _axis = Point3(0, 0, -1);   // rings follow this direction
        Point3 _sideA = Point3(1, 0, 0);   // angle 0 (the front)
        Point3 _sideB = Point3(0, 1, 0);
        int _sides = 8;
        double _phase = -180.0;            // angle of the first column, degrees
        std::vector<Ring> _rings;
        double _capStart = 0.0;            // pole distance beyond the first ring; < 0: open
        double _capEnd = 0.0;
        double _u0 = 0.0, _v0 = 0.0, _u1 = 1.0, _v1 = 1.0;
        bool _smooth = true;

        // Texture rectangle given in pixels of a size x size skin (pixel centres at the edges).
        void SetRegion(int x0, int y0, int x1, int y1, int size = 256)
        {
            _u0 = (x0 + 0.5) / size;
            _v0 = (y0 + 0.5) / size;
            _u1 = (x1 - 0.5) / size;
            _v1 = (y1 - 0.5) / size;
        }
    };

    std::vector<Point3> _vertices;
    std::vector<int> _vertexPart;
    std::vector<TexCoord> _texCoords;
    std::vector<Triangle> _triangles;
    std::vector<Part> _parts;

    int AddPart(int bone, bool smooth, double frontU = 0.5);
    int AddVertex(const Point3& p, int part);
    int AddTexCoord(double s, double t);
    // Adds a triangle, turned so that its normal points away from 'inside'.
    void AddTriangle(int part, int a, int b, int c, int ta, int tb, int tc, const Point3& inside);
    int AddLathe(const Lathe& lathe);
    // A convex polygon (points in the plane spanned by 'across' and 'up' around 'center') extruded
    // by +-depth along across x up, with a bevel of 'bevel' on both faces. Texture: the whole polygon
    // maps into the rectangle u0..u1, v0..v1.
    int AddBevelledPrism(int bone, const Point3& center, const Point3& across, const Point3& up,
                         const std::vector<double>& outline, double depth, double bevel,
                         double u0, double v0, double u1, double v1, bool smooth = false);

    Point3 FaceNormal(const Triangle& tri, const std::vector<Point3>& positions) const;
};
