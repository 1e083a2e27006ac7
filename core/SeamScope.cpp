#include "core/SeamScope.h"

#include "core/StandIn.h"

SeamScope::SeamScope(StandIn* standIn) : _found(Seams::_installed), _standIn(standIn)
{
    _standIn->_below = &Seams::Installed();
    Seams::_installed = _standIn;
}

SeamScope::~SeamScope()
{
    Seams::_installed = _found;
}
