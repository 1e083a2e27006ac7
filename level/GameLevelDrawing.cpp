#include "level/GameLevel.h"

#include <SDL_opengl.h>
#include <cmath>

#include "core/LegacyGL.h"
#include "core/LookAt.h"
#include "core/Screen.h"
#include "level/EnemyAI.h"
#include "level/HudView.h"
#include "level/PowerUpItem.h"
#include "level/Shield.h"
#include "media/CFont.h"
#include "models/Body.h"
#include "models/JIGModel.h"
#include "world/Terrain.h"

// Drawing the level's objects and its HUD; each reads the state the rules left.

namespace {

float Pulse(float x)
{
    return (std::sin(x) + 1.0f) * 0.25f + 0.499f;
}

// A quad over the whole virtual screen, untextured and in front of everything. The ground
// does not switch texturing on itself, so it is switched back on afterwards (without the
// sky box the ground would otherwise come out white).
void FullScreenVeil()
{
    HudView::Begin();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(0, 600);
    glVertex2f(800, 600);
    glVertex2f(800, 0);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    HudView::End();
}

}  // namespace

// The level's fog as OpenGL draws it: at each frame's start, and after a mode change.
void GameLevel::ApplyFogState()
{
    glFogf(GL_FOG_DENSITY, _fogDensity);
    glFogfv(GL_FOG_COLOR, _fogColor);
    if (_showFog)
        glEnable(GL_FOG);
    else
        glDisable(GL_FOG);
}

// So that the fly-by does not begin with a stall, the work its first frame would do once is
// done here: the terrain's meshes are built, and the terrain and one body of each model are
// drawn once from the fly-by's first view, which makes the driver build their programs and
// the models their buffers. Only one pixel is let through, and the first frame draws over it
// (it clears the depth and covers every pixel with the sky or the terrain, or clears it all).
// The sky and the world objects are left to the first frame: drawn here, they changed a pixel
// of a later frame by one level under llvmpipe.
void GameLevel::PrepareFirstFrame()
{
    // The menu may draw next (it preloads the first level): the level's fog switched on
    // here is put back with the rest.
    LegacyGL::Attribs kept;
    LegacyGL::PushAllAttribs(&kept);
    ResetPlayState();
    UpdateOptionsFromMenu();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColor4f(1, 1, 1, 1);
    ApplyFogState();
    glLoadIdentity();
    LookAt::Apply(0, 1.5f, 100, 0, 0.5f, 0, 0, 1, 0);
    glTranslatef(0, 0, _orbitDistance);
    glRotatef(_orbitPitch, 1, 0, 0);
    glRotatef(_orbitYaw, 0, 1, 0);
    _terrain->Render();

    glCullFace(GL_FRONT);
    _frustum.Update();
    for (int m = 0; m < _numModels; ++m)
        for (int i = 0; i < _numEnemies; ++i)
            if (_enemies[i]->_body->_bodyModel == _models[m]) {
                _enemies[i]->_body->Render();
                break;
            }
    glPopMatrix();
    LegacyGL::PopAllAttribs(kept);
}

void GameLevel::RenderWorldObjects()
{
    for (int i = 0; i < kNumPowerUps; ++i)
        _powerUps[i]->Render();

    glCullFace(GL_BACK);
    glColor4f(1, 1, 1, 1);
    for (int i = 0; i < kNumGenerators; ++i)
        _shieldGenerators[i]->RenderGenerator();

    // The ship and the bubbles are environment-mapped.
    glColor4f(1, 1, 1, 1);
    LegacyGL::SphereMap(true);

    glPushMatrix();
    glScalef(0.6f, 0.6f, 0.6f);
    _shipModel->DrawFrame(0);
    glPopMatrix();

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 0.2f);
    for (int i = 0; i < kNumGenerators; ++i)
        _shieldGenerators[i]->RenderShield();
    _mainShield->RenderShield();

    glColor4f(1, 1, 1, 1);
    LegacyGL::SphereMap(false);
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, _rayTexture._texID);
}

