/*
 * Plays one GameLevel on a scripted clock, keyboard and mouse, then reads back and hashes what it
 * draws. Start installs the Script, seeds the random numbers and loads the level. Each Step sets
 * the key and button state and moves the clock before it renders, and Script answers the game from
 * that state. The state and the clock are shared by all FrameRun objects, so two runs must not
 * overlap. Finish tears the run down.
 */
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

#include "core/Fnv.h"
#include "core/GameRandom.h"
#include "core/Screen.h"
#include "core/SeamScope.h"
#include "core/StandIn.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/Shield.h"
#include "shell/StateDigest.h"
#include "world/Camera.h"
#include "world/Terrain.h"

namespace {

Uint8 gKeys[SDLK_LAST];
bool gFiring = false;
bool gLifting = false;

// A slow turn to the right with a little nod, so that play sweeps over the level; while
// landing the eye comes up from the ground to the horizon. The mouse button is held in play.
class Script : public StandIn {
public:
    unsigned int Ticks() override { return FrameRun::_now; }
    int KeyState(Uint8** keys) override
    {
        *keys = gKeys;
        return SDLK_LAST;
    }
    Uint8 RelativeMouse(int* x, int* y) override
    {
        if (x) *x = 3;
        // The nod turns round every 400 ms: _now 1000 gives 2, even, so -1; 1200 gives 3, odd, so
        // 1. At 20 ms a frame that is 20 frames each way.
        if (y) *y = gLifting ? FrameRun::_lift : (FrameRun::_now / 400) % 2 ? 1 : -1;
        return 0;
    }
    Uint8 Mouse(int* x, int* y) override
    {
        if (x) *x = 0;
        if (y) *y = 0;
        return gFiring ? SDL_BUTTON(1) : 0;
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
        // The 13 characters of the name must start the line; when no line matches, the setting is
        // appended at the end.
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
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // path is returned; the caller removes it.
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
    _script = new Script;
    // The script goes in before the level loads, so that loading already sees the scripted clock
    // and input.
    _scope = new SeamScope(_script);
    GameRandom::Seed(1);
    // Static counters outlive a level; without the reset a second run in the same process would
    // start from the first one's totals.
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
    // In these options 1 means off, so the zeroed struct has sky, detail and fog on.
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
        // With the time used up, one 20 ms frame lets the level end the fly-by itself; the camera
        // is placed after that frame.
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
    // The clock moves before the draw: after Start, a first step of 100 is drawn at 1100.
    _now += stepMs;
    _level->Render();
    ++_frame;
}

std::vector<unsigned char> FrameRun::Picture() const
{
    int w = _screen->_width, h = _screen->_height;
    std::vector<unsigned char> pixels((size_t)w * h * 4);
    glReadBuffer(GL_FRONT);
    // Rows come without padding, w * 4 bytes each, as the buffer's size assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(GL_BACK);
    return pixels;
}

unsigned long long FrameRun::PictureHash() const
{
    return HashOf(Picture());
}

unsigned long long FrameRun::HashOf(const std::vector<unsigned char>& pixels) const
{
    int w = _screen->_width, h = _screen->_height;
    uint64_t hash = Fnv::Add(Fnv::kStart, pixels.data(), pixels.size());
    // For a look at a frame that differs: BRELIX_FRAMES_DUMP=folder keeps every picture.
    if (const char* dir = std::getenv("BRELIX_FRAMES_DUMP")) {
        char path[512];
        std::snprintf(path, sizeof(path), "%s/frame-%016llx.ppm", dir, (unsigned long long)hash);
        if (FILE* out = std::fopen(path, "wb")) {
            std::fprintf(out, "P6 %d %d 255\n", w, h);
            // A PPM starts with the top row and GL pixels with the bottom one, so rows go out in
            // reverse; 3 of each pixel's 4 bytes are written, leaving out alpha.
            for (int y = h - 1; y >= 0; --y)
                for (int x = 0; x < w; ++x)
                    std::fwrite(&pixels[((size_t)y * w + x) * 4], 1, 3, out);
            std::fclose(out);
        }
    }
    return hash;
}

unsigned long long FrameRun::StateHash() const
{
    return _level ? StateDigest::HashOfLevel(_level) : 0;
}

void FrameRun::Finish()
{
    // The level goes first, while the script is still in place, and the scope before the script it
    // was given. The pointers are nulled so that Finish can run again, from Start or the
    // destructor.
    delete _level;
    _level = nullptr;
    delete _scope;
    delete _script;
    _scope = nullptr;
    _script = nullptr;
}
