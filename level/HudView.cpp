/*
 * Saves the projection and modelview matrices on OpenGL's stacks, so each Begin needs one matching
 * End after the drawing.
 */
#include "level/HudView.h"

#include <SDL_opengl.h>

void HudView::Begin()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 800, 600, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void HudView::End()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
