// Raw height maps and the height look-ups and strips made from them.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "world/Terrain.h"

namespace {

// Adds up what each call receives, through the long that context points to.
void Visit(void* context, int, int i, int j, int height)
{
    *(long*)context += i + j + height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Terrain t;
    if (!t.ParseHeightMap(data, size, "fuzz.raw"))
        return 0;
    const float sizes[] = {1.0f, 2000.0f, 65535.0f};
    long sum = 0;
    for (float edge : sizes) {
        t.SetScales(edge, 300.0f);
        t.SetCenterPos(0.0f, 0.0f, -180.0f);
        // The points reach past half the edge: with edge 2000 the first coordinate runs from -1200
        // to 1200.
        for (int k = -2; k <= 2; k++)
            sum += (long)t.GetHeightAt(edge * 0.3f * k, -edge * 0.27f * k);
    }
    if (t._mapSize <= 257) {
        // The low three bits of the size pick a level from 1 to 8: 13 bytes give 1 + 5 = 6.
        t._detailLevel = 1 + (size & 7);
        t.WalkStrips(false, Visit, &sum);
        t.WalkStrips(true, Visit, &sum);
    }
    return sum == 42 ? 0 : 0;
}
