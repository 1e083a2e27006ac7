#include "core/Random.h"

#include "core/GameRandom.h"

int randomBetween2(int low, int high)
{
    int n = (high - low) * 10 + 10;
    if (n <= 0)
        return low;  // callers pass high >= low; never divide by zero
    int r = GameRandom::Next() % n;
    float value = (float)low + (float)r * 0.1f;
    return (int)value;
}
