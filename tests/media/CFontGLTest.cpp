/*
 * Draws real text into an OpenGL window and reads pixels back to check what fonts load, draw and
 * leave behind. The fixture writes a white TGA image and a metrics file to a temporary folder, a
 * font is built from their common base name, and its display lists do the printing. Positions are
 * given on an 800 x 600 virtual screen and converted to window pixels before reading. OpenGL state
 * belongs to the shared context rather than to a test, so it is reset before and after each one.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "media/CFont.h"
#include "support/GLWindow.h"
#include "support/MediaFixtures.h"
#include "support/TempFolder.h"

using MediaFixtures::Bytes;

namespace {

// Font files in a temporary folder: a 64 x 32 image, three glyphs of 16 x 16 ('!', '"', '#').
class FontGL : public testing::Test {
protected:
    TempFolder _folder;

    void SetUp() override
    {
        GLWindow::ResetState();
        ASSERT_FALSE(_folder._path.empty());
    }
    void TearDown() override
    {
        // White, no blending, no texturing and the ONE, ZERO blend function are OpenGL's initial
        // values; what a test sets would otherwise carry over into the next.
        glColor4f(1, 1, 1, 1);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glBlendFunc(GL_ONE, GL_ZERO);
    }
    // alphaOfFirst < 0: a 24-bit image; otherwise 32-bit, the first glyph with that alpha.
    std::string WriteFont(const char* name, int alphaOfFirst = -1)
    {
        int depth = alphaOfFirst < 0 ? 24 : 32;
        Bytes pixels;
        for (int y = 0; y < 32; y++) {
            for (int x = 0; x < 64; x++) {
                // White has equal channels, so the byte order of the image file does not matter.
                // Alpha, when present, follows them.
                pixels.insert(pixels.end(), {255, 255, 255});
                if (depth == 32)
                    pixels.push_back(x < 16 ? (unsigned char)alphaOfFirst : 255);
            }
        }
        std::string base = _folder._path + "/" + name;
        _folder._files.push_back(base + ".tga");
        _folder._files.push_back(base + ".dat");
        EXPECT_TRUE(MediaFixtures::WriteFile(base + ".tga", MediaFixtures::MakeTGA(64, 32, depth, pixels)));
        // Three glyphs, 16 high and 16 wide without padding, fill columns 0 to 47; the first one
        // covers exactly the columns given the special alpha above.
        EXPECT_TRUE(MediaFixtures::WriteText(base + ".dat", MediaFixtures::FontMetrics(3, 16, 16, 0)));
        return base;
    }
};

// OpenGL counts rows from the bottom, so the row is flipped: 0 from the top reads kHeight - 1. A
// threshold of 200 rather than 255 leaves room for rounding and filtering.
bool Lit(int x, int yFromTop)
{
    unsigned char rgb[3];
    GLWindow::ReadPixel(x, GLWindow::kHeight - 1 - yFromTop, rgb);
    return rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200;
}

// Recognises a red background that shows through where a glyph left it unchanged.
bool Red(int x, int yFromTop)
{
    unsigned char rgb[3];
    GLWindow::ReadPixel(x, GLWindow::kHeight - 1 - yFromTop, rgb);
    return rgb[0] > 200 && rgb[1] < 50 && rgb[2] < 50;
}

// Window pixel of a virtual-screen coordinate.
int WX(int x) { return x * GLWindow::kWidth / 800; }
// Integer division drops the fraction, so the tests probe several units inside or outside a glyph
// and not on its edge.
int WY(int y) { return y * GLWindow::kHeight / 600; }

}  // namespace

TEST_F(FontGL, LoadBuildsOneListPerGlyphAndRegisters)
{
    std::string base = WriteFont("Font");
    // Created with new, so that the test can delete it and then look at what is left in the
    // registries and the context.
    CFont* font = new CFont(base.c_str(), -5);
    ASSERT_NE(0u, font->_listBase);
    EXPECT_EQ(3, font->_numChars);
    EXPECT_EQ(-5, font->_spacing);
    EXPECT_FALSE(font->_hasAlpha);
    EXPECT_EQ(base + ".tga", std::string(font->_textureFile));
    // Four lists for three glyphs: list 0 stands for the space, and 1 to 3 for the characters 33
    // to 35.
    for (int i = 0; i <= 3; i++)
        EXPECT_TRUE(glIsList(font->_listBase + i)) << i;
    ASSERT_EQ(1u, CFont::_gFont.size());
    EXPECT_EQ(font, CFont::_gFont[0]);
    // Copied because the font's fields are gone after the delete.
    GLuint base0 = font->_listBase;
    delete font;
    EXPECT_FALSE(glIsList(base0));
    EXPECT_TRUE(CFont::_gFont.empty());
    EXPECT_TRUE(Texture::_gTex.empty());
}

TEST_F(FontGL, MissingMetricsLeavesARegisteredFontWithoutLists)
{
    std::string base = WriteFont("Font");
    // The image stays, so the font gets as far as registering. Without its image it would not be
    // registered at all.
    std::remove((base + ".dat").c_str());
    testing::internal::CaptureStderr();
    CFont font(base.c_str(), -11);
    EXPECT_EQ("Can't open " + base + ".dat\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, font._index);
    EXPECT_EQ(0u, font._listBase);
    font.PrintText(0, 0, "%s", "!!");  // nothing to draw with, and no harm
    EXPECT_FALSE(Lit(2, 2));
}

TEST_F(FontGL, PrintsAtItsVirtualScreenPosition)
{
    std::string base = WriteFont("Font");
    CFont font(base.c_str(), 0);
    glColor3f(1, 1, 1);
    font.PrintText(0, 0, "!");
    EXPECT_TRUE(Lit(2, 2));
    // The glyph spans 0 to 16 in both directions, so 20 is just outside it.
    EXPECT_FALSE(Lit(WX(20), 2));
    EXPECT_FALSE(Lit(2, WY(20)));

    font.PrintText(400, 300, "%s", "!#");  // second glyph starts 16 units on
    // Two glyphs cover x 400 to 432 and y 300 to 316; the four probes test inside each glyph, then
    // right of and below them.
    EXPECT_TRUE(Lit(WX(408), WY(308)));
    EXPECT_TRUE(Lit(WX(424), WY(308)));
    EXPECT_FALSE(Lit(WX(440), WY(308)));
    EXPECT_FALSE(Lit(WX(408), WY(320)));

    // Right-aligned to x 795 at y 2: the glyphs end at 795.
    GLWindow::ResetState();
    // Two glyphs of 16 end at 795 and so start at 763; 790 is inside, 755 and the last window
    // column are outside. Vertically they start at 200.
    font.PrintJustifiedText(2, 0, 795, 200, "%s", "!!");
    EXPECT_TRUE(Lit(WX(790), WY(205)));
    EXPECT_FALSE(Lit(WX(800) - 1, WY(205)));
    EXPECT_FALSE(Lit(WX(755), WY(205)));
}

// Bytes outside 32 ... 32 + 3 must not call the next font's lists, whose glyphs would draw here.
TEST_F(FontGL, BytesWithoutAGlyphDrawNothing)
{
    std::string base = WriteFont("Font");
    CFont small(base.c_str(), 0);
    // Never printed with. It is created right after the first font so that its lists can follow
    // directly: '$' is 36, offset 4, one past the first font's last list.
    CFont next(base.c_str(), 0);
    glColor3f(1, 1, 1);
    // Where char is signed, bytes from 0x80 up are negative and would give an offset below the
    // list base.
    small.PrintText(100, 100, "%s", "$%&'()\x7f\x80\xa0\xff\x01\n");
    small.PrintJustifiedText(1, 1, 400, 300, "%s", "$%&'\xe9");
    // A stray glyph could land anywhere, so the whole window is sampled.
    for (int y = 0; y < GLWindow::kHeight; y += 4) {
        for (int x = 0; x < GLWindow::kWidth; x += 4)
            ASSERT_FALSE(Lit(x, y)) << x << "," << y;
    }
}

TEST_F(FontGL, AddsWithoutAlphaAndBlendsWithIt)
{
    std::string plain = WriteFont("Plain");
    std::string alpha = WriteFont("Alpha", 0);
    CFont additive(plain.c_str(), 0);
    CFont blended(alpha.c_str(), 0);
    EXPECT_TRUE(blended._hasAlpha);
    // On red the two modes differ: adding white to red gives white, while a fully transparent
    // glyph must leave red.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    additive.PrintText(0, 0, "!");
    blended.PrintText(0, 100, "!\"");  // '!' fully transparent, '"' opaque
    EXPECT_TRUE(Lit(2, 2));
    EXPECT_TRUE(Red(2, WY(105)));
    EXPECT_TRUE(Lit(WX(24), WY(105)));
    // TearDown does not reset the clear colour, so the red must not outlive this test.
    glClearColor(0, 0, 0, 0);
}

TEST_F(FontGL, PrintingRestoresTheStateItChanges)
{
    std::string base = WriteFont("Font");
    CFont font(base.c_str(), 0);
    struct Setting {
        bool depth, lighting, texturing, blending;
        GLenum src, dst, mode;
    } settings[] = {
        {true, true, false, false, GL_ZERO, GL_ONE, GL_PROJECTION},
        {false, false, true, true, GL_DST_COLOR, GL_SRC_ALPHA, GL_MODELVIEW},
    };
    for (const Setting& s : settings) {
        s.depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        s.lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
        s.texturing ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        s.blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        glBlendFunc(s.src, s.dst);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Different shifts mark the two matrices; exchanged or lost, they would show up below.
        glTranslatef(0.25f, 0, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, 0.5f, 0);
        // Comes last, since filling the matrices changes the current mode.
        glMatrixMode(s.mode);

        font.PrintJustifiedText(1, 1, 400, 300, "%s", "!\"#");

        EXPECT_EQ(s.depth, (bool)glIsEnabled(GL_DEPTH_TEST));
        EXPECT_EQ(s.lighting, (bool)glIsEnabled(GL_LIGHTING));
        EXPECT_EQ(s.texturing, (bool)glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(s.blending, (bool)glIsEnabled(GL_BLEND));
        GLint v = 0;
        glGetIntegerv(GL_BLEND_SRC, &v);
        EXPECT_EQ((GLint)s.src, v);
        glGetIntegerv(GL_BLEND_DST, &v);
        EXPECT_EQ((GLint)s.dst, v);
        glGetIntegerv(GL_MATRIX_MODE, &v);
        EXPECT_EQ((GLint)s.mode, v);
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        // Matrices are stored by column, so elements 12 and 13 are the x and y shifts.
        EXPECT_FLOAT_EQ(0.25f, m[12]);
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_FLOAT_EQ(0.5f, m[13]);
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    }
    // TearDown leaves depth test and lighting alone.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    GLWindow::ResetState();
}

TEST_F(FontGL, ReloadAllAfterANewContextKeepsAdvancesAndSpacing)
{
    std::string base = WriteFont("Font");
    CFont font(base.c_str(), -5);
    font._scaleX = 1.0f;
    int advances[4];
    for (int i = 0; i < 4; i++)
        advances[i] = font._charWidth[i];

    ASSERT_NE(nullptr, SDL_SetVideoMode(GLWindow::kWidth, GLWindow::kHeight, 32, SDL_OPENGL));
    GLWindow::ResetState();
    // The context may survive a same-size mode; drop the old names as a lost context would.
    glDeleteLists(font._listBase, font._numChars + 1);
    glDeleteTextures(1, &font._texture->_texID);
    // Textures come back first, so the font rebuilds its lists when its image is loaded again.
    Texture::ReloadAll();
    CFont::ReloadAll();

    EXPECT_EQ(-5, font._spacing);
    // Only checked for not being 0, because OpenGL may hand out a freed name again; the drawing
    // below shows that lists and texture work.
    EXPECT_NE(0u, font._listBase);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(advances[i], font._charWidth[i]) << i;
    for (int i = 0; i <= 3; i++)
        EXPECT_TRUE(glIsList(font._listBase + i)) << i;
    glColor3f(1, 1, 1);
    font.PrintText(0, 0, "!");
    EXPECT_TRUE(Lit(2, 2));
}
