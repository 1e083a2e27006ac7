/*
 * Keeps a pick-up cube above the terrain, tests points against it and draws it around its current
 * position. Collide both detects the touch and moves the cube, so its return value is the caller's
 * only sign of a pick-up. The terrain is read on construction and again at each move, so it has to
 * outlive the item.
 */
#include "level/PowerUpItem.h"

#include <SDL_opengl.h>

#include "media/Texture.h"
#include "world/Terrain.h"

PowerUpItem::PowerUpItem(Texture* texture, GlobalTime* time, Terrain* terrain,
                         const CVector3& position, int kind, float size)
    : _texture(texture), _time(time), _terrain(terrain),
      _position(position.x, terrain->GetHeightAt(position.x, position.z) + 15.0f, position.z),
      _kind(kind), _size(size)
{
}

bool PowerUpItem::Collide(const CVector3& point)
{
    float dx = point.x - _position.x;
    float dy = point.y - _position.y;
    float dz = point.z - _position.z;
    // The limit is a squared distance, about 12.2 units, and does not depend on _size. In this
    // negated form a NaN distance counts as a miss and leaves the item where it is.
    if (!(dx * dx + dy * dy + dz * dz < 150.0f))
        return false;
    _position = CVector3(0.0f, 0.0f, 0.0f).MutatedBy(CVector3(200.0f, 0.0f, 200.0f));
    // The height depends on the new x and z, so it is looked up only once they are set.
    _position.y = _terrain->GetHeightAt(_position.x, _position.z) + 20.0f;
    return true;
}

void PowerUpItem::Render()
{
    // Half the size to each side of the centre: size 10 at x = 50 spans 45 to 55.
    float x0 = _position.x - _size / 2.0f, x1 = x0 + _size;
    float y0 = _position.y - _size / 2.0f, y1 = y0 + _size;
    float z0 = _position.z - _size / 2.0f, z1 = z0 + _size;

    // Texturing stays enabled afterwards; colour, blending and culling are whatever the caller has
    // set.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, _texture->_texID);
    glBegin(GL_QUADS);
    // z = z0
    glTexCoord2f(1, 1); glVertex3f(x1, y0, z0);
    glTexCoord2f(1, 0); glVertex3f(x1, y1, z0);
    glTexCoord2f(0, 0); glVertex3f(x0, y1, z0);
    glTexCoord2f(0, 1); glVertex3f(x0, y0, z0);
    // z = z1
    glTexCoord2f(1, 1); glVertex3f(x0, y0, z1);
    glTexCoord2f(1, 0); glVertex3f(x0, y1, z1);
    glTexCoord2f(0, 0); glVertex3f(x1, y1, z1);
    glTexCoord2f(0, 1); glVertex3f(x1, y0, z1);
    // y = y0
    glTexCoord2f(1, 1); glVertex3f(x0, y0, z0);
    glTexCoord2f(1, 0); glVertex3f(x0, y0, z1);
    glTexCoord2f(0, 0); glVertex3f(x1, y0, z1);
    glTexCoord2f(0, 1); glVertex3f(x1, y0, z0);
    // y = y1
    glTexCoord2f(0, 0); glVertex3f(x1, y1, z0);
    glTexCoord2f(0, 1); glVertex3f(x1, y1, z1);
    glTexCoord2f(1, 1); glVertex3f(x0, y1, z1);
    glTexCoord2f(1, 0); glVertex3f(x0, y1, z0);
    // x = x1
    glTexCoord2f(0, 1); glVertex3f(x1, y0, z0);
    glTexCoord2f(1, 1); glVertex3f(x1, y0, z1);
    glTexCoord2f(1, 0); glVertex3f(x1, y1, z1);
    glTexCoord2f(0, 0); glVertex3f(x1, y1, z0);
    // x = x0
    glTexCoord2f(1, 0); glVertex3f(x0, y1, z0);
    glTexCoord2f(0, 0); glVertex3f(x0, y1, z1);
    glTexCoord2f(0, 1); glVertex3f(x0, y0, z1);
    glTexCoord2f(1, 1); glVertex3f(x0, y0, z0);
    glEnd();
}
