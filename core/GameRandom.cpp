/*
 * Keeps one generator in gState: the first Next starts it with seed 1 unless Seed has run, and
 * each start sets the draw count back to 0.
 */
#include "core/GameRandom.h"

#include <cstdlib>
#include <cstring>

namespace {

// The C library's default state size: the same generator type as rand() uses.
const size_t kStateSize = 128;

struct State {
    char _table[kStateSize];
    random_data _data;
    bool _ready;
    unsigned long _draws;
};

State gState = {};

void Start(unsigned int seed)
{
    // initstate_r needs the state pointer inside _data null on entry. Afterwards it points into
    // _table, so gState must not be copied or moved.
    std::memset(&gState._data, 0, sizeof gState._data);
    initstate_r(seed, gState._table, kStateSize, &gState._data);
    gState._ready = true;
    gState._draws = 0;
}

} // namespace

int GameRandom::Next()
{
    if (!gState._ready)
        Start(1);
    int32_t value = 0;
    random_r(&gState._data, &value);
    ++gState._draws;
    return value;
}

void GameRandom::Seed(unsigned int seed)
{
    Start(seed);
}

unsigned long GameRandom::Draws()
{
    return gState._draws;
}
