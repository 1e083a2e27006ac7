/*
 * Steps a small particle emitter by hand and checks ageing, motion and rebirth. Each test writes
 * life, velocity and position straight into the three particles, then calls Update or Reset. The
 * emitter reads its time through a pointer to the fixture's clock, so the delta set there decides
 * the size of each step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/GlobalTime.h"
#include "support/ManualClock.h"
#include "world/ParticleFX.h"

namespace {

// A fountain without its texture: the motion needs no GL.
class Fountain : public ::testing::Test {
protected:
    ManualClock _ticks;
    GlobalTime _clock;
    // Declared after the clock it points to, so it is destroyed first and its pointer never
    // outlives the clock.
    ParticleFX _fx;

    void SetUp() override
    {
        _clock._delta = 10.0f;
        _fx._time = &_clock;
        _fx._origin = CVector3(1, 2, 3);
        _fx._velocity = CVector3(0, 0.05f, 0);
        _fx._spread = CVector3(0, 0, 0);
        _fx._acceleration = CVector3(0, -0.0005f, 0);
        _fx._particles = new ParticleFX::Particle[3]();
        _fx._numParticles = 3;
    }

    ParticleFX::Particle& P(int n) { return _fx._particles[n]; }
};

}  // namespace

TEST_F(Fountain, LiveParticleFallsAndFades)
{
    P(0)._life = 0.5f;
    P(0)._velocity = CVector3(0.1f, 0.2f, 0);
    P(0)._position = CVector3(0, 0, 0);
    _fx.Update();
    // A delta of 10 gives a motion step of 0.1: gravity takes 0.0005 x 0.1 = 0.00005 off the
    // velocity, while life drops by 0.01.
    EXPECT_NEAR(0.2f - 0.00005f, P(0)._velocity.y, 1e-7f);
    EXPECT_FLOAT_EQ(0.1f, P(0)._velocity.x);
    EXPECT_NEAR(0.49f, P(0)._life, 1e-6f);
    // Moved with the new velocity.
    EXPECT_NEAR((0.2f - 0.00005f) * 0.1f, P(0)._position.y, 1e-7f);
    EXPECT_NEAR(0.01f, P(0)._position.x, 1e-7f);
}

TEST_F(Fountain, FullLifeLastsAboutNinetyNineFrames)
{
    P(0)._life = 1.0f;
    int frames = 0;
    // From 1.0, 99 steps of 0.01 reach the threshold; rounding may shift that by a frame. The cap
    // ends the loop if life stops falling.
    while (P(0)._life > 0.01f && frames < 1000) {
        _fx.Update();
        ++frames;
    }
    EXPECT_GE(frames, 98);
    EXPECT_LE(frames, 100);
}

TEST_F(Fountain, DeadParticlesComeBackAtTheOriginWithVelocityTimesFrameSquared)
{
    P(0)._life = 0.01f;  // exactly the threshold counts as dead
    P(0)._position = CVector3(50, 50, 50);
    P(1)._life = 0.0f;
    _fx.Update();
    for (int n : {0, 1}) {
        EXPECT_FLOAT_EQ(1.0f, P(n)._position.x);
        EXPECT_FLOAT_EQ(2.0f, P(n)._position.y);
        EXPECT_FLOAT_EQ(3.0f, P(n)._position.z);
        EXPECT_GE(P(n)._life, 0.0f);
        EXPECT_LE(P(n)._life, 0.999f);
        EXPECT_FLOAT_EQ(0.05f * 10.0f * 10.0f, P(n)._velocity.y);
        EXPECT_FLOAT_EQ(0.0f, P(n)._velocity.x);
    }
}

TEST_F(Fountain, SpreadIsScaledByTheFrameTwice)
{
    _fx._spread = CVector3(0.05f, 0.02f, 0.05f);
    _fx.Reset();
    bool varied = false;
    for (int n = 0; n < 3; ++n) {
        const CVector3& v = P(n)._velocity;
        // Delta squared is 100, so x and z stay within 5 of zero and y within 2 of its centre,
        // 0.05 x 100 = 5.
        EXPECT_LE(std::fabs(v.x), 0.05f * 100.0f + 1e-4f);
        EXPECT_LE(std::fabs(v.y - 5.0f), 0.02f * 100.0f + 1e-4f);
        EXPECT_LE(std::fabs(v.z), 0.05f * 100.0f + 1e-4f);
        varied = varied || v.x != 0.0f;
    }
    EXPECT_TRUE(varied);
}

TEST_F(Fountain, PausedClockFreezesLiveOnesAndEmitsDeadOnesStill)
{
    _clock._delta = 0.0f;
    P(0)._life = 0.7f;
    P(0)._velocity = CVector3(1, 2, 3);
    P(0)._position = CVector3(4, 5, 6);
    P(1)._life = 0.0f;
    _fx.Update();
    EXPECT_FLOAT_EQ(0.7f, P(0)._life);
    EXPECT_FLOAT_EQ(2.0f, P(0)._velocity.y);
    EXPECT_FLOAT_EQ(5.0f, P(0)._position.y);
    // Rebirth multiplies by the delta squared, here zero, so the particle rests at the origin.
    EXPECT_FLOAT_EQ(0.0f, P(1)._velocity.y);
    EXPECT_FLOAT_EQ(2.0f, P(1)._position.y);
}
