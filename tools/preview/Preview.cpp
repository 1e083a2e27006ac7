// brelix_preview [BUILD_DIR]: renders contact sheets of the generated data set through the
// game's own readers and drawing code, as PNG files into BUILD_DIR/preview. Needs a display
// (run it under Xvfb on a machine without one).
#include <SDL.h>
#include <SDL_opengl.h>
#include <GL/glu.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datagen/Image.h"
#include "datagen/ImageWriter.h"
#include "core/Screen.h"
#include "core/SeamScope.h"
#include "core/StandIn.h"
#include "fileio/FileParser.h"
#include "fileio/KeyPreferences.h"
#include "media/CFont.h"
#include "media/Texture.h"
#include "models/Body.h"
#include "models/JIGModel.h"
#include "models/MD2Model.h"
#include "menu/Menu.h"
#include "menu/MenuItem.h"
#include "menu/MenuScreen.h"
#include "world/SkyBox.h"
#include "world/Terrain.h"

namespace {

const int kWidth = 1024;
const int kHeight = 768;
std::string gOut;

// Ends a sheet: writes the back buffer to a PNG, then swaps. The pixels have to be read before the
// swap, because OpenGL leaves the back buffer undefined after it.
void Save(const std::string& name)
{
    std::vector<unsigned char> rgb(kWidth * kHeight * 3);
    // Rows are read without padding, which is what the size of rgb and the row offsets below count
    // on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    Image img(kWidth, kHeight, 3);
    // OpenGL delivers the bottom row first and the image wants the top row first: image row 0
    // comes from buffer row 767, row 767 from buffer row 0.
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(img.Pixel(0, y), &rgb[(kHeight - 1 - y) * kWidth * 3], kWidth * 3);
    std::string path = gOut + "/" + name + ".png";
    if (ImageWriter::WritePNG(path, img))
        std::printf("preview: %s\n", path.c_str());
    SDL_GL_SwapBuffers();
}

// Called once at the start of a sheet. The cells drawn afterwards do not overlap, so this one
// depth clear serves all of them.
void Clear(float r, float g, float b)
{
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Opens one cell of a sheet, given in window pixels from the top left. It leaves the modelview
// matrix current and at identity, so that the caller can go straight on with its camera.
void Perspective(int x, int y, int w, int h, float fov, float farPlane)
{
    // OpenGL counts the viewport from the bottom: a cell at y = 0 with height 384 starts at 768 -
    // 0 - 384 = 384.
    glViewport(x, kHeight - y - h, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, static_cast<float>(w) / h, 0.4, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Pixel-space 2D drawing over the whole window, y down.
void Flat()
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// What a level file says about its world, read in the loader's order.
struct LevelInfo {
    char _heightMap[256] = "", _texture[256] = "", _detail[256] = "", _sky[256] = "";
    int _size = 0, _height = 0, _detailLevel = 1;
    float _density = 0, _fog[4] = {0, 0, 0, 1};
    std::vector<std::string> _models, _skins, _weapons, _weaponSkins;
};

bool ReadLevel(const char* path, LevelInfo* l)
{
    FileParser p;
    if (!p.Load(path))
        return false;
    // text and flag take the values no sheet uses; they are read only to keep to the order of the
    // file.
    char text[256];
    bool flag;
    p.BeginGroup("terrain");
    p.ReadStringProperty("data", l->_heightMap);
    p.ReadStringProperty("texture", l->_texture);
    p.ReadStringProperty("detail_texture", l->_detail);
    p.ReadBoolProperty("show_detail", flag);
    p.ReadIntProperty("size", l->_size);
    p.ReadIntProperty("height", l->_height);
    p.ReadIntProperty("detail_level", l->_detailLevel);
    p.ReadBoolProperty("display_list", flag);
    p.EndGroup();
    p.BeginGroup("skybox");
    p.ReadStringProperty("data", l->_sky);
    p.EndGroup();
    p.BeginGroup("fog");
    p.ReadBoolProperty("show", flag);
    p.ReadFloatProperty("density", l->_density);
    p.ReadFloatProperty("color_r", l->_fog[0]);
    p.ReadFloatProperty("color_g", l->_fog[1]);
    p.ReadFloatProperty("color_b", l->_fog[2]);
    p.EndGroup();
    p.BeginGroup("music");
    p.ReadBoolProperty("load", flag);
    p.ReadBoolProperty("play", flag);
    p.ReadStringProperty("data", text);
    p.EndGroup();
    p.BeginGroup("models");
    // One entry goes into both lists per inner group, so a model and its skin share an index.
    while (p.ReadInnerGroup()) {
        char data[256], skin[256];
        p.ReadStringProperty("data", data);
        p.ReadStringProperty("texture", skin);
        p.EndInnerGroup();
        l->_models.push_back(data);
        l->_skins.push_back(skin);
    }
    p.BeginGroup("weapons");
    // The weapons are kept the same way. main pairs weapon m with model m by position alone, so
    // the order of the two groups in the level file decides who carries what.
    while (p.ReadInnerGroup()) {
        char data[256], skin[256];
        p.ReadStringProperty("data", data);
        p.ReadStringProperty("texture", skin);
        p.EndInnerGroup();
        l->_weapons.push_back(data);
        l->_weaponSkins.push_back(skin);
    }
    return true;
}

// Sky box: the six directions seen from inside with a 90 degree view, laid out as a cross.
void SkySheet(const std::string& base, const std::string& name)
{
    Clear(0.1f, 0.1f, 0.1f);
    SkyBox sky(base.c_str(), 2000.0f);
    // Cells are 256 pixels square. Yaw 0 looks along -z and fills the middle cell; {2, 1, -90, 0}
    // starts at pixel (512, 256) and looks along +x, so it joins the middle cell on its right.
    // Pitch 90 looks straight up and sits above the middle.
    struct View {
        int _col, _row;
        float _yaw, _pitch;
    } views[6] = {{1, 1, 0, 0}, {2, 1, -90, 0}, {3, 1, 180, 0}, {0, 1, 90, 0}, {1, 0, 0, 90}, {1, 2, 0, -90}};
    // From inside a box no side hides another, so neither depth nor facing has to be tested.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColor3f(1, 1, 1);
    for (const View& v : views) {
        Perspective(v._col * 256, v._row * 256, 256, 256, 90.0f, 4000.0f);
        // The camera's turn is applied to the world the other way round, hence the minus signs.
        // The yaw call comes last and so acts on the box first; the pitch then tilts about the
        // screen's horizontal axis.
        glRotatef(-v._pitch, 1, 0, 0);
        glRotatef(-v._yaw, 0, 1, 0);
        sky.Render();
    }
    // Two wider looks along the horizon.
    Perspective(768, 0, 256, 256, 75.0f, 4000.0f);
    // In the terms of the table above this is pitch 8 and yaw -30; the second look is pitch 20 and
    // yaw 140.
    glRotatef(-8, 1, 0, 0);
    glRotatef(30, 0, 1, 0);
    sky.Render();
    Perspective(768, 512, 256, 256, 75.0f, 4000.0f);
    glRotatef(-20, 1, 0, 0);
    glRotatef(-140, 0, 1, 0);
    sky.Render();
    // The later sheets expect the depth test to be on.
    glEnable(GL_DEPTH_TEST);
    Save("sky_" + name);
}

// Draws sky and ground for an eye at (ex, ey, ez) looking at (tx, ty, tz). Perspective has to be
// called just before, since the sky's camera is multiplied onto the matrix it leaves.
void WorldView(Terrain& terrain, SkyBox& sky, const LevelInfo& l, float ex, float ey, float ez, float tx, float ty, float tz)
{
    // With the test off OpenGL writes no depth either, so the ground drawn later covers the sky
    // however near the box is.
    glDisable(GL_DEPTH_TEST);
    // Fog would tint the sky by the distance of the box's sides.
    glDisable(GL_FOG);
    glPushMatrix();
    // Only the direction of the view is used and the eye stays at the origin, so the sky turns
    // with the camera but never comes nearer.
    gluLookAt(0, 0, 0, tx - ex, ty - ey, tz - ez, 0, 1, 0);
    glRotatef(-120, 0, 1, 0); // the level's fixed turn of its sky
    glColor3f(1, 1, 1);
    sky.Render();
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    // gluLookAt multiplies onto the current matrix, so the real camera needs a fresh identity.
    glLoadIdentity();
    gluLookAt(ex, ey, ez, tx, ty, tz, 0, 1, 0);
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogf(GL_FOG_DENSITY, l._density);
    // This call reads four floats; the fourth is the 1 that LevelInfo starts with, as the file
    // gives only three.
    glFogfv(GL_FOG_COLOR, l._fog);
    glEnable(GL_FOG);
    glEnable(GL_CULL_FACE);
    terrain._drawUnderside = false;
    terrain.Render();
    // Culling and fog hold for the ground alone; the next view's sky and the later sheets are
    // drawn without them.
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
}

// Fills one window with four views: the map in the upper left 512 x 512, a wide look in the 512 x
// 256 below it, and two looks of 512 x 384 on the right. A level that cannot be read gives no
// sheet.
void TerrainSheet(const char* levelFile, const std::string& name)
{
    LevelInfo l;
    if (!ReadLevel(levelFile, &l))
        return;
    Clear(0, 0, 0);
    Terrain terrain(l._heightMap, l._texture, l._detail, static_cast<float>(l._size), static_cast<float>(l._height),
                    l._detailLevel);
    terrain.SetCenterPos(0, 0, -180);
    terrain._showDetail = true;
    SkyBox sky(l._sky, 2000.0f);
    glEnable(GL_TEXTURE_2D);
    // From above: the whole map.
    glViewport(0, kHeight - 512, 512, 512);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 5140 units across 512 pixels, about 10 units to a pixel.
    glOrtho(-2570, 2570, -2570, 2570, -5000, 5000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Turns +y towards the viewer, so the view is straight down with -z at the top of the picture.
    glRotatef(90, 1, 0, 0);
    glColor3f(1, 1, 1);
    terrain._drawUnderside = false;
    terrain.Render();
    // From the start point, where the walking eye stands: towards the ship and away from it.
    float eye = terrain.GetHeightAt(250, 250) + 20;
    Perspective(512, 0, 512, 384, 75.0f, 4000.0f);
    // The target lies 30 lower at a horizontal distance of about 354, so this look tilts down by
    // about 5 degrees.
    WorldView(terrain, sky, l, 250, eye, 250, 0, eye - 30, 0);
    Perspective(0, 512, 512, 256, 90.0f, 4000.0f);
    // Here the target is 40 higher over a distance of about 1414, less than 2 degrees upwards.
    WorldView(terrain, sky, l, 250, eye, 250, 1250, eye + 40, 1250);
    // High over the map, looking across the camp.
    Perspective(512, 384, 512, 384, 70.0f, 6000.0f);
    WorldView(terrain, sky, l, 1900, 1100, 1900, -200, 0, -200);
    Save("terrain_" + name);
}

// Bounding box of a vertex table, for framing.
void Bounds(const CVector3* v, int n, float lo[3], float hi[3])
{
    // Starts inside out, so that the first vertex sets both ends. With n = 0 the box stays that
    // way, lo above hi.
    for (int k = 0; k < 3; ++k) {
        lo[k] = 1e9f;
        hi[k] = -1e9f;
    }
    for (int i = 0; i < n; ++i) {
        const float c[3] = {v[i].x, v[i].y, v[i].z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], c[k]);
            hi[k] = std::max(hi[k], c[k]);
        }
    }
}

// Every loop of a character: first, middle and last frame, with its weapon, on a ground line.
// Ten loops to a page, so that a cell is large enough to judge hands and weapon.
void CharacterSheet(const std::string& model, const std::string& skin, const std::string& weapon,
                    const std::string& weaponSkin, const std::string& name, CFont& font)
{
    MD2Model body(model.c_str(), skin.c_str());
    MD2Model gun(weapon.c_str(), weaponSkin.c_str());
    // Without a body there is no page. A weapon without frames only leaves the hands empty, by the
    // check at its draw call.
    if (body._numFrames == 0)
        return;
    Body table(nullptr, nullptr, nullptr, nullptr); // fills the shared loop table
    // Ten loops of three frames fill 30 cells, 6 across and 5 down. By integer division a cell is
    // 170 x 153 pixels, which leaves a few pixels free at the right and bottom.
    const int loopsPerPage = 10, cols = 6, cellW = kWidth / cols, cellH = kHeight / 5;
    // Counts a last page that is only partly filled: 21 loops would take three pages, the third
    // with one loop.
    for (int page = 0; page * loopsPerPage < Body::kNumLoops; ++page) {
        Clear(0.16f, 0.17f, 0.2f);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        int first = page * loopsPerPage, last = std::min(Body::kNumLoops, first + loopsPerPage);
        int cell = 0;
        for (int loop = first; loop < last; ++loop) {
            const Body::AnimationLoopData& d = Body::_animationLoop[loop];
            // The middle is rounded down: a loop from 40 to 45 shows 40, 42 and 45. A loop of a
            // single frame shows it three times.
            int frames[3] = {d._firstFrame, (d._firstFrame + d._lastFrame) / 2, d._lastFrame};
            for (int f : frames) {
                int x = (cell % cols) * cellW, y = (cell / cols) * cellH;
                Perspective(x, y, cellW, cellH, 45.0f, 1000.0f);
                // One scale for every cell, aimed at the middle of the frame's footprint, so that
                // a body lying after its fall stays in the cell.
                float lo[3], hi[3];
                Bounds(body._keyFrames[f]._vertices, body._numVertices, lo, hi);
                float cx = (lo[0] + hi[0]) * 0.5f, cz = (lo[2] + hi[2]) * 0.5f;
                // The eye is about 93 units from its target, and at 45 degrees that shows about 77
                // units of height, roughly from -42 to 34. The ground at -30 is therefore in every
                // cell.
                gluLookAt(cx + 54, 10, cz + 74, cx, -4, cz, 0, 1, 0);
                // The ground the body stands on: 30 units below its origin.
                glDisable(GL_TEXTURE_2D);
                glColor3f(0.3f, 0.34f, 0.3f);
                glBegin(GL_QUADS);
                glVertex3f(-150, -30, -150);
                glVertex3f(-150, -30, 150);
                glVertex3f(150, -30, 150);
                glVertex3f(150, -30, -150);
                glEnd();
                glEnable(GL_TEXTURE_2D);
                // Back to white, since in OpenGL's default texture mode the current colour
                // multiplies the texture.
                glColor3f(1, 1, 1);
                // The same frame at both ends with a blend of 0 gives the stored key frame itself.
                body.RenderInterpolatedFrame(f, f, 0.0f);
                if (gun._numFrames > f)
                    gun.RenderInterpolatedFrame(f, f, 0.0f);
                ++cell;
            }
        }
        // Loop names over the cells.
        cell = 0;
        // The scale belongs to the font object that main shares among the sheets, so it is set
        // back to 1 before leaving.
        font._scaleX = font._scaleY = 0.45f;
        for (int loop = first; loop < last; ++loop) {
            const Body::AnimationLoopData& d = Body::_animationLoop[loop];
            for (int k = 0; k < 3; ++k, ++cell) {
                // Walks the cells in the same order as the drawing loop, so each label meets its
                // frame. Cell 7 is column 1, row 1, at pixel (170, 153); its label goes to (135,
                // 121) in the font's layout.
                int x = (cell % cols) * cellW, y = (cell / cols) * cellH;
                // The viewport is still that of the last cell; text laid out for the whole window
                // would be squeezed into it.
                glViewport(0, 0, kWidth, kHeight);
                glColor3f(1, 1, 0.6f);
                // The font lays text out on 800 × 600.
                font.PrintText(x * 800 / kWidth + 3, y * 600 / kHeight + 2, "%s %d", d._name,
                               k == 0 ? d._firstFrame : k == 1 ? (d._firstFrame + d._lastFrame) / 2 : d._lastFrame);
            }
        }
        font._scaleX = font._scaleY = 1.0f;
        // The first page has the plain name, the later ones end in _2, _3 and so on.
        Save("character_" + name + (page == 0 ? "" : "_" + std::to_string(page + 1)));
    }
}

// Lays out 4 x 2 cells of 256 x 384. The title takes up to four and the other three models one
// each, seven at most, so the eighth is free for the scene at the end.
void JIGSheet(CFont& font)
{
    Clear(0.12f, 0.12f, 0.16f);
    const char* names[4] = {"data/jig/brelix", "data/jig/shield", "data/jig/shieldgenerator", "data/jig/nave"};
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    int cell = 0;
    for (const char* name : names) {
        JIGModel model(name, 1.0f);
        // A model that did not load takes no cell; the others move up.
        if (model._numFrames == 0)
            continue;
        int frames = std::min(model._numFrames, std::string(name) == "data/jig/brelix" ? 4 : 1);
        for (int f = 0; f < frames; ++f) {
            int x = (cell % 4) * 256, y = (cell / 4) * 384;
            float lo[3], hi[3];
            // Framed on frame 0, so the title's scattered frames show how far the letters fly.
            Bounds(model._keyFrames[0]._vertices, model._numVertices, lo, hi);
            float c[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
            // The longest side sets the camera's distance, so small and large models look alike in
            // size. The eye stands about 2.4 r away, which shows about 2 r in height and 1.3 r in
            // width in this narrow cell.
            float r = std::max(std::max(hi[0] - lo[0], hi[1] - lo[1]), hi[2] - lo[2]);
            Perspective(x, y, 256, 384, 45.0f, 10000.0f);
            gluLookAt(c[0] + r * 0.7f, c[1] + r * 0.6f, c[2] + r * 2.2f, c[0], c[1], c[2], 0, 1, 0);
            bool generator = std::string(name) == "data/jig/shieldgenerator";
            bool shield = std::string(name) == "data/jig/shield";
            // The ship, title and bubble are sphere-mapped like the game draws them; the
            // generator keeps its stored coordinates.
            if (!generator) {
                // The coordinates are computed from normals and view direction and replace the
                // ones stored in the model, so the shine depends on the camera set above.
                glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
                glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
                glEnable(GL_TEXTURE_GEN_S);
                glEnable(GL_TEXTURE_GEN_T);
            }
            if (shield) {
                // See-through, as a shield at full energy: alpha 0.3 + 0.1.
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                // The bubble is still tested against depth but leaves none, so that its near side
                // cannot blot out its far side when it happens to be drawn first.
                glDepthMask(GL_FALSE);
                glColor4f(1, 1, 1, 0.4f);
            } else {
                glColor3f(1, 1, 1);
            }
            model.RenderInterpolatedFrame(f, f, 0.0f);
            // Undone for every model, whether it was set or not: the label needs its own texture
            // coordinates, and the next cell may hold a solid model.
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_BLEND);
            // Has to be back on before the next sheet, as glClear leaves the depth buffer alone
            // while its mask is off.
            glDepthMask(GL_TRUE);
            glColor3f(1, 1, 1);
            glViewport(0, 0, kWidth, kHeight);
            font._scaleX = font._scaleY = 0.5f;
            glColor3f(1, 1, 0.6f);
            // name + 9 skips "data/jig/", leaving for example "shield frame 0".
            font.PrintText(x * 800 / kWidth + 4, y * 600 / kHeight + 4, "%s frame %d", name + 9, f);
            font._scaleX = font._scaleY = 1.0f;
            ++cell;
        }
    }
    // A generator under its bubble, placed and scaled as the level does for a radius of 10.
    JIGModel generator("data/jig/shieldgenerator", 1.0f), bubble("data/jig/shield", 1.0f);
    // Needs both models and a cell that is still on the window; a ninth would start at y = 768,
    // below its edge.
    if (generator._numFrames > 0 && bubble._numFrames > 0 && cell < 8) {
        int x = (cell % 4) * 256, y = (cell / 4) * 384;
        const float radius = 10.0f;
        Perspective(x, y, 256, 384, 45.0f, 10000.0f);
        gluLookAt(150, 120, 240, 0, 50, 0, 0, 1, 0);
        glDisable(GL_TEXTURE_2D);
        glColor3f(0.3f, 0.34f, 0.3f);
        glBegin(GL_QUADS);
        glVertex3f(-600, 0, -600);
        glVertex3f(-600, 0, 600);
        glVertex3f(600, 0, 600);
        glVertex3f(600, 0, -600);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);
        glPushMatrix();
        // 10 * 0.05 makes the generator half its stored size. The matrix is saved around it so
        // that the bubble's scale does not multiply onto this one.
        glScalef(radius * 0.05f, radius * 0.05f, radius * 0.05f);
        generator.RenderInterpolatedFrame(0, 0, 0.0f);
        glPopMatrix();
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        // The bubble comes after ground and generator because blending mixes with what is already
        // in the buffer; drawn first, it would have nothing to show through.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glColor4f(1, 1, 1, 0.4f);
        glPushMatrix();
        // For a radius of 10 this is 1.0 across and 1.3 upwards, a bubble stretched in height.
        glScalef(radius * 0.1f, radius * 0.13f, radius * 0.1f);
        bubble.RenderInterpolatedFrame(0, 0, 0.0f);
        glPopMatrix();
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glColor3f(1, 1, 0.6f);
        glViewport(0, 0, kWidth, kHeight);
        font._scaleX = font._scaleY = 0.5f;
        font.PrintText(x * 800 / kWidth + 4, y * 600 / kHeight + 4, "in play, radius 10");
        font._scaleX = font._scaleY = 1.0f;
    }
    Save("jig_models");
}

// Shows the same sample with two letter spacings, then scaled, coloured and justified text, over a
// sky that gives the letters an uneven background.
void FontSheet()
{
    Clear(0.05f, 0.06f, 0.1f);
    SkyBox sky("data/skybox2/Sky", 2000.0f);
    Perspective(0, 0, kWidth, kHeight, 70.0f, 4000.0f);
    // Stays off until the end of the sheet, so that neither the sky nor earlier letters can hide
    // text.
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    sky.Render();
    CFont wide("data/font/TextureFont", -5);
    CFont narrow("data/font/textureFont", -11);
    glViewport(0, 0, kWidth, kHeight);
    // The sample in two lines, so that the wide spacing stays on the sheet.
    const char* sample[2] = {"Score 1250 - Top Score 9000 (3/6)", "ABCXYZ abcxyz 0123456789 !?"};
    glColor3f(1, 1, 1);
    wide.PrintText(10, 10, "spacing -5:");
    wide.PrintText(10, 50, "%s", sample[0]);
    wide.PrintText(10, 90, "%s", sample[1]);
    narrow.PrintText(10, 140, "spacing -11:");
    narrow.PrintText(10, 180, "%s", sample[0]);
    narrow.PrintText(10, 220, "%s", sample[1]);
    // The scale stays in force until it is changed, so every changed scale is put back to 1 before
    // the next sample.
    narrow._scaleX = narrow._scaleY = 0.6f;
    narrow.PrintText(10, 280, "HUD scale 0.6: %s %s", sample[0], sample[1]);
    narrow._scaleX = narrow._scaleY = 1.0f;
    glColor3f(1, 0.8f, 0.3f);
    narrow.PrintJustifiedText(1, 1, 400, 380, "Level Complete");
    glColor3f(0.5f, 1, 0.6f);
    narrow._scaleX = 1.3f;
    narrow._scaleY = 1.25f;
    narrow.PrintJustifiedText(1, 1, 400, 450, "Play");
    narrow._scaleX = narrow._scaleY = 1.0f;
    glColor3f(1, 1, 1);
    // Both halves get the same point, x = 400 being the middle of the 800 wide layout, and differ
    // in the first argument; the sheet shows how they meet there.
    narrow.PrintJustifiedText(2, 1, 400, 500, "Music -");
    narrow.PrintJustifiedText(0, 1, 400, 500, "Loud");
    glEnable(GL_DEPTH_TEST);
    Save("font");
}

void PictureSheet(CFont& font)
{
    Clear(0.25f, 0.25f, 0.28f);
    const char* names[] = {"data/vesk.jpg", "data/titlebackground.jpg", "data/other/ball.tga", "data/other/ray.png",
                           "data/other/aim.jpg", "data/powerups/powerupf.jpg", "data/powerups/powerups.jpg",
                           "data/powerups/powerupmas.jpg", "data/powerups/powerupmenos.jpg", "data/powerups/powerupe.jpg"};
    Flat();
    glEnable(GL_TEXTURE_2D);
    // Lets pictures with an alpha channel show the grey background through their clear parts.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // Counts only the pictures that loaded, so a missing file leaves no gap. Five columns of 204
    // take 1020 of the 1024 pixels.
    int k = 0;
    for (const char* name : names) {
        Texture t;
        if (!t.Load(name, GL_LINEAR, GL_LINEAR, 0))
            continue;
        int x = (k % 5) * 204 + 2, y = (k / 5) * 300 + 20;
        int w = 200, h = 200;
        // The height stays 200 and the width follows the picture's shape. Multiplying first keeps
        // integer division from cutting the ratio to 0: 64 x 128 gives 200 * 64 / 128 = 100.
        if (t._width != t._height)
            w = 200 * t._width / t._height;
        glBindTexture(GL_TEXTURE_2D, t._texID);
        glColor3f(1, 1, 1);
        bool tga = std::strstr(name, ".tga") != nullptr;
        // SDL pictures have their top row at t = 0, TGA files at t = 1.
        float top = tga ? 1.0f : 0.0f, bottom = 1.0f - top;
        glBegin(GL_QUADS);
        glTexCoord2f(0, top);
        glVertex2i(x, y);
        glTexCoord2f(0, bottom);
        glVertex2i(x, y + h);
        glTexCoord2f(1, bottom);
        glVertex2i(x + w, y + h);
        glTexCoord2f(1, top);
        glVertex2i(x + w, y);
        glEnd();
        // The labels are worked out in window pixels and then converted: the name under the first
        // picture is at y = 226, which is 226 * 600 / 768 = 176 for the font.
        glViewport(0, 0, kWidth, kHeight);
        // File name and size on two lines, within the 204-pixel column.
        const char* file = std::strrchr(name, '/') + 1;
        font._scaleX = font._scaleY = 0.42f;
        font.PrintText(x * 800 / kWidth, (y + h + 6) * 600 / kHeight, "%s", file);
        font.PrintText(x * 800 / kWidth, (y + h + 26) * 600 / kHeight, "%dx%d", t._width, t._height);
        font._scaleX = font._scaleY = 1.0f;
        // Projection and blending are set again after the text, so that the next picture does not
        // depend on the state the font leaves.
        Flat();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        ++k;
    }
    // The splash as the menu shows it: repeated 3 × 3.
    Texture splash;
    if (splash.Load("data/vesk.jpg", GL_LINEAR, GL_LINEAR, 0)) {
        // Coordinates up to 3 need a texture that repeats. The square is 186 pixels wide, so each
        // copy gets 62.
        glBindTexture(GL_TEXTURE_2D, splash._texID);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2i(414, 580);
        glTexCoord2f(0, 3);
        glVertex2i(414, 766);
        glTexCoord2f(3, 3);
        glVertex2i(600, 766);
        glTexCoord2f(3, 0);
        glVertex2i(600, 580);
        glEnd();
        glViewport(0, 0, kWidth, kHeight);
        font._scaleX = font._scaleY = 0.42f;
        font.PrintText(610 * 800 / kWidth, 660 * 600 / kHeight, "vesk.jpg 3 x 3, as the menu shows it");
        font._scaleX = font._scaleY = 1.0f;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    Save("pictures");
}

// No events reach the menu drawn for the sheet.
class NoEvents : public StandIn {
public:
    int Poll(SDL_Event*) override { return 0; }
};

// The menu as the game draws it, in its three intro phases and with an item highlighted:
// four frames, each read from the front buffer after the menu's own buffer swap.
void MenuSheet()
{
    // Every option the menu sheet sets is 0, so the picture does not depend on a player's saved
    // settings.
    KeyPreferences prefs;
    for (const char* key : {"resolution", "display", "sky", "terraindetail", "fog", "fpsdisplay", "music", "soundfx",
                            "invertaxis", "difficulty"})
        prefs.SetValueForKey(key, 0);
    Screen screen;
    screen._width = kWidth;
    screen._height = kHeight;
    Menu menu;
    NoEvents noEvents;
    // Declared after noEvents and so destroyed before it: the scope never outlives the object it
    // was given. It is in place before the menu loads and stays through all four shots.
    SeamScope seams(&noEvents);
    if (!menu.Load("data/menu.txt", "data/font/textureFont", &prefs, &screen))
        return;
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, static_cast<double>(kWidth) / kHeight, 0.4, 4000.0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    // The four shots are shrunk into one image here. Save does not fit, as it reads the back
    // buffer and swaps, while the menu does its own swap.
    Image sheet(kWidth, kHeight, 3);
    std::vector<unsigned char> rgb(kWidth * kHeight * 3);
    // The shots build on each other: shot 0 takes the menu as Load leaves it, and shot 2 changes
    // only the time, relying on the phases set by shot 1. Their order matters.
    for (int shot = 0; shot < 4; ++shot) {
        if (shot == 1) { // early in the fly-in
            menu._splashPhase = 0;
            menu._flyInPhase = 1;
            menu._introTime = 6000.0f;
        } else if (shot == 2) { // the title has landed
            menu._introTime = 17500.0f;
        } else if (shot == 3) { // main phase, the player on the second item
            menu._flyInPhase = 0;
            menu._introTime = 23000.0f;
            // Indices count from 0, so 1 is the second item; the first screen of the menu file
            // must have at least two.
            MenuScreen* first = menu._screens[0];
            first->_selected = 1;
            first->_items[1]->BecomeFirstResponder();
        }
        // Only the last frame of a shot is read; the ones before it just move the menu on, 39 of
        // them in the last shot.
        for (int frame = 0; frame < (shot == 3 ? 40 : 2); ++frame) {
            menu.Update();
            menu.Render();
        }
        // After the swap the finished picture is in the front buffer, while the content of the
        // back buffer is undefined.
        glReadBuffer(GL_FRONT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        // The quarter of the sheet for this shot: shot 1 goes to (512, 0), shot 2 to (0, 384).
        int ox = (shot % 2) * kWidth / 2, oy = (shot / 2) * kHeight / 2;
        // Halves the picture by averaging 2 x 2 pixels and turns it upright on the way: row 0 of a
        // quarter comes from buffer rows 767 and 766.
        for (int y = 0; y < kHeight / 2; ++y)
            for (int x = 0; x < kWidth / 2; ++x) {
                unsigned char* out = sheet.Pixel(ox + x, oy + y);
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += rgb[((kHeight - 1 - (2 * y + dy)) * kWidth + 2 * x + dx) * 3 + c];
                    // Four bytes add up to 1020 at most, so the average fits a byte again.
                    out[c] = static_cast<unsigned char>(sum / 4);
                }
            }
    }
    // Save reads whichever buffer is selected, so the back buffer is made current again.
    glReadBuffer(GL_BACK);
    std::string path = gOut + "/menu.png";
    if (ImageWriter::WritePNG(path, sheet))
        std::printf("preview: %s\n", path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const char* build = argc > 1 ? argv[1] : ".";
    // All data paths and the output folder are relative, so the folder has to be entered before
    // anything is loaded or written.
    if (chdir(build) != 0) {
        std::fprintf(stderr, "preview: cannot enter %s\n", build);
        return 1;
    }
    gOut = "preview";
    // The result is not looked at, because the folder is usually there from an earlier run.
    mkdir(gOut.c_str(), 0755);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "preview: no display: %s\n", SDL_GetError());
        return 1;
    }
    // SDL applies these when it creates the context, so they must come before SDL_SetVideoMode.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL)) {
        std::fprintf(stderr, "preview: no OpenGL window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("Brelix preview", "Brelix preview");
    glEnable(GL_DEPTH_TEST);
    // Lets a second pass at exactly the same depth draw over the first; OpenGL's default, GL_LESS,
    // would drop it.
    glDepthFunc(GL_LEQUAL);
    {
        // Lives in a block of its own, so that it is destroyed before SDL_Quit takes the OpenGL
        // context away.
        CFont font("data/font/TextureFont", -11);
        // Indexed by level number, with the menu in row 0. Rows 1 to 3 give only the sheet's name,
        // as the path of the sky comes from the level file.
        const char* skies[4][2] = {{"data/skybox2/Sky", "menu"}, {nullptr, "level1"}, {nullptr, "level2"}, {nullptr, "level3"}};
        for (int n = 1; n <= 3; ++n) {
            char levelFile[64];
            std::snprintf(levelFile, sizeof levelFile, "data/level%d.txt", n);
            LevelInfo l;
            // A level that cannot be read is passed over and the rest are still drawn.
            if (ReadLevel(levelFile, &l)) {
                SkySheet(l._sky, skies[n][1]);
                TerrainSheet(levelFile, skies[n][1]);
                // Only the first level's characters get sheets; the loop ends with the shorter of
                // the two lists.
                if (n == 1)
                    for (size_t m = 0; m < l._models.size() && m < l._weapons.size(); ++m) {
                        std::string model = l._models[m];
                        // The character is named after the folder of its model: "a/b/c.md2" is cut
                        // to "a/b" and then to "b".
                        std::string who = model.substr(0, model.rfind('/'));
                        who = who.substr(who.rfind('/') + 1);
                        CharacterSheet(model, l._skins[m], l._weapons[m], l._weaponSkins[m], who, font);
                    }
            }
        }
        SkySheet(skies[0][0], skies[0][1]);
        JIGSheet(font);
        FontSheet();
        PictureSheet(font);
    }
    MenuSheet();
    SDL_Quit();
    return 0;
}
