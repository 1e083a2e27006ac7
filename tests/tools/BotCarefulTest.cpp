// The careful hand: what it sees (the screen, nothing behind it) and its rhythm of stopping,
// reacting, firing a burst and walking on.
#include <gtest/gtest.h>

#include <cmath>

#include "BotCareful.h"

namespace {

const float kPi = 3.14159265f;
const float kCone = 0.05f;
const float kFrame = 20.0f;

// Frames of one seen target (or none) at one aim error; the phase and fire of the last.
struct Frames {
    int _seen;
    float _error;
    float _ms;
};

int Play(BotCareful* hand, const Frames& f, int* fire, int* fired)
{
    int phase = BotCareful::kWalk;
    *fired = 0;
    for (float t = 0; t < f._ms; t += kFrame) {
        phase = hand->Step(f._seen, f._error, kCone, kFrame, fire);
        *fired += *fire;
    }
    return phase;
}

}  // namespace

TEST(BotCarefulView, SeesWhatTheScreenShowsAndNothingElse)
{
    struct Case {
        float yawDegrees, pitchDegrees, distance;
        bool seen;
    } cases[] = {
        {0, 0, 400, true},    {50, 0, 400, true},    {-50, 0, 400, true},  {58, 0, 400, false},
        {-58, 0, 400, false}, {0, 40, 300, true},    {0, -40, 300, true},  {0, 50, 300, false},
        {180, 0, 10, false},  {100, 0, 30, false},   {0, 0, 5, true},      {0, -60, 30, false},
    };
    CVector3 eye(100, 40, -20);
    CVector3 look(0, 0, -3);  // along -z, level
    for (const Case& c : cases) {
        float yaw = c.yawDegrees * kPi / 180, pitch = c.pitchDegrees * kPi / 180;
        CVector3 d(std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
        EXPECT_EQ(c.seen, BotCareful::InView(eye, look, eye + d * c.distance, 4.0f / 3.0f))
            << c.yawDegrees << " degrees to the right, " << c.pitchDegrees << " up, at " << c.distance;
    }
    // A view turned to the right and down: the cone turns with it.
    CVector3 turned(1, -0.5f, 0);
    EXPECT_TRUE(BotCareful::InView(eye, turned, eye + CVector3(300, -150, 30), 4.0f / 3.0f));
    EXPECT_FALSE(BotCareful::InView(eye, turned, eye + CVector3(0, 0, -300), 4.0f / 3.0f));
    // A wider screen shows more to the side.
    CVector3 side = eye + CVector3(std::sin(60 * kPi / 180), 0, -std::cos(60 * kPi / 180)) * 300;
    EXPECT_FALSE(BotCareful::InView(eye, look, side, 4.0f / 3.0f));
    EXPECT_TRUE(BotCareful::InView(eye, look, side, 16.0f / 9.0f));
}

TEST(BotCarefulRhythm, WalksUntilItSeesATargetThenStandsAndReactsBeforeItTurns)
{
    BotCareful hand;
    int fire = 0, fired = 0;
    EXPECT_EQ(BotCareful::kWalk, Play(&hand, {-1, kPi, 1000}, &fire, &fired));
    EXPECT_EQ(0, fired);
    // Aimed already, it still takes its moment before the first shot.
    EXPECT_EQ(BotCareful::kReact, Play(&hand, {7, 0.0f, 280}, &fire, &fired));
    EXPECT_EQ(0, fired);
    EXPECT_EQ(BotCareful::kAim, Play(&hand, {7, 0.0f, 40}, &fire, &fired));
    EXPECT_EQ(1, fire);
    // Off the target it turns without firing.
    EXPECT_EQ(BotCareful::kAim, Play(&hand, {7, 0.2f, 500}, &fire, &fired));
    EXPECT_EQ(0, fired);
    // Another target: a fresh moment to react.
    EXPECT_EQ(BotCareful::kReact, Play(&hand, {9, 0.0f, 100}, &fire, &fired));
    EXPECT_EQ(0, fired);
    // The target gone: it walks on at once.
    EXPECT_EQ(BotCareful::kWalk, Play(&hand, {-1, kPi, 20}, &fire, &fired));
}

TEST(BotCarefulRhythm, AfterABurstItWalksOnBeforeItStopsAgain)
{
    struct Case {
        const char* what;
        float error;    // aim error while it stands
        float standMs;  // how long it stands before it walks on
        int shots;      // frames with the trigger held
    } cases[] = {
        {"on target: the burst", 0.0f, 300 + BotCareful::kBurst, (int)(BotCareful::kBurst / kFrame)},
        {"never on target: the stand runs out", 0.3f, BotCareful::kStandLimit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotCareful hand;
        int fire = 0, fired = 0, shots = 0;
        float stood = 0;
        while (hand.Step(4, c.error, kCone, kFrame, &fire) != BotCareful::kWalk && stood < 20000) {
            stood += kFrame;
            shots += fire;
        }
        EXPECT_NEAR(c.standMs, stood, 2 * kFrame);
        EXPECT_NEAR(c.shots, shots, 2);
        // The same target still in view: it walks on for a while and then stops for it again.
        EXPECT_EQ(BotCareful::kWalk, Play(&hand, {4, 0.0f, BotCareful::kWalkOn - 2 * kFrame}, &fire, &fired));
        EXPECT_EQ(0, fired);
        EXPECT_EQ(BotCareful::kReact, Play(&hand, {4, 0.0f, 4 * kFrame}, &fire, &fired));
    }
}
