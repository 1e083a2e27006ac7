#include <gtest/gtest.h>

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
        testing::internal::CaptureStderr();
        _font = new CFont("", 0);
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override { delete _font; }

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
    Use(MediaFixtures::FontMetrics(94, 24, 14, 1, 10, 2), -11);
    EXPECT_EQ(94, _font->_numChars);
    EXPECT_EQ(24, _font->_charHeight);
    EXPECT_EQ(15, _font->_charWidth[1]);   // '!'
    EXPECT_EQ(12, _font->_charWidth[65]);  // 'a': 10 + 2
    EXPECT_EQ(8, _font->_charWidth[0]);    // 12 x 0.7 + 0.5 = 8.9
    EXPECT_EQ(1 + 93 * 14, _metrics.rows[94].x);
    EXPECT_EQ(126, _metrics.rows[94].cod);
    EXPECT_TRUE(_font->HasGlyph('~'));
    EXPECT_FALSE(_font->HasGlyph(127));
    EXPECT_FALSE(_font->HasGlyph('\n'));
}

TEST_F(FontMetrics, NumbersAreCLiteralsAndBlanksAnyWhiteSpace)
{
    Use("chars\t=   0x2\n\n  char_height=010\ncod y x wdt padding\n=== = = === =======\n"
        "33 0 1 012 0x3\n  34\t1\t2\t5\t1\n",
        0);
    EXPECT_EQ(2, _font->_numChars);
    EXPECT_EQ(8, _font->_charHeight);
    EXPECT_EQ(13, _font->_charWidth[1]);
    EXPECT_EQ(6, _font->_charWidth[2]);
}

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

TEST_F(FontMetrics, MissingRowsAreEmptyGlyphs)
{
    Use("chars = 3\nchar_height = 8\ncod\ty\tx\twdt\tpadding\n===\t=\t=\t===\t=======\n33 0 1 5 1\n", 0);
    EXPECT_EQ(6, _font->_charWidth[1]);
    EXPECT_EQ(0, _font->_charWidth[2]);
    EXPECT_EQ(0, _font->_charWidth[3]);
}

TEST_F(FontMetrics, SpaceOfAFontWithoutTheLetterA)
{
    Use(MediaFixtures::FontMetrics(4, 8, 9, 1), 0);
    EXPECT_EQ(7, _font->_charWidth[0]);  // the average advance 10 x 0.7 + 0.5
}

TEST_F(FontMetrics, WidthSumsAdvancesWithSpacingBetweenCharacters)
{
    Use(MediaFixtures::FontMetrics(94, 24, 14, 1, 10, 2), -11);
    int a = _font->_charWidth['A' - 32];
    int b = _font->_charWidth['B' - 32];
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
    testing::internal::CaptureStdout();
    CFont font(base.c_str(), -11);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("Can't open " + base + ".tga\n", out);
    EXPECT_EQ(-1, font._index);
    EXPECT_TRUE(CFont::_gFont.empty());
    EXPECT_EQ(0u, font._listBase);
    rmdir(dir.c_str());
}
