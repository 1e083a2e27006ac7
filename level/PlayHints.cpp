/*
 * Draws fixed lines of text over the view, at full strength during the landing and then fading
 * with play time. ShowForFirstLevel switches them on and restarts the clock; Render advances that
 * clock and gets the strength from Opacity, which depends on its arguments alone.
 */
#include "level/PlayHints.h"

#include <SDL_opengl.h>

#include "level/GameLevel.h"
#include "media/CFont.h"

const char* const PlayHints::kLines[] = {
    "Mouse: look   W A S D or arrows: move",
    "Control or a mouse button: fire   Space (held): fly",
    "Keep moving: enemies fire from afar",
    "Fly through a bubble, don't walk into it",
};
const int PlayHints::kNumLines = sizeof(kLines) / sizeof(kLines[0]);

PlayHints::PlayHints() : _enabled(0), _afterLanding(kLandedFade), _sinceLanding(0.0f)
{
}

void PlayHints::ShowForFirstLevel(bool newPlayer)
{
    _enabled = 1;
    _afterLanding = newPlayer ? kNewPlayer : kLandedFade;
    _sinceLanding = 0.0f;
}

float PlayHints::Opacity(bool landing, float sinceLanding, float afterLanding)
{
    if (landing)
        return 1.0f;
    float left = afterLanding - sinceLanding;
    if (left <= 0.0f)
        return 0.0f;
    // A stay shorter than the usual fade fades over its whole length: 1000 ms gives 0.5 after 500
    // ms, while 20000 ms stays at 1 until 17000 ms.
    float fade = afterLanding < kNewPlayerFade ? afterLanding : kNewPlayerFade;
    return left >= fade ? 1.0f : left / fade;
}

void PlayHints::Render(const GameLevel& level)
{
    // Not over the fly-by, the pause or the end of the level.
    if (!_enabled || !level._playerControl || level._introRunning || level._gameOver || level._levelComplete ||
        !level._font || !level._time)
        return;
    // Counts only while the level runs after landing, so a long landing takes nothing off the
    // stay.
    if (!level._landing && level._running)
        _sinceLanding += level._time->_rawDelta;
    float a = Opacity(level._landing != 0, _sinceLanding, _afterLanding);
    if (a <= 0.0f)
        return;
    // Below the crosshair, above the score; additive or blended, the font fades with the colour.
    glColor4f(a, a, a, a);
    for (int i = 0; i < kNumLines; ++i)
        level._font->PrintJustifiedText(1, 0, 400, 370 + 22 * i, "%s", kLines[i]);
    glColor4f(1, 1, 1, 1);
}
