#include "BotPolicy.h"

#include <cmath>

#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/PowerUpItem.h"
#include "level/Shield.h"
#include "models/Body.h"
#include "world/Camera.h"
#include "world/Terrain.h"

const float BotPolicy::kEnemyReach = 500.0f;
const float BotPolicy::kShieldReach = 600.0f;
const float BotPolicy::kFireCone = 3.0f * 3.14159265f / 180.0f;
const float BotPolicy::kTurnRate = 0.003f;
const float BotPolicy::kWeaveAngle = 0.7f;
const float BotPolicy::kArrival = 120.0f;
const float BotPolicy::kSightRange = 500.0f;
const float BotPolicy::kStandOff = 250.0f;
const float BotPolicy::kReaction = 300.0f;
const float BotPolicy::kAttention = 1.2f;
const float BotPolicy::kNearby = 200.0f;
const float BotPolicy::kLookRound = 0.0015f;
const float BotPolicy::kWanderTime = 4000.0f;

namespace {

const float kPi = 3.14159265f;
// Shots that pass this far under the surface hit the ground.
const float kUnderground = 20.0f;
// Ten destroyed shields unlock the central one.
const int kShieldsToUnlock = 10;

float Wrap(float a)
{
    while (a > kPi)
        a -= 2 * kPi;
    while (a < -kPi)
        a += 2 * kPi;
    return a;
}

float Clamp(float v, float limit)
{
    return v > limit ? limit : (v < -limit ? -limit : v);
}

float AngleBetween(const CVector3& a, const CVector3& b)
{
    float la = a.Length(), lb = b.Length();
    if (la <= 0 || lb <= 0)
        return kPi;
    float c = (a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb);
    c = c > 1 ? 1 : (c < -1 ? -1 : c);
    return std::acos(c);
}

}  // namespace

BotPolicy::BotPolicy(int kind, unsigned int seed)
    : _kind(kind), _rng(seed * 2654435761u + 12345u), _weaveLeft(0), _weaveSide(1), _flyHold(0), _aimKind(0),
      _aimError(0), _goalKind(0),
      _aimId(-1), _reactLeft(0), _careful(), _seenObjective(-1), _seenAt(0, 0, 0), _lookLeft(0), _wanderLeft(0),
      _wanderTo(0, 0, 0)
{
}

unsigned int BotPolicy::Next()
{
    _rng = _rng * 1103515245u + 12345u;
    return (_rng >> 16) & 0x7fff;
}

void BotPolicy::MouseTowards(const CVector3& from, const CVector3& to, int halfWidth, int halfHeight, int invert,
                             float maxTurn, int* mouseX, int* mouseY)
{
    // The camera turns the view by -x / halfWidth radians about the vertical and by
    // -y * invert / halfHeight about its right-hand axis (up for a positive angle).
    float yawFrom = std::atan2(-from.z, from.x);
    float yawTo = std::atan2(-to.z, to.x);
    float yaw = Clamp(Wrap(yawTo - yawFrom), maxTurn);
    float lf = from.Length(), lt = to.Length();
    float pitch = 0;
    if (lf > 0 && lt > 0)
        pitch = Clamp(std::asin(to.y / lt) - std::asin(from.y / lf), maxTurn);
    *mouseX = (int)std::lround(-yaw * halfWidth);
    *mouseY = (int)std::lround(-pitch * halfHeight * invert);
}

void BotPolicy::KeysTowards(float wantX, float wantZ, float forwardX, float forwardZ, BotControl* control)
{
    float lw = std::sqrt(wantX * wantX + wantZ * wantZ);
    float lf = std::sqrt(forwardX * forwardX + forwardZ * forwardZ);
    if (lw <= 0 || lf <= 0)
        return;
    wantX /= lw, wantZ /= lw, forwardX /= lf, forwardZ /= lf;
    // Right of the forward direction on the ground, as the camera strafes: forward x up.
    float rightX = -forwardZ, rightZ = forwardX;
    float ahead = wantX * forwardX + wantZ * forwardZ;
    float side = wantX * rightX + wantZ * rightZ;
    const float k = 0.38f;  // cos 67.5 degrees: eight directions
    control->_forward = ahead > k;
    control->_back = ahead < -k;
    control->_right = side > k;
    control->_left = side < -k;
}

