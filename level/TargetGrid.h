#pragma once
#include "core/CVector3.h"

class CollisionChecker;

// The level's targets filed on a grid over the ground plane (x, z) by the sphere each can be
// touched in, so that a shot tests only the targets filed in its own cell. A cell hands its
// targets out in the order of the list, so hits land in the same order as when the whole list
// is tested. Targets without a sphere, or too wide for a few cells, are handed out everywhere.
// The grid is only as fresh as its last filing: Build files every target, and whatever moves a
// target afterwards files it again (Refile) before the next point is looked up.
class TargetGrid {
public:
    // Where a look-up has got to: a node of the point's cell and one of the wide list.
    struct Cursor {
        int _cellNode;
        int _wideNode;
    };

    static const int kSlots = 16;          // cells a target may be filed in before it counts as wide
    static const int kMaxSide = 256;       // cells along each axis at most
    static constexpr float kCellSize = 128.0f;

    CollisionChecker** _targets;  // the level's list, not owned
    int _numTargets;
    double _originX, _originZ;    // the grid's corner, set by Build
    int _columns, _rows;
    // Intrusive lists of nodes, node = target * kSlots + slot, each ascending by target.
    int* _heads;                  // first node of each cell; the last entry heads the wide list
    int* _next;
    int* _prev;                   // -1 for the first node of a list
    int* _listOf;                 // the list a node is in, -1 when unused
    int* _cells;                  // per target its first and last column and row, or -1s when wide
    // Pointer to first index, so that a moved target is found without a search.
    int* _lookup;                 // open addressing over _lookupSize entries, -1 empty
    int* _sameNext;               // the next index holding the same pointer, -1 at the end
    int _lookupSize;

    TargetGrid(CollisionChecker** targets, int numTargets);
    ~TargetGrid();

    // Places the grid over where the targets stand now and files them all.
    void Build();
    // Files every entry holding target again, as it stands now.
    void Refile(const CollisionChecker* target);
    void Begin(const CVector3& point, Cursor& cursor) const;
    // The next target index whose sphere may hold the point, ascending; -1 when done.
    int Next(Cursor& cursor) const;

private:
    int WideList() const { return _columns * _rows; }
    int Column(double x) const;
    int Row(double z) const;
    int LookupSlot(const CollisionChecker* target) const;
    // The cells a target covers; false when it goes to the wide list.
    bool Cells(int index, int cells[4]) const;
    void File(int index);
    void Unfile(int index);
    void InsertSorted(int node, int list);
};
