/*
 * Presents each frame through the installed seams, running a waiting one-time function just before
 * the swap.
 */
#include "core/BufferSwap.h"

#include "core/Seams.h"

BufferSwap::SwapFunction BufferSwap::_beforeNextSwap = 0;

void BufferSwap::Swap()
{
    if (_beforeNextSwap) {
        // Cleared before the call, so the function may set another for the following swap.
        SwapFunction before = _beforeNextSwap;
        _beforeNextSwap = 0;
        before();
    }
    Seams& seams = Seams::Installed();
    seams.Swap();
    seams.FrameEnd();
}

void BufferSwap::LevelFrameBegins()
{
    Seams::Installed().LevelFrameBegins();
}
