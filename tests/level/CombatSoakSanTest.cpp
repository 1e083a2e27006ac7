// Thousands of frames of a crowded fight under the sanitizers: 2000 enemies, a firing
// player, the shields and power-ups, all on one target list, with frame lengths from 0
// to 250 ms. Nothing may crash, and nothing may be allocated once the fight is on.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "level/EnemyAI.h"
#include "level/Player.h"
#include "level/PowerUpItem.h"
#include "level/Shield.h"
#include "level/Weapon.h"
#include "media/SoundFX.h"
#include "media/Texture.h"
#include "models/Body.h"
#include "models/JIGModel.h"
#include "support/CombatArena.h"
#include "world/Frustum.h"
#include "world/Terrain.h"

// The sanitizer runtime's allocation hooks (its interface header ships with clang only).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));

namespace {

std::atomic<bool> gCounting(false);
std::atomic<long> gAllocations(0);
pthread_t gGameThread;

// The mixer's own thread may do as it likes; the game thread must not allocate.
void OnMalloc(const volatile void*, size_t)
{
    if (gCounting && pthread_equal(pthread_self(), gGameThread))
        gAllocations++;
}

void OnFree(const volatile void*)
{
}

} // namespace

TEST(CombatSoak, TwoThousandEnemiesAndAFiringPlayerNeverCrashNorAllocate)
{
    CombatArena arena;
    ASSERT_TRUE(arena.Ready());
    const int kEnemies = 2000;
    const int kFrames = 2000;

    std::vector<Body*> bodies;
    std::vector<EnemyAI*> enemies;
    for (int i = 0; i < kEnemies; i++) {
        bodies.push_back(arena.NewBody());
        enemies.push_back(new EnemyAI(bodies.back(), &arena._camera, 10, 10000, 10000, 15000));
        enemies.back()->SetXYPos(CVector2(0, 0).MutatedBy(CVector2(2000, 2000)));
    }

    SoundFX pain("data/soundfx/pain.wav");
    SoundFX down("data/soundfx/shielddown.wav");
    JIGModel square(CombatStage::SquareModel(), 1.0f);
    Frustum frustum;
    for (int p = 0; p < 6; p++) {
        frustum._planes[p][0] = frustum._planes[p][1] = frustum._planes[p][2] = 0.0f;
        frustum._planes[p][3] = 1.0f;
    }
    std::vector<Shield*> shields;
    for (int i = 0; i < 10; i++) {
        CVector3 at = CVector3(0, 0, 0).MutatedBy(CVector3(1000, 0, 1000));
        at.y = arena._terrain->GetHeightAt(at.x, at.z) - 45;
        shields.push_back(new Shield(&square, &square, at, &pain, &down, &arena._camera, 20, 40));
    }
    shields.push_back(new Shield(&square, nullptr, CVector3(0, -50, 0), &pain, &down,
                                 &arena._camera, 40, 80));
    for (Shield* s : shields)
        s->_frustum = &frustum;

    Player player;
    player._painSound = &pain;
    player._life = 30;

    std::vector<CollisionChecker*> targets;
    for (EnemyAI* e : enemies)
        targets.push_back(e);
    targets.push_back(&player);
    for (Shield* s : shields)
        targets.push_back(s);
    // Each enemy's shots test its block of 5 enemies, the player and the shields (the
    // whole list for every enemy shot would make each frame quadratic in the crowd).
    const int kBlock = 5;
    std::vector<std::vector<CollisionChecker*>> blocks(kEnemies / kBlock);
    for (int b = 0; b < (int)blocks.size(); b++) {
        for (int i = b * kBlock; i < (b + 1) * kBlock; i++)
            blocks[b].push_back(enemies[i]);
        for (size_t t = kEnemies; t < targets.size(); t++)
            blocks[b].push_back(targets[t]);
    }
    for (int i = 0; i < kEnemies; i++) {
        EnemyAI* e = enemies[i];
        e->_targets = targets.data();
        e->_numTargets = (int)targets.size();
        e->_weapon->_targets = blocks[i / kBlock].data();
        e->_weapon->_numTargets = (int)blocks[i / kBlock].size();
        e->_weapon->_owner = e;
    }
    Weapon gun;
    gun.Init(&arena._time, 100, 500, 100, &arena._camera, arena._terrain);
    gun._owner = &player;
    gun._targets = targets.data();
    gun._numTargets = (int)targets.size();

    Texture cube;
    std::vector<PowerUpItem*> powerUps;
    for (int i = 0; i < 20; i++)
        powerUps.push_back(new PowerUpItem(&cube, &arena._time, arena._terrain,
                                           CVector3(0, 0, 0).MutatedBy(CVector3(1000, 0, 1000)),
                                           1 + i % 5, 10));

    // When every mixer channel is busy SDL_mixer formats its error message on the heap;
    // enough channels keep the library's allocations out of the count.
    Mix_AllocateChannels(4096);

    const float deltas[] = {16, 0, 33, 1, 100, 7.5f, 250, 16, 0.25f, 50, 16, 80};
    const int numDeltas = sizeof(deltas) / sizeof(deltas[0]);

    gGameThread = pthread_self();
    ASSERT_NE(__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree), 0);
    gCounting = true;
    for (int frame = 0; frame < kFrames; frame++) {
        arena._time._delta = deltas[frame % numDeltas];
        // The player circles the centre, low over the ground, looking inwards, firing.
        float a = frame * 0.01f;
        CVector3 eye(std::cos(a) * 600, arena.Ground() + 20, std::sin(a) * 600);
        CVector3 view = eye * 0.5f;
        arena._camera._position = eye;
        arena._camera._view = view;
        player._position = eye;
        CVector3 n = view - eye;
        n.Normalize();
        gun.Fire(eye + CVector3(0, -2, 0) + n * 11, view);

        for (EnemyAI* e : enemies)
            e->ThinkAndReact();
        if (frame % 50 == 0)
            for (int i = frame % 7; i < kEnemies; i += 7)
                enemies[i]->Kill();
        for (PowerUpItem* p : powerUps) {
            p->Collide(eye);
            p->Render();
        }
        for (Shield* s : shields) {
            s->Update();
            if (s->_generatorModel)
                s->RenderGenerator();
            s->UpdateHitShade();
            s->RenderShield();
            s->RenderEnergyRay();
        }
        gun.Step();
        gun.RenderFlashes();
        gun.Render();
    }
    gCounting = false;

    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(gun._poolSize, 500);
    EXPECT_LT(player._life, 30);  // the enemies did shoot back
    EXPECT_GT(EnemyAI::_numKills, 0);
    for (EnemyAI* e : enemies) {
        EXPECT_EQ(e->_weapon->_poolSize, 10);
        EXPECT_GE(e->_state, 0);
        EXPECT_LE(e->_state, 5);
        EXPECT_LE(e->_life, 10);
        if (e->_state != EnemyAI::kDead) {
            ASSERT_TRUE(std::isfinite(e->_body->_position.x));
            ASSERT_TRUE(std::isfinite(e->_body->_height));
        }
    }

    for (PowerUpItem* p : powerUps)
        delete p;
    for (Shield* s : shields)
        delete s;
    for (EnemyAI* e : enemies)
        delete e;
    for (Body* b : bodies)
        delete b;
}
