/*
 * Builds a triangle mesh from lathed and extruded parts by appending to shared arrays and passing
 * indices around. A shape first opens a part, then adds its vertices and texture coordinates, and
 * last its triangles, since AddTriangle reads the corner positions back from the vertex array.
 * Shapes need not track winding themselves: they supply a point inside the solid and AddTriangle
 * turns each face away from it.
 */
#include "datagen/MeshBuilder.h"

#include <algorithm>
#include <cmath>

// The returned index is what vertices and triangles store as their part, so parts must never be
// reordered or removed.
int MeshBuilder::AddPart(int bone, bool smooth, double frontU)
{
    Part p;
    p._bone = bone;
    p._smooth = smooth;
    p._frontU = frontU;
    _parts.push_back(p);
    return (int)_parts.size() - 1;
}

// Equal positions are not merged. _vertexPart grows in step with _vertices, so both must be
// appended together.
int MeshBuilder::AddVertex(const Point3& p, int part)
{
    _vertices.push_back(p);
    _vertexPart.push_back(part);
    return (int)_vertices.size() - 1;
}

int MeshBuilder::AddTexCoord(double s, double t)
{
    TexCoord tc;
    tc.s = s;
    tc.t = t;
    _texCoords.push_back(tc);
    return (int)_texCoords.size() - 1;
}

void MeshBuilder::AddTriangle(int part, int a, int b, int c, int ta, int tb, int tc, const Point3& inside)
{
    const Point3& pa = _vertices[a];
    const Point3& pb = _vertices[b];
    const Point3& pc = _vertices[c];
    // The length of this cross product is twice the triangle's area, so the test below drops faces
    // without area, which have no usable normal.
    Point3 n = (pb - pa).Cross(pc - pa);
    if (n.Length() < 1e-9)
        return;     // degenerate sliver
    Point3 centroid = (pa + pb + pc) * (1.0 / 3.0);
    Triangle t;
    t._part = part;
    if (n.Dot(centroid - inside) >= 0.0) {
        t._vertex[0] = a; t._vertex[1] = b; t._vertex[2] = c;
        t._texCoord[0] = ta; t._texCoord[1] = tb; t._texCoord[2] = tc;
    } else {
        // Swapping two corners reverses the winding; the texture indices swap with them so every
        // corner keeps its own picture point.
        t._vertex[0] = a; t._vertex[1] = c; t._vertex[2] = b;
        t._texCoord[0] = ta; t._texCoord[1] = tc; t._texCoord[2] = tb;
    }
    _triangles.push_back(t);
}

