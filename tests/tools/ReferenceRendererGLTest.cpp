// The benchmark's reference renderer on the first level's fixed frames, beside the game's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <SDL_opengl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/BufferSwap.h"
#include "core/InputState.h"
#include "core/Screen.h"
#include "core/TickSource.h"
#include "level/GameLevel.h"
#include "support/GLWindow.h"
#include "support/ScriptedFrames.h"
#include "tools/bench/FrameRun.h"
#include "tools/bench/ReferenceRenderer.h"

namespace {

// A colour no frame has, left where nothing is drawn.
void ClearToMarker()
{
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
}

int MarkerPixels(const std::vector<unsigned char>& rgb)
{
    int n = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        n += rgb[i] == 255 && rgb[i + 1] == 0 && rgb[i + 2] == 255;
    return n;
}

// Share of pixels within `tolerance` of the other picture in every channel.
double Alike(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance)
{
    int same = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        same += std::abs(a[i] - b[i]) <= tolerance && std::abs(a[i + 1] - b[i + 1]) <= tolerance &&
                std::abs(a[i + 2] - b[i + 2]) <= tolerance;
    return (double)same / (double)(a.size() / 3);
}

// For a look: BRELIX_REFERENCE_DUMP=folder keeps the pictures.
void Dump(const char* name, const std::vector<unsigned char>& rgb)
{
    const char* dir = std::getenv("BRELIX_REFERENCE_DUMP");
    if (!dir)
        return;
    std::string path = std::string(dir) + "/" + name + ".ppm";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fprintf(out, "P6 %d %d 255\n", GLWindow::kWidth, GLWindow::kHeight);
        for (int y = GLWindow::kHeight - 1; y >= 0; --y)
            std::fwrite(&rgb[(size_t)y * GLWindow::kWidth * 3], 1, GLWindow::kWidth * 3, out);
        std::fclose(out);
    }
}

class ReferenceFrames : public ScriptedFrames {
};

TEST_F(ReferenceFrames, DrawTheGamesFramesFromBuffersAndFromClientArraysAlike)
{
    Screen screen;
    GLWindow::Fit(screen);
    FrameRun run(&screen);
    ASSERT_TRUE(run.Start("data/level1.txt"));
    ReferenceRenderer fast, plain;
    ASSERT_TRUE(fast.Load(run._level));
    ASSERT_TRUE(plain.Load(run._level, false));
    EXPECT_FALSE(plain._useBuffers);

    struct View {
        const char* _name;
        bool _play;
        int _frames;
    };
    const View kViews[] = {{"flyby", false, 3}, {"play", true, 5}};
    for (const View& v : kViews) {
        SCOPED_TRACE(v._name);
        if (v._play)
            run.SkipToPlay();
        for (int i = 0; i < v._frames; ++i)
            run.Step(v._play ? 20 : 100);
        std::vector<unsigned char> game = GLWindow::ReadRGB();

        ClearToMarker();
        fast.Draw();
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        std::vector<unsigned char> fromBuffers = GLWindow::ReadRGB();

        ClearToMarker();
        plain.Draw();
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        std::vector<unsigned char> fromClient = GLWindow::ReadRGB();

        Dump((std::string(v._name) + "-game").c_str(), game);
        Dump((std::string(v._name) + "-reference").c_str(), fromBuffers);
        // The sky box fills the frame before anything else is drawn.
        EXPECT_EQ(0, MarkerPixels(fromBuffers));
        EXPECT_TRUE(fromBuffers == fromClient);
        // The same scene: most of the picture as the game draws it.
        EXPECT_GT(Alike(game, fromBuffers, 8), 0.9);
    }
}

}  // namespace
