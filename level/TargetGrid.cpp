#include "level/TargetGrid.h"

#include <cmath>
#include <cstdint>

#include "level/CollisionChecker.h"

namespace {

// Spheres are widened a little, so that rounding in a target's own test can never reach a
// point the grid has left out.
double Widened(float radius)
{
    return (double)radius * 1.001 + 1.0;
}

// The box around a target's sphere on the ground plane; false for one handed out everywhere.
bool GroundBox(const CollisionChecker* target, double& x0, double& x1, double& z0, double& z1)
{
    if (!target)
        return false;
    CVector3 centre;
    float radius = 0.0f;
    if (!target->Reach(centre, radius))
        return false;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.z) || !std::isfinite(radius) || radius < 0.0f)
        return false;
    double r = Widened(radius);
    x0 = centre.x - r;
    x1 = centre.x + r;
    z0 = centre.z - r;
    z1 = centre.z + r;
    return true;
}

unsigned int PointerHash(const CollisionChecker* target)
{
    std::uintptr_t v = reinterpret_cast<std::uintptr_t>(target);
    return (unsigned int)((v >> 3) * 2654435761u);
}

} // namespace

TargetGrid::TargetGrid(CollisionChecker** targets, int numTargets)
    : _targets(targets), _numTargets(numTargets > 0 ? numTargets : 0), _originX(0.0), _originZ(0.0),
      _columns(1), _rows(1), _lookupSize(1)
{
    // Every array is sized here once: filing never allocates.
    _heads = new int[kMaxSide * kMaxSide + 1];
    int nodes = _numTargets * kSlots;
    _next = new int[nodes];
    _prev = new int[nodes];
    _listOf = new int[nodes];
    _cells = new int[_numTargets * 4];
    for (int n = 0; n < nodes; ++n)
        _listOf[n] = -1;
    while (_lookupSize < 2 * _numTargets)
        _lookupSize *= 2;
    _lookup = new int[_lookupSize];
    _sameNext = new int[_numTargets > 0 ? _numTargets : 1];
    for (int i = 0; i < _lookupSize; ++i)
        _lookup[i] = -1;
    _heads[0] = -1;
    _heads[1] = -1;
}

TargetGrid::~TargetGrid()
{
    delete[] _heads;
    delete[] _next;
    delete[] _prev;
    delete[] _listOf;
    delete[] _cells;
    delete[] _lookup;
    delete[] _sameNext;
}

int TargetGrid::Column(double x) const
{
    double f = (x - _originX) / kCellSize;
    // Outside the grid (or not a number) goes to the border cell: filing and look-up clamp alike.
    if (!(f >= 0.0))
        return 0;
    if (f >= (double)_columns)
        return _columns - 1;
    return (int)f;
}

int TargetGrid::Row(double z) const
{
    double f = (z - _originZ) / kCellSize;
    if (!(f >= 0.0))
        return 0;
    if (f >= (double)_rows)
        return _rows - 1;
    return (int)f;
}

int TargetGrid::LookupSlot(const CollisionChecker* target) const
{
    unsigned int mask = (unsigned int)_lookupSize - 1;
    unsigned int s = PointerHash(target) & mask;
    while (_lookup[s] >= 0 && _targets[_lookup[s]] != target)
        s = (s + 1) & mask;
    return (int)s;
}

