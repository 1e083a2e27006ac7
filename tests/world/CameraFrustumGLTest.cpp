#include <gtest/gtest.h>

#include <GL/glu.h>
#include <SDL_opengl.h>

#include "core/GlobalTime.h"
#include "support/GLWindow.h"
#include "support/ManualClock.h"
#include "world/Camera.h"
#include "world/Frustum.h"

// The level's frame: camera applied, then the frustum read back from GL.
TEST(CameraFrustumGL, FrustumFollowsTheCameraAndTheModelview)
{
    GLWindow::ResetState();
    glMatrixMode(GL_PROJECTION);
    gluPerspective(90.0, 4.0 / 3.0, 0.4, 4000.0);
    glMatrixMode(GL_MODELVIEW);

    ManualClock ticks;
    GlobalTime clock;
    Camera camera(&clock);
    camera.SetPosition(0, 20, 0);
    camera.SetView(CVector3(0, 20, -10));
    camera.Update();
    Frustum frustum;
    frustum.Update();
    EXPECT_TRUE(frustum.SphereInFrustum(CVector3(0, 20, -100), 0.0f));
    EXPECT_FALSE(frustum.SphereInFrustum(CVector3(0, 20, 100), 0.0f));     // behind the eye
    EXPECT_FALSE(frustum.SphereInFrustum(CVector3(0, 20, -4100), 50.0f));  // past the far plane
    EXPECT_FALSE(frustum.SphereInFrustum(CVector3(0, 200, -100), 0.0f));   // above a 90 degree view
    EXPECT_TRUE(frustum.SphereInFrustum(CVector3(0, 20, 10), 11.0f));      // reaches past the near plane

    // Turned round: what was behind is now in view.
    glLoadIdentity();
    camera.SetView(CVector3(0, 20, 10));
    camera.Update();
    frustum.Update();
    EXPECT_TRUE(frustum.SphereInFrustum(CVector3(0, 20, 100), 0.0f));
    EXPECT_FALSE(frustum.SphereInFrustum(CVector3(0, 20, -100), 0.0f));

    // One object's translation on top: the planes come out in its local coordinates.
    glTranslatef(500, 0, 0);
    frustum.Update();
    EXPECT_TRUE(frustum.SphereInFrustum(CVector3(-500, 20, 100), 0.0f));
    EXPECT_FALSE(frustum.SphereInFrustum(CVector3(0, 20, 100), 0.0f));
    glLoadIdentity();
}