bool BotPolicy::LineOfSight(GameLevel* level, const CVector3& from, const CVector3& to)
{
    const int steps = 24;
    for (int i = 1; i < steps; ++i) {
        float t = (float)i / steps;
        CVector3 p = from + (to - from) * t;
        if (p.y + kUnderground < level->_terrain->GetHeightAt(p.x, p.z))
            return false;
    }
    return true;
}

bool BotPolicy::Noticed(const CVector3& eye, const CVector3& look, const CVector3& target, float distance)
{
    if (distance < kNearby)
        return true;
    // Ahead on the ground plane, within the screen and a glance to the side.
    float lx = look.x, lz = look.z, tx = target.x - eye.x, tz = target.z - eye.z;
    float l = std::sqrt(lx * lx + lz * lz) * std::sqrt(tx * tx + tz * tz);
    return l > 0 && (lx * tx + lz * tz) / l > std::cos(kAttention);
}

float BotPolicy::Aspect(GameLevel* level)
{
    Camera* cam = level->_camera;
    return cam->_screenHeight > 0 ? (float)cam->_screenWidth / (float)cam->_screenHeight : 4.0f / 3.0f;
}

bool BotPolicy::ChooseAim(GameLevel* level, const CVector3& eye, const CVector3& look, bool careful, CVector3* aim)
{
    float aspect = Aspect(level);
    // The careful hand keeps to what it stopped for while it still sees it.
    int keep = careful ? _careful._targetId : -1;
    float best = 1e30f;
    _aimKind = 0;
    _aimId = -1;
    for (int i = 0; i < level->_numEnemies; ++i) {
        EnemyAI* e = level->_enemies[i];
        if (e->_state == EnemyAI::kDead)
            continue;
        Body* b = e->_body;
        CVector3 p(b->_position.x, b->_height + 10.0f, b->_position.y);
        float d = (p - eye).Length();
        float rank = i == keep ? -1.0f : d;
        bool noticed = careful ? BotCareful::InView(eye, look, p, aspect) : Noticed(eye, look, p, d);
        if (d < kEnemyReach && rank < best && noticed && LineOfSight(level, eye, p)) {
            best = rank;
            *aim = p;
            _aimKind = 1;
            _aimId = i;
        }
    }
    bool unlocked = Shield::_numDestroyed - level->_shieldsDestroyedAtStart >= kShieldsToUnlock;
    for (int i = 0; i <= GameLevel::kNumGenerators; ++i) {
        Shield* s = i < GameLevel::kNumGenerators ? level->_shieldGenerators[i] : level->_mainShield;
        if (s->_energy <= 0 || (s == level->_mainShield && !unlocked))
            continue;
        float ground = level->_terrain->GetHeightAt(s->_position.x, s->_position.z);
        // A point of the bubble above the ground, where shots do not hit the ground first.
        float radius = std::sqrt(s->_hitRadius2);
        float up = ground + 25.0f;
        if (up > s->_position.y + radius * 0.8f)
            up = s->_position.y + radius * 0.8f;
        CVector3 p(s->_position.x, up, s->_position.z);
        float d = (p - eye).Length() - radius;
        float rank = GameLevel::kMaxEnemies + i == keep ? -1.0f : d;
        bool noticed = careful ? BotCareful::InView(eye, look, p, aspect) : Noticed(eye, look, p, d);
        if (d < kShieldReach && rank < best && noticed && LineOfSight(level, eye, p)) {
            best = rank;
            *aim = p;
            _aimKind = 2;
            _aimId = GameLevel::kMaxEnemies + i;
        }
    }
    return _aimKind != 0;
}

bool BotPolicy::InsideShield(GameLevel* level, const CVector3& point)
{
    for (int i = 0; i <= GameLevel::kNumGenerators; ++i) {
        Shield* s = i < GameLevel::kNumGenerators ? level->_shieldGenerators[i] : level->_mainShield;
        if (s->Collide(point, point))
            return true;
    }
    return false;
}

CVector3 BotPolicy::ChooseGoal(GameLevel* level, const CVector3& eye, int* goalKind)
{
    CVector3 goal(0, 0, 0);
    *goalKind = kGoalShip;
    if (NearestObjective(level, eye, true, &goal)) {
        *goalKind = kGoalObjective;
        return goal;
    }
    // The shields' rays show from afar.
    Shield* s = NearestShield(level, eye);
    if (s) {
        *goalKind = kGoalShield;
        return s->_position;
    }
    if (NearestObjective(level, eye, false, &goal))
        *goalKind = kGoalObjective;
    return goal;
}

