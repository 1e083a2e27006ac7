/*
 * Plays one level with no person at the controls: the game's requests for time, keys, mouse and
 * events are answered from fields held here. Play loads the level and enters the game's own main
 * loop; from inside that loop Poll, and after the first frame FrameEnd, call BeforeFrame. That
 * books what the last frame came to, then moves the clock on and turns the policy's decision into
 * the next input. Once an end is noticed, Finish copies the totals and queues SDL_QUIT.
 */
#include "BotRun.h"

#include <SDL_opengl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/GameRandom.h"
#include "core/Game.h"
#include "core/Screen.h"
#include "core/SeamScope.h"
#include "level/EnemyAI.h"
#include "level/GameLevel.h"
#include "level/Shield.h"
#include "world/Camera.h"
#include "world/Terrain.h"

namespace {
// The game's own clock never starts at 0.
const unsigned int kFirstTick = 1000;
// A run whose fly-by never ends is given up after this long.
const unsigned int kFlyByLimit = 60000;
}

BotRun::BotRun(int level, int difficulty, int policy, int seed, float capSeconds, int stepMs)
    : _gameLevel(nullptr), _policy(policy, (unsigned int)seed), _options(), _ticks(kFirstTick),
      _step((unsigned int)stepMs), _cap((unsigned int)(capSeconds * 1000.0f)), _controlStart(-1), _mouseX(0),
      _mouseY(0), _queued(0), _ending(0), _trace(0), _traceLeft(0), _displayLists(1), _drawn(0)
{
    std::memset(&_result, 0, sizeof(_result));
    _result._level = level;
    _result._difficulty = difficulty;
    _result._policy = policy;
    _result._seed = seed;
    std::memset(_keys, 0, sizeof(_keys));
    _options.difficulty = difficulty;
    // Sky box, fog and detail texture are pictures only; without them a frame is quicker.
    _options.sky = _options.fog = _options.terrainDetail = 1;
}

unsigned int BotRun::Ticks()
{
    // The clock is counted, not measured: it stands still within a frame and moves by _step in
    // BeforeFrame, however long the drawing takes.
    return _ticks;
}

int BotRun::KeyState(Uint8** keys)
{
    *keys = _keys;
    // The caller gets the live array, not a copy, so what BeforeFrame writes later shows through
    // the same pointer.
    return SDLK_LAST;
}

Uint8 BotRun::RelativeMouse(int* x, int* y)
{
    if (x)
        *x = _mouseX;
    if (y)
        *y = _mouseY;
    // Motion is handed over once. BeforeFrame adds to these sums, so without the reset the same
    // pixels would turn the view again at the next read.
    _mouseX = _mouseY = 0;
    return 0;
}

Uint8 BotRun::Mouse(int* x, int* y)
{
    if (x)
        *x = 0;
    if (y)
        *y = 0;
    return 0;
}

int BotRun::Poll(SDL_Event* event)
{
    if (_queued > 0) {
        *event = _queue[0];
        // The remaining events move up one place, so they are delivered in the order in which they
        // were pushed.
        std::memmove(_queue, _queue + 1, sizeof(SDL_Event) * (_queued - 1));
        _queued--;
        return 1;
    }
    // SDL still needs pumping for the window to stay responsive, but real events are not passed on
    // to the game. An event that BeforeFrame pushes below is delivered by the next poll, since
    // this one still reports an empty queue.
    SDL_PumpEvents();
    // Before the first frame the level asks until the queue is empty twice: as its loop
    // starts and as the frame begins.
    if (!_drawn)
        BeforeFrame();
    return 0;
}

void BotRun::FrameEnd()
{
    // From here on Poll no longer calls BeforeFrame, so the clock moves one step per frame however
    // often the queue is polled.
    _drawn = 1;
    BeforeFrame();
}

void BotRun::Push(Uint8 type, SDLKey key)
{
    // When all the slots are taken the new event is dropped, not the oldest one.
    if (_queued >= (int)(sizeof(_queue) / sizeof(_queue[0])))
        return;
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
    }
    _queue[_queued++] = e;
}

void BotRun::Finish()
{
    GameLevel* level = _gameLevel;
    // The totals must be taken now, because Play deletes the level once the main loop returns.
    _result._kills = EnemyAI::_numKills;
    _result._shields = Shield::_numDestroyed;
    _result._objectives = level->_objectivesCollected;
    _result._life = level->_player._life;
    // Makes later calls of BeforeFrame return at once, so the result stays as it is and a single
    // SDL_QUIT is queued.
    _ending = 1;
    std::memset(_keys, 0, sizeof(_keys));
    Push(SDL_QUIT, SDLK_UNKNOWN);
}

