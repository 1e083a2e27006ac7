#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/GameRandom.h"
#include "level/EnemyAI.h"
#include "level/Player.h"
#include "level/Shield.h"
#include "level/TargetGrid.h"
#include "level/Weapon.h"
#include "models/Body.h"
#include "models/JIGModel.h"
#include "support/CombatArena.h"

// Shots tested through the level's grid of targets must hit exactly what testing the whole
// list hits, in the same order: the same scenes are played both ways and every Damage call,
// every ball and every target compared.

namespace {

struct Hit {
    int _frame;
    int _weapon;  // -1 for the player's
    int _target;
    bool operator==(const Hit& o) const { return _frame == o._frame && _weapon == o._weapon && _target == o._target; }
};

struct HitLog {
    std::vector<Hit> _hits;
    int _frame = 0;
    int _weapon = 0;
};

template <class Base>
class Logged : public Base {
public:
    using Base::Base;
    HitLog* _log = nullptr;
    int _id = 0;
    void Damage(int amount) override
    {
        _log->_hits.push_back(Hit{_log->_frame, _log->_weapon, _id});
        Base::Damage(amount);
    }
};

struct Scene {
    const char* _name;
    unsigned _seed;
    int _enemies;
    float _spread;       // enemies start within +-spread of the player
    int _shields;
    float _walk;         // how far an enemy may walk in a frame, each way
    int _jumpPercent;    // chance an enemy stands up somewhere else in a frame, as on respawn
    int _firePercent;    // chance a weapon fires in a frame
    int _ballsEach;      // live balls each weapon starts with
    int _frames;
    float _delta;
};

const Scene kScenes[] = {
    {"a tight crowd round the player", 11, 80, 70.0f, 2, 5.0f, 2, 40, 8, 40, 16.0f},
    {"a wide crowd on the move", 12, 400, 1800.0f, 10, 40.0f, 5, 30, 10, 25, 33.0f},
    {"shields in the thick of it", 13, 120, 300.0f, 11, 10.0f, 3, 50, 10, 40, 16.0f},
    {"long frames", 14, 150, 500.0f, 6, 60.0f, 5, 60, 6, 30, 100.0f},
    {"respawns everywhere", 15, 200, 900.0f, 4, 0.0f, 40, 30, 10, 30, 20.0f},
    {"the player alone against shields", 16, 0, 0.0f, 11, 0.0f, 0, 100, 60, 120, 16.0f},
};

// One scene played once: the targets in a shuffled list, with or without the grid.
class Arena {
public:
    const Scene& _scene;
    CombatArena& _arena;
    JIGModel* _generator;
    std::mt19937 _rng;
    HitLog _log;
    std::vector<Body*> _bodies;
    std::vector<Logged<EnemyAI>*> _enemies;
    std::vector<Logged<Shield>*> _shields;
    Logged<Player> _player;
    Weapon _playerWeapon;
    std::vector<CollisionChecker*> _targets;
    TargetGrid* _grid;

