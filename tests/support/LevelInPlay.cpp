/*
 * Puts a level straight into play for a GL test and undoes the shared state afterwards. Start sets
 * up the view, installs the fake input, loads the level and then overrides its opening state.
 */
#include "support/LevelInPlay.h"

#include <SDL_opengl.h>
#include <GL/glu.h>
#include <cstring>

#include "level/EnemyAI.h"
#include "level/Shield.h"
#include "support/GLWindow.h"

LevelInPlay::LevelInPlay()
{
    std::memset(_keyState, 0, sizeof(_keyState));
    std::memset(&_options, 0, sizeof(_options));
    _options.fog = 1;
}

void LevelInPlay::Start(const char* path)
{
    GLWindow::ResetState();
    glMatrixMode(GL_PROJECTION);
    gluPerspective(90.0, 1.0, 0.4, 4000.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    _seams._relativeMouse = FakeSeams::NoMouse;
    _seams._mouse = FakeSeams::NoMouse;
    // No tick function is set here, so time still comes from the manual clock beneath.
    _seams.Install();
    GLWindow::Fit(_screen);
    _level = new GameLevel;
    // A failed load leaves Start but not the test body; TearDown still deletes the level.
    ASSERT_TRUE(_level->Load(path, &_screen, &_options)) << path;
    _level->_keys = _keyState;
    _level->ResetPlayState();
    // Set after ResetPlayState so that these values are the ones that last.
    _level->_introRunning = 0;
    _level->_landing = 0;
    _level->_playerControl = 1;
    _level->_orbitYaw = _level->_orbitPitch = _level->_orbitDistance = 0.0f;
}

void LevelInPlay::TearDown()
{
    delete _level;
    _level = nullptr;
    _seams.Remove();
    // These counters are static and would carry over into the next test.
    EnemyAI::_numKills = 0;
    Shield::_numDestroyed = 0;
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}
