/*
 * Hands out the next event that HeldKeys lets through, and 0 once the seams have no more.
 */
#include "core/EventSource.h"

#include "core/HeldKeys.h"
#include "core/Seams.h"

int EventSource::Poll(SDL_Event* event)
{
    Seams& seams = Seams::Installed();
    while (seams.Poll(event)) {
        if (HeldKeys::Observe(*event))
            return 1;
    }
    return 0;
}
