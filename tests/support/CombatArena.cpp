/*
 * Sets up flat ground and bodies for combat tests: the stage writes the map into its folder, then
 * Terrain loads it from there by relative path.
 */
#include "support/CombatArena.h"

#include "models/Body.h"
#include "models/MD2Model.h"
#include "world/Terrain.h"

CombatArena::CombatArena(int groundByte)
    : _time(), _camera(&_time), _terrain(nullptr), _noModel(nullptr),
      _ground((float)groundByte + 30.0f)
{
    // Both pointers stay null, so Ready() answers false and the destructor's deletes do nothing.
    if (!_stage._ready)
        return;
    std::string map = _stage.FlatMap(groundByte);
    _terrain = new Terrain(map.c_str(), CombatStage::WhiteTexture(), nullptr,
                           CombatStage::kMapSize, 255.0f, 1);
    _terrain->SetCenterPos(0.0f, 0.0f, 0.0f);
    _noModel = new MD2Model();
    _time._delta = 16.0f;
}

CombatArena::~CombatArena()
{
    delete _noModel;
    delete _terrain;
}

Body* CombatArena::NewBody(float x, float z)
{
    Body* body = new Body(_noModel, nullptr, &_time, _terrain);
    body->_position = CVector2(x, z);
    body->_height = _ground;
    return body;
}
