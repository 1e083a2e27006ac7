#pragma once
#include "BotCareful.h"
#include "core/CVector3.h"

class GameLevel;
class Shield;

// What the robot's hands do in one frame: keys held, mouse motion in pixels.
struct BotControl {
    int _left, _right, _forward, _back;
    int _fly;
    int _fire;
    int _escape;
    int _mouseX, _mouseY;
};

// The robot's player. "moving" plays like a newcomer who has read the README: it skips the
// fly-by with Escape, weaves while it walks towards the nearest objective (with six, the
// ship), turns (after a moment to react) towards the nearest enemy or shield it notices
// in sight and within reach (ahead, or close by all round), fires while
// its aim is within a few degrees, flies over enemies in its way and walks round the
// shields' bubbles (flying would pass through them: a newcomer does not know that).
// "standing" skips the fly-by and then touches nothing.
// "careful" plays like a newcomer who stops to aim: it walks straight (no weaving) towards
// the same goals, stops at each enemy or shield that shows on its screen in sight (nothing
// all round), turns onto it and fires a burst, then walks on. With no goal it can see it
// looks round where it stands and then walks somewhere else to look again.
class BotPolicy {
public:
    enum Kind { kMoving = 0, kStanding = 1, kCareful = 2 };
    enum { kNumKinds = 3 };

    static const float kEnemyReach;
    static const float kShieldReach;
    static const float kFireCone;     // radians between the aim and the target
    static const float kTurnRate;     // radians per ms the hand turns at most
    static const float kWeaveAngle;   // radians off the way while weaving
    static const float kArrival;      // no weaving this close to the goal
    static const float kSightRange;   // an objective is noticed this close, in sight
    static const float kStandOff;     // a shield is fought from this far outside its bubble
    static const float kReaction;     // ms before it turns towards a target newly chosen
    static const float kAttention;    // radians off the view within which it notices targets
    static const float kNearby;       // it notices targets this close all round

    static const float kLookRound;    // radians per ms the careful hand turns looking round
    static const float kWanderTime;   // ms it walks towards a new place to look from

    enum { kGoalShip = 0, kGoalObjective = 1, kGoalShield = 2, kGoalSearch = 3 };
    enum { kBlockEnemy = 1, kBlockShield = 2 };

    int _kind;
    unsigned int _rng;        // the robot's own draws; the game's GameRandom stays the game's
    float _weaveLeft;         // ms until the weave swings to the other side
    int _weaveSide;           // +1 or -1
    float _flyHold;           // ms of flight still held after the way ahead cleared
    // What the last decision was about, for the run's trace.
    int _aimKind;             // 0 none, 1 enemy, 2 shield
    float _aimError;          // radians
    int _goalKind;
    int _aimId;               // enemy index, or kMaxEnemies + shield index; -1 for none
    float _reactLeft;         // ms
    BotCareful _careful;
    // The careful hand's memory: the objective it saw last (a power-up index, -1 for none) and
    // where; its search: ms left looking round, ms left walking, and where to.
    int _seenObjective;
    CVector3 _seenAt;
    float _lookLeft;
    float _wanderLeft;
    CVector3 _wanderTo;

    explicit BotPolicy(int kind, unsigned int seed);

    BotControl Decide(GameLevel* level, float dt);

    // Mouse pixels that turn the view from direction from towards direction to (yaw into
    // x, pitch into y), no more than maxTurn radians on each axis.
    static void MouseTowards(const CVector3& from, const CVector3& to, int halfWidth, int halfHeight,
                             int invert, float maxTurn, int* mouseX, int* mouseY);
    // Keys that move closest to the ground-plane direction wanted (x, z), given the view's
    // ground-plane forward direction.
    static void KeysTowards(float wantX, float wantZ, float forwardX, float forwardZ, BotControl* control);
    // Whether the straight line between two points stays clear of the ground (shots pass
    // up to 20 units under the surface).
    static bool LineOfSight(GameLevel* level, const CVector3& from, const CVector3& to);
    // Whether a target at that distance catches the eye looking along look.
    static bool Noticed(const CVector3& eye, const CVector3& look, const CVector3& target, float distance);
    // The screen's aspect, width over height.
    static float Aspect(GameLevel* level);

private:
    unsigned int Next();
    // The nearest target noticed within reach and in sight, and a point of it to aim at. The
    // careful hand notices only what its screen shows and keeps to the target it stopped for.
    bool ChooseAim(GameLevel* level, const CVector3& eye, const CVector3& look, bool careful, CVector3* aim);
    BotControl DecideMoving(GameLevel* level, float dt);
    BotControl DecideCareful(GameLevel* level, float dt);
    // The careful hand's goal: an objective it sees or saw, else the nearest shield still up
    // (the rays show them from afar), with six objectives the ship; otherwise it searches.
    CVector3 CarefulGoal(GameLevel* level, const CVector3& eye, const CVector3& look, int* goalKind);
    // Keys towards (wx, wz), turned away from bubbles and generators until the way the keys
    // really move (eight directions, walking back is slower) is clear of them; what is left
    // in the way as WayBlocked says.
    static int KeysRound(GameLevel* level, const CVector3& eye, const CVector3& look, int side, float wx, float wz,
                         BotControl* control, float* moveX, float* moveZ);
    // Whether a flight of the next steps towards (dirX, dirZ) would enter a bubble.
    static bool BubbleAhead(GameLevel* level, const CVector3& eye, float dirX, float dirZ);

    // Where to walk: an objective in sight; else the nearest shield still up; else any
    // objective left; with six, the ship.
    CVector3 ChooseGoal(GameLevel* level, const CVector3& eye, int* goalKind);
    // The nearest objective outside every bubble (only those noticed, when inSight).
    static bool NearestObjective(GameLevel* level, const CVector3& eye, bool inSight, CVector3* where);
    static Shield* NearestShield(GameLevel* level, const CVector3& eye);
    static bool InsideShield(GameLevel* level, const CVector3& point);
    // What the next steps towards (dirX, dirZ) would run into: kBlockEnemy, kBlockShield or 0.
    static int WayBlocked(GameLevel* level, const CVector3& eye, float dirX, float dirZ);
};
