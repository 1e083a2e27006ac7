#include "support/ManualClock.h"

unsigned int ManualClock::_now = 0;
