#include "media/GraphicMouse.h"

#include <SDL_opengl.h>
#include <climits>

#include "core/InputState.h"
#include "core/Screen.h"
#include "media/Texture.h"

GraphicMouse::GraphicMouse(const char* textureFile, Screen* screen)
    : _x(0), _y(0), _screen(screen), _halfWidth(16), _halfHeight(16), _smoothX(0.0f),
      _smoothY(0.0f), _texture(new Texture())
{
    _texture->Load(textureFile, GL_LINEAR, GL_LINEAR, 0);
}

GraphicMouse::~GraphicMouse()
{
    delete _texture;
}

// SDL 1.2 reports the position from the top-left corner in a window as in full
// screen, already the convention of Render and the menu's hit test: no flip needed.
void GraphicMouse::Update()
{
    InputState::Mouse(&_x, &_y);
}

// The smoothed position as an int, held within int's range whatever the reading was.
static int SaturatedInt(float value)
{
    if (!(value > -2147483648.0f))
        return INT_MIN;
    if (value >= 2147483648.0f)
        return INT_MAX;
    return (int)value;
}

void GraphicMouse::SmoothUpdate()
{
    Update();
    // Halve the remaining distance every frame.
    _smoothX = (_smoothX + (float)_x) * 0.5f;
    _smoothY = (_smoothY + (float)_y) * 0.5f;
    _x = SaturatedInt(_smoothX);
    _y = SaturatedInt(_smoothY);
}

void GraphicMouse::Render()
{
    if (_screen == nullptr)
        return;
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, _screen->_width, _screen->_height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // In float: a position at the edge of int's range must not overflow.
    float left = (float)_x - (float)_halfWidth;
    float right = (float)_x + (float)_halfWidth;
    float top = (float)_y - (float)_halfHeight;
    float bottom = (float)_y + (float)_halfHeight;
    glBindTexture(GL_TEXTURE_2D, _texture->_texID);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, top);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(left, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(right, bottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(right, top);
    glEnd();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(matrixMode);
}
