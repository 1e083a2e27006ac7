/*
 * Turns per-bone local rotations into model-space placements in one pass from parents to children;
 * Apply then carries a rest-pose point along with its bone.
 */
#include "datagen/Skeleton.h"

int Skeleton::AddBone(int parent, const Point3& joint)
{
    Bone b;
    b._parent = parent;
    b._joint = joint;
    _bones.push_back(b);
    return (int)_bones.size() - 1;
}

Skeleton::Placement Skeleton::Solve(const std::vector<Rotation3>& local, const Point3& rootShift) const
{
    Placement p;
    p._rotation.resize(_bones.size());
    p._position.resize(_bones.size());
    for (size_t i = 0; i < _bones.size(); ++i) {
        const Bone& b = _bones[i];
        if (b._parent < 0) {
            p._rotation[i] = local[i];
            p._position[i] = b._joint + rootShift;
        } else {
            const Bone& parent = _bones[b._parent];
            // Reads the parent's finished entry, so a parent needs a lower index than its
            // children.
            p._rotation[i] = p._rotation[b._parent] * local[i];
            p._position[i] = p._position[b._parent] + p._rotation[b._parent] * (b._joint - parent._joint);
        }
    }
    return p;
}

Point3 Skeleton::Placement::Apply(int bone, const Skeleton& skeleton, const Point3& restPoint) const
{
    // With identity rotations and no root shift this returns restPoint.
    return _position[bone] + _rotation[bone] * (restPoint - skeleton._bones[bone]._joint);
}
