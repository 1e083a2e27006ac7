/*
 * Holds the generation number that owners of GL names compare with theirs.
 */
#include "core/GLContext.h"

int GLContext::_generation = 0;
