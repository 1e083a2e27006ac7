#pragma once
#include "core/CVector3.h"

class Texture;
class GlobalTime;
class Terrain;

// A textured cube floating over the ground. Touching it collects it and sends it to a
// new place near the centre; what the kind does is the level's business.
class PowerUpItem {
public:
    Texture* _texture;  // the level's
    GlobalTime* _time;
    Terrain* _terrain;
    CVector3 _position;
    int _kind;          // 1 to 5
    float _size;

    // Placed 15 units over the ground at (position.x, position.z); position.y is ignored.
    PowerUpItem(Texture* texture, GlobalTime* time, Terrain* terrain, const CVector3& position,
                int kind, float size);
    // True when point is within the pick-up radius; the item then moves on.
    bool Collide(const CVector3& point);
    void Render();
};
