/*
 * Compares TargetGrid with a plain scan of the target list. The grid may hand out targets that
 * turn out not to be touched, but it must not leave out a touched one, repeat one or break list
 * order. Random fields of Ball targets drive Build, Begin, Next and Refile, and smaller tests
 * cover duplicates and values that are not finite. The last test checks the promise the grid
 * depends on: the sphere a target reports through Reach encloses every point its Collide accepts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "level/CollisionChecker.h"
#include "level/EnemyAI.h"
#include "level/Player.h"
#include "level/Shield.h"
#include "level/TargetGrid.h"
#include "models/Body.h"
#include "models/JIGModel.h"
#include "support/CombatArena.h"

namespace {

// A sphere target; without a reach it still collides, and must then be handed out everywhere.
class Ball : public CollisionChecker {
public:
    CVector3 _centre;
    float _radius = 0.0f;
    // When false, Reach reports that the target has no sphere to file it by, even though centre
    // and radius are filled in.
    bool _bounded = true;

    bool Collide(const CVector3& point, const CVector3& other) override
    {
        float dx = point.x - _centre.x, dy = point.y - _centre.y, dz = point.z - _centre.z;
        // Any NaN makes this comparison false, so a ball with a NaN centre is never touched, and
        // no ball is touched at a NaN point.
        return dx * dx + dy * dy + dz * dz < _radius * _radius;
    }
    bool Reach(CVector3& centre, float& radius) const override
    {
        centre = _centre;
        radius = _radius;
        return _bounded;
    }
};

struct Field {
    const char* _name;
    unsigned _seed;
    int _count;
    // Spread applies to x and z; heights stay within 100 of zero whatever the field.
    float _spread;         // centres within +-spread of the origin
    float _minRadius, _maxRadius;
    int _unboundedPercent;
    int _farPercent;       // centres a million units out
    float _mostShare;      // at most this share of the list handed out per point on average; 0: any
};

// Each row stresses one way of filing. The first also limits the cost: a share of 0.05 of 600
// targets means fewer than 30 handed out per point on average, which a grid that returned
// everything would miss.
const Field kFields[] = {
    {"a crowd of enemy-sized spheres", 1, 600, 2000.0f, 40.0f, 40.0f, 0, 0, 0.05f},
    {"mixed sizes, some too wide for a few cells", 2, 200, 1000.0f, 5.0f, 400.0f, 0, 0, 0.0f},
    {"some without a sphere", 3, 100, 800.0f, 10.0f, 60.0f, 20, 0, 0.0f},
    {"outliers far beyond the rest", 4, 200, 500.0f, 20.0f, 80.0f, 0, 10, 0.0f},
    {"all on one spot", 5, 50, 0.0f, 30.0f, 30.0f, 0, 0, 0.0f},
    {"one target", 6, 1, 0.0f, 40.0f, 40.0f, 0, 0, 0.0f},
    {"no targets", 7, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0.0f},
};

class FieldRun {
public:
    std::mt19937 _rng;
    std::vector<Ball> _balls;
    std::vector<CollisionChecker*> _list;
    const Field& _field;

    // _balls gets its full size before any address is taken. _list points into it, so adding or
    // removing balls later would leave those pointers dangling.
    explicit FieldRun(const Field& field) : _rng(field._seed), _balls(field._count), _field(field)
    {
        for (Ball& b : _balls) {
            Place(b);
            _list.push_back(&b);
        }
    }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_rng); }
    int Percent() { return (int)(_rng() % 100); }
    void Place(Ball& b)
    {
        float s = _field._spread;
        // Outliers are pushed a million units out along +x and -z, which stretches the extent of
        // the field enormously while most balls stay near the origin.
        float far = Percent() < _field._farPercent ? 1.0e6f : 0.0f;
        b._centre = CVector3(Uniform(-s, s) + far, Uniform(-100, 100), Uniform(-s, s) - far);
        b._radius = Uniform(_field._minRadius, _field._maxRadius);
        // Percent gives 0 to 99, so with 20 the values 0 to 19 leave the ball without a sphere,
        // and with 0 none do.
        b._bounded = Percent() >= _field._unboundedPercent;
    }
    // A point inside, on or just outside some sphere, or anywhere around the field.
    CVector3 Point()
    {
        // Three in ten points fall anywhere, up to 600 units beyond the spread, so empty ground is
        // looked up too. An empty field must take this branch, as the modulo below would divide by
        // zero.
        if (_balls.empty() || Percent() < 30) {
            float s = _field._spread + 600.0f;
            return CVector3(Uniform(-s, s), Uniform(-150, 150), Uniform(-s, s));
        }
        const Ball& b = _balls[_rng() % _balls.size()];
        CVector3 d(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
        float length = d.Length();
        // Too short a direction cannot be scaled reliably, so the centre itself is used.
        if (length < 1e-3f)
            return b._centre;
        // Lands within a thousandth of the surface: for a radius of 40, between 39.96 and 40.04
        // from the centre, where a sphere filed slightly too small would be caught.
        float at = b._radius * Uniform(0.999f, 1.001f) / length;
        return b._centre + d * at;
    }
};

// Every target whose own test takes the point is handed out, once, in list order.
void ExpectAllTouchedInOrder(TargetGrid& grid, std::vector<CollisionChecker*>& list, const CVector3& p,
                             const char* name, long long& handedOut)
{
    std::vector<bool> listed(list.size(), false);
    TargetGrid::Cursor cursor;
    grid.Begin(p, cursor);
    int last = -1;
    // A negative index ends the walk.
    for (int t = grid.Next(cursor); t >= 0; t = grid.Next(cursor)) {
        // Strictly rising indices prove both the order and that no target comes twice.
        ASSERT_GT(t, last) << name << ": out of list order at " << p.x << "," << p.z;
        ASSERT_LT(t, (int)list.size()) << name;
        listed[t] = true;
        last = t;
        ++handedOut;
    }
    for (size_t t = 0; t < list.size(); ++t) {
        // Only omissions fail here; extra targets just add to handedOut, which the caller may
        // limit.
        if (list[t]->Collide(p, p)) {
            ASSERT_TRUE(listed[t]) << name << ": target " << t << " touched at " << p.x << "," << p.y << ","
                                   << p.z << " but left out";
        }
    }
}

} // namespace

TEST(TargetGridTest, EveryTargetTouchedIsHandedOutInListOrderBeforeAndAfterMoves)
{
    for (const Field& f : kFields) {
        FieldRun run(f);
        TargetGrid grid(run._list.data(), (int)run._list.size());
        grid.Build();
        const int kPoints = 3000;
        long long handedOut = 0;
        for (int i = 0; i < kPoints; ++i)
            ExpectAllTouchedInOrder(grid, run._list, run.Point(), f._name, handedOut);
        // Measured before the moves below, so it judges a freshly built grid.
        if (f._mostShare > 0.0f) {
            EXPECT_LT((double)handedOut / kPoints, f._mostShare * f._count) << f._name;
        }

        // Moved, grown, shrunk, sent far away or losing their sphere: filed again one by one,
        // with look-ups between the moves.
        for (int round = 0; round < 200 && !run._balls.empty(); ++round) {
            Ball& b = run._balls[run._rng() % run._balls.size()];
            run.Place(b);
            // The ball has already changed when Refile is called, so the grid gets no word of the
            // old sphere from the caller.
            grid.Refile(&b);
            for (int i = 0; i < 10; ++i)
                ExpectAllTouchedInOrder(grid, run._list, run.Point(), f._name, handedOut);
        }
    }
}

TEST(TargetGridTest, ATargetListedTwiceIsFiledAgainInBothPlaces)
{
    Ball a, b;
    a._centre = CVector3(0, 0, 0);
    a._radius = 40;
    b._centre = CVector3(500, 0, 500);
    b._radius = 40;
    // Ball a holds places 0 and 2, and a single Refile must move both.
    CollisionChecker* list[] = {&a, &b, &a};
    TargetGrid grid(list, 3);
    grid.Build();
    a._centre = CVector3(900, 0, -300);
    grid.Refile(&a);

    TargetGrid::Cursor cursor;
    grid.Begin(a._centre, cursor);
    std::vector<int> got;
    for (int t = grid.Next(cursor); t >= 0; t = grid.Next(cursor))
        got.push_back(t);
    // The exact match also requires b to stay out: it is 400 units away in x and 800 in z.
    EXPECT_EQ(got, (std::vector<int>{0, 2}));
}

TEST(TargetGridTest, PointsAndSpheresThatAreNotNumbersFindTheirWayOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Ball plain, lost, endless;
    plain._centre = CVector3(100, 0, 100);
    plain._radius = 40;
    lost._centre = CVector3(nan, 0, 0);
    lost._radius = 40;
    endless._centre = CVector3(0, 0, 0);
    endless._radius = inf;  // touches every finite point: handed out everywhere
    CollisionChecker* list[] = {&plain, &lost, &endless};
    TargetGrid grid(list, 3);
    grid.Build();
    long long handedOut = 0;
    std::vector<CollisionChecker*> v(list, list + 3);
    // Finite points touch the endless ball, since any finite sum is below infinity. (139, 0, 100)
    // is 39 from the plain ball's centre, just inside its radius of 40. At the other points
    // nothing is touched, but the walk must still end and keep its order.
    const CVector3 points[] = {CVector3(100, 0, 100),  CVector3(nan, 0, 100), CVector3(inf, 0, -inf),
                               CVector3(-3e7f, 0, 3e7f), CVector3(139, 0, 100), CVector3(0, nan, 0)};
    for (const CVector3& p : points)
        ExpectAllTouchedInOrder(grid, v, p, "not numbers", handedOut);
}

TEST(TargetGridTest, EachKindOfTargetIsTouchedOnlyInsideItsReach)
{
    CombatArena arena;
    ASSERT_TRUE(arena.Ready());
    JIGModel generator(CombatStage::SquareModel(), 1.0f);
    Body* body = arena.NewBody(300, -200);
    EnemyAI enemy(body, &arena._camera, 10, 10000, 10000, 15000);
    Body* deadBody = arena.NewBody(-100, 50);
    EnemyAI dead(deadBody, &arena._camera, 10, 10000, 10000, 15000);
    // A dead enemy must still report a reach, though it need not be touched.
    dead.Kill();
    Player player;
    player._position = CVector3(-50, 40, 70);
    Shield up(nullptr, &generator, CVector3(200, -15, 200), nullptr, nullptr, &arena._camera, 20, 40);
    // Zero energy builds the shield already down, leaving the generator to block.
    Shield down(nullptr, &generator, CVector3(-200, -15, 200), nullptr, nullptr, &arena._camera, 20, 0);
    // At size 8 the bubble is smaller than the generator, so the reach has to cover the wider
    // generator sphere once the shield is down.
    Shield smallUp(nullptr, &generator, CVector3(0, -15, -300), nullptr, nullptr, &arena._camera, 8, 40);
    Shield smallDown(nullptr, &generator, CVector3(0, -15, 300), nullptr, nullptr, &arena._camera, 8, 0);
    Shield bubble(nullptr, nullptr, CVector3(0, -80, 0), nullptr, nullptr, &arena._camera, 40, 80);
    Shield burst(nullptr, nullptr, CVector3(0, -80, 0), nullptr, nullptr, &arena._camera, 40, 0);
    struct Case {
        const char* name;
        CollisionChecker* target;
    } cases[] = {
        {"an enemy", &enemy},           {"a dead enemy", &dead},
        {"the player", &player},        {"a shield up", &up},
        {"a shield down", &down},       {"a small shield up", &smallUp},
        {"a small shield down", &smallDown}, {"a bare bubble", &bubble},
        {"a bare bubble burst", &burst},
    };
    // The fixed seed repeats the same points on every run of a build.
    std::mt19937 rng(9);
    for (const Case& c : cases) {
        CVector3 centre;
        float radius = 0.0f;
        ASSERT_TRUE(c.target->Reach(centre, radius)) << c.name;
        int touched = 0;
        for (int i = 0; i < 20000; ++i) {
            // Mostly about the sphere's own edge, where a short reach would show.
            float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
            // Seven in ten points lie at 0.95 to 1.05 of the radius, the rest between 0 and 1.5: u
            // = 0.35 gives 1.0, and u = 0.85 gives 0.75.
            float scale = radius * (u < 0.7f ? 0.95f + 0.1f * u / 0.7f : 1.5f * (u - 0.7f) / 0.3f);
            CVector3 d(std::uniform_real_distribution<float>(-1, 1)(rng),
                       std::uniform_real_distribution<float>(-1, 1)(rng),
                       std::uniform_real_distribution<float>(-1, 1)(rng));
            if (d.Length() < 1e-3f)
                continue;
            CVector3 p = centre + d * (scale / d.Length());
            if (!c.target->Collide(p, p))
                continue;
            ++touched;
            // The small margin absorbs float rounding in placing the point and measuring it back.
            ASSERT_LE((p - centre).Length(), radius * 1.0001f) << c.name << " touched outside its reach";
        }
        // Without any touch the loop would have proved nothing. The dead enemy and the burst bare
        // bubble are exempt, since nothing of them needs to block.
        if (c.target != &dead && c.target != &burst) {
            EXPECT_GT(touched, 0) << c.name;
        }
    }
    delete body;
    delete deadBody;
}
