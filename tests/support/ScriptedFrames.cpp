#include "support/ScriptedFrames.h"

#include <sys/stat.h>

#include <SDL_opengl.h>
#include <GL/glu.h>

#include "support/GLWindow.h"

void ScriptedFrames::SetUp()
{
    struct stat st;
    // A missing sound file ends the program: only try with the whole data set present.
    if (stat("data/soundfx/rifle1.wav", &st) != 0)
        GTEST_SKIP() << "the generator made no sounds in this build";
    GLWindow::ResetState();
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, 4.0 / 3.0, 1.0, 8000.0);
    glMatrixMode(GL_MODELVIEW);
    _scope = new SeamScope(&_keepBackBuffer);
}

void ScriptedFrames::TearDown()
{
    delete _scope;
    _scope = nullptr;
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glColor4f(1, 1, 1, 1);
}