void BotRun::BeforeFrame()
{
    GameLevel* level = _gameLevel;
    if (_ending || !level)
        return;
    if (_displayLists && !level->_useDisplayLists) {
        // The same terrain and sky drawn from display lists: the same pictures, faster.
        level->_useDisplayLists = 1;
        level->_terrain->MakeList();
    }
    // What the frame just drawn (at _ticks) came to, before the clock moves on.
    if (_controlStart < 0 && level->_playerControl && !level->_introRunning)
        _controlStart = (long)_ticks;
    float played = _controlStart < 0 ? 0.0f : (float)((long)_ticks - _controlStart);
    // The frame on which control is gained counts for nothing: played is 0 there and its delta
    // belongs to the time before. With a 16 ms step, the next frame is the first to add its delta,
    // at played = 16.
    if (_controlStart >= 0 && _controlStart != (long)_ticks)
        _result._gameTime += level->_time->_delta * 0.001f;
    // The order of the tests decides ties: death comes before completion, and both come before the
    // cap.
    if (level->_gameOver) {
        _result._died = 1;
        _result._survival = played * 0.001f;
        Finish();
        return;
    }
    if (level->_levelComplete) {
        _result._completed = 1;
        _result._completeTime = played * 0.001f;
        // A completed run is credited with the full cap as survival, so finishing early does not
        // look like dying early; the real time is in _completeTime.
        _result._survival = _cap * 0.001f;
        Finish();
        return;
    }
    if (_controlStart >= 0 && played >= (float)_cap) {
        _result._capped = 1;
        _result._survival = _cap * 0.001f;
        Finish();
        return;
    }
    // With no control gained, played stays 0 and the cap above can never end the run, hence this
    // separate limit on the raw clock.
    if (_controlStart < 0 && _ticks > kFirstTick + kFlyByLimit) {
        std::fprintf(stderr, "brelix-bot: the fly-by of level %d did not end\n", _result._level);
        Finish();
        return;
    }

    _ticks += _step;
    _result._frames++;
    BotControl c = _policy.Decide(level, (float)_step);
    // Escape is also sent as an event, and just when it changes. The comparison needs the previous
    // state, so it has to come before _keys is updated.
    if (c._escape && !_keys[SDLK_ESCAPE])
        Push(SDL_KEYDOWN, SDLK_ESCAPE);
    else if (!c._escape && _keys[SDLK_ESCAPE])
        Push(SDL_KEYUP, SDLK_ESCAPE);
    _keys[SDLK_ESCAPE] = (Uint8)c._escape;
    _keys[SDLK_a] = (Uint8)c._left;
    _keys[SDLK_d] = (Uint8)c._right;
    _keys[SDLK_w] = (Uint8)c._forward;
    _keys[SDLK_s] = (Uint8)c._back;
    _keys[SDLK_SPACE] = (Uint8)c._fly;
    _keys[SDLK_LCTRL] = (Uint8)c._fire;
    _mouseX += c._mouseX;
    _mouseY += c._mouseY;
    if (_trace)
        Trace(c);
}

void BotRun::Trace(const BotControl& c)
{
    _traceLeft -= (float)_step;
    if (_traceLeft > 0)
        return;
    // Any overshoot is dropped: with 16 ms steps a line appears every 63 steps, that is every 1008
    // ms.
    _traceLeft = 1000.0f;
    GameLevel* level = _gameLevel;
    CVector3 p = level->_camera->_position;
    float played = _controlStart < 0 ? 0.0f : (float)((long)_ticks - _controlStart) * 0.001f;
    std::fprintf(stderr,
                 "t=%6.1f life=%3d pos=(%6.0f %5.0f %6.0f) obj=%d shields=%d kills=%d aim=%d err=%.3f keys=%s%s%s%s%s%s "
                 "scale=%.2f\n",
                 played, level->_player._life, p.x, p.y, p.z, level->_objectivesCollected, Shield::_numDestroyed,
                 EnemyAI::_numKills, _policy._aimKind, _policy._aimError, c._forward ? "w" : "", c._left ? "a" : "",
                 c._back ? "s" : "", c._right ? "d" : "", c._fly ? " fly" : "", c._fire ? " fire" : "",
                 level->_time->GetTimeScale());
}

bool BotRun::Play(int width, int height)
{
    SeamScope seams(this);

    Screen screen;
    if (!screen.Init(0, false, 32)) {
        std::fprintf(stderr, "brelix-bot: no screen\n");
        return false;
    }
    screen.Resize(width, height, false, 32);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);

    // These counters are static and would otherwise carry over from an earlier run in the same
    // process into the totals that Finish reads.
    EnemyAI::_numKills = 0;
    Shield::_numDestroyed = 0;
    // The run's own random sequence: placements, power-ups and every enemy's choices.
    GameRandom::Seed((unsigned int)_result._seed);
    // Levels count from 1 and the table from 0, so level 1 reads entry 0. The number is not
    // checked here; the caller must pass one that exists.
    const char* file = Game::kLevelFiles[_result._level - 1];
    _gameLevel = new GameLevel();
    if (!_gameLevel->Load(file, &screen, &_options)) {
        std::fprintf(stderr, "brelix-bot: %s not loaded\n", file);
        delete _gameLevel;
        _gameLevel = nullptr;
        SDL_Quit();
        return false;
    }
    _result._loaded = 1;
    _gameLevel->UpdateOptionsFromMenu();
    _gameLevel->MainLoop();
    // The level is deleted before SDL_Quit, while the GL context it was drawn with still exists.
    delete _gameLevel;
    _gameLevel = nullptr;
    SDL_Quit();
    return true;
}