void GameLevel::RenderEndStateFade()
{
    const char* text;
    float t = _endFadeTime;
    float fade = 1.0f - t / 5000.0f, alpha = t / 10000.0f + 0.499f;
    float r = 0, b = 0;
    if (_gameOver) {
        r = fade;
        text = "Game Over";
    } else if (_levelComplete) {
        b = fade;
        text = "Level Complete";
    } else {
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(r, 0, b, alpha);
    FullScreenVeil();
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    _font->_scaleX = _font->_scaleY = 1.5f;
    _font->PrintJustifiedText(1, 1, 400, 300, "%s", text);
    _font->_scaleX = _font->_scaleY = 0.6f;
}

void GameLevel::RenderHUDTexts()
{
    glColor4f(1, 1, 1, 1);
    if (_options->fpsDisplay == 0)
        _font->PrintText(0, 580, "FPS: %0.2f (%ix%i)", _fps, _screen->_width, _screen->_height);
    _font->PrintText(0, 2, "(%i/%i)", _objectivesCollected, _objectivesTotal);
    _font->PrintJustifiedText(2, 0, 795, 2, "%i/%i", _displayedLife, _maxLife);
    _font->PrintJustifiedText(2, 0, 795, 580, "Score %i - Top Score %i", _options->currentScore,
                              _options->topScore);
    if (!_running) {
        _font->_scaleX = _font->_scaleY = 1.2f;
        _font->PrintJustifiedText(1, 1, 400, 500, "%s", "- paused -");
        _font->_scaleX = _font->_scaleY = 0.6f;
    }
}

// A HUD quad from (x0, y0) down to (x1, y1), s running from s0 at x0 to s1 at x1.
static void HudQuad(float x0, float y0, float x1, float y1, float s0, float s1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(s0, 0); glVertex2f(x0, y0);
    glTexCoord2f(s0, 1); glVertex2f(x0, y1);
    glTexCoord2f(s1, 1); glVertex2f(x1, y1);
    glTexCoord2f(s1, 0); glVertex2f(x1, y0);
    glEnd();
}

// Objective icons are mirrored left to right.
static void ObjectiveQuad(int i)
{
    HudQuad(60.0f + 25.0f * i, 5, 80.0f + 25.0f * i, 25, 1, 0);
}

void GameLevel::RenderObjectives()
{
    HudView::Begin();
    glColor4f(1, 1, 1, 0.5f);
    glBindTexture(GL_TEXTURE_2D, _powerUpTextures[4]._texID);
    for (int i = 0; i < _objectivesCollected; ++i)
        ObjectiveQuad(i);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (_objectiveHint)
        glColor4f(1, 1, 1, Pulse(_hudTime * 0.02f));
    else
        glColor4f(1, 1, 1, 0.2f);
    for (int i = _objectivesCollected; i < _objectivesTotal; ++i)
        ObjectiveQuad(i);
    HudView::End();
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glColor4f(1, 1, 1, 1);
}

static void LifeCell(int i)
{
    HudQuad(747.0f - 6.0f * i, 7, 753.0f - 6.0f * i, 13, 0, 1);
}

void GameLevel::RenderLife()
{
    HudView::Begin();
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    HudQuad(749, 5, 751.0f - 6.0f * _maxLife, 15, 0, 1);  // the bar's frame

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 1, 1, 0.8f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(0, 591);
    glTexCoord2f(1, 0); glVertex2f(0, 595);
    glTexCoord2f(1, 1); glVertex2f(800, 595);
    glTexCoord2f(0, 1); glVertex2f(800, 591);
    glEnd();

    glColor4f(0, 1, 0, 1);
    glBindTexture(GL_TEXTURE_2D, _powerUpTextures[2]._texID);
    for (int i = 0; i < _displayedLife && i < _maxLife; ++i)
        LifeCell(i);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // The blink speeds up as life falls; at no life left it blinks at its fastest finite rate.
    float fraction = _maxLife > 0 ? (float)_displayedLife / (float)_maxLife : 0.0f;
    float alpha = fraction > 0.0f ? Pulse(_hudTime * 0.01f / fraction) : 0.999f;
    glColor4f(1, 0, 0, alpha);
    for (int i = _displayedLife < 0 ? 0 : _displayedLife; i < _maxLife; ++i)
        LifeCell(i);

    HudView::End();
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
}

void GameLevel::RenderAim()
{
    if (_gameOver)
        return;
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.2f, 0.2f, 0.2f, Pulse(_hudTime * 0.005f));
    HudView::Begin();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, _aimTexture._texID);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1); glVertex2f(384, 284);
    glTexCoord2f(0, 0); glVertex2f(384, 316);
    glTexCoord2f(1, 0); glVertex2f(416, 316);
    glTexCoord2f(1, 1); glVertex2f(416, 284);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    HudView::End();
    glColor4f(1, 1, 1, 1);
}

void GameLevel::RedScreenFlash()
{
    if (!_flashShown)
        return;
    float f = _flashTime / 300.0f;
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, f, f, 1.0f - f);
    FullScreenVeil();
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
}
