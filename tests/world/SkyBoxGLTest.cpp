#include <gtest/gtest.h>

#include <GL/glu.h>
#include <SDL_opengl.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/GLWindow.h"
#include "support/MediaFixtures.h"
#include "world/SkyBox.h"

namespace {

using MediaFixtures::Bytes;

const char* const kSuffix[6] = {"Front.jpg", "Back.jpg", "Left.jpg", "Right.jpg", "Top.jpg",
                                "Bottom.jpg"};

// Colour of a quadrant of a face image: red tells the face, green the right half,
// blue the lower half of the picture as it is stored (top row first).
struct RGB {
    int r, g, b;
};

RGB Quadrant(int face, bool right, bool lower)
{
    return RGB{30 + 40 * face, right ? 255 : 0, lower ? 255 : 0};
}

// 4 x 4 pixels: sampled at a face's very edge, a repeating wrap would blend in the
// opposite half's colour.
Bytes FaceImage(int face)
{
    Bytes pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            RGB c = Quadrant(face, x >= 2, y >= 2);
            pixels.push_back((unsigned char)c.r);
            pixels.push_back((unsigned char)c.g);
            pixels.push_back((unsigned char)c.b);
        }
    // PNG bytes: SDL_image goes by the content, whatever the name says.
    return MediaFixtures::MakePNG(4, 4, 2, pixels);
}

void ExpectPixel(const RGB& expected, int x, int y, const char* what)
{
    unsigned char rgb[3];
    GLWindow::ReadPixel(x, y, rgb);
    EXPECT_NEAR(expected.r, rgb[0], 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(expected.g, rgb[1], 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(expected.b, rgb[2], 2) << what << " at " << x << "," << y;
}

class SkyBoxGL : public ::testing::Test {
protected:
    std::string _dir;
    std::string _base;

    void SetUp() override
    {
        GLWindow::ResetState();
        _dir = MediaFixtures::MakeTempFolder();
        ASSERT_FALSE(_dir.empty());
        _base = _dir + "/Sky";
        for (int face = 0; face < 6; ++face)
            ASSERT_TRUE(MediaFixtures::WriteFile(_base + kSuffix[face], FaceImage(face)));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(90.0, 1.0, 0.4, 4000.0);
        glMatrixMode(GL_MODELVIEW);
    }

    void TearDown() override
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        for (int face = 0; face < 6; ++face)
            std::remove((_base + kSuffix[face]).c_str());
        std::remove(_dir.c_str());
    }

    void Look(float dx, float dy, float dz, float ux, float uy, float uz)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        gluLookAt(0, 0, 0, dx, dy, dz, ux, uy, uz);
    }
};

struct View {
    int face;
    float dir[3];
    float up[3];
};

// Each face from inside, with the side faces' up being the world's up, the top seen with the
// front below it and the bottom with the front above it.
const View kViews[6] = {
    {SkyBox::kFront, {0, 0, 1}, {0, 1, 0}},
    {SkyBox::kBack, {0, 0, -1}, {0, 1, 0}},
    {SkyBox::kLeft, {1, 0, 0}, {0, 1, 0}},
    {SkyBox::kRight, {-1, 0, 0}, {0, 1, 0}},
    {SkyBox::kTop, {0, 1, 0}, {0, 0, -1}},
    {SkyBox::kBottom, {0, -1, 0}, {0, 0, 1}},
};

}  // namespace

TEST_F(SkyBoxGL, LoadsTheSixFacesByName)
{
    SkyBox sky(_base.c_str(), 2000.0f);
    EXPECT_STREQ(_base.c_str(), sky._baseName);
    EXPECT_FLOAT_EQ(2000.0f, sky._size);
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(_base + kSuffix[face], std::string(sky._textures[face]._name));
        EXPECT_NE(0u, sky._textures[face]._texID) << kSuffix[face];
    }
}