void TargetGrid::Build()
{
    bool any = false;
    double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (int t = 0; t < _numTargets; ++t) {
        double x0, x1, z0, z1;
        if (!GroundBox(_targets[t], x0, x1, z0, z1))
            continue;
        if (!any || x0 < minX) minX = x0;
        if (!any || x1 > maxX) maxX = x1;
        if (!any || z0 < minZ) minZ = z0;
        if (!any || z1 > maxZ) maxZ = z1;
        any = true;
    }
    _originX = minX;
    _originZ = minZ;
    // Far outliers share the border cells rather than stretching every cell.
    double columns = std::ceil((maxX - minX) / kCellSize);
    double rows = std::ceil((maxZ - minZ) / kCellSize);
    _columns = columns < 1.0 ? 1 : columns > kMaxSide ? kMaxSide : (int)columns;
    _rows = rows < 1.0 ? 1 : rows > kMaxSide ? kMaxSide : (int)rows;

    int lists = WideList() + 1;
    for (int c = 0; c < lists; ++c)
        _heads[c] = -1;
    for (int i = 0; i < _lookupSize; ++i)
        _lookup[i] = -1;
    // From the last target to the first, each pushed in front: every list comes out ascending.
    for (int t = _numTargets - 1; t >= 0; --t) {
        for (int s = 0; s < kSlots; ++s)
            _listOf[t * kSlots + s] = -1;
        File(t);
        int slot = LookupSlot(_targets[t]);
        _sameNext[t] = _lookup[slot];
        _lookup[slot] = t;
    }
}

void TargetGrid::Refile(const CollisionChecker* target)
{
    if (_numTargets == 0)
        return;
    for (int t = _lookup[LookupSlot(target)]; t >= 0; t = _sameNext[t]) {
        // Most moves stay within the same cells: nothing to do.
        int cells[4];
        if (!Cells(t, cells))
            cells[0] = cells[1] = cells[2] = cells[3] = -1;
        const int* was = &_cells[t * 4];
        if (cells[0] == was[0] && cells[1] == was[1] && cells[2] == was[2] && cells[3] == was[3])
            continue;
        Unfile(t);
        File(t);
    }
}

void TargetGrid::Unfile(int index)
{
    for (int s = 0; s < kSlots; ++s) {
        int node = index * kSlots + s;
        int list = _listOf[node];
        if (list < 0)
            continue;
        if (_prev[node] >= 0)
            _next[_prev[node]] = _next[node];
        else
            _heads[list] = _next[node];
        if (_next[node] >= 0)
            _prev[_next[node]] = _prev[node];
        _listOf[node] = -1;
    }
}

void TargetGrid::InsertSorted(int node, int list)
{
    int before = -1;
    int after = _heads[list];
    while (after >= 0 && after < node) {
        before = after;
        after = _next[after];
    }
    _prev[node] = before;
    _next[node] = after;
    if (before >= 0)
        _next[before] = node;
    else
        _heads[list] = node;
    if (after >= 0)
        _prev[after] = node;
    _listOf[node] = list;
}

bool TargetGrid::Cells(int index, int cells[4]) const
{
    double x0, x1, z0, z1;
    if (!GroundBox(_targets[index], x0, x1, z0, z1))
        return false;
    cells[0] = Column(x0);
    cells[1] = Column(x1);
    cells[2] = Row(z0);
    cells[3] = Row(z1);
    return (cells[1] - cells[0] + 1) * (cells[3] - cells[2] + 1) <= kSlots;
}

void TargetGrid::File(int index)
{
    int* cells = &_cells[index * 4];
    // Nodes of one target are numbered together, so a list ordered by node is ordered by target.
    int node = index * kSlots;
    if (!Cells(index, cells)) {
        cells[0] = cells[1] = cells[2] = cells[3] = -1;
        InsertSorted(node, WideList());
        return;
    }
    for (int r = cells[2]; r <= cells[3]; ++r)
        for (int c = cells[0]; c <= cells[1]; ++c)
            InsertSorted(node++, r * _columns + c);
}

void TargetGrid::Begin(const CVector3& point, Cursor& cursor) const
{
    cursor._cellNode = _heads[Row(point.z) * _columns + Column(point.x)];
    cursor._wideNode = _heads[WideList()];
}

int TargetGrid::Next(Cursor& cursor) const
{
    int a = cursor._cellNode, b = cursor._wideNode;
    if (a < 0 && b < 0)
        return -1;
    // A target is in its cells or in the wide list, never both: take the lower of the two.
    if (b < 0 || (a >= 0 && a < b)) {
        cursor._cellNode = _next[a];
        return a / kSlots;
    }
    cursor._wideNode = _next[b];
    return b / kSlots;
}
