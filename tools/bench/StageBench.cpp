// The level benchmark: each real level's fixed frames (see FrameRun), fly-by and play, at
// two window sizes, timed step by step inside the frame, beside the same frames drawn by
// the baseline build (tools/bench/build-baseline.sh) in the same run; a crowd of enemies,
// window sizes and terrain detail; level load against only reading and decoding its files;
// memory. Run from the build folder (run-bench.sh does, with its own Xvfb):
//   brelix-bench [--reps R] [--baseline PATH] [--quick]
// Every figure is the median of R repetitions (spread = slowest - fastest); today's runs
// and this build's alternate, so that the load of a shared machine falls on both alike.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengl.h>
#include <GL/glu.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/BufferSwap.h"
#include "core/Game.h"
#include "core/Screen.h"
#include "core/SeamScope.h"
#include "core/StageMark.h"
#include "core/StandIn.h"
#include "fileio/KeyPreferences.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/TargetGrid.h"
#include "level/Weapon.h"
#include "menu/Menu.h"
#include "media/Texture.h"
#include "tools/bench/AllocationCount.h"
#include "tools/bench/FrameRun.h"
#include "tools/bench/ReferenceRenderer.h"
#include "world/Camera.h"
#include "world/SkyBox.h"
#include "world/Terrain.h"

