/*
 * Checks the arithmetic of fonts without drawing: reading metrics text, refusing values that
 * cannot be right, and deriving advances, text widths and aligned positions. Most tests pass text
 * through ParseMetrics, hand the result to SetAdvances and then ask the font for widths or
 * origins. Advances are indexed by character code minus 32, with the space at 0 and the file's
 * glyphs from 1. Further tests cover whether glyphs fit their picture and what a font without
 * files reports.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "media/CFont.h"
#include "support/MediaFixtures.h"

namespace {

// A font without files, whose metrics come from text: no OpenGL involved.
class FontMetrics : public testing::Test {
protected:
    CFont* _font = nullptr;
    CFont::Metrics _metrics;

    void SetUp() override
    {
        // What the constructor writes to stderr is caught and dropped, as these tests are not
        // about loading.
        testing::internal::CaptureStderr();
        _font = new CFont("", 0);
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override { delete _font; }

    // The order matters: the advances are computed from the metrics just parsed. An ASSERT that
    // fails here leaves this helper only, not the test that called it.
    void Use(const std::string& text, int spacing)
    {
        ASSERT_TRUE(CFont::ParseMetrics(text.c_str(), "test.dat", &_metrics));
        _font->SetAdvances(_metrics);
        _font->_spacing = spacing;
    }
};

}  // namespace

TEST_F(FontMetrics, ReadsRowsAndDerivesTheSpaceFromTheLetterA)
{
    // 94 glyphs, 24 high, 14 wide with padding 1, except 'a' with 10 and 2. They cover the codes
    // 33 to 126, so '~' is the last one and 127 has none.
    Use(MediaFixtures::FontMetrics(94, 24, 14, 1, 10, 2), -11);
    EXPECT_EQ(94, _font->_numChars);
    EXPECT_EQ(24, _font->_charHeight);
    EXPECT_EQ(15, _font->_charWidth[1]);   // '!'
    EXPECT_EQ(12, _font->_charWidth[65]);  // 'a': 10 + 2
    EXPECT_EQ(8, _font->_charWidth[0]);    // 12 x 0.7 + 0.5 = 8.9
    // Glyphs stand side by side from column 1, so the 94th starts after 93 widths of 14, at 1303.
    EXPECT_EQ(1 + 93 * 14, _metrics.rows[94].x);
    EXPECT_EQ(126, _metrics.rows[94].cod);
    EXPECT_TRUE(_font->HasGlyph('~'));
    EXPECT_FALSE(_font->HasGlyph(127));
    EXPECT_FALSE(_font->HasGlyph('\n'));
}

TEST_F(FontMetrics, NumbersAreCLiteralsAndBlanksAnyWhiteSpace)
{
    // 0x2 is 2 and the leading zero makes 010 octal, so 8. In the first row 012 is 10, and with
    // padding 0x3 the advance is 13.
    Use("chars\t=   0x2\n\n  char_height=010\ncod y x wdt padding\n=== = = === =======\n"
        "33 0 1 012 0x3\n  34\t1\t2\t5\t1\n",
        0);
    EXPECT_EQ(2, _font->_numChars);
    EXPECT_EQ(8, _font->_charHeight);
    EXPECT_EQ(13, _font->_charWidth[1]);
    EXPECT_EQ(6, _font->_charWidth[2]);
}

// The table takes up to 224 glyphs, so 225 is the first count refused. Each refusal must name the
// file in its message.
TEST_F(FontMetrics, RefusesGlyphCountsOutsideItsTable)
{
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"225 glyphs", MediaFixtures::FontMetrics(225, 8, 4, 0)},
        {"100000 glyphs", "chars = 100000\nchar_height = 8\n"},
        {"no glyph", "chars = 0\nchar_height = 8\n"},
        {"negative count", "chars = -3\nchar_height = 8\n"},
        {"no chars line", "char_height = 8\n"},
        {"no height", "chars = 3\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        CFont::Metrics m;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(CFont::ParseMetrics(c.text.c_str(), "fonts/bad.dat", &m)) << c.what;
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, message.find("fonts/bad.dat")) << c.what;
    }
    CFont::Metrics m;
    EXPECT_TRUE(CFont::ParseMetrics(MediaFixtures::FontMetrics(224, 8, 4, 0).c_str(), "ok.dat", &m));
    EXPECT_EQ(224, m.numChars);
}

// Refusing these while parsing keeps later sums within int. An x counted from 1, for instance,
// could not be lowered by one at -2147483648, nor could two paddings of 2147483647 be added.
TEST_F(FontMetrics, RefusesSizesBeyondAnyTexture)
{
    // A valid start, so that in the cases using it only the rows can cause the refusal.
    const std::string head = "chars = 2\nchar_height = 8\ncod y x wdt padding\n=== = = === =======\n";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"height 0", "chars = 2\nchar_height = 0\n"},
        {"negative height", "chars = 2\nchar_height = -8\n"},
        {"height near the int limit", "chars = 2\nchar_height = 2147483647\n"},
        {"width near the int limit", head + "33 0 1 2147483647 0\n"},
        {"padding near the int limit", head + "33 0 1 4 2147483647\n34 0 1 4 2147483647\n"},
        {"x near the int minimum", head + "33 0 -2147483648 4 0\n"},
        {"y beyond any texture", head + "33 0 1 4 0\n34 4097 1 4 0\n"},
        {"hexadecimal giant", head + "33 0 0x7fffffff 4 0\n"},
    };
    for (const Case& c : cases) {
        CFont::Metrics m;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(CFont::ParseMetrics(c.text.c_str(), "fonts/huge.dat", &m)) << c.what;
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, message.find("fonts/huge.dat")) << c.what;
    }
}

// Here x counts from 1 and y from 0. Row "24 55 10" ends at column 54 + 10 = 64 and row 24 + 8 =
// 32, just inside; x 56 would end at 65. Padding may be as large as the picture's width, in either
// direction.
TEST(FontPicture, GlyphsMustLieInsideIt)
{
    // Rows as "y x wdt padding" on a 64 x 32 picture with glyphs 8 high.
    struct Case {
        const char* what;
        const char* rows;
        bool fits;
    } cases[] = {
        {"inside", "0 1 10 2  24 55 10 -3", true},
        {"touching the far corner", "24 1 64 0  0 1 1 64", true},
        {"missing row (empty glyph at 0)", "0 1 10 2  0 0 0 0", true},
        {"one pixel past the right edge", "0 56 10 0", false},
        {"one row past the bottom", "25 1 10 0", false},
        {"above the top", "-1 1 10 0", false},
        {"left of the first column", "0 0 10 0", false},
        {"negative width", "0 10 -5 0", false},
        {"padding wider than the picture", "0 1 10 65", false},
        {"padding backwards beyond it", "0 1 10 -65", false},
    };
    for (const Case& c : cases) {
        std::string text = "chars = 2\nchar_height = 8\ncod y x wdt padding\n=== = = === =======\n";
        int y[2] = {0, 0}, x[2] = {0, 0}, w[2] = {0, 0}, pad[2] = {0, 0};
        // sscanf returns how many numbers it read, so 4 means one row and 8 means two. With one
        // row the second glyph is missing and counts as empty.
        int n = std::sscanf(c.rows, "%d %d %d %d %d %d %d %d", &y[0], &x[0], &w[0], &pad[0], &y[1], &x[1], &w[1],
                            &pad[1]);
        for (int i = 0; i < n / 4; ++i)
            text += std::to_string(33 + i) + " " + std::to_string(y[i]) + " " + std::to_string(x[i]) + " " +
                    std::to_string(w[i]) + " " + std::to_string(pad[i]) + "\n";
        CFont::Metrics m;
        ASSERT_TRUE(CFont::ParseMetrics(text.c_str(), "fonts/f.dat", &m)) << c.what;
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.fits, CFont::FitsTexture(m, 64, 32, "fonts/f.dat")) << c.what;
        std::string message = testing::internal::GetCapturedStderr();
        // Both sides must agree: a misfit names the file, and a font that fits does not mention
        // it.
        EXPECT_EQ(!c.fits, message.find("fonts/f.dat") != std::string::npos) << c.what << ": " << message;
    }
    CFont::Metrics tall;
    // No rows at all, so only the glyph height of 33 against a picture of 32 can cause the
    // refusal.
    ASSERT_TRUE(CFont::ParseMetrics("chars = 1\nchar_height = 33\n", "fonts/f.dat", &tall));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CFont::FitsTexture(tall, 64, 32, "fonts/f.dat"));
    testing::internal::GetCapturedStderr();
}

TEST_F(FontMetrics, WidthsOfHugeTextsAndScalesStayInRange)
{
    Use(MediaFixtures::FontMetrics(94, 24, 14, 1, 10, 2), -11);
    // Changed in a copy. The loop starts at 1 because row 0 is not a glyph from the file.
    CFont::Metrics wide = _metrics;
    for (int i = 1; i <= wide.numChars; ++i) {
        wide.rows[i].wdt = CFont::kMaxCoordinate;
        wide.rows[i].padding = CFont::kMaxCoordinate;
    }
    _font->SetAdvances(wide);
    _font->_spacing = 0;
    std::string text(600000, 'W');
    // 600000 advances of twice kMaxCoordinate exceed an int, so the width stops at its largest
    // value instead of wrapping round.
    EXPECT_EQ(2147483647, _font->TextWidth(text.c_str()));
    int x = 0, y = 0;
    _font->_scaleX = 1.0e30f;
    _font->_scaleY = -1.0e30f;
    _font->JustifiedOrigin(2, 2, 400, 300, text.c_str(), &x, &y);
    // The scaled width is cut to 2147483647 before it is subtracted. The negative height scale
    // pushes y the other way, and as 300 plus that limit would overflow, the result is cut as
    // well.
    EXPECT_EQ(400 - 2147483647, x);
    EXPECT_EQ(2147483647, y);
    // A hand-made table beyond every file's limit still sums without overflow.
    CFont::Metrics giant = wide;
    giant.rows[1].wdt = 2147483647;
    giant.rows[1].padding = 2147483647;
    _font->SetAdvances(giant);
    // The two values sum to 4294967294, which is cut to the int limit.
    EXPECT_EQ(2147483647, _font->_charWidth[1]);
}

TEST_F(FontMetrics, MissingRowsAreEmptyGlyphs)
{
    // Three glyphs are announced but one row follows: 5 + 1 = 6 for the first, and 0 for the
    // others.
    Use("chars = 3\nchar_height = 8\ncod\ty\tx\twdt\tpadding\n===\t=\t=\t===\t=======\n33 0 1 5 1\n", 0);
    EXPECT_EQ(6, _font->_charWidth[1]);
    EXPECT_EQ(0, _font->_charWidth[2]);
    EXPECT_EQ(0, _font->_charWidth[3]);
}

TEST_F(FontMetrics, SpaceOfAFontWithoutTheLetterA)
{
    Use(MediaFixtures::FontMetrics(4, 8, 9, 1), 0);
    // That is 7.5, cut to 7. Four glyphs cover only the codes 33 to 36, so there is no 'a' to
    // measure.
    EXPECT_EQ(7, _font->_charWidth[0]);  // the average advance 10 x 0.7 + 0.5
}

TEST_F(FontMetrics, WidthSumsAdvancesWithSpacingBetweenCharacters)
{
    Use(MediaFixtures::FontMetrics(94, 24, 14, 1, 10, 2), -11);
    int a = _font->_charWidth['A' - 32];
    int b = _font->_charWidth['B' - 32];
    // 15 + 15 - 11 = 19. Spacing falls between glyphs only, so a single letter keeps its full 15.
    EXPECT_EQ(a + b - 11, _font->TextWidth("AB"));
    EXPECT_EQ(a, _font->TextWidth("A"));
    EXPECT_EQ(0, _font->TextWidth(""));
    // Bytes without a glyph add nothing, wherever they stand.
    EXPECT_EQ(a + b - 11, _font->TextWidth("\x01" "A\n\x7f" "B\xff\xe9"));
    EXPECT_EQ(_font->_charWidth[0] + a - 11, _font->TextWidth(" A"));
}

TEST_F(FontMetrics, Justification)
{
    Use(MediaFixtures::FontMetrics(94, 24, 14, 1, 10, 2), -11);
    const char* text = "Hello";
    int w = _font->TextWidth(text);
    // Five advances of 15 and four gaps of -11 give 31.
    ASSERT_EQ(5 * 15 - 4 * 11, w);
    struct Case {
        int hAlign, vAlign, x, y;
        float scaleX, scaleY;
        int expectX, expectY;
    } cases[] = {
        {0, 0, 10, 20, 1, 1, 10, 20},
        {1, 1, 400, 300, 1, 1, 400 - w / 2, 300 - 12},
        {2, 0, 795, 2, 1, 1, 795 - w, 2},
        {1, 2, 400, 300, 2, 1, 400 - w, 300 - 24},
        {2, 1, 400, 300, 0.5f, 0.5f, 400 - (int)(w * 0.5f), 300 - 6},
        {7, -1, 5, 6, 1, 1, 5, 6},  // unknown alignments act as 0
    };
    for (const Case& c : cases) {
        _font->_scaleX = c.scaleX;
        _font->_scaleY = c.scaleY;
        int x = 0, y = 0;
        _font->JustifiedOrigin(c.hAlign, c.vAlign, c.x, c.y, text, &x, &y);
        EXPECT_EQ(c.expectX, x) << c.hAlign << "," << c.vAlign << " scale " << c.scaleX;
        EXPECT_EQ(c.expectY, y) << c.hAlign << "," << c.vAlign << " scale " << c.scaleY;
    }
}

TEST(FontFiles, MissingFilesAreNamed)
{
    std::string dir = MediaFixtures::MakeTempFolder();
    ASSERT_FALSE(dir.empty());
    std::string base = dir + "/NoFont";
    // A missing image is reported on stdout, while the metrics tests read their messages from
    // stderr.
    testing::internal::CaptureStdout();
    CFont font(base.c_str(), -11);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("Can't open " + base + ".tga\n", out);
    // Index -1 marks a font that never entered the registry, which must be empty here.
    EXPECT_EQ(-1, font._index);
    EXPECT_TRUE(CFont::_gFont.empty());
    EXPECT_EQ(0u, font._listBase);
    // rmdir removes only an empty folder, and nothing was written to this one.
    rmdir(dir.c_str());
}
