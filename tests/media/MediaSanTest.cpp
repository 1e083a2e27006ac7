/*
 * Feeds cut, altered and extreme input to the TGA parser, the font metrics and the surface
 * packing. Metrics that parse go on into SetAdvances, so the measuring calls work on them as well.
 * Several calls have no expectation on their result: they only have to run, and a stray read or an
 * overflow shows reliably only in a build with sanitizers.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <string>

#include "media/CFont.h"
#include "media/Texture.h"
#include "support/MediaFixtures.h"

using MediaFixtures::Bytes;

// Every cut of a valid TGA, and every value of every header byte, reads in bounds.
TEST(MediaSan, TGACutsAndHeaderBytesStayInBounds)
{
    Bytes pixels(3 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (unsigned char)i;
    Bytes good = MediaFixtures::MakeTGA(3, 2, 32, pixels, 3);
    testing::internal::CaptureStderr();
    for (size_t n = 0; n <= good.size(); n++) {
        Bytes cut(good.begin(), good.begin() + n);
        // Without spare capacity, a read past the cut is also a read past the allocation.
        cut.shrink_to_fit();
        Texture t;
        EXPECT_EQ(n == good.size(), t.ParseTGA(cut.data(), cut.size(), "cut.tga")) << n;
    }
    for (size_t at = 0; at < 18; at++) {
        for (int v = 0; v < 256; v++) {
            Bytes b = good;
            b[at] = (unsigned char)v;
            Texture t;
            if (t.ParseTGA(b.data(), b.size(), "flip.tga")) {
                // An altered header may still describe a valid picture, but never one that needs
                // more than the bytes given: 18 of header, an ID field as long as byte 0 says,
                // then the pixels. The cast comes first so that the product is not computed in
                // int.
                size_t need = 18 + b[0] + (size_t)t._width * t._height * (t._bpp / 8);
                EXPECT_LE(need, b.size()) << at << "=" << v;
            }
        }
    }
    // Absurd sizes with hardly any data.
    for (int depth : {24, 32}) {
        // At 24 bits this claims 65535 x 65535 x 3 = 12,884,508,675 bytes, which no 32-bit size
        // can hold, against 100 bytes of data.
        Bytes huge = MediaFixtures::MakeTGA(65535, 65535, depth, Bytes(100, 1), 255);
        Texture t;
        EXPECT_FALSE(t.ParseTGA(huge.data(), huge.size(), "huge.tga"));
    }
    testing::internal::GetCapturedStderr();
}

// Cut and mangled metrics files parse in bounds; counts beyond the table are refused.
TEST(MediaSan, FontMetricsCutsAndCountsStayInBounds)
{
    std::string good = MediaFixtures::FontMetrics(94, 24, 14, 1, 10, 2);
    testing::internal::CaptureStderr();
    CFont font("", 0);
    for (size_t n = 0; n <= good.size(); n += 3) {
        std::string cut = good.substr(0, n);
        CFont::Metrics m;
        if (CFont::ParseMetrics(cut.c_str(), "cut.dat", &m)) {
            font.SetAdvances(m);
            EXPECT_GE(font._numChars, 1);
            EXPECT_LE(font._numChars, CFont::kMaxChars);
            // Where char is signed, \xff is negative, so a character used as a table index without
            // a range check would read outside the table.
            EXPECT_GE(font.TextWidth("\x01\x7f\xff~ Aa"), -1000000);
        }
    }
    const char* counts[] = {"chars = 225", "chars = 2147483647", "chars = -2147483648",
                            "chars = 99999999999999999999", "chars = 0x7fffffff",
                            "chars = 224\nchar_height = 99999999999999999999"};
    for (const char* c : counts) {
        std::string text = std::string(c) + "\nchar_height = 8\n";
        CFont::Metrics m;
        bool ok = CFont::ParseMetrics(text.c_str(), "count.dat", &m);
        // Acceptance is left open here; what counts is that an accepted count fits the table.
        if (ok) {
            EXPECT_LE(m.numChars, CFont::kMaxChars) << c;
            font.SetAdvances(m);
        }
    }
    font.SetAdvances(CFont::Metrics{});
    EXPECT_EQ(0, font.TextWidth("all bytes \x80\xff"));
    testing::internal::GetCapturedStderr();
}

// Metrics at the int limits never overflow: refused when parsed, summed safely when
// handed over directly, and texts and scales of any size give widths and corners in range.
TEST(MediaSan, FontMetricsAtTheIntLimitsDoNotOverflow)
{
    testing::internal::CaptureStderr();
    const char* rows[] = {"33 0 1 2147483647 2147483647", "33 -2147483648 -2147483648 -2147483648 -2147483648",
                          "33 2147483647 2147483647 1 1", "33 0 1 4096 4096"};
    CFont font("", -11);
    for (const char* row : rows) {
        std::string text = std::string("chars = 65\nchar_height = 4096\n") + row + "\n";
        CFont::Metrics m;
        if (CFont::ParseMetrics(text.c_str(), "limits.dat", &m)) {
            font.SetAdvances(m);
            CFont::FitsTexture(m, 1, 1, "limits.dat");
        }
    }
    CFont::Metrics giant{};
    giant.numChars = CFont::kMaxChars;
    giant.charHeight = 2147483647;
    // Rows are filled from index 1. Odd ones get the largest int and even ones the smallest,
    // written as a difference because 2147483648 is itself no int.
    for (int i = 1; i <= CFont::kMaxChars; ++i) {
        giant.rows[i].wdt = i % 2 ? 2147483647 : -2147483647 - 1;
        giant.rows[i].padding = giant.rows[i].wdt;
        giant.rows[i].x = giant.rows[i].y = giant.rows[i].wdt;
    }
    EXPECT_FALSE(CFont::FitsTexture(giant, 4096, 4096, "giant.dat"));
    font.SetAdvances(giant);
    // 70000 advances of 2147483647 add up to about 1.5e14, far past int.
    std::string text(70000, '!');
    text += std::string(70000, '"');
    // A scale of 1e38 times such a width exceeds the float range, and converting an out-of-range
    // float to int is undefined.
    for (float scale : {1.0f, -1.0e38f, 1.0e38f, 0.0f}) {
        font._scaleX = font._scaleY = scale;
        int x = 0, y = 0;
        for (int align = 0; align < 3; ++align)
            font.JustifiedOrigin(align, align, 2147483647, -2147483647 - 1, text.c_str(), &x, &y);
        font.TextWidth(text.c_str());
    }
    testing::internal::GetCapturedStderr();
}

// Packing padded rows and reordering channels stays inside the surface's memory.
TEST(MediaSan, SurfacePackingStaysInBounds)
{
    // SDL pads rows to a multiple of 4 bytes. At 24 bits a width of 1 has 3 bytes of pixels and 1
    // of padding, while a width of 4 fills its 12 exactly, so these widths meet every amount of
    // padding.
    for (int bits : {24, 32}) {
        for (int w = 1; w <= 7; w++) {
            for (int h = 1; h <= 3; h++) {
                // Blue first in memory, so that every pixel is rewritten.
                SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bits, 0x00FF0000,
                                                      0x0000FF00, 0x000000FF, 0);
                ASSERT_NE(nullptr, s);
                Texture t;
                ASSERT_TRUE(t.TakeSurface(s, "surface"));
                EXPECT_EQ(w, t._width);
            }
        }
    }
}
