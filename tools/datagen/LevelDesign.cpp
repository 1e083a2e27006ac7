#include "datagen/LevelDesign.h"

namespace {
// Level 1 has one patrol far out in the hills. Levels 2 and 3 add patrols in the field of
// generators (600 to 1100 from the ship) beside those in the hills: a player who stops to aim
// meets them early at every difficulty, while the extras, which grow with it, stay few.
const Patrol kValleyPatrols[] = {{1, 1539.0f, 1511.0f}};
const Patrol kCanyonPatrols[] = {{1, 632.0f, -768.0f},  {1, -704.0f, 741.0f}, {2, 42.0f, 1070.0f},
                                  {1, -1279.0f, 476.0f}, {2, 149.0f, -913.0f}, {1, -1156.0f, -247.0f}};
const Patrol kVolcanoPatrols[] = {{1, 345.0f, -608.0f},  {2, -1070.0f, -102.0f}, {1, 894.0f, -602.0f},
                                   {2, -710.0f, 819.0f},  {1, 675.0f, 1630.0f},   {2, -1484.0f, -1562.0f},
                                   {1, 1867.0f, 477.0f},  {2, -1537.0f, 570.0f}};

// Plateau bytes are chosen so that −180 + byte × height / 255 lands exactly on −20.
const LevelDesign kLevels[3] = {
    {1, "valley", "data/terrain/valley.raw", "data/terrain/valley.jpg", "data/terrain/valleydetail.jpg",
     "data/skyvalley/Sky", "data/music/level1.ogg", 1275, 32, 2, 0.00030f, Color(0.74f, 0.80f, 0.88f),
     Vec3(0.45f, 0.62f, -0.35f), 70.0f, kValleyPatrols, 1, 2, 1101u},
    {2, "canyon", "data/terrain/canyon.raw", "data/terrain/canyon.jpg", "data/terrain/canyondetail.jpg",
     "data/skycanyon/Sky", "data/music/level2.ogg", 1020, 40, 2, 0.00045f, Color(0.78f, 0.52f, 0.36f),
     Vec3(-0.80f, 0.22f, 0.30f), 50.0f, kCanyonPatrols, 6, 2, 2202u},
    {3, "volcano", "data/terrain/volcano.raw", "data/terrain/volcano.jpg", "data/terrain/volcanodetail.jpg",
     "data/skyvolcano/Sky", "data/music/level3.ogg", 1632, 25, 2, 0.00065f, Color(0.16f, 0.09f, 0.12f),
     Vec3(0.30f, 0.55f, 0.55f), 20.0f, kVolcanoPatrols, 8, 3, 3303u},
};
} // namespace

const LevelDesign& GetLevelDesign(int number)
{
    if (number < 1)
        number = 1;
    if (number > 3)
        number = 3;
    return kLevels[number - 1];
}
