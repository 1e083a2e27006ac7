#include "web/DesktopNames.h"

// The C names the game calls, on the generator of web/GlibcRandom.
extern "C" int random_r(struct random_data* buf, int32_t* result)
{
    return GlibcRandom::Next(buf, result);
}

extern "C" int srandom_r(unsigned int seed, struct random_data* buf)
{
    return GlibcRandom::Seed(seed, buf);
}

extern "C" int initstate_r(unsigned int seed, char* statebuf, size_t statelen, struct random_data* buf)
{
    return GlibcRandom::Start(seed, statebuf, statelen, buf);
}