int MeshBuilder::AddLathe(const Lathe& l)
{
    // Column i sits at angle phase + 360 * i / n, so angle 0 falls at the fraction -phase / 360 of
    // the way round. A phase of -180 gives 0.5, and -90 gives 0.25. Adding 2 keeps fmod's argument
    // positive for phases up to 720.
    double frontU = std::fmod(-l._phase / 360.0 + 2.0, 1.0);
    int part = AddPart(l._bone, l._smooth, frontU);
    Point3 axis = l._axis.Normalized();
    int n = l._sides;
    int rings = (int)l._rings.size();
    double alongMin = 1e30, alongMax = -1e30;
    for (const Ring& r : l._rings) {
        alongMin = std::min(alongMin, r._along);
        alongMax = std::max(alongMax, r._along);
    }
    if (l._capStart > 0.0) alongMin = std::min(alongMin, l._rings.front()._along - l._capStart);
    if (l._capEnd > 0.0) alongMax = std::max(alongMax, l._rings.back()._along + l._capEnd);
    // Reference points stay 8 percent of the length away from both ends. Otherwise a face almost
    // square to the axis could have its reference in its own plane, and the side test would decide
    // nothing.
    double eps = 0.08 * (alongMax - alongMin);

    auto center = [&](double along, double sa, double sb) {
        return l._origin + axis * along + l._sideA * sa + l._sideB * sb;
    };
    auto inside = [&](const Point3& p) {
        double along = (p - l._origin).Dot(axis);
        along = std::max(alongMin + eps, std::min(alongMax - eps, along));
        // shift of the nearest ring, so that bent lathes orient correctly
        int best = 0;
        for (int k = 1; k < rings; ++k)
            if (std::fabs(l._rings[k]._along - along) < std::fabs(l._rings[best]._along - along))
                best = k;
        return center(along, l._rings[best]._shiftA, l._rings[best]._shiftB);
    };

    std::vector<int> ringVertex(rings * n);
    // One more texture column than vertex columns: the seam's vertices are shared, but they need
    // u1 when closing the last face and u0 when starting the first. With 8 sides there are 9
    // columns.
    std::vector<int> ringTex(rings * (n + 1));
    for (int k = 0; k < rings; ++k) {
        const Ring& r = l._rings[k];
        // v is spaced by ring number, not by distance: the middle one of three rings gets the
        // midpoint of v0 and v1. A single ring would divide by zero, hence the test.
        double v = rings > 1 ? l._v0 + (l._v1 - l._v0) * k / (rings - 1) : l._v0;
        for (int i = 0; i < n; ++i) {
            double a = (l._phase + 360.0 * i / n) * M_PI / 180.0;
            Point3 p = center(r._along, r._shiftA + std::cos(a) * r._radiusA,
                              r._shiftB + std::sin(a) * r._radiusB);
            ringVertex[k * n + i] = AddVertex(p, part);
        }
        for (int i = 0; i <= n; ++i)
            ringTex[k * (n + 1) + i] = AddTexCoord(l._u0 + (l._u1 - l._u0) * i / n, v);
    }
    for (int k = 0; k + 1 < rings; ++k) {
        for (int i = 0; i < n; ++i) {
            // The vertex index wraps to column 0 on the last face, while the texture index runs on
            // to i + 1 = n.
            int j = (i + 1) % n;
            int a = ringVertex[k * n + i], b = ringVertex[k * n + j];
            int c = ringVertex[(k + 1) * n + j], d = ringVertex[(k + 1) * n + i];
            int ta = ringTex[k * (n + 1) + i], tb = ringTex[k * (n + 1) + i + 1];
            int tc = ringTex[(k + 1) * (n + 1) + i + 1], td = ringTex[(k + 1) * (n + 1) + i];
            Point3 mid = (_vertices[a] + _vertices[c]) * 0.5;
            AddTriangle(part, a, b, c, ta, tb, tc, inside(mid));
            AddTriangle(part, a, c, d, ta, tc, td, inside(mid));
        }
    }
    // Closes one end with a fan from a pole to the ring. The first ring's pole lies towards
    // smaller _along and the last ring's towards larger, so rings should be listed in increasing
    // order. Depth 0 gives a flat disc, which is why the reference is moved inwards by eps.
    auto cap = [&](int k, double depth, double v) {
        const Ring& r = l._rings[k];
        double dir = k == 0 ? -1.0 : 1.0;
        Point3 pole = center(r._along + dir * depth, r._shiftA, r._shiftB);
        int pv = AddVertex(pole, part);
        Point3 in = center(r._along - dir * eps, r._shiftA, r._shiftB);
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            // Each fan triangle gets its own pole coordinate at the middle of its column, so the
            // picture narrows evenly to the tip instead of slanting.
            int tp = AddTexCoord(l._u0 + (l._u1 - l._u0) * (i + 0.5) / n, v);
            AddTriangle(part, ringVertex[k * n + i], ringVertex[k * n + j], pv,
                        ringTex[k * (n + 1) + i], ringTex[k * (n + 1) + i + 1], tp, in);
        }
    };
    if (l._capStart >= 0.0) cap(0, l._capStart, l._v0);
    if (l._capEnd >= 0.0) cap(rings - 1, l._capEnd, l._v1);
    return part;
}

