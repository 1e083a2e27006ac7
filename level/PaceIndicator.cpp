#include "level/PaceIndicator.h"

#include <SDL_opengl.h>
#include <cstdio>

#include "level/GameLevel.h"
#include "level/Weapon.h"
#include "media/CFont.h"

namespace {

// Three significant digits, without an exponent for the large rates many faster-fire cubes give.
void Line(char* line, const char* what, float factor)
{
    if (factor < 100.0f)
        std::snprintf(line, PaceIndicator::kLineLength, "%s x%.3g", what, (double)factor);
    else
        std::snprintf(line, PaceIndicator::kLineLength, "%s x%.0f", what, (double)factor);
}

}  // namespace

int PaceIndicator::Lines(float timeScale, float interval, char lines[2][kLineLength])
{
    int n = 0;
    if (timeScale != 1.0f)
        Line(lines[n++], "Time", timeScale);
    if (interval != kStartInterval && interval > 0.0f)
        Line(lines[n++], "Fire", kStartInterval / interval);
    return n;
}

void PaceIndicator::Render(const GameLevel& level)
{
    if (!level._font || !level._time || !level._weapon)
        return;
    char lines[2][kLineLength];
    int n = Lines(level._time->GetTimeScale(), level._weapon->_interval, lines);
    // Below the objective icons, where nothing else is drawn.
    glColor4f(1.0f, 1.0f, 0.6f, 1.0f);
    for (int i = 0; i < n; ++i)
        level._font->PrintText(0, 30 + 20 * i, "%s", lines[i]);
    glColor4f(1, 1, 1, 1);
}