    Arena(const Scene& scene, CombatArena& arena, JIGModel* generator, bool useGrid)
        : _scene(scene), _arena(arena), _generator(generator), _rng(scene._seed), _grid(nullptr)
    {
        GameRandom::Seed(scene._seed);
        EnemyAI::_numKills = 0;
        Shield::_numDestroyed = 0;
        _arena._time._delta = scene._delta;
        _player._position = CVector3(0, _arena.Ground() + 20, 0);
        _player._life = 1000000;
        _player._log = &_log;
        _player._id = 0;
        _targets.push_back(&_player);
        for (int i = 0; i < scene._enemies; ++i) {
            Body* b = _arena.NewBody(Uniform(-scene._spread, scene._spread), Uniform(-scene._spread, scene._spread));
            b->_height = _arena.Ground() + Uniform(0, 60);
            _bodies.push_back(b);
            Logged<EnemyAI>* e = new Logged<EnemyAI>(b, &_arena._camera, 3, 10000.0f, 10000.0f, 15000.0f);
            e->_log = &_log;
            e->_id = 1 + i;
            _enemies.push_back(e);
            _targets.push_back(e);
        }
        for (int i = 0; i < scene._shields; ++i) {
            // The last one is a bare bubble, as round the ship: once down it stops nothing. Every
            // third is smaller than its generator, which goes on blocking a wider sphere once down.
            bool bare = i == scene._shields - 1;
            float radius = bare ? 40.0f : i % 3 == 1 ? 8.0f : 20.0f;
            CVector3 at(Uniform(-400, 400), _arena.Ground() - 45.0f, Uniform(-400, 400));
            Logged<Shield>* s = new Logged<Shield>(nullptr, bare ? nullptr : _generator, at, nullptr, nullptr,
                                                   &_arena._camera, radius, bare ? 30.0f : 6.0f);
            s->_log = &_log;
            s->_id = 100000 + i;
            _shields.push_back(s);
            _targets.push_back(s);
        }
        std::shuffle(_targets.begin(), _targets.end(), _rng);

        _arena._camera._position = _player._position;
        _playerWeapon.Init(&_arena._time, 50.0f, 60, 0, &_arena._camera, _arena._terrain);
        _playerWeapon._owner = &_player;
        Wire(&_playerWeapon);
        for (Logged<EnemyAI>* e : _enemies) {
            e->_weapon->_owner = e;
            Wire(e->_weapon);
        }
        if (useGrid) {
            _grid = new TargetGrid(_targets.data(), (int)_targets.size());
            _playerWeapon._grid = _grid;
            for (Logged<EnemyAI>* e : _enemies)
                e->_weapon->_grid = _grid;
        }
        for (Logged<EnemyAI>* e : _enemies)
            Load(e->_weapon);
        Load(&_playerWeapon);
    }
    ~Arena()
    {
        for (Logged<EnemyAI>* e : _enemies)
            delete e;
        for (Body* b : _bodies)
            delete b;
        for (Logged<Shield>* s : _shields)
            delete s;
        delete _grid;
    }

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_rng); }
    int Percent() { return (int)(_rng() % 100); }
    void Wire(Weapon* w)
    {
        w->_targets = _targets.data();
        w->_numTargets = (int)_targets.size();
    }
    CVector3 Centre(const CollisionChecker* t)
    {
        CVector3 c;
        float r;
        t->Reach(c, r);
        return c;
    }
    // Somewhere about the edge of what a target can be touched in.
    CVector3 NearTheEdge(const CollisionChecker* t)
    {
        CVector3 c;
        float r;
        t->Reach(c, r);
        CVector3 d(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
        float length = d.Length();
        return length < 1e-3f ? c : c + d * (r * Uniform(0.9f, 1.05f) / length);
    }
    // Balls already in flight, each starting close to some target.
    void Load(Weapon* w)
    {
        int n = std::min(_scene._ballsEach, w->_poolSize);
        for (int i = 0; i < n; ++i) {
            Weapon::Projectile& p = w->_projectiles[i];
            p._position = NearTheEdge(_targets[_rng() % _targets.size()]);
            p._velocity = CVector3(Uniform(-10, 10), Uniform(-10, 10), Uniform(-10, 10));
            p._life = Uniform(0.02f, 1.0f);
        }
    }
    void Frame(int frame)
    {
        _log._frame = frame;
        // The player walks and the ship's shield charges again before the frame's filing.
        _player._position += CVector3(Uniform(-3, 3), 0, Uniform(-3, 3));
        _arena._camera._position = _player._position;
        if (!_shields.empty() && Percent() < 20)
            _shields.back()->_energy = 30.0f;
        if (_grid)
            _grid->Build();
        for (size_t i = 0; i < _enemies.size(); ++i) {
            Logged<EnemyAI>* e = _enemies[i];
            Body* b = e->_body;
            // Each enemy moves, then its weapon flies, as in an enemy's think step.
            int roll = Percent();
            if (roll < _scene._jumpPercent) {
                float s = _scene._spread * 1.5f + 100.0f;
                b->_position = CVector2(Uniform(-s, s), Uniform(-s, s));
                b->_height = _arena.Ground() + Uniform(0, 1000);
                if (e->_state == EnemyAI::kDead) {
                    e->_state = EnemyAI::kIdle;
                    e->_life = e->_maxLife;
                }
            } else {
                b->_position += CVector2(Uniform(-_scene._walk, _scene._walk), Uniform(-_scene._walk, _scene._walk));
                b->_height += Uniform(-5, 5);
            }
            CVector3 from(b->_position.x, b->_height, b->_position.y);
            CVector3 aim = _player._position + CVector3(Uniform(-50, 50), Uniform(-20, 20), Uniform(-50, 50));
            if (Percent() < _scene._firePercent)
                e->_weapon->Fire(from, aim);
            _log._weapon = (int)i;
            e->_weapon->Step();
        }
        CVector3 aim = _targets.empty() ? CVector3(1, 0, 0) : Centre(_targets[_rng() % _targets.size()]);
        if (Percent() < _scene._firePercent)
            _playerWeapon.Fire(_player._position, aim);
        _log._weapon = -1;
        _playerWeapon.Step();
    }
    // Everything a hit can change, in one row.
    std::vector<float> State() const
    {
        std::vector<float> v;
        auto balls = [&v](const Weapon* w) {
            for (int i = 0; i < w->_poolSize; ++i) {
                const Weapon::Projectile& p = w->_projectiles[i];
                v.insert(v.end(), {p._position.x, p._position.y, p._position.z, p._velocity.x, p._velocity.y,
                                   p._velocity.z, p._life});
            }
        };
        balls(&_playerWeapon);
        for (const Logged<EnemyAI>* e : _enemies) {
            balls(e->_weapon);
            v.insert(v.end(), {(float)e->_life, (float)e->_state, (float)e->_body->_loop, e->_timer});
        }
        for (const Logged<Shield>* s : _shields)
            v.insert(v.end(), {s->_energy, (float)s->_wasHit});
        v.insert(v.end(), {(float)_player._life, (float)EnemyAI::_numKills, (float)Shield::_numDestroyed});
        return v;
    }
};

