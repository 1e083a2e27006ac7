#include "tools/bench/FrameRun.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "core/Screen.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/Shield.h"
#include "level/Weapon.h"
#include "models/Body.h"
#include "world/Camera.h"
#include "world/Terrain.h"

// Today's game draws from a generator of its own; the baseline's from rand(). Both runs
// seed and read the one the game uses.
#if __has_include("core/GameRandom.h")
#include "core/GameRandom.h"
static void SeedDraws() { GameRandom::Seed(1); }
static int NextDraw() { return GameRandom::Next(); }
#else
static void SeedDraws() { std::srand(1); }
static int NextDraw() { return std::rand(); }
#endif

// Today's seams are one record a stand-in derives from; the baseline's are function pointers.
#if __has_include("core/StandIn.h")
#include "core/SeamScope.h"
#include "core/StandIn.h"
#define FRAME_RUN_STAND_IN 1
#else
#include "core/InputState.h"
#include "core/TickSource.h"
#endif

namespace {

Uint8 gKeys[SDLK_LAST];
bool gFiring = false;
bool gLifting = false;

unsigned int ScriptTicks()
{
    return FrameRun::_now;
}

Uint8* ScriptKeys(int* numKeys)
{
    if (numKeys)
        *numKeys = SDLK_LAST;
    return gKeys;
}

// A slow turn to the right with a little nod, so that play sweeps over the level; while
// landing the eye comes up from the ground to the horizon.
Uint8 ScriptMotion(int* x, int* y)
{
    if (x) *x = 3;
    if (y) *y = gLifting ? FrameRun::_lift : (FrameRun::_now / 400) % 2 ? 1 : -1;
    return 0;
}

Uint8 ScriptButtons(int* x, int* y)
{
    if (x) *x = 0;
    if (y) *y = 0;
    return gFiring ? SDL_BUTTON(1) : 0;
}

#ifdef FRAME_RUN_STAND_IN
class Script : public StandIn {
public:
    unsigned int Ticks() override { return ScriptTicks(); }
    int KeyState(Uint8** keys) override
    {
        int count = 0;
        *keys = ScriptKeys(&count);
        return count;
    }
    Uint8 RelativeMouse(int* x, int* y) override { return ScriptMotion(x, y); }
    Uint8 Mouse(int* x, int* y) override { return ScriptButtons(x, y); }
};
#endif

struct Fnv {
    unsigned long long _h = 1469598103934665603ULL;
    void Add(const void* data, size_t n)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            _h = (_h ^ p[i]) * 1099511628211ULL;
    }
    void Add(float f) { Add(&f, sizeof f); }
    void Add(int i) { Add(&i, sizeof i); }
    void Add(const CVector3& v) { Add(v.x); Add(v.y); Add(v.z); }
    void Add(const CVector2& v) { Add(v.x); Add(v.y); }
    void Add(const Weapon* w)
    {
        if (!w)
            return;
        Add(w->_cooldown);
        Add(w->_interval);
        for (int i = 0; i < w->_poolSize; ++i) {
            Add(w->_projectiles[i]._position);
            Add(w->_projectiles[i]._velocity);
            Add(w->_projectiles[i]._life);
        }
    }
};

// A copy of the level file asking for a given number of extra enemies.
std::string WithExtraEnemies(const char* levelFile, int extra)
{
    std::ifstream in(levelFile);
    std::stringstream out;
    std::string line;
    bool done = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 13, "extra_enemies") == 0) {
            out << "extra_enemies = " << extra << "\n";
            done = true;
        } else {
            out << line << "\n";
        }
    }
    if (!done)
        out << "extra_enemies = " << extra << "\n";
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir ? dir : "/tmp") + "/brelix-crowd-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << out.str();
    return path;
}

}  // namespace

unsigned int FrameRun::_now = 1000;
int FrameRun::_lift = -2;

FrameRun::FrameRun(Screen* screen) : _level(nullptr), _script(nullptr), _scope(nullptr), _screen(screen), _frame(0), _walking(false), _plain(false), _noDetail(false), _noFog(false), _adjustOptions(nullptr)
{
}

FrameRun::~FrameRun()
{
    Finish();
}

