/*
 * Plays the game without a person by answering its calls for events, keys, mouse and time.
 * FrameEnd drives it: it moves the clock, notices whether a level has begun or ended, and plans
 * input for the next frame. Planned events wait in a queue until the game polls them, while mouse
 * position and buttons are set directly. One random state decides everything, so a change in the
 * order of draws changes the whole run for a given seed. Start must come before the game runs, and
 * Stop ends the player's part.
 */
#include "tools/soak/SoakPlayer.h"

#include <cstring>

#include "core/Game.h"
#include "core/SeamScope.h"

// The added constant keeps seed 0 from giving a zero state, in which the generator would stay for
// ever.
SoakPlayer::SoakPlayer(uint64_t seed)
    : _state(seed * 2654435761ULL + 88172645463325252ULL), _now(1000), _gameSeconds(0.0), _endSeconds(3600.0),
      _frames(0), _games(0), _inLevel(0), _menuPlan(0), _menuItem(0), _mouseX(0), _mouseY(0), _relX(0), _relY(0),
      _buttons(0), _width(640), _height(480), _game(nullptr), _scope(nullptr), _onGameEnd(nullptr)
{
    std::memset(_keys, 0, sizeof _keys);
    std::memset(_holdFrames, 0, sizeof _holdFrames);
}

SoakPlayer::~SoakPlayer()
{
    Stop();
}

void SoakPlayer::Start()
{
    // The old scope goes before the new one is made, so a second Start does not stack the player
    // on itself.
    delete _scope;
    _scope = new SeamScope(this);
}

// May be called repeatedly; the destructor does so after an explicit Stop.
void SoakPlayer::Stop()
{
    delete _scope;
    _scope = nullptr;
}

// Returns 0 to below - 1, or 0 when below is 0. It uses the upper 31 bits of the product.
unsigned int SoakPlayer::Next(unsigned int below)
{
    // xorshift64*
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    uint64_t value = _state * 2685821657736338717ULL;
    return below ? (unsigned int)((value >> 33) % below) : 0;
}

// Only queues the event; the key table changes when Poll hands it out.
void SoakPlayer::Key(SDLKey key, bool down)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    _queue.push_back(event);
}

void SoakPlayer::Tap(SDLKey key)
{
    Key(key, true);
    Key(key, false);
}

// A key already down gets a new count but no second press. PlanFrame counts it down: with 3
// frames, the release is queued in the third PlanFrame after this one.
void SoakPlayer::Hold(SDLKey key, int frames)
{
    if (_holdFrames[key] == 0)
        Key(key, true);
    _holdFrames[key] = frames;
}

void SoakPlayer::Motion(int x, int y, int dx, int dy)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_MOUSEMOTION;
    event.motion.x = (Uint16)x;
    event.motion.y = (Uint16)y;
    event.motion.xrel = (Sint16)dx;
    event.motion.yrel = (Sint16)dy;
    _queue.push_back(event);
}

// The menu: mostly Play by pointing at it and pressing Return; sometimes a walk through
// the option screens with the arrows, Return and Escape; never Quit, so that one run of the
// game holds every play.
void SoakPlayer::PlanMenu()
{
    if (_gameSeconds >= _endSeconds) {
        SDL_Event quit;
        std::memset(&quit, 0, sizeof quit);
        quit.type = SDL_QUIT;
        _queue.push_back(quit);
        return;
    }
    // A plan lasts 20 to 59 frames; the choice made here holds until it runs out.
    if (_menuPlan == 0) {
        _menuItem = Chance(750) ? 0 : 1;
        _menuPlan = 20 + (int)Next(40);
    }
    --_menuPlan;
    if (_menuItem == 0) {
        // Item rows are 30 high from y = 330 on the 800 x 600 virtual screen (the data set's
        // menus start at 340).
        int x = 400 * _width / 800, y = 345 * _height / 600;
        // Goes half the remaining way each frame. Integer division stops it a pixel short: from 0
        // to 100 it passes 50, 75, 87, 93 and rests at 99, still on the item.
        _mouseX += (x - _mouseX) / 2;
        _mouseY += (y - _mouseY) / 2;
        Motion(_mouseX, _mouseY, 0, 0);
        if (_menuPlan == 0)
            Tap(SDLK_RETURN);
        return;
    }
    // The arrows must stay first: on the first screen only the first two entries are drawn.
    static const SDLKey kMenuKeys[] = {SDLK_UP, SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE};
    // On the first screen Return and space would choose Play or Quit: only the arrows there.
    bool firstScreen = _game && _game->_menu._currentScreen == 0;
    if (Chance(150))
        Tap(kMenuKeys[Next(firstScreen ? 2 : sizeof kMenuKeys / sizeof kMenuKeys[0])]);
    if (_menuPlan == 0) {
        // Back to the first screen.
        for (int i = 0; i < 4; ++i)
            Tap(SDLK_ESCAPE);
    }
}