bool BotPolicy::NearestObjective(GameLevel* level, const CVector3& eye, bool inSight, CVector3* where)
{
    if (level->_objectivesCollected >= level->_objectivesTotal)
        return false;
    float best = 1e30f;
    for (int i = 0; i < GameLevel::kNumPowerUps; ++i) {
        PowerUpItem* p = level->_powerUps[i];
        if (p->_kind != 5 || InsideShield(level, p->_position))
            continue;
        float d = (p->_position - eye).Length();
        if (inSight && (d >= kSightRange || !LineOfSight(level, eye, p->_position)))
            continue;
        if (d < best) {
            best = d;
            *where = p->_position;
        }
    }
    return best < 1e30f;
}

Shield* BotPolicy::NearestShield(GameLevel* level, const CVector3& eye)
{
    Shield* best = nullptr;
    float bestDistance = 1e30f;
    for (int i = 0; i < GameLevel::kNumGenerators; ++i) {
        Shield* s = level->_shieldGenerators[i];
        float d = (s->_position - eye).Length();
        if (s->_energy > 0 && d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    if (!best && level->_mainShield->_energy > 0)
        best = level->_mainShield;
    return best;
}

int BotPolicy::WayBlocked(GameLevel* level, const CVector3& eye, float dirX, float dirZ)
{
    float l = std::sqrt(dirX * dirX + dirZ * dirZ);
    if (l <= 0)
        return 0;
    // Whatever the next steps would run into: the game's own collision test.
    // The first step too: at the rim of a generator the next frame's move is what bumps.
    const float steps[4] = {5.0f, 15.0f, 30.0f, 45.0f};
    for (float ahead : steps) {
        // At walking height there, and at the eye's own height, where the bump test is made
        // before the eye settles onto the ground.
        CVector3 p(eye.x + dirX / l * ahead, eye.y, eye.z + dirZ / l * ahead);
        CVector3 q = p;
        p.y = level->_terrain->GetHeightAt(p.x, p.z) + 20.0f;
        for (int i = 0; i < level->_numTargets; ++i) {
            CollisionChecker* t = level->_targets[i];
            if (t == &level->_player || !(t->Collide(p, p) || t->Collide(q, q)))
                continue;
            return i < level->_numEnemies ? kBlockEnemy : kBlockShield;
        }
    }
    return 0;
}

bool BotPolicy::BubbleAhead(GameLevel* level, const CVector3& eye, float dirX, float dirZ)
{
    float l = std::sqrt(dirX * dirX + dirZ * dirZ);
    if (l <= 0)
        return false;
    for (int step = 1; step <= 6; ++step) {
        float ahead = 15.0f * step;
        CVector3 p(eye.x + dirX / l * ahead, eye.y, eye.z + dirZ / l * ahead);
        if (InsideShield(level, p))
            return true;
    }
    return false;
}

int BotPolicy::KeysRound(GameLevel* level, const CVector3& eye, const CVector3& look, int side, float wx, float wz,
                         BotControl* control, float* moveX, float* moveZ)
{
    float lf = std::sqrt(look.x * look.x + look.z * look.z);
    float fx = lf > 0 ? look.x / lf : 0, fz = lf > 0 ? look.z / lf : -1;
    int blocked = 0;
    for (int turn = 0; turn < 12; ++turn) {
        float t = 0.5236f * turn * side;
        float rx = wx * std::cos(t) - wz * std::sin(t);
        float rz = wx * std::sin(t) + wz * std::cos(t);
        BotControl keys = *control;
        KeysTowards(rx, rz, fx, fz, &keys);
        // The camera's own step for those keys: strafes 0.2 to the right of forward, 0.2 on, 0.1 back.
        float ahead = (keys._forward ? 0.2f : 0.0f) - (keys._back ? 0.1f : 0.0f);
        float right = (keys._right ? 0.2f : 0.0f) - (keys._left ? 0.2f : 0.0f);
        float mx = fx * ahead - fz * right, mz = fz * ahead + fx * right;
        int b = WayBlocked(level, eye, mx, mz);
        if (turn == 0 || b != kBlockShield) {
            *control = keys;
            *moveX = mx, *moveZ = mz;
            blocked = b;
        }
        if (b != kBlockShield)
            break;
    }
    return blocked;
}

BotControl BotPolicy::Decide(GameLevel* level, float dt)
{
    BotControl c = {};
    _aimKind = 0;
    _aimError = 0;
    if (level->_introRunning) {
        c._escape = 1;  // held, as a player skips the fly-by
        return c;
    }
    if (_kind == kStanding || !level->_playerControl || level->_gameOver || level->_levelComplete)
        return c;
    return _kind == kCareful ? DecideCareful(level, dt) : DecideMoving(level, dt);
}

BotControl BotPolicy::DecideMoving(GameLevel* level, float dt)
{
    BotControl c = {};
    Camera* cam = level->_camera;
    CVector3 eye = cam->_position;
    CVector3 look = cam->_view - eye;
    CVector3 goal = ChooseGoal(level, eye, &_goalKind);

    CVector3 aim;
    int lastAim = _aimId;
    bool aiming = ChooseAim(level, eye, look, false, &aim);
    // A new target takes a moment to react to; meanwhile the eyes stay on the way.
    if (_aimId != lastAim)
        _reactLeft = aiming ? kReaction : 0.0f;
    _reactLeft -= dt;
    if (_reactLeft > 0)
        aiming = false;
    CVector3 want;
    if (aiming) {
        want = aim - eye;
    } else {
        // Eyes on the way: the goal, seen from walking height.
        float ground = level->_terrain->GetHeightAt(goal.x, goal.z) + 20.0f;
        float y = _goalKind == kGoalObjective ? goal.y : ground;
        want = CVector3(goal.x - eye.x, (y - eye.y) * 0.5f, goal.z - eye.z);
    }
    int hw = cam->_screenWidth / 2, hh = cam->_screenHeight / 2;
    MouseTowards(look, want, hw < 1 ? 1 : hw, hh < 1 ? 1 : hh, cam->_invertMouse, kTurnRate * dt, &c._mouseX,
                 &c._mouseY);
    if (aiming) {
        _aimError = AngleBetween(look, want);
        c._fire = _aimError < kFireCone;
    }

    // The way: towards the goal, swinging from side to side unless close; a shield is
    // fought from outside its bubble, moving across the line of fire.
    float wx = goal.x - eye.x, wz = goal.z - eye.z;
    float distance = std::sqrt(wx * wx + wz * wz);
    _weaveLeft -= dt;
    if (_weaveLeft <= 0) {
        _weaveSide = -_weaveSide;
        _weaveLeft = 900.0f + (float)(Next() % 900);
    }
    float swing = distance > kArrival ? kWeaveAngle : 0.0f;
    if (_goalKind == kGoalShield) {
        float radius = goal.x == 0 && goal.z == 0 ? 225.0f : 123.0f;
        if (distance < radius + kStandOff)
            swing = distance < radius + kStandOff * 0.5f ? 2.4f : 1.5708f;
    }
    float a = swing * _weaveSide;
    float x = wx * std::cos(a) - wz * std::sin(a);
    float z = wx * std::sin(a) + wz * std::cos(a);
    wx = x, wz = z;

    // Round a bubble or a generator in the way; over an enemy in the way.
    int blocked = KeysRound(level, eye, look, _weaveSide, wx, wz, &c, &wx, &wz);
    // Landed inside a generator after a flight, every step bumps: only flying gets out.
    if (blocked == kBlockEnemy || InsideShield(level, eye))
        _flyHold = 400.0f;
    else
        _flyHold -= dt;
    c._fly = _flyHold > 0;
    return c;
}

CVector3 BotPolicy::CarefulGoal(GameLevel* level, const CVector3& eye, const CVector3& look, int* goalKind)
{
    *goalKind = kGoalShip;
    CVector3 goal(0, 0, 0);
    if (level->_objectivesCollected >= level->_objectivesTotal)
        return goal;
    // An objective on the screen, in sight and near enough to make out; the one seen last is
    // remembered until it is taken (a taken power-up moves elsewhere).
    float aspect = Aspect(level);
    float best = 1e30f;
    for (int i = 0; i < GameLevel::kNumPowerUps; ++i) {
        PowerUpItem* p = level->_powerUps[i];
        if (p->_kind != 5 || InsideShield(level, p->_position))
            continue;
        float d = (p->_position - eye).Length();
        if (d < best && d < kSightRange && BotCareful::InView(eye, look, p->_position, aspect) &&
            LineOfSight(level, eye, p->_position)) {
            best = d;
            _seenObjective = i;
            _seenAt = p->_position;
        }
    }
    if (_seenObjective >= 0) {
        PowerUpItem* p = level->_powerUps[_seenObjective];
        CVector3 moved = p->_position - _seenAt;
        if (moved.Length() < 1.0f) {
            *goalKind = kGoalObjective;
            _lookLeft = _wanderLeft = 0;
            return _seenAt;
        }
        _seenObjective = -1;
    }
    Shield* s = NearestShield(level, eye);
    if (s) {
        *goalKind = kGoalShield;
        _lookLeft = _wanderLeft = 0;
        return s->_position;
    }
    *goalKind = kGoalSearch;
    if (_lookLeft <= 0 && _wanderLeft <= 0)
        _lookLeft = 2 * kPi / kLookRound;
    return _wanderTo;
}

BotControl BotPolicy::DecideCareful(GameLevel* level, float dt)
{
    BotControl c = {};
    Camera* cam = level->_camera;
    CVector3 eye = cam->_position;
    CVector3 look = cam->_view - eye;
    int hw = cam->_screenWidth / 2, hh = cam->_screenHeight / 2;
    hw = hw < 1 ? 1 : hw;
    hh = hh < 1 ? 1 : hh;

    CVector3 aim;
    bool seen = ChooseAim(level, eye, look, true, &aim);
    float error = seen ? AngleBetween(look, aim - eye) : kPi;
    int fire = 0;
    int phase = _careful.Step(seen ? _aimId : -1, error, kFireCone, dt, &fire);
    if (phase != BotCareful::kWalk) {
        // It stands: no key held; after the moment to react it turns onto the target.
        _flyHold = 0;
        if (phase == BotCareful::kAim) {
            MouseTowards(look, aim - eye, hw, hh, cam->_invertMouse, kTurnRate * dt, &c._mouseX, &c._mouseY);
            _aimError = error;
            c._fire = fire;
        }
        return c;
    }
    _aimKind = 0;
    _aimId = -1;

    CVector3 goal = CarefulGoal(level, eye, look, &_goalKind);
    if (_goalKind == kGoalSearch && _lookLeft > 0) {
        // Looks round where it stands, the view levelled.
        _lookLeft -= dt;
        if (_lookLeft <= 0) {
            _wanderLeft = kWanderTime;
            _wanderTo = CVector3((float)(Next() % 2001) - 1000.0f, 0, (float)(Next() % 2001) - 1000.0f);
        }
        float yaw = std::atan2(-look.z, look.x) + kLookRound * dt;
        CVector3 want(std::cos(yaw), 0, -std::sin(yaw));
        MouseTowards(look, want, hw, hh, cam->_invertMouse, kTurnRate * dt, &c._mouseX, &c._mouseY);
        return c;
    }
    if (_goalKind == kGoalSearch)
        _wanderLeft -= dt;

    // Eyes on the way, as the moving hand's.
    float ground = level->_terrain->GetHeightAt(goal.x, goal.z) + 20.0f;
    float y = _goalKind == kGoalObjective ? goal.y : ground;
    CVector3 want(goal.x - eye.x, (y - eye.y) * 0.5f, goal.z - eye.z);
    MouseTowards(look, want, hw, hh, cam->_invertMouse, kTurnRate * dt, &c._mouseX, &c._mouseY);

    // Straight to the goal; a shield is walked round outside its bubble until it shows in sight.
    float wx = goal.x - eye.x, wz = goal.z - eye.z;
    if (_goalKind == kGoalShield) {
        float distance = std::sqrt(wx * wx + wz * wz);
        float radius = goal.x == 0 && goal.z == 0 ? 225.0f : 123.0f;
        if (distance < radius + kStandOff) {
            float a = (distance < radius + kStandOff * 0.5f ? 2.4f : 1.5708f) * _weaveSide;
            float x = wx * std::cos(a) - wz * std::sin(a);
            float z = wx * std::sin(a) + wz * std::cos(a);
            wx = x, wz = z;
        }
    }
    int blocked = KeysRound(level, eye, look, _weaveSide, wx, wz, &c, &wx, &wz);
    // Over an enemy in the way, never into a bubble.
    if (blocked == kBlockEnemy && !BubbleAhead(level, eye, wx, wz))
        _flyHold = 400.0f;
    else if (blocked == kBlockShield || BubbleAhead(level, eye, wx, wz))
        _flyHold = 0;
    else
        _flyHold -= dt;
    // Landed inside a generator after a flight, every step bumps: only flying gets out.
    if (InsideShield(level, eye))
        _flyHold = 400.0f;
    c._fly = _flyHold > 0;
    return c;
}
