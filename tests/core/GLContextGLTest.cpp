#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <functional>
#include <string>
#include <vector>

#include "core/GLContext.h"
#include "core/Screen.h"
#include "media/CFont.h"
#include "media/Texture.h"
#include "core/BufferObjects.h"
#include "models/JIGModel.h"
#include "support/GLWindow.h"
#include "support/MediaFixtures.h"
#include "support/TinyJIG.h"

// The harness itself: a real context whose clears can be read back.
TEST(GLContext, ClearColourReadsBack)
{
    GLWindow::ResetState();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char rgb[3];
    GLWindow::ReadPixel(10, 10, rgb);
    EXPECT_EQ(255, rgb[0]);
    EXPECT_EQ(0, rgb[1]);
    EXPECT_EQ(0, rgb[2]);
}

// What is rebuilt after a change of video mode releases its old names when the context
// was kept (else every change, and every return to the menu, leaves a copy behind), and
// leaves them alone when it was replaced (a new context may have given them to another).
namespace {

struct Owner {
    const char* name;
    std::function<void()> make;
    std::function<GLuint()> current;
    std::function<void()> rebuild;
    std::function<bool(GLuint)> alive;
    std::function<void()> release;
};

class GLNames : public ::testing::TestWithParam<int> {
protected:
    static std::string _dir;
    static Texture* _texture;
    static CFont* _font;
    static JIGModel* _model;

    static std::string Folder()
    {
        if (_dir.empty()) {
            _dir = MediaFixtures::MakeTempFolder();
            MediaFixtures::Bytes pixels(64 * 32 * 3, 255);
            MediaFixtures::WriteFile(_dir + "/font.tga", MediaFixtures::MakeTGA(64, 32, 24, pixels));
            MediaFixtures::WriteText(_dir + "/font.dat", MediaFixtures::FontMetrics(3, 16, 8, 0));
        }
        return _dir;
    }

    static std::vector<Owner> Owners()
    {
        auto isTexture = [](GLuint n) { return glIsTexture(n) == GL_TRUE; };
        auto isList = [](GLuint n) { return glIsList(n) == GL_TRUE; };
        auto isBuffer = [](GLuint n) { return BufferObjects::_isBuffer(n) == GL_TRUE; };
        return {
            {"texture", [] {
                 _texture = new Texture();
                 ASSERT_TRUE(_texture->Load((Folder() + "/font.tga").c_str(), GL_NEAREST, GL_NEAREST, 0));
             },
             [] { return _texture->_texID; }, [] { Texture::ReloadAll(); }, isTexture,
             [] { delete _texture; }},
            {"font", [] { _font = new CFont((Folder() + "/font").c_str(), 0); },
             [] { return _font->_listBase; }, [] { CFont::ReloadAll(); }, isList, [] { delete _font; }},
            {"model", [] {
                 std::vector<unsigned char> bytes = TinyJIG().Bytes();
                 _model = new JIGModel();
                 ASSERT_TRUE(_model->Parse(bytes.data(), bytes.size(), "tiny.jig"));
                 _model->KeepFrame(1);
             },
             [] { return _model->_buffer; }, [] { _model->RebuildKeptFrame(); }, isBuffer,
             [] { delete _model; }},
        };
    }
};

std::string GLNames::_dir;
Texture* GLNames::_texture;
CFont* GLNames::_font;
JIGModel* GLNames::_model;

TEST_P(GLNames, ARebuildInAKeptContextReleasesTheOldName)
{
    GLWindow::ResetState();
    ASSERT_TRUE(BufferObjects::Available());
    Owner owner = Owners()[GetParam()];
    owner.make();
    GLuint old = owner.current();
    ASSERT_TRUE(owner.alive(old)) << owner.name;
    // Other names between, so that a fresh name differs from the old one.
    GLuint lists = glGenLists(4);
    GLuint textures[4], buffers[4];
    glGenTextures(4, textures);
    for (GLuint t : textures)
        glBindTexture(GL_TEXTURE_2D, t);
    BufferObjects::_genBuffers(4, buffers);
    for (GLuint b : buffers)
        BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, b);
    BufferObjects::_bindBuffer(GL_ARRAY_BUFFER, 0);
    owner.rebuild();
    GLuint fresh = owner.current();
    EXPECT_TRUE(owner.alive(fresh)) << owner.name;
    if (fresh != old) {
        EXPECT_FALSE(owner.alive(old)) << owner.name << ": the old name was kept";
    }
    glDeleteLists(lists, 4);
    glDeleteTextures(4, textures);
    BufferObjects::_deleteBuffers(4, buffers);
    owner.release();
    EXPECT_FALSE(owner.alive(fresh)) << owner.name;
}

TEST_P(GLNames, ARebuildInANewContextLeavesTheOldNameAlone)
{
    GLWindow::ResetState();
    ASSERT_TRUE(BufferObjects::Available());
    Owner owner = Owners()[GetParam()];
    owner.make();
    GLuint old = owner.current();
    // Counted as replaced: the old name may now belong to another owner.
    ++GLContext::_generation;
    owner.rebuild();
    EXPECT_TRUE(owner.alive(old)) << owner.name;
    EXPECT_NE(old, owner.current()) << owner.name;
    GLuint fresh = owner.current();
    owner.release();
    EXPECT_FALSE(owner.alive(fresh)) << owner.name;
    --GLContext::_generation;
    glDeleteLists(old, 4);
    glDeleteTextures(1, &old);
    BufferObjects::_deleteBuffers(1, &old);
}

INSTANTIATE_TEST_SUITE_P(Owners, GLNames, ::testing::Range(0, 3));

}  // namespace

// sdl12-compat keeps its one context across modes; whatever the library does, the count
// of replacements agrees with what became of a name made before the change.
TEST(GLContext, AModeChangeIsCountedOnlyWhenTheContextWasReplaced)
{
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    int before = GLContext::_generation;
    Screen screen;
    screen._surface = SDL_GetVideoSurface();
    screen.Resize(GLWindow::kWidth, GLWindow::kHeight, false, 32);
    EXPECT_EQ(glIsTexture(texture) == GL_TRUE, GLContext::_generation == before);
    glDeleteTextures(1, &texture);
    GLWindow::ResetState();
}