struct Outcome {
    std::vector<Hit> _hits;
    std::vector<float> _state;
    int _kills = 0;
    int _shieldsDown = 0;
};

Outcome Play(const Scene& s, CombatArena& arena, JIGModel* generator, bool useGrid)
{
    Arena a(s, arena, generator, useGrid);
    for (int f = 0; f < s._frames; ++f)
        a.Frame(f);
    Outcome o;
    o._hits = a._log._hits;
    o._state = a.State();
    o._kills = EnemyAI::_numKills;
    o._shieldsDown = Shield::_numDestroyed;
    return o;
}

} // namespace

TEST(WeaponHitOrderTest, TheGridHitsWhatTheWholeListHitsInTheSameOrder)
{
    CombatArena arena;
    ASSERT_TRUE(arena.Ready());
    JIGModel generator(CombatStage::SquareModel(), 1.0f);
    int kills = 0, shieldsDown = 0;
    for (const Scene& s : kScenes) {
        Outcome whole = Play(s, arena, &generator, false);
        Outcome grid = Play(s, arena, &generator, true);
        // A scene without hits would prove nothing.
        ASSERT_GT(whole._hits.size(), 20u) << s._name;
        kills += whole._kills;
        shieldsDown += whole._shieldsDown;

        size_t n = std::min(whole._hits.size(), grid._hits.size());
        size_t first = 0;
        while (first < n && whole._hits[first] == grid._hits[first])
            ++first;
        if (first < n)
            ADD_FAILURE() << s._name << ": hit " << first << " of frame " << whole._hits[first]._frame
                          << " differs: weapon " << whole._hits[first]._weapon << " on " << whole._hits[first]._target
                          << " against weapon " << grid._hits[first]._weapon << " on " << grid._hits[first]._target;
        EXPECT_EQ(whole._hits.size(), grid._hits.size()) << s._name;

        ASSERT_EQ(whole._state.size(), grid._state.size()) << s._name;
        for (size_t i = 0; i < whole._state.size(); ++i)
            ASSERT_EQ(whole._state[i], grid._state[i]) << s._name << ": state value " << i;
    }
    // Deaths and shields brought down, so that dead targets and generators were tested too.
    EXPECT_GT(kills, 10);
    EXPECT_GT(shieldsDown, 3);
}
