#pragma once
#include <vector>

#include "datagen/Point3.h"
#include "datagen/Rotation3.h"

// Jointed skeleton: every bone turns about its joint, relative to its parent.
class Skeleton {
public:
    struct Bone {
        int _parent;    // -1 for the root
        Point3 _joint;  // joint position in the rest pose, model space
    };
    std::vector<Bone> _bones;

    // Where each bone is in one pose.
    struct Placement {
        std::vector<Rotation3> _rotation;
        std::vector<Point3> _position;
        Point3 Apply(int bone, const Skeleton& skeleton, const Point3& restPoint) const;
    };

    int AddBone(int parent, const Point3& joint);
    // Bones must be added parents first. 'local' holds one rotation per bone.
    Placement Solve(const std::vector<Rotation3>& local, const Point3& rootShift) const;
};
