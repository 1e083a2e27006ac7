/*
 * Defines the static mark pointer, which is null at the start.
 */
#include "core/StageMark.h"

StageMark::MarkFunction StageMark::_mark = nullptr;