TEST_F(SkyBoxGL, EveryFaceIsUprightFromInside)
{
    SkyBox sky(_base.c_str(), 2000.0f);
    sky.MakeList();
    for (bool fromList : {false, true}) {
        for (const View& v : kViews) {
            Look(v.dir[0], v.dir[1], v.dir[2], v.up[0], v.up[1], v.up[2]);
            if (fromList)
                sky.RenderList();
            else
                sky.Render();
            const char* name = kSuffix[v.face];
            ExpectPixel(Quadrant(v.face, false, false), 64, 192, name);
            ExpectPixel(Quadrant(v.face, true, false), 192, 192, name);
            ExpectPixel(Quadrant(v.face, false, true), 64, 64, name);
            ExpectPixel(Quadrant(v.face, true, true), 192, 64, name);
        }
    }
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(SkyBoxGL, EdgesMeetWithoutASeam)
{
    SkyBox sky(_base.c_str(), 2000.0f);
    // Looking into each vertical edge: the face on the left shows its right border, the one
    // on the right its left border, both in their own colours up to the edge.
    struct Seam {
        float dir[3];
        int left, right;
    } seams[] = {
        {{1, 0, -1}, SkyBox::kBack, SkyBox::kLeft},
        {{1, 0, 1}, SkyBox::kLeft, SkyBox::kFront},
        {{-1, 0, 1}, SkyBox::kFront, SkyBox::kRight},
        {{-1, 0, -1}, SkyBox::kRight, SkyBox::kBack},
    };
    for (const Seam& s : seams) {
        Look(s.dir[0], s.dir[1], s.dir[2], 0, 1, 0);
        sky.Render();
        for (int d : {1, 3, 8}) {
            ExpectPixel(Quadrant(s.left, true, false), 128 - d - 1, 160, kSuffix[s.left]);
            ExpectPixel(Quadrant(s.right, false, false), 128 + d, 160, kSuffix[s.right]);
            ExpectPixel(Quadrant(s.left, true, true), 128 - d - 1, 96, kSuffix[s.left]);
            ExpectPixel(Quadrant(s.right, false, true), 128 + d, 96, kSuffix[s.right]);
        }
    }
    // The top edge of the front face meets the lower border of the top face.
    Look(0, 1, 1, 0, 1, 0);
    sky.Render();
    for (int d : {1, 3, 8}) {
        ExpectPixel(Quadrant(SkyBox::kFront, false, false), 64, 128 - d - 1, "Front");
        ExpectPixel(Quadrant(SkyBox::kFront, true, false), 192, 128 - d - 1, "Front");
        ExpectPixel(Quadrant(SkyBox::kTop, false, true), 64, 128 + d, "Top");
        ExpectPixel(Quadrant(SkyBox::kTop, true, true), 192, 128 + d, "Top");
    }
}

TEST_F(SkyBoxGL, MissingTopLeavesOnlyTheTopUntextured)
{
    std::remove((_base + "Top.jpg").c_str());
    SkyBox sky(_base.c_str(), 2000.0f);
    EXPECT_EQ(0u, sky._textures[SkyBox::kTop]._texID);
    glColor3f(1, 1, 1);
    for (const View& v : kViews) {
        Look(v.dir[0], v.dir[1], v.dir[2], v.up[0], v.up[1], v.up[2]);
        sky.Render();
        if (v.face == SkyBox::kTop)
            ExpectPixel(RGB{255, 255, 255}, 64, 192, "untextured top");
        else
            ExpectPixel(Quadrant(v.face, false, false), 64, 192, kSuffix[v.face]);
    }
}

TEST_F(SkyBoxGL, MakingTheListAgainKeepsItsName)
{
    SkyBox sky(_base.c_str(), 2000.0f);
    GLuint list = sky._list;
    EXPECT_NE(0u, list);
    sky.MakeList();
    sky.MakeList();
    EXPECT_EQ(list, sky._list);
    EXPECT_TRUE(glIsList(list));
    Look(0, 0, 1, 0, 1, 0);
    sky.RenderList();
    ExpectPixel(Quadrant(SkyBox::kFront, true, true), 192, 64, "Front");
}