bool FrameRun::Start(const char* levelFile, int extraEnemies)
{
    Finish();
    std::memset(gKeys, 0, sizeof(gKeys));
    gFiring = false;
    _now = 1000;
    _frame = 0;
#ifdef FRAME_RUN_STAND_IN
    _script = new Script;
    _scope = new SeamScope(_script);
#else
    TickSource::_getTicks = ScriptTicks;
    InputState::_getKeyState = ScriptKeys;
    InputState::_getRelativeMouseState = ScriptMotion;
    InputState::_getMouseState = ScriptButtons;
#endif
    SeedDraws();
    EnemyAI::_numKills = 0;
    Shield::_numDestroyed = 0;

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glFogf(GL_FOG_START, 1.0f);
    glFogf(GL_FOG_END, 10.0f);
    glFogi(GL_FOG_MODE, GL_EXP2);

    // The options of a first run: sky, detail, fog and frame rate on, easy.
    static GameOptions options;
    std::memset(&options, 0, sizeof(options));
    options.resolution = 1;
    if (_plain)
        options.sky = options.terrainDetail = options.fog = 1;
    if (_noDetail)
        options.terrainDetail = 1;
    if (_noFog)
        options.fog = 1;
    if (_adjustOptions)
        _adjustOptions(options);
    std::string file = levelFile;
    if (extraEnemies >= 0)
        file = WithExtraEnemies(levelFile, extraEnemies);
    _level = new GameLevel();
    bool loaded = _level->Load(file.c_str(), _screen, &options);
    if (extraEnemies >= 0)
        std::remove(file.c_str());
    if (!loaded) {
        std::fprintf(stderr, "%s: not loaded\n", levelFile);
        Finish();
        return false;
    }
    // As the level's own loop starts, without its input grab and events.
    _level->UpdateOptionsFromMenu();
    _level->ResetPlayState();
    glEnable(GL_DEPTH_TEST);
    glFogf(GL_FOG_DENSITY, _level->_fogDensity);
    glFogfv(GL_FOG_COLOR, _level->_fogColor);
    if (_level->_showFog)
        glEnable(GL_FOG);
    else
        glDisable(GL_FOG);
    _level->_time->Reset();
    return true;
}

bool FrameRun::InFlyBy() const
{
    return _level && _level->_introRunning;
}

void FrameRun::SkipToPlay()
{
    if (!_level)
        return;
    if (_level->_introRunning) {
        _level->_introTimeLeft = -1.0f;
        Step(20);
    }
    float h = _level->_terrain->GetHeightAt(250.0f, 250.0f) + 20.0f;
    _level->_camera->SetPosition(250.0f, h, 250.0f);
    _level->_camera->SetView(CVector3(240.0f, h, 240.0f));
    _level->_landing = 0;
}

bool FrameRun::Landing() const
{
    return _level && _level->_landing;
}

void FrameRun::Step(unsigned int stepMs)
{
    if (!_level)
        return;
    SDL_PumpEvents();
    bool play = !_level->_introRunning;
    gLifting = play && _level->_landing;
    gFiring = play && !_level->_landing;
    _level->_showParticles = play;
    gKeys[SDLK_w] = play && _walking;
    _now += stepMs;
    _level->Render();
    ++_frame;
}

unsigned long long FrameRun::PictureHash() const
{
    int w = _screen->_width, h = _screen->_height;
    std::vector<unsigned char> pixels((size_t)w * h * 4);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(GL_BACK);
    Fnv f;
    f.Add(pixels.data(), pixels.size());
    // For a look at a frame that differs: BRELIX_FRAMES_DUMP=folder keeps every picture.
    if (const char* dir = std::getenv("BRELIX_FRAMES_DUMP")) {
        char path[512];
        std::snprintf(path, sizeof(path), "%s/frame-%016llx.ppm", dir, f._h);
        if (FILE* out = std::fopen(path, "wb")) {
            std::fprintf(out, "P6 %d %d 255\n", w, h);
            for (int y = h - 1; y >= 0; --y)
                for (int x = 0; x < w; ++x)
                    std::fwrite(&pixels[((size_t)y * w + x) * 4], 1, 3, out);
            std::fclose(out);
        }
    }
    return f._h;
}

unsigned long long FrameRun::StateHash() const
{
    Fnv f;
    if (!_level)
        return 0;
    GameLevel* l = _level;
    f.Add(l->_camera->_position);
    f.Add(l->_camera->_view);
    f.Add(l->_player._life);
    f.Add(l->_options->currentScore);
    f.Add(EnemyAI::_numKills);
    f.Add(Shield::_numDestroyed);
    f.Add(l->_objectivesCollected);
    f.Add(l->_time->GetTimeScale());
    f.Add(l->_gameOver);
    f.Add(l->_levelComplete);
    f.Add(l->_weapon);
    for (int i = 0; i < l->_numEnemies; ++i) {
        EnemyAI* e = l->_enemies[i];
        f.Add(e->_state);
        f.Add(e->_subState);
        f.Add(e->_timer);
        f.Add(e->_life);
        f.Add(e->_wayPoint);
        f.Add(e->_body->_position);
        f.Add(e->_body->_height);
        f.Add(e->_body->_heading);
        f.Add(e->_body->_frame);
        f.Add(e->_weapon);
    }
    for (int i = 0; i < GameLevel::kNumGenerators; ++i)
        f.Add(l->_shieldGenerators[i]->_energy);
    f.Add(l->_mainShield->_energy);
    int next = NextDraw();
    f.Add(next);
    return f._h;
}

void FrameRun::Finish()
{
    delete _level;
    _level = nullptr;
#ifdef FRAME_RUN_STAND_IN
    delete _scope;
    delete _script;
#endif
    _scope = nullptr;
    _script = nullptr;
}