namespace {

const char* const kStageNames[StageMark::kStageCount] = {"set_up",    "terrain_sky", "enemies",   "shields_models",
                                                         "hud_bars",  "particles",   "projectiles", "hud_texts",
                                                         "swap",      "frame_end"};

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double gStageMs[StageMark::kStageCount];
int gStage = -1;
double gStageStart = 0;

// The state the game's frame draws its terrain in, read as the terrain's step begins: the
// floor draws from it.
struct TerrainState {
    float _modelView[16], _projection[16], _color[4];
    GLint _cullFace;
    GLboolean _blend, _fog, _texture, _lighting, _alpha;
};
TerrainState gTerrainState;

void CaptureTerrainState()
{
    TerrainState& s = gTerrainState;
    glGetFloatv(GL_MODELVIEW_MATRIX, s._modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, s._projection);
    glGetFloatv(GL_CURRENT_COLOR, s._color);
    glGetIntegerv(GL_CULL_FACE_MODE, &s._cullFace);
    s._blend = glIsEnabled(GL_BLEND);
    s._fog = glIsEnabled(GL_FOG);
    s._texture = glIsEnabled(GL_TEXTURE_2D);
    s._lighting = glIsEnabled(GL_LIGHTING);
    s._alpha = glIsEnabled(GL_ALPHA_TEST);
}

void CaptureMark(int stage)
{
    if (stage == StageMark::kTerrainAndSky)
        CaptureTerrainState();
}

// The least a frame of this view can cost: nothing but the clear and the swap, the terrain
// alone, and the terrain with the sky behind it, each drawn by the game's own code from the
// state its frame left, cleared as the game clears and swapped.
enum FloorKind { kFloorEmpty, kFloorTerrain, kFloorTerrainSky, kFloorKinds };
const char* const kFloorNames[kFloorKinds] = {"empty", "terrain", "terrain_sky"};

void DrawFloor(GameLevel* l, int kind)
{
    const TerrainState& s = gTerrainState;
    bool sky = kind == kFloorTerrainSky && l->_showSky;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(s._projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glClear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (kind != kFloorEmpty) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace((GLenum)s._cullFace);
        s._blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        s._fog ? glEnable(GL_FOG) : glDisable(GL_FOG);
        s._texture ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        s._lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
        s._alpha ? glEnable(GL_ALPHA_TEST) : glDisable(GL_ALPHA_TEST);
        glColor4fv(s._color);
        glLoadMatrixf(s._modelView);
        l->_terrain->Render();
        if (sky) {
            glLoadIdentity();
            if (l->_playerControl) {
                const Camera* c = l->_camera;
                gluLookAt(c->_position.x, c->_position.y, c->_position.z, c->_view.x, c->_view.y, c->_view.z, c->_up.x,
                          c->_up.y, c->_up.z);
                glTranslatef(c->_position.x, c->_position.y, c->_position.z);
            }
            glRotatef(l->_orbitPitch, 1, 0, 0);
            glRotatef(l->_orbitYaw - 120.0f, 0, 1, 0);
            // The colour and the culled face are still those the terrain began with.
            l->_skyBox->PlaceBehind();
            glLoadMatrixf(s._modelView);
            l->_skyBox->RenderBehind(l->_showFog != 0, l->_useDisplayLists != 0);
        }
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    BufferSwap::Swap();
}

void FastPicture(GameOptions& options)
{
    options.quality = 1;
}

// The raster threads llvmpipe starts: LP_NUM_THREADS, else one a processor.
int RasterThreads()
{
    const char* n = std::getenv("LP_NUM_THREADS");
    if (n && std::atoi(n) > 0)
        return std::atoi(n);
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    return cpus > 0 ? (int)cpus : 1;
}

void MarkStage(int stage)
{
    double t = Now();
    if (gStage >= 0)
        gStageMs[gStage] += t - gStageStart;
    gStage = stage == StageMark::kFrameEnd ? -1 : stage;
    gStageStart = t;
}

struct Figure {
    std::vector<double> _values;
    double Median() const
    {
        if (_values.empty())
            return 0;
        std::vector<double> v = _values;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double Spread() const
    {
        if (_values.empty())
            return 0;
        auto mm = std::minmax_element(_values.begin(), _values.end());
        return *mm.second - *mm.first;
    }
};

struct Run {
    std::string _level;
    int _width = 800, _height = 600;
    int _crowd = -1;
    bool _noDetail = false;
    int _flybyFrames = 60;
    int _playFrames = 60;
    bool _reference = true;  // the reference renderer draws the same frames too
    bool _floor = false;     // and the floor
    bool _fast = false;      // and the fast picture
};

struct Result {
    Figure _flyby, _play;
    Figure _flybyStages[StageMark::kStageCount], _playStages[StageMark::kStageCount];
    Figure _referenceFlyby, _referencePlay;
    Figure _floorFlyby[kFloorKinds], _floorPlay[kFloorKinds];
    Figure _floorGameFlyby, _floorGamePlay;  // the game's frames between the floors
    Figure _fastFlyby, _fastPlay;            // the fast picture's frames
    int _enemies = 0;
};

// The benchmark's seams: no wait for the display's refresh, and the frame's stage marks to
// whoever times them now.
class BenchSeams : public StandIn {
public:
    void (*_mark)(int stage) = nullptr;
    int SwapInterval() override { return 0; }
    void Mark(int stage) override
    {
        if (_mark)
            _mark(stage);
    }
};

struct Bench {
    BenchSeams _seams;
    Screen _screen;
    int _reps = 5;
    std::string _baseline = "baseline/brelix_frames";
    bool _haveBaseline = false;

    void Resize(int w, int h)
    {
        if (_screen._width != w || _screen._height != h)
            _screen.Resize(w, h, false, 32);
    }

    // One repetition of this build, timed stage by stage; with fast, of its fast picture.
    bool Game(const Run& r, Result& out, bool fast = false)
    {
        Resize(r._width, r._height);
        FrameRun run(&_screen);
        run._noDetail = r._noDetail;
        if (fast)
            run._adjustOptions = FastPicture;
        if (!run.Start(r._level.c_str(), r._crowd))
            return false;
        out._enemies = run._level->_numEnemies;
        _seams._mark = MarkStage;
        for (int view = 0; view < 2; ++view) {
            if (view == 1) {
                _seams._mark = nullptr;
                run.SkipToPlay();
                _seams._mark = MarkStage;
            }
            std::memset(gStageMs, 0, sizeof(gStageMs));
            int frames = view == 0 ? r._flybyFrames : r._playFrames;
            int drawn = 0;
            double start = Now();
            for (; drawn < frames && (view == 1 || run.InFlyBy()); ++drawn) {
                if (view == 1)
                    run._walking = drawn >= frames / 2;
                run.Step(view == 0 ? 100 : 20);
                double t = Now();
                glFinish();
                gStageMs[StageMark::kSwap] += Now() - t;
            }
            double ms = (Now() - start) / (drawn ? drawn : 1);
            if (fast) {
                (view == 0 ? out._fastFlyby : out._fastPlay)._values.push_back(ms);
                continue;
            }
            (view == 0 ? out._flyby : out._play)._values.push_back(ms);
            for (int s = 0; s < StageMark::kStageCount; ++s)
                (view == 0 ? out._flybyStages : out._playStages)[s]._values.push_back(gStageMs[s] / (drawn ? drawn : 1));
        }
        _seams._mark = nullptr;
        return true;
    }

    // One repetition of the reference renderer: the game steps and draws each frame as in its
    // own run, recording its commands; after its glFinish the same frame is played back from
    // the state it began in, and only the playback, up to its own glFinish, is timed.
    bool Reference(const Run& r, Result& out)
    {
        Resize(r._width, r._height);
        FrameRun run(&_screen);
        run._noDetail = r._noDetail;
        if (!run.Start(r._level.c_str(), r._crowd))
            return false;
        ReferenceRenderer reference;
        SeamScope listening(&reference);
        for (int view = 0; view < 2; ++view) {
            if (view == 1)
                run.SkipToPlay();
            int frames = view == 0 ? r._flybyFrames : r._playFrames;
            int drawn = 0;
            double ms = 0;
            for (; drawn < frames && (view == 1 || run.InFlyBy()); ++drawn) {
                if (view == 1)
                    run._walking = drawn >= frames / 2;
                run.Step(view == 0 ? 100 : 20);
                glFinish();
                double start = Now();
                reference.Replay();
                glFinish();
                ms += Now() - start;
            }
            (view == 0 ? out._referenceFlyby : out._referencePlay)._values.push_back(ms / (drawn ? drawn : 1));
        }
        return true;
    }

    // One repetition of the floor: the game draws the same frames, and after each finished
    // frame the three floors are drawn from the state its terrain was drawn in, each timed
    // up to its own glFinish after the swap; the game's frames are timed too, so that the
    // load of a shared machine falls on the floor and on the game alike.
    bool Floor(const Run& r, Result& out)
    {
        Resize(r._width, r._height);
        FrameRun run(&_screen);
        run._noDetail = r._noDetail;
        if (!run.Start(r._level.c_str(), r._crowd))
            return false;
        _seams._mark = CaptureMark;
        for (int view = 0; view < 2; ++view) {
            if (view == 1) {
                _seams._mark = nullptr;
                run.SkipToPlay();
                _seams._mark = CaptureMark;
            }
            int frames = view == 0 ? r._flybyFrames : r._playFrames;
            int drawn = 0;
            double ms[kFloorKinds] = {0, 0, 0}, gameMs = 0;
            for (; drawn < frames && (view == 1 || run.InFlyBy()); ++drawn) {
                if (view == 1)
                    run._walking = drawn >= frames / 2;
                double frameStart = Now();
                run.Step(view == 0 ? 100 : 20);
                glFinish();
                gameMs += Now() - frameStart;
                for (int kind = 0; kind < kFloorKinds; ++kind) {
                    double start = Now();
                    DrawFloor(run._level, kind);
                    glFinish();
                    ms[kind] += Now() - start;
                }
            }
            for (int kind = 0; kind < kFloorKinds; ++kind)
                (view == 0 ? out._floorFlyby : out._floorPlay)[kind]._values.push_back(ms[kind] / (drawn ? drawn : 1));
            (view == 0 ? out._floorGameFlyby : out._floorGamePlay)._values.push_back(gameMs / (drawn ? drawn : 1));
        }
        _seams._mark = nullptr;
        return true;
    }

    // One repetition of the baseline build, in its own process.
    bool Today(const Run& r, Result& out)
    {
        if (!_haveBaseline)
            return false;
        char command[1024];
        std::snprintf(command, sizeof(command),
                      "'%s' time --direct --reps 1 --size %dx%d --flyby %d --play %d%s%s %s %s 2>/dev/null", _baseline.c_str(),
                      r._width, r._height, r._flybyFrames, r._playFrames, r._crowd >= 0 ? " --crowd " : "",
                      r._crowd >= 0 ? std::to_string(r._crowd).c_str() : "", r._noDetail ? "--no-detail" : "",
                      r._level.c_str());
        FILE* p = popen(command, "r");
        if (!p)
            return false;
        char line[512];
        bool got = false;
        while (std::fgets(line, sizeof(line), p)) {
            const char* v = std::strstr(line, " view=");
            const char* ms = std::strstr(line, " ms=");
            if (!v || !ms)
                continue;
            double value = std::atof(ms + 4);
            if (std::strncmp(v + 6, "flyby", 5) == 0)
                out._flyby._values.push_back(value);
            else
                out._play._values.push_back(value);
            got = true;
        }
        pclose(p);
        return got;
    }

    void Measure(const Run& r, Result& game, Result& today)
    {
        for (int i = 0; i < _reps; ++i) {
            Today(r, today);
            Game(r, game);
            if (r._reference)
                Reference(r, game);
            if (r._floor)
                Floor(r, game);
            if (r._fast)
                Game(r, game, true);
        }
    }
};

int LevelNumber(const std::string& file)
{
    for (int n = 0; n < Game::kLevelCount; ++n)
        if (file == Game::kLevelFiles[n])
            return n + 1;
    return 0;
}

void PrintFloor(const Run& r, const char* view, const Figure& game, const Figure* floor)
{
    if (floor[kFloorTerrainSky]._values.empty())
        return;
    char where[128];
    std::snprintf(where, sizeof(where), "level=%d view=%s size=%dx%d", LevelNumber(r._level), view, r._width,
                  r._height);
    std::printf("floor %s", where);
    for (int kind = 0; kind < kFloorKinds; ++kind)
        std::printf(" %s=%.2f", kFloorNames[kind], floor[kind].Median());
    std::printf(" ms spread=%.2f game=%.2f ms threads=%d\n", floor[kFloorTerrainSky].Spread(), game.Median(),
                RasterThreads());
    std::printf("ratio %s game/terrain_sky=%.2f game/terrain=%.2f game/empty=%.2f threads=%d\n", where,
                game.Median() / floor[kFloorTerrainSky].Median(), game.Median() / floor[kFloorTerrain].Median(),
                game.Median() / floor[kFloorEmpty].Median(), RasterThreads());
    std::fflush(stdout);
}

void PrintFast(const Run& r, const char* view, const Figure& full, const Figure& fast)
{
    if (fast._values.empty())
        return;
    char where[128];
    std::snprintf(where, sizeof(where), "level=%d view=%s size=%dx%d", LevelNumber(r._level), view, r._width,
                  r._height);
    std::printf("fast %s full=%.2f ms fast=%.2f ms spread=%.2f threads=%d\n", where, full.Median(), fast.Median(),
                fast.Spread(), RasterThreads());
    std::printf("ratio %s fast/full=%.2f threads=%d\n", where, fast.Median() / full.Median(), RasterThreads());
    std::fflush(stdout);
}

void PrintView(const char* kind, const Run& r, const char* view, const Figure& game, const Figure& today,
               const Figure* stages, const Figure* reference = nullptr)
{
    char where[128];
    if (std::strcmp(kind, "stress") == 0)
        std::snprintf(where, sizeof(where), "stress enemies=%d view=%s size=%dx%d", r._crowd, view, r._width, r._height);
    else if (std::strcmp(kind, "crowd") == 0)
        std::snprintf(where, sizeof(where), "crowd level=%d enemies=%d view=%s size=%dx%d", LevelNumber(r._level),
                      r._crowd, view, r._width, r._height);
    else
        std::snprintf(where, sizeof(where), "%s level=%d view=%s size=%dx%d", kind, LevelNumber(r._level), view,
                      r._width, r._height);
    std::printf("%s game=%.2f ms spread=%.2f", where, game.Median(), game.Spread());
    if (!today._values.empty())
        std::printf(" today=%.2f ms spread=%.2f", today.Median(), today.Spread());
    std::printf("\n");
    if (stages) {
        std::printf("stages %s", where + std::strlen(kind) + 1);
        for (int s = 0; s < StageMark::kFrameEnd; ++s)
            std::printf(" %s=%.2f", kStageNames[s], stages[s].Median());
        std::printf(" (ms a frame)\n");
    }
    if (!today._values.empty() && today.Median() > 0) {
        if (std::strcmp(kind, "stress") == 0)
            std::printf("ratio stress enemies=%d view=%s size=%dx%d game/today=%.2f\n", r._crowd, view, r._width,
                        r._height, game.Median() / today.Median());
        else if (std::strcmp(kind, "frame") == 0)
            std::printf("ratio level=%d view=%s size=%dx%d game/today=%.2f\n", LevelNumber(r._level), view, r._width,
                        r._height, game.Median() / today.Median());
    }
    if (reference && reference->Median() > 0) {
        std::printf("reference %s reference=%.2f ms spread=%.2f game=%.2f ms\n", where + std::strlen(kind) + 1,
                    reference->Median(), reference->Spread(), game.Median());
        if (std::strcmp(kind, "stress") == 0)
            std::printf("ratio stress enemies=%d view=%s size=%dx%d game/reference=%.2f\n", r._crowd, view, r._width,
                        r._height, game.Median() / reference->Median());
        else
            std::printf("ratio level=%d view=%s size=%dx%d game/reference=%.2f\n", LevelNumber(r._level), view,
                        r._width, r._height, game.Median() / reference->Median());
    }
    std::fflush(stdout);
}

// Reads each file; pictures are also decoded. Returns ms.
double ReadAndDecode(const std::vector<std::string>& files)
{
    double start = Now();
    for (const std::string& f : files) {
        size_t dot = f.rfind('.');
        std::string ext = dot == std::string::npos ? "" : f.substr(dot);
        if (ext == ".jpg" || ext == ".png" || ext == ".tga") {
            SDL_Surface* s = IMG_Load(f.c_str());
            if (s)
                SDL_FreeSurface(s);
        } else {
            std::ifstream file(f, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        }
    }
    return Now() - start;
}

// Only what loading cannot do without: read every file the level names and the fixed files
// every level loads, and decode the pictures. Returns ms.
double LoadFloor(const std::string& levelFile)
{
    std::vector<std::string> files = {levelFile,
                                      "data/font/TextureFont.dat",
                                      "data/font/TextureFont.tga",
                                      "data/powerups/powerupf.jpg",
                                      "data/powerups/powerups.jpg",
                                      "data/powerups/powerupmas.jpg",
                                      "data/powerups/powerupmenos.jpg",
                                      "data/powerups/powerupe.jpg",
                                      "data/jig/shield.jig",
                                      "data/jig/shield.jpg",
                                      "data/jig/shieldgenerator.jig",
                                      "data/jig/shieldgenerator.jpg",
                                      "data/jig/nave.jig",
                                      "data/jig/nave.jpg",
                                      "data/other/ray.png",
                                      "data/other/aim.jpg",
                                      "data/other/ball.tga",
                                      "data/soundfx/pain.wav",
                                      "data/soundfx/shielddown.wav",
                                      "data/soundfx/rifle1.wav"};
    // Quoted values of the level file: files, or the prefix of a sky box's six faces.
    std::ifstream in(levelFile);
    std::string line;
    static const char* const kFaces[6] = {"Back", "Bottom", "Front", "Left", "Right", "Top"};
    while (std::getline(in, line)) {
        size_t a = line.find('"'), b = line.rfind('"');
        if (a == std::string::npos || b <= a + 1)
            continue;
        std::string v = line.substr(a + 1, b - a - 1);
        if (std::ifstream(v).good()) {
            files.push_back(v);
        } else {
            for (const char* face : kFaces)
                if (std::ifstream(v + face + ".jpg").good())
                    files.push_back(v + face + ".jpg");
        }
    }
    return ReadAndDecode(files);
}

double DecodedTextureMB()
{
    double bytes = 0;
    for (Texture* t : Texture::_gTex)
        if (t)
            bytes += (double)t->_width * t->_height * (t->_bpp / 8);
    return bytes / (1024.0 * 1024.0);
}

// The menu as the game loads it at start, against reading and decoding the files it names.
void MenuLoadFigures(Bench& b)
{
    static const char* const kFiles[] = {"data/menu.txt",
                                         "data/font/textureFont.dat",
                                         "data/font/textureFont.tga",
                                         "data/vesk.jpg",
                                         "data/titlebackground.jpg",
                                         "data/jig/brelix.jig",
                                         "data/jig/brelix.jpg",
                                         "data/jig/shield.jig",
                                         "data/jig/shield.jpg",
                                         "data/skybox2/SkyBack.jpg",
                                         "data/skybox2/SkyBottom.jpg",
                                         "data/skybox2/SkyFront.jpg",
                                         "data/skybox2/SkyLeft.jpg",
                                         "data/skybox2/SkyRight.jpg",
                                         "data/skybox2/SkyTop.jpg",
                                         "data/other/ball.tga"};
    std::vector<std::string> files(std::begin(kFiles), std::end(kFiles));
    Figure game, floor;
    KeyPreferences prefs;
    for (int i = 0; i < b._reps; ++i) {
        floor._values.push_back(ReadAndDecode(files));
        // The menu keeps its pictures and models for the whole run (its context outlives it
        // in the game); each repetition's stay until the benchmark ends.
        Menu* menu = new Menu();
        double start = Now();
        bool ok = menu->Load("data/menu.txt", "data/font/textureFont", &prefs, &b._screen);
        glFinish();
        game._values.push_back(Now() - start);
        delete menu;
        if (!ok)
            return;
    }
    std::printf("load menu game=%.1f ms spread=%.1f floor=%.1f ms spread=%.1f\n", game.Median(), game.Spread(),
                floor.Median(), floor.Spread());
    std::printf("ratio load menu game/floor=%.2f\n", game.Median() / floor.Median());
    std::fflush(stdout);
}

void LoadFigures(Bench& b)
{
    b.Resize(800, 600);
    // The run's very first frame is the only one the driver meets with no shader compiled.
    double cold = -1;
    for (int n = 0; n < Game::kLevelCount; ++n) {
        Figure game, floor, first, next;
        double decoded = 0;
        for (int i = 0; i < b._reps; ++i) {
            floor._values.push_back(LoadFloor(Game::kLevelFiles[n]));
            FrameRun run(&b._screen);
            double start = Now();
            if (!run.Start(Game::kLevelFiles[n]))
                return;
            glFinish();
            game._values.push_back(Now() - start);
            decoded = DecodedTextureMB();
            // The first fly-by frames after the load, each up to its glFinish.
            Figure frames;
            for (int f = 0; f < 11 && run.InFlyBy(); ++f) {
                start = Now();
                run.Step(100);
                glFinish();
                (f == 0 ? first : frames)._values.push_back(Now() - start);
                if (cold < 0)
                    cold = first._values.back();
            }
            next._values.push_back(frames.Median());
        }
        std::printf("load level=%d game=%.1f ms spread=%.1f floor=%.1f ms spread=%.1f\n", n + 1, game.Median(),
                    game.Spread(), floor.Median(), floor.Spread());
        std::printf("ratio load level=%d game/floor=%.2f\n", n + 1, game.Median() / floor.Median());
        std::printf("first_frame level=%d view=flyby first=%.1f ms spread=%.1f next_median=%.1f ms\n", n + 1,
                    first.Median(), first.Spread(), next.Median());
        std::printf("ratio first_frame level=%d first/next_median=%.2f\n", n + 1, first.Median() / next.Median());
        std::printf("memory level=%d decoded_textures=%.1f MB\n", n + 1, decoded);
        std::fflush(stdout);
    }
    std::printf("first_frame cold=%.1f ms (the run's first frame)\n", cold);
    // Last: the menu's pictures stay, and would count as the levels' decoded textures.
    MenuLoadFigures(b);
}

// Heap allocations a frame, in the fly-by and in play after a few frames to settle: those of the
// game's own code, and those made inside the libraries it calls. BRELIX_ALLOCATION_SITES=N
// prints the N busiest sites of each, for addr2line.
void AllocationFigures(Bench& b, const char* levelFile, int crowd)
{
    b.Resize(800, 600);
    FrameRun run(&b._screen);
    if (!run.Start(levelFile, crowd))
        return;
    const char* sites = std::getenv("BRELIX_ALLOCATION_SITES");
    for (int view = 0; view < 2; ++view) {
        if (view == 1)
            run.SkipToPlay();
        const int kSettle = 5, kCounted = view == 0 ? 20 : 60;
        int counted = 0;
        for (int f = 0; f < kSettle + kCounted && (view == 1 || run.InFlyBy()); ++f) {
            if (view == 1)
                run._walking = f >= (kSettle + kCounted) / 2;
            if (f == kSettle)
                AllocationCount::Arm();
            run.Step(view == 0 ? 100 : 20);
            if (f >= kSettle)
                ++counted;
        }
        AllocationCount::Disarm();
        double n = counted ? counted : 1;
        std::printf("allocations level=%d enemies=%d view=%s game=%.2f libraries=%.2f (a frame)\n",
                    LevelNumber(levelFile), run._level->_numEnemies, view == 0 ? "flyby" : "play",
                    AllocationCount::_game / n, AllocationCount::_libraries / n);
        if (sites)
            AllocationCount::PrintSites(stdout, std::atoi(sites));
        std::fflush(stdout);
    }
}

// The shots' flight and hits alone, every weapon of a crowd firing in play, through the grid of
// targets and through the whole list in turn on the same frames (the hits are the same): ms a frame.
void ProjectileFigures(Bench& b)
{
    static const int kCrowds[4] = {40, 200, 1000, 2000};
    b.Resize(800, 600);
    for (int crowd : kCrowds) {
        Figure figures[2];
        int enemies = 0, balls = 0;
        for (int rep = 0; rep < b._reps; ++rep) {
            FrameRun run(&b._screen);
            if (!run.Start(Game::kLevelFiles[0], crowd))
                return;
            for (int f = 0; f < 10 && run.InFlyBy(); ++f)
                run.Step(100);
            run.SkipToPlay();
            for (int f = 0; f < 60; ++f)
                run.Step(20);
            GameLevel* l = run._level;
            enemies = l->_numEnemies;
            balls = 0;
            for (int i = 0; i < l->_numEnemies; ++i)
                for (int k = 0; k < l->_enemies[i]->_weapon->_poolSize; ++k)
                    balls += l->_enemies[i]->_weapon->_projectiles[k]._life > 0.01f;
            for (int step = 0; step < 20; ++step) {
                int way = step % 2;  // 0 through the grid, 1 through the whole list
                TargetGrid* grid = way == 0 ? l->_targetGrid : nullptr;
                for (int i = 0; i < l->_numEnemies; ++i)
                    l->_enemies[i]->_weapon->_grid = grid;
                l->_weapon->_grid = grid;
                double start = Now();
                if (grid)
                    grid->Build();
                for (int i = 0; i < l->_numEnemies; ++i)
                    l->_enemies[i]->_weapon->Step();
                l->_weapon->Step();
                figures[way]._values.push_back(Now() - start);
            }
        }
        std::printf("projectiles enemies=%d balls=%d grid=%.3f ms spread=%.3f whole_list=%.3f ms spread=%.3f (a frame)\n",
                    enemies, balls, figures[0].Median(), figures[0].Spread(), figures[1].Median(),
                    figures[1].Spread());
        std::fflush(stdout);
    }
}

}  // namespace

// Fly-by pictures of each level in the full and the fast picture, for a look side by side:
// DIR/levelN-flyby-F-full.ppm and -fast.ppm after F frames.
void Pictures(Bench& b, const char* dir)
{
    static const int kFrames[] = {10, 40, 80, 120};
    b.Resize(800, 600);
    for (int n = 0; n < Game::kLevelCount; ++n)
        for (int fast = 0; fast < 2; ++fast) {
            FrameRun run(&b._screen);
            if (fast)
                run._adjustOptions = FastPicture;
            if (!run.Start(Game::kLevelFiles[n]))
                return;
            size_t next = 0;
            for (int f = 1; next < sizeof(kFrames) / sizeof(kFrames[0]) && run.InFlyBy(); ++f) {
                run.Step(100);
                if (f != kFrames[next])
                    continue;
                ++next;
                std::vector<unsigned char> pixels(800 * 600 * 3);
                glReadBuffer(GL_FRONT);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
                glReadBuffer(GL_BACK);
                char path[1024];
                std::snprintf(path, sizeof(path), "%s/level%d-flyby-%d-%s.ppm", dir, n + 1, f, fast ? "fast" : "full");
                FILE* out = std::fopen(path, "wb");
                if (!out)
                    continue;
                std::fprintf(out, "P6 800 600 255\n");
                for (int y = 599; y >= 0; --y)
                    std::fwrite(&pixels[(size_t)y * 800 * 3], 1, 800 * 3, out);
                std::fclose(out);
            }
        }
}

// The level frames again in a process of its own whose driver starts `threads` raster
// threads (llvmpipe reads the count once, as its first context is made).
void FramesAtThreads(const char* self, int threads, int reps, bool quick)
{
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        std::string count = std::to_string(threads), repetitions = std::to_string(reps);
        setenv("LP_NUM_THREADS", count.c_str(), 1);
        const char* args[] = {self, "--frames-only", "--reps", repetitions.c_str(), quick ? "--quick" : nullptr, nullptr};
        execv(self, const_cast<char* const*>(args));
        std::perror(self);
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("no figures at %d raster threads\n", threads);
}

void LevelFrames(Bench& b, bool quick)
{
    static const int kSizes[2][2] = {{800, 600}, {1280, 1024}};
    for (int n = 0; n < Game::kLevelCount; ++n) {
        for (const auto& size : kSizes) {
            Run r;
            r._level = Game::kLevelFiles[n];
            r._width = size[0];
            r._height = size[1];
            r._floor = true;
            r._fast = true;
            Result game, today;
            b.Measure(r, game, today);
            PrintView("frame", r, "flyby", game._flyby, today._flyby, game._flybyStages, &game._referenceFlyby);
            PrintFloor(r, "flyby", game._floorGameFlyby, game._floorFlyby);
            PrintFast(r, "flyby", game._flyby, game._fastFlyby);
            PrintView("frame", r, "play", game._play, today._play, game._playStages, &game._referencePlay);
            PrintFloor(r, "play", game._floorGamePlay, game._floorPlay);
            PrintFast(r, "play", game._play, game._fastPlay);
            if (quick)
                break;
        }
    }
}

int main(int argc, char** argv)
{
    Bench b;
    bool quick = false, framesOnly = false;
    const char* pictures = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc)
            b._reps = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc)
            b._baseline = argv[++i];
        else if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--frames-only") == 0)
            framesOnly = true;
        else if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc)
            pictures = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--reps R] [--baseline PATH] [--quick] [--frames-only] [--pictures DIR]\n", argv[0]);
            return 2;
        }
    }
    if (b._reps < 1)
        b._reps = 1;
    b._haveBaseline = !framesOnly && !b._baseline.empty() && std::ifstream(b._baseline).good();
    if (!b._haveBaseline && !framesOnly)
        std::printf("no baseline build at %s: no figures of today's code\n", b._baseline.c_str());
    SeamScope seams(&b._seams);
    if (!b._screen.Init(0, false, 32)) {
        std::fprintf(stderr, "No screen for the benchmark\n");
        return 1;
    }
    double menuStart = Now();
    b.Resize(800, 600);
    if (pictures) {
        Pictures(b, pictures);
        SDL_Quit();
        return 0;
    }
    if (framesOnly) {
        // Only the level frames at the first size, beside their floor.
        std::printf("raster_threads=%d\n", RasterThreads());
        LevelFrames(b, true);
        SDL_Quit();
        return 0;
    }
    std::printf("screen up in %.1f ms\n", Now() - menuStart);

    LoadFigures(b);
    AllocationFigures(b, Game::kLevelFiles[0], -1);
    AllocationFigures(b, Game::kLevelFiles[0], 200);
    ProjectileFigures(b);

    LevelFrames(b, quick);
    // A laptop without a graphics card: two raster threads.
    FramesAtThreads(argv[0], 2, b._reps, quick);

    // The crowd: enemies added to the first level, in play.
    static const int kCrowds[4] = {40, 200, 1000, 2000};
    for (int crowd : kCrowds) {
        if (quick && crowd != 2000)
            continue;
        Run r;
        r._level = Game::kLevelFiles[0];
        r._crowd = crowd;
        r._reference = crowd == 2000;
        r._flybyFrames = 10;
        r._playFrames = 30;
        Result game, today;
        b.Measure(r, game, today);
        r._crowd = game._enemies;
        PrintView(crowd == 2000 ? "stress" : "crowd", r, "play", game._play, today._play,
                  crowd == 2000 ? game._playStages : nullptr, &game._referencePlay);
    }

    if (!quick) {
        static const int kWindows[4][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
        for (const auto& size : kWindows) {
            Run r;
            r._level = Game::kLevelFiles[Game::kLevelCount - 1];
            r._reference = false;
            r._width = size[0];
            r._height = size[1];
            Result game, today;
            b.Measure(r, game, today);
            PrintView("window", r, "flyby", game._flyby, today._flyby, nullptr);
            PrintView("window", r, "play", game._play, today._play, nullptr);
        }
        Run r;
        r._level = Game::kLevelFiles[Game::kLevelCount - 1];
        r._noDetail = true;
        r._reference = false;
        Result game, today;
        b.Measure(r, game, today);
        PrintView("no_detail", r, "flyby", game._flyby, today._flyby, nullptr);
        PrintView("no_detail", r, "play", game._play, today._play, nullptr);
    }

    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("memory peak_rss=%.1f MB\n", usage.ru_maxrss / 1024.0);
    SDL_Quit();
    return 0;
}
