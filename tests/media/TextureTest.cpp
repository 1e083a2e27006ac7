/*
 * Checks how Texture turns picture files and SDL surfaces into pixels, and how it keeps its static
 * list of loaded textures, without needing a GL context. The tests call the reading steps
 * directly: ParseTGA and ReadTGA for TGA data, TakeSurface and ReadSDLImage for the SDL path. Both
 * paths must end in the same form in _data: rows without padding, R, G, B and, at 32 bits, A. The
 * list tests call Load on missing files, which registers the texture but uploads nothing. They
 * count slots, so they need the list empty at the start.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <memory>
#include <string>

#include "media/Texture.h"
#include "support/MediaFixtures.h"

using MediaFixtures::Bytes;
using MediaFixtures::MakeTGA;

namespace {

// The length comes from the texture's own size and depth, with no room for row padding, so a
// comparison also proves that the rows are packed. A texture without pixels gives an empty vector.
Bytes Data(const Texture& t)
{
    if (t._data == nullptr)
        return Bytes();
    return Bytes(t._data, t._data + (size_t)t._width * t._height * (t._bpp / 8));
}

}  // namespace

TEST(TextureTGA, SwapsBlueAndRedOfEveryPixel)
{
    // In each pixel the first and third byte trade places and the rest stays: 1, 2, 3, 4 becomes
    // 3, 2, 1, 4. The 1 x 2 case shows that rows are not flipped.
    struct Case {
        const char* what;
        int width, height, depth;
        Bytes stored, expected;
    } cases[] = {
        {"24-bit 2 x 1", 2, 1, 24, {10, 20, 30, 40, 50, 60}, {30, 20, 10, 60, 50, 40}},
        {"32-bit keeps alpha", 1, 1, 32, {1, 2, 3, 4}, {3, 2, 1, 4}},
        {"first stored row stays first", 1, 2, 24, {1, 2, 3, 7, 8, 9}, {3, 2, 1, 9, 8, 7}},
    };
    for (const Case& c : cases) {
        Texture t;
        Bytes file = MakeTGA(c.width, c.height, c.depth, c.stored);
        ASSERT_TRUE(t.ParseTGA(file.data(), file.size(), "case.tga")) << c.what;
        EXPECT_EQ(c.width, t._width) << c.what;
        EXPECT_EQ(c.height, t._height) << c.what;
        EXPECT_EQ((unsigned)c.depth, t._bpp) << c.what;
        EXPECT_EQ(c.expected, Data(t)) << c.what;
        EXPECT_EQ(nullptr, t._surface) << c.what;
    }
}

TEST(TextureTGA, SizesAreLittleEndianAndImageIdIsSkipped)
{
    // Width 257 needs both size bytes, 1 + 1 * 256; reading the low byte alone would give 1.
    Bytes pixels(257 * 1 * 3, 0);
    pixels[256 * 3] = 0x11;  // blue of the last pixel
    Texture wide;
    Bytes file = MakeTGA(257, 1, 24, pixels);
    ASSERT_TRUE(wide.ParseTGA(file.data(), file.size(), "wide.tga"));
    EXPECT_EQ(257, wide._width);
    // Pixel 256 starts at byte 768. Its blue was stored first and moves to the third place, byte
    // 770.
    EXPECT_EQ(0x11, wide._data[256 * 3 + 2]);

    // Five ID bytes: the pixels start at offset 23; a footer after them is ignored.
    Bytes withId = MakeTGA(1, 1, 24, {5, 6, 7}, 5);
    // 18 header bytes, 5 of image ID and 3 of pixel make 26.
    ASSERT_EQ(26u, withId.size());
    EXPECT_EQ(5, withId[23]);
    withId.insert(withId.end(), {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N'});
    Texture t;
    ASSERT_TRUE(t.ParseTGA(withId.data(), withId.size(), "id.tga"));
    EXPECT_EQ((Bytes{7, 6, 5}), Data(t));
}

// Bad headers and short data are refused with a message naming the file, leaving no pixels.
TEST(TextureTGA, RefusesWhatItCannotRead)
{
    // A valid file of 18 + 12 = 30 bytes, from which some cases spoil a single header byte.
    Bytes good = MakeTGA(2, 2, 24, Bytes(12, 9));
    // MakeTGA's optional arguments are the ID length, the image type and the colour map type. With
    // a one-byte ID and 11 pixel bytes the file is 30 bytes long, just like the good one, so a
    // length check that forgot the ID would accept it. The 65535 x 65535 case asks for 17179344900
    // bytes, more than 32 bits can hold, against the 64 supplied. The cut header has 17 bytes, one
    // too few.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"run-length type 10", MakeTGA(2, 2, 24, Bytes(12, 9), 0, 10)},
        {"colour-mapped type 1", MakeTGA(2, 2, 24, Bytes(12, 9), 0, 1)},
        {"colour map type 1", MakeTGA(2, 2, 24, Bytes(12, 9), 0, 2, 1)},
        {"colour map specification", [&] { Bytes b = good; b[5] = 1; return b; }()},
        {"x origin", [&] { Bytes b = good; b[8] = 1; return b; }()},
        {"y origin high byte", [&] { Bytes b = good; b[11] = 1; return b; }()},
        {"width 0", MakeTGA(0, 2, 24, Bytes(12, 9))},
        {"height 0", MakeTGA(2, 0, 24, Bytes(12, 9))},
        {"16 bits", MakeTGA(2, 2, 16, Bytes(8, 9))},
        {"8 bits", MakeTGA(2, 2, 8, Bytes(4, 9))},
        {"one pixel byte short", MakeTGA(2, 2, 24, Bytes(11, 9))},
        {"short because of the image ID", MakeTGA(2, 2, 24, Bytes(11, 9), 1)},
        {"absurd size", MakeTGA(65535, 65535, 32, Bytes(64, 9))},
        {"ID longer than the file", MakeTGA(1, 1, 24, Bytes(), 255)},
        {"header cut", Bytes(good.begin(), good.begin() + 17)},
        {"empty", Bytes()},
    };
    for (const Case& c : cases) {
        Texture t;
        testing::internal::CaptureStderr();
        bool ok = t.ParseTGA(c.bytes.data(), c.bytes.size(), "bad/picture.tga");
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(nullptr, t._data) << c.what;
        // The whole path has to appear in the message, folder included, so that the user can find
        // the file.
        EXPECT_NE(std::string::npos, message.find("bad/picture.tga")) << c.what << ": " << message;
    }
}

TEST(TextureTGA, ReadsFilesAndNamesAMissingOne)
{
    std::string dir = MediaFixtures::MakeTempFolder();
    ASSERT_FALSE(dir.empty());
    std::string path = dir + "/two.tga";
    ASSERT_TRUE(MediaFixtures::WriteFile(path, MakeTGA(2, 1, 24, {10, 20, 30, 40, 50, 60})));
    Texture t;
    ASSERT_TRUE(t.ReadTGA(path.c_str()));
    EXPECT_EQ((Bytes{30, 20, 10, 60, 50, 40}), Data(t));

    Texture missing;
    std::string none = dir + "/none.tga";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(missing.ReadTGA(none.c_str()));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(none));
    // The file goes first because rmdir removes empty folders only.
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

namespace {

// Mask of the k-th byte of a pixel as SDL reads a 24- or 32-bit pixel value.
Uint32 ByteMask(int k, int bytesPerPixel)
{
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    // On a big-endian machine the first byte in memory is the highest of the value: byte 0 of a
    // 4-byte pixel gets a shift of 24.
    return 0xFFu << (8 * (bytesPerPixel - 1 - k));
#else
    (void)bytesPerPixel;
    // On a little-endian machine the first byte in memory is the lowest: byte 2 gets the mask
    // 0xFF0000.
    return 0xFFu << (8 * k);
#endif
}

// A surface whose memory holds channel bytes in the order given (-1 = no alpha).
SDL_Surface* MakeSurface(int w, int h, int bytesPerPixel, int r, int g, int b, int a)
{
    // An alpha mask of 0 tells SDL that the surface has no alpha. The caller owns the result until
    // it is handed to TakeSurface, after which the texture frees it.
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bytesPerPixel * 8, ByteMask(r, bytesPerPixel),
                                ByteMask(g, bytesPerPixel), ByteMask(b, bytesPerPixel),
                                a < 0 ? 0 : ByteMask(a, bytesPerPixel));
}

// Writes pixel (x, y) given as R, G, B, A into the surface's own layout.
void PutPixel(SDL_Surface* s, int x, int y, const unsigned char rgba[4], const int order[4])
{
    // Rows are stepped by pitch rather than width times pixel size, because SDL may pad them.
    unsigned char* p = (unsigned char*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    for (int c = 0; c < 4; c++) {
        // A channel placed at -1 is skipped, so neither its source value is read nor any byte
        // written for it.
        if (order[c] >= 0)
            p[order[c]] = rgba[c];
    }
}

}  // namespace

// Padded rows and other channel orders end as packed R, G, B (, A) bytes.
TEST(TextureSurface, BringsPixelsToPackedRGBA)
{
    struct Case {
        const char* what;
        int bytesPerPixel;
        int order[4];  // memory position of R, G, B, A
    } cases[] = {
        {"RGB", 3, {0, 1, 2, -1}},
        {"BGR", 3, {2, 1, 0, -1}},
        {"RGBA", 4, {0, 1, 2, 3}},
        {"BGRA", 4, {2, 1, 0, 3}},
        {"ARGB", 4, {1, 2, 3, 0}},
        {"RGB and a spare byte", 4, {0, 1, 2, -1}},
    };
    const int w = 3, h = 3;  // width 3 pads 24-bit rows to 12 bytes
    for (const Case& c : cases) {
        SDL_Surface* s =
            MakeSurface(w, h, c.bytesPerPixel, c.order[0], c.order[1], c.order[2], c.order[3]);
        ASSERT_NE(nullptr, s) << c.what;
        if (c.bytesPerPixel == 3) {
            // Makes sure that the 24-bit cases really have padding, 9 bytes of pixels in a longer
            // row; otherwise they would prove nothing about it.
            EXPECT_GT(s->pitch, w * 3) << c.what;
        }
        // Padding and spare bytes now hold 0xEE, which would show up in the result if they were
        // copied.
        std::memset(s->pixels, 0xEE, (size_t)s->pitch * h);
        Bytes expected;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                // Values change with column, row and channel, so swapped channels or shifted rows
                // cannot pass. Pixel (2, 1) is 12, 102, 201, 53.
                unsigned char rgba[4] = {(unsigned char)(10 * y + x), (unsigned char)(100 + x),
                                         (unsigned char)(200 + y), (unsigned char)(50 + x + y)};
                PutPixel(s, x, y, rgba, c.order);
                expected.insert(expected.end(), rgba, rgba + 3);
                // A 4-byte surface without alpha still gives 32-bit pixels; the spare byte must
                // come out as 255, fully opaque, and not as the 0xEE it held.
                if (c.bytesPerPixel == 4)
                    expected.push_back(c.order[3] >= 0 ? rgba[3] : 255);
            }
        }
        Texture t;
        ASSERT_TRUE(t.TakeSurface(s, c.what)) << c.what;
        // The texture keeps the surface and frees it, which is why the loop does not.
        EXPECT_EQ(s, t._surface) << c.what;
        EXPECT_EQ((unsigned)c.bytesPerPixel * 8, t._bpp) << c.what;
        EXPECT_EQ(expected, Data(t)) << c.what;
    }
}

// The browser's SDL fills a format's masks but not its shifts and losses: the masks decide.
TEST(TextureSurface, ReadsChannelsByMasksAlone)
{
    const int orders[2][4] = {{0, 1, 2, 3}, {2, 1, 0, 3}};
    for (const int* order : orders) {
        SDL_Surface* s = MakeSurface(2, 1, 4, order[0], order[1], order[2], order[3]);
        ASSERT_NE(nullptr, s);
        SDL_PixelFormat* f = s->format;
        // Eight-bit channels would have shifts of 0, 8, 16 or 24 and losses of 0. With these
        // values any use of the fields would spoil the colours.
        f->Rshift = 154, f->Gshift = 150, f->Bshift = 136, f->Ashift = 139;
        f->Rloss = 121, f->Gloss = 110, f->Bloss = 114, f->Aloss = 159;
        const unsigned char a[4] = {161, 20, 3, 255}, b[4] = {0, 128, 255, 7};
        PutPixel(s, 0, 0, a, order);
        PutPixel(s, 1, 0, b, order);
        Texture t;
        ASSERT_TRUE(t.TakeSurface(s, "masks.png"));
        // PutPixel has already placed the channels by order, so both layouts must give the same R,
        // G, B, A bytes.
        EXPECT_EQ(Bytes({161, 20, 3, 255, 0, 128, 255, 7}), Data(t)) << order[0];
    }
}

TEST(TextureSurface, RefusesPaletteSurfacesButKeepsThem)
{
    // Eight bits with zero masks makes a palette surface, which has no channel masks to read
    // colours by.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 8, 0, 0, 0, 0);
    ASSERT_NE(nullptr, s);
    Texture t;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t.TakeSurface(s, "palette.png"));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("palette.png"));
    EXPECT_EQ(nullptr, t._data);
    EXPECT_EQ(s, t._surface);  // freed by the texture
}

// Real files through SDL_image: a PNG whose rows SDL pads; a BMP is refused.
TEST(TextureSurface, DecodesPNGAndBMPFilesToPackedRGB)
{
    std::string dir = MediaFixtures::MakeTempFolder();
    ASSERT_FALSE(dir.empty());
    Bytes rgb;
    // Six different pixels for a 3 x 2 picture; the third one, i = 2, is 20, 3, 248.
    for (int i = 0; i < 3 * 2; i++)
        rgb.insert(rgb.end(), {(unsigned char)(i * 10), (unsigned char)(i + 1), (unsigned char)(250 - i)});
    std::string png = dir + "/pad.png";
    // The last number is the PNG colour type: 2 is RGB without alpha, while 6, used below, is RGB
    // with alpha.
    ASSERT_TRUE(MediaFixtures::WriteFile(png, MediaFixtures::MakePNG(3, 2, 2, rgb)));
    Texture t;
    ASSERT_TRUE(t.ReadSDLImage(png.c_str())) << SDL_GetError();
    EXPECT_EQ(3, t._width);
    EXPECT_EQ(2, t._height);
    EXPECT_EQ(24u, t._bpp);
    EXPECT_EQ(rgb, Data(t));

    Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::string png32 = dir + "/alpha.png";
    ASSERT_TRUE(MediaFixtures::WriteFile(png32, MediaFixtures::MakePNG(2, 2, 6, rgba)));
    Texture a;
    ASSERT_TRUE(a.ReadSDLImage(png32.c_str()));
    EXPECT_EQ(32u, a._bpp);
    // The colours come back exactly as stored, not multiplied by their alpha.
    EXPECT_EQ(rgba, Data(a));

    // A BMP is a format the game does not read: refused before any decoder, naming the file.
    const int order[4] = {0, 1, 2, -1};
    SDL_Surface* s = MakeSurface(3, 2, 3, 0, 1, 2, -1);
    ASSERT_NE(nullptr, s);
    // Index 4 goes to column 1, row 1. The alpha position of -1 matters here: the last pixel has
    // three bytes left in rgb, so reading a fourth would run past its end.
    for (int i = 0; i < 6; i++)
        PutPixel(s, i % 3, i / 3, &rgb[i * 3], order);
    std::string bmp = dir + "/pad.bmp";
    ASSERT_EQ(0, SDL_SaveBMP(s, bmp.c_str()));
    // This surface was not given to a texture, so the test frees it.
    SDL_FreeSurface(s);
    Texture b;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(b.ReadSDLImage(bmp.c_str()));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(bmp + ": not a PNG"));
    EXPECT_EQ(nullptr, b._data);

    Texture bad;
    std::string none = dir + "/none.png";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(bad.ReadSDLImage(none.c_str()));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(none));
    EXPECT_EQ(nullptr, bad._data);

    for (const std::string& f : {png, png32, bmp})
        std::remove(f.c_str());
    rmdir(dir.c_str());
}

// Slots are taken at Load whatever its outcome (a missing file needs no GL).
TEST(TextureRegistry, SlotRules)
{
    // The index checks below assume that the first Load gets slot 0.
    ASSERT_TRUE(Texture::_gTex.empty());
    Texture never;  // constructed only: not registered
    EXPECT_TRUE(Texture::_gTex.empty());

    Texture* a = new Texture();
    Texture* b = new Texture();
    Texture* c = new Texture();
    testing::internal::CaptureStderr();
    // The slot is taken before the outcome is known, so a failed Load still leaves the texture in
    // the list with its index and name set.
    EXPECT_FALSE(a->Load("missing/a.tga", GL_LINEAR, GL_LINEAR, 0));
    EXPECT_FALSE(b->Load("missing/b.tga", GL_LINEAR, GL_LINEAR, 0));
    EXPECT_FALSE(c->Load("missing/c.png", GL_LINEAR, GL_LINEAR, 0));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(3u, Texture::_gTex.size());
    EXPECT_EQ(0, a->_index);
    EXPECT_EQ(2, c->_index);
    // Nothing was uploaded, so there is no GL name.
    EXPECT_EQ(0u, c->_texID);
    EXPECT_STREQ("missing/c.png", c->_name);

    delete b;  // an inner slot only empties
    // The list keeps its length so that the later textures' _index values stay right: c remains at
    // 2.
    ASSERT_EQ(3u, Texture::_gTex.size());
    EXPECT_EQ(nullptr, Texture::_gTex[1]);

    Texture* d = new Texture();  // appended, the empty slot is not reused
    testing::internal::CaptureStderr();
    d->Load("missing/d.tga", GL_LINEAR, GL_LINEAR, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(3, d->_index);

    delete d;  // the last slot goes
    EXPECT_EQ(3u, Texture::_gTex.size());
    delete c;  // and with it the empty slot before it
    ASSERT_EQ(1u, Texture::_gTex.size());
    EXPECT_EQ(a, Texture::_gTex[0]);
    delete a;
    EXPECT_TRUE(Texture::_gTex.empty());
}

TEST(TextureRegistry, NameIsCutToItsBuffer)
{
    // 604 characters with the ending. The stored name keeps 511 of them plus the closing zero, so
    // the ending is lost from it.
    std::string longName(600, 'x');
    longName += ".tga";
    Texture t;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t.Load(longName.c_str(), GL_LINEAR, GL_LINEAR, 0));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(511u, std::strlen(t._name));
}
