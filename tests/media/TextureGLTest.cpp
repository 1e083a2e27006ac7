/*
 * Runs Texture against a live OpenGL context and checks both what GL reports about the uploaded
 * texture and the pixels read back from the window. Each test writes a small picture into a
 * temporary folder, loads it with Load and then inspects the texture or draws it over the window.
 * The level queries read whatever texture is bound, so they have to follow the Load they examine.
 * Textures that went through Load share the static list _gTex, and ReloadAll rebuilds from it.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "media/Texture.h"
#include "support/GLWindow.h"
#include "support/MediaFixtures.h"
#include "support/TempFolder.h"

using MediaFixtures::Bytes;

namespace {

class TextureGL : public testing::Test {
protected:
    TempFolder _folder;

    void SetUp() override
    {
        GLWindow::ResetState();
        ASSERT_FALSE(_folder._path.empty());
    }
    void TearDown() override
    {
        // These three settings are left changed by loading and drawing: the binding, texturing and
        // the environment mode. GL_MODULATE is GL's default mode, so the next test starts from it.
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    std::string Write(const char* name, const Bytes& bytes)
    {
        return _folder.Write(name, bytes);
    }
    // A 24-bit TGA of w x h pixels, all of one colour.
    std::string WriteTGA(const char* name, int w, int h, unsigned char r, unsigned char g,
                         unsigned char b)
    {
        Bytes pixels;
        // A TGA stores blue first, hence the order b, g, r.
        for (int i = 0; i < w * h; i++)
            pixels.insert(pixels.end(), {b, g, r});
        return Write(name, MediaFixtures::MakeTGA(w, h, 24, pixels));
    }
};

// Answers for the texture currently bound to GL_TEXTURE_2D. A level that was not defined reports
// width 0, which is how a missing mipmap shows.
GLint LevelParameter(int level, GLenum name)
{
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &v);
    return v;
}

// Draws the bound texture over the whole window.
void DrawTexturedWindow(GLuint texture)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // With GL_REPLACE the texel colour reaches the window unchanged by the current colour, so
    // pixels can be compared exactly.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

void ExpectPixel(int x, int y, int r, int g, int b)
{
    unsigned char rgb[3];
    GLWindow::ReadPixel(x, y, rgb);
    EXPECT_EQ(r, rgb[0]) << "at " << x << "," << y;
    EXPECT_EQ(g, rgb[1]) << "at " << x << "," << y;
    EXPECT_EQ(b, rgb[2]) << "at " << x << "," << y;
}

// A 2 x 2 TGA: first stored row red, green; second blue, white.
Bytes FourColours()
{
    // Bytes run B, G, R: 0, 0, 255 is red, 0, 255, 0 is green, 255, 0, 0 is blue.
    return MediaFixtures::MakeTGA(2, 2, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
}

void ExpectFourColours()
{
    // The first stored row lies at t = 0, drawn at the bottom.
    ExpectPixel(64, 64, 255, 0, 0);
    // Each sample point falls in a different quarter of the window, well inside it. A larger y is
    // higher up.
    ExpectPixel(192, 64, 0, 255, 0);
    ExpectPixel(64, 192, 0, 0, 255);
    ExpectPixel(192, 192, 255, 255, 255);
}

}  // namespace

TEST_F(TextureGL, ReaderChosenByLowerCaseEnding)
{
    Bytes tga = MediaFixtures::MakeTGA(2, 2, 24, Bytes(12, 0x80));
    std::string lower = Write("a.tga", tga);
    std::string upper = Write("b.TGA", tga);
    std::string png = Write("c.png", MediaFixtures::MakePNG(2, 2, 2, Bytes(12, 0x80)));

    Texture t, u, p;
    ASSERT_TRUE(t.Load(lower.c_str(), GL_LINEAR, GL_LINEAR, 0));
    // A null _surface shows that the TGA reader ran; pictures decoded through SDL keep their
    // surface, as the PNG does below.
    EXPECT_EQ(nullptr, t._surface);
    // Upper-case TGA goes through the content check, which hands a TGA to the own reader.
    ASSERT_TRUE(u.Load(upper.c_str(), GL_LINEAR, GL_LINEAR, 0));
    EXPECT_EQ(nullptr, u._surface);
    EXPECT_EQ(2, u._width);
    ASSERT_TRUE(p.Load(png.c_str(), GL_LINEAR, GL_LINEAR, 0));
    EXPECT_NE(nullptr, p._surface);
    EXPECT_TRUE(glIsTexture(p._texID));
}

TEST_F(TextureGL, DepthGivesFormatAndFilterGivesMipmaps)
{
    std::string rgb = WriteTGA("rgb.tga", 4, 4, 10, 20, 30);
    Bytes rgbaPixels(4 * 4 * 4, 0x7f);
    std::string rgba = Write("rgba.tga", MediaFixtures::MakeTGA(4, 4, 32, rgbaPixels));

    // Set beforehand so that the two loads can be told apart: the one without mipmaps leaves this
    // mode alone, the mipmapped one switches it to GL_MODULATE.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    Texture single;
    ASSERT_TRUE(single.Load(rgb.c_str(), GL_LINEAR, GL_LINEAR, 0));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Load leaves its texture bound, which the LevelParameter calls rely on.
    EXPECT_EQ((GLint)single._texID, bound);
    EXPECT_EQ(GL_RGB, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT));
    EXPECT_EQ(0, LevelParameter(1, GL_TEXTURE_WIDTH));
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(GL_REPLACE, env);

    Texture mipmapped;
    ASSERT_TRUE(mipmapped.Load(rgba.c_str(), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 0));
    EXPECT_EQ(GL_RGBA, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT));
    // The chain halves the 4 x 4 picture: level 1 is 2 wide and level 2 is 1 wide.
    EXPECT_EQ(2, LevelParameter(1, GL_TEXTURE_WIDTH));
    EXPECT_EQ(1, LevelParameter(2, GL_TEXTURE_WIDTH));
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, minFilter);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(GL_MODULATE, env);
}

TEST_F(TextureGL, ScalesDownOnceOnly)
{
    std::string path = WriteTGA("big.tga", 256, 128, 200, 100, 50);
    Texture t;
    ASSERT_TRUE(t.Load(path.c_str(), GL_LINEAR, GL_LINEAR, 2));
    EXPECT_EQ(128, t._width);
    EXPECT_EQ(64, t._height);
    // Load clears the scale once it is applied. If it stayed at 2, Reload would shrink the 128 x
    // 64 pixels again, to 64 x 32.
    EXPECT_EQ(0u, t._scaleDown);
    EXPECT_EQ(128, LevelParameter(0, GL_TEXTURE_WIDTH));
    t.Reload();
    EXPECT_EQ(128, t._width);
    EXPECT_EQ(64, LevelParameter(0, GL_TEXTURE_HEIGHT));
    // The scaled pixels keep their colour.
    EXPECT_EQ(200, t._data[(64 * 32 + 10) * 3]);
    // Pixel 64 * 32 + 10 = 2058 lies in row 16, column 10 of the 128-wide result. Blue is its
    // third byte, because loading turned the order into R, G, B.
    EXPECT_EQ(50, t._data[(64 * 32 + 10) * 3 + 2]);
}

TEST_F(TextureGL, DrawsTheFirstStoredRowAtTheBottom)
{
    std::string path = Write("four.tga", FourColours());
    Texture t;
    // Nearest filtering keeps each of the four texels a flat quarter; linear filtering would blend
    // them.
    ASSERT_TRUE(t.Load(path.c_str(), GL_NEAREST, GL_NEAREST, 0));
    DrawTexturedWindow(t._texID);
    ExpectFourColours();
}

// A new context loses every texture name: ReloadAll rebuilds the live ones from memory.
TEST_F(TextureGL, ReloadAllAfterANewContext)
{
    std::string four = Write("four.tga", FourColours());
    std::string other = WriteTGA("other.tga", 2, 2, 1, 2, 3);
    // Allocated on the heap so the test decides when each one leaves the list.
    Texture* kept = new Texture();
    Texture* gone = new Texture();
    Texture* failed = new Texture();
    ASSERT_TRUE(kept->Load(four.c_str(), GL_NEAREST, GL_NEAREST, 0));
    ASSERT_TRUE(gone->Load(other.c_str(), GL_NEAREST, GL_NEAREST, 0));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(failed->Load((_folder._path + "/none.tga").c_str(), GL_NEAREST, GL_NEAREST, 0));
    testing::internal::GetCapturedStderr();
    delete gone;
    // Deleting a texture in the middle empties its slot without shortening the list, so ReloadAll
    // has to pass over a null entry here.
    ASSERT_EQ(3u, Texture::_gTex.size());

    // Setting the same mode again may keep the context: drop the old names as a lost
    // context would.
    GLuint oldName = kept->_texID;
    // Works on a copy, so the old name can still be tested after the deletion.
    glDeleteTextures(1, &oldName);
    ASSERT_NE(nullptr, SDL_SetVideoMode(GLWindow::kWidth, GLWindow::kHeight, 32, SDL_OPENGL));
    GLWindow::ResetState();
    EXPECT_FALSE(glIsTexture(oldName));

    Texture::ReloadAll();
    EXPECT_TRUE(glIsTexture(kept->_texID));
    // This one holds a slot but has no pixels, so there is nothing to upload and its name stays 0.
    EXPECT_EQ(0u, failed->_texID);
    DrawTexturedWindow(kept->_texID);
    ExpectFourColours();
    // The last slot goes first and takes the emptied one before it along; deleting kept then
    // clears the list.
    delete failed;
    delete kept;
    EXPECT_TRUE(Texture::_gTex.empty());
}