int MeshBuilder::AddBevelledPrism(int bone, const Point3& center, const Point3& across, const Point3& up,
                                  const std::vector<double>& outline, double depth, double bevel,
                                  double u0, double v0, double u1, double v1, bool smooth)
{
    int part = AddPart(bone, smooth);
    // The outline is a flat list of x, y pairs. Neighbouring points must differ, since edge
    // lengths are divisors below.
    int n = (int)outline.size() / 2;
    Point3 normal = across.Cross(up).Normalized();
    // inset outline: move every edge inwards by 'bevel' and intersect neighbours
    double cx = 0, cy = 0;
    for (int i = 0; i < n; ++i) { cx += outline[2 * i]; cy += outline[2 * i + 1]; }
    cx /= n; cy /= n;
    double area = 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        // Sums to twice the signed area, whose sign tells the outline's direction, so either
        // direction is accepted.
        area += outline[2 * i] * outline[2 * j + 1] - outline[2 * j] * outline[2 * i + 1];
    }
    double orient = area >= 0 ? 1.0 : -1.0;
    std::vector<double> inset(2 * n);
    for (int i = 0; i < n; ++i) {
        int h = (i + n - 1) % n, j = (i + 1) % n;
        double ex0 = outline[2 * i] - outline[2 * h], ey0 = outline[2 * i + 1] - outline[2 * h + 1];
        double ex1 = outline[2 * j] - outline[2 * i], ey1 = outline[2 * j + 1] - outline[2 * i + 1];
        double l0 = std::sqrt(ex0 * ex0 + ey0 * ey0), l1 = std::sqrt(ex1 * ex1 + ey1 * ey1);
        // inward normals (left of the edge for a counter-clockwise outline)
        double nx0 = -ey0 / l0 * orient, ny0 = ex0 / l0 * orient;
        double nx1 = -ey1 / l1 * orient, ny1 = ex1 / l1 * orient;
        double bx = nx0 + nx1, by = ny0 + ny1;
        double dot = bx * nx0 + by * ny0;
        // The summed normals are scaled so that both edges move by exactly 'bevel'. At a square
        // corner the sum is (1, 1) and dot is 1, so the corner moves by (bevel, bevel); on a
        // straight run dot is 2 and the factor halves. The fallback avoids dividing by zero when
        // the edges fold back on each other.
        double k = dot > 1e-6 ? bevel / dot : bevel;
        inset[2 * i] = outline[2 * i] + bx * k;
        inset[2 * i + 1] = outline[2 * i + 1] + by * k;
    }
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, outline[2 * i]); maxX = std::max(maxX, outline[2 * i]);
        minY = std::min(minY, outline[2 * i + 1]); maxY = std::max(maxY, outline[2 * i + 1]);
    }
    auto tex = [&](double x, double y) {
        // v is measured down from maxY because t grows downwards. The floor of 1e-9 guards an
        // outline without width or height.
        return AddTexCoord(u0 + (u1 - u0) * (x - minX) / std::max(1e-9, maxX - minX),
                           v0 + (v1 - v0) * (maxY - y) / std::max(1e-9, maxY - minY));
    };
    auto point = [&](double x, double y, double z) { return center + across * x + up * y + normal * z; };
    // layers: 0 inset front, 1 outline front, 2 outline back, 3 inset back
    const double zs[4] = {depth, depth - bevel, -(depth - bevel), -depth};
    std::vector<int> vert(4 * n), texs(4 * n);
    for (int layer = 0; layer < 4; ++layer) {
        const std::vector<double>& o = (layer == 0 || layer == 3) ? inset : outline;
        for (int i = 0; i < n; ++i) {
            vert[layer * n + i] = AddVertex(point(o[2 * i], o[2 * i + 1], zs[layer]), part);
            // Depth plays no part here, so the front and back faces show the same picture and the
            // side wall repeats the texels along the outline.
            texs[layer * n + i] = tex(o[2 * i], o[2 * i + 1]);
        }
    }
    Point3 in = point(cx, cy, 0.0);
    // Both faces are fans from corner 0, which is valid only for convex outlines. Five corners
    // give 0-1-2, 0-2-3 and 0-3-4.
    for (int i = 1; i + 1 < n; ++i) {
        AddTriangle(part, vert[0], vert[i], vert[i + 1], texs[0], texs[i], texs[i + 1], in);
        AddTriangle(part, vert[3 * n], vert[3 * n + i], vert[3 * n + i + 1], texs[3 * n], texs[3 * n + i],
                    texs[3 * n + i + 1], in);
    }
    for (int layer = 0; layer < 3; ++layer) {
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            int a = vert[layer * n + i], b = vert[layer * n + j];
            int c = vert[(layer + 1) * n + j], d = vert[(layer + 1) * n + i];
            int ta = texs[layer * n + i], tb = texs[layer * n + j];
            int tc = texs[(layer + 1) * n + j], td = texs[(layer + 1) * n + i];
            // reference point inside the prism at the height of this face
            Point3 mid = (_vertices[a] + _vertices[c]) * 0.5;
            double z = (mid - center).Dot(normal);
            // Halving the height keeps the reference beneath the bevels; for the side wall z is 0,
            // so it is the centre itself.
            Point3 ref = point(cx, cy, z * 0.5);
            AddTriangle(part, a, b, c, ta, tb, tc, ref);
            AddTriangle(part, a, c, d, ta, tc, td, ref);
        }
    }
    return part;
}

Point3 MeshBuilder::FaceNormal(const Triangle& tri, const std::vector<Point3>& positions) const
{
    // Positions come from the caller, so a moved copy of the vertices can be used without touching
    // the mesh. It must be indexed like _vertices.
    const Point3& a = positions[tri._vertex[0]];
    const Point3& b = positions[tri._vertex[1]];
    const Point3& c = positions[tri._vertex[2]];
    return (b - a).Cross(c - a).Normalized();
}