void SoakPlayer::PlanLevel()
{
    if (_gameSeconds >= _endSeconds) {
        Tap(SDLK_ESCAPE);
        SDL_Event quit;
        std::memset(&quit, 0, sizeof quit);
        quit.type = SDL_QUIT;
        _queue.push_back(quit);
        return;
    }
    static const SDLKey kHeld[] = {SDLK_w, SDLK_a, SDLK_s, SDLK_d, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT,
                                   SDLK_SPACE, SDLK_LCTRL, SDLK_ESCAPE};
    // No Return: one left in the queue when a level ends would start the next play before
    // the menu had a frame.
    static const SDLKey kTapped[] = {SDLK_p, SDLK_m, SDLK_n, SDLK_MINUS, SDLK_EQUALS, SDLK_LEFTBRACKET,
                                     SDLK_RIGHTBRACKET, SDLK_F1, SDLK_F2, SDLK_x};
    if (Chance(120)) {
        // Most keys are held for 1 to 90 frames, Escape for 1 to 30.
        SDLKey key = kHeld[Next(sizeof kHeld / sizeof kHeld[0])];
        // Escape ends a level after the landing: rarely and briefly.
        if (key != SDLK_ESCAPE || Chance(60))
            Hold(key, 1 + (int)Next(key == SDLK_ESCAPE ? 30 : 90));
    }
    if (Chance(20))
        Tap(kTapped[Next(sizeof kTapped / sizeof kTapped[0])]);
    if (Chance(2))
        Tap(SDLK_F4);
    if (Chance(300)) {
        _relX = (int)Next(41) - 20;
        _relY = (int)Next(21) - 10;
        _mouseX = (int)Next((unsigned int)_width);
        _mouseY = (int)Next((unsigned int)_height);
        Motion(_mouseX, _mouseY, _relX, _relY);
    }
    if (Chance(40))
        _buttons = Chance(500) ? SDL_BUTTON(1 + Next(3)) : 0;
    // The new size lies between 320 x 240 and 800 x 600.
    if (Chance(1)) {
        SDL_Event resize;
        std::memset(&resize, 0, sizeof resize);
        resize.type = SDL_VIDEORESIZE;
        resize.resize.w = 320 + (int)Next(481);
        resize.resize.h = 240 + (int)Next(361);
        _queue.push_back(resize);
    }
}

void SoakPlayer::PlanFrame()
{
    // Runs in the menu too, so a key held when a level ends is still released.
    for (int k = 0; k < SDLK_LAST; ++k) {
        if (_holdFrames[k] > 0 && --_holdFrames[k] == 0)
            Key((SDLKey)k, false);
    }
    if (_inLevel)
        PlanLevel();
    else
        PlanMenu();
}

unsigned int SoakPlayer::Ticks()
{
    return _now;
}

int SoakPlayer::Poll(SDL_Event* event)
{
    SDL_Event live;
    // Real input is drained and dropped, so that touching keyboard or mouse cannot change the run.
    while (_below->Poll(&live)) {
    }
    if (_queue.empty())
        return 0;
    *event = _queue.front();
    _queue.pop_front();
    // Updated on delivery, so the table never runs ahead of the events the game has seen.
    if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP)
        _keys[event->key.keysym.sym] = event->type == SDL_KEYDOWN;
    return 1;
}

int SoakPlayer::KeyState(Uint8** keys)
{
    *keys = _keys;
    return SDLK_LAST;
}

// Movement is handed out once: a second call before the next motion gives 0, 0.
Uint8 SoakPlayer::RelativeMouse(int* x, int* y)
{
    if (x)
        *x = _relX;
    if (y)
        *y = _relY;
    _relX = _relY = 0;
    return _buttons;
}

Uint8 SoakPlayer::Mouse(int* x, int* y)
{
    if (x)
        *x = _mouseX;
    if (y)
        *y = _mouseY;
    return _buttons;
}

void SoakPlayer::FrameEnd()
{
    _below->FrameEnd();
    ++_frames;
    // Now and then two frames in one millisecond.
    unsigned int step = Chance(10) ? 0 : Next(801);
    // Clock and total grow by the same step, 0 to 800 milliseconds, however long the frame really
    // took.
    _now += step;
    _gameSeconds += step * 0.001;
    // Read every frame because a resize changes the area the mouse aims at.
    SDL_Surface* surface = SDL_GetVideoSurface();
    if (surface) {
        _width = surface->w;
        _height = surface->h;
    }
    const Game* game = _game;
    int inLevel = game && game->_menu._actionID == Game::kActionPlay ? 1 : 0;
    // A play is counted on entering a level and reported on leaving it. Buttons are let go on
    // entry.
    if (inLevel && !_inLevel) {
        ++_games;
        _buttons = 0;
    } else if (!inLevel && _inLevel && _onGameEnd) {
        _onGameEnd(*this, _games);
    }
    // Set before planning, so that the first frame after a change already gets the right kind of
    // input.
    _inLevel = inLevel;
    PlanFrame();
}
