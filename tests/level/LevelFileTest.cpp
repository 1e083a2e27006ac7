// The rules by which a level is refused: its values (ranges, finiteness, numbers that read
// and fit an int) on copies of a shipped level, the height map's shape, and the files it
// names. The loader and brelix-check both go by these.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/FileParser.h"
#include "level/LevelFile.h"
#include "support/MediaFixtures.h"

namespace {

// Reads the file afresh on each call, from the working folder. A file that is absent gives an
// empty string, which SetUp turns into a failure.
std::string Shipped()
{
    std::ifstream in("data/level1.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a temporary folder for the level copies, height maps and sky faces it writes.
class LevelFileRules : public testing::Test {
protected:
    std::string _dir;
    void SetUp() override
    {
        _dir = MediaFixtures::MakeTempFolder();
        ASSERT_FALSE(_dir.empty());
        // This text is also what several edits look for, so a run from the wrong folder stops here
        // with one message and not with one for each case.
        ASSERT_NE(std::string::npos, Shipped().find("detail_level = 2")) << "run from the build folder";
    }
    void TearDown() override { std::system(("rm -rf '" + _dir + "'").c_str()); }

    // The file read from a copy of `text`; its refusals of values only.
    LevelFile Read(const std::string& text)
    {
        // Each call overwrites the same file, and the returned LevelFile holds the results. If the
        // parser cannot load it, file.Read is skipped and the object stays as constructed.
        // CheckFiles is not called, so the files a level names play no part.
        std::string path = _dir + "/level.txt";
        MediaFixtures::WriteText(path, text);
        FileParser parser;
        LevelFile file;
        if (parser.Load(path.c_str()))
            file.Read(parser);
        return file;
    }
};

// Returns a copy of the shipped level with the first occurrence of `from` changed. A missing
// `from` fails the test and gives the text back unedited.
std::string Edited(const std::string& from, const std::string& to)
{
    std::string text = Shipped();
    size_t at = text.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << from;
        return text;
    }
    // A key alone ("y_pos = ") stands for its first line whatever the value.
    size_t end = from.back() == ' ' ? text.find('\n', at) : at + from.size();
    // The newline is outside the replaced range in both forms, so the edit keeps every line number
    // and LineOf can find the expected one. "size = 5140" replaces its own 11 characters; "x_pos =
    // " replaces everything up to the end of its line.
    return text.replace(at, end - at, to);
}

int LineOf(const std::string& text, const std::string& piece)
{
    size_t at = text.find(piece);
    int line = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

// Puts each refusal on a line of its own, led by its line number. An empty string therefore means
// nothing was refused, and counting newlines counts refusals.
std::string Told(const LevelFile& file)
{
    std::string told;
    for (const LevelFile::Refusal& r : file._refusals)
        told += std::to_string(r._line) + ": " + r._text + (r._toldWhenBuilt ? " (when built)" : "") + "\n";
    return told;
}

}  // namespace

TEST_F(LevelFileRules, TheShippedLevelsBreakNoRule)
{
    // Read comes before CheckFiles, which works on the names and the detail level held in the
    // LevelFile. Both must leave the list of refusals empty.
    for (const char* level : {"data/level1.txt", "data/level2.txt", "data/level3.txt"}) {
        FileParser parser;
        ASSERT_TRUE(parser.Load(level));
        LevelFile file;
        file.Read(parser);
        file.CheckFiles();
        EXPECT_EQ("", Told(file)) << level;
        EXPECT_FALSE(file.RefusedBeforeBuilding());
    }
}

TEST_F(LevelFileRules, ValuesTheLevelCannotUseAreRefusedAtTheirLine)
{
    // Some limits follow from other values: positions run to half the size each way, so 5140 gives
    // -2570 ... 2570 and 2571 is just outside. The number 4294967298 is 2^32 + 2 and would wrap to
    // the shipped detail_level of 2, so it shows that the reader checks before it narrows.
    struct Case {
        const char* from;
        const char* to;
        const char* told;    // in the refusal at the edited line
        bool whenBuilt;      // told by the level as it builds, not before
    } cases[] = {
        {"detail_level = 2", "detail_level = 0", "0 is outside the sensible range 1 ... 8", false},
        {"detail_level = 2", "detail_level = 3", "detail_level = 3: 1, 2, 4 or 8 only", false},
        {"detail_level = 2", "detail_level = -4", "-4 is outside", false},
        {"detail_level = 2", "detail_level = 2147483647", "2147483647 is outside", false},
        {"detail_level = 2", "detail_level = 4294967298", "larger than an int holds", false},
        {"size = 5140", "size = 0", "0 is outside the sensible range 1 ... 1000000", false},
        {"size = 5140", "size = -5140", "-5140 is outside", false},
        {"size = 5140", "size = 2147483647", "2147483647 is outside", false},
        {"height = 1275", "height = 0", "0 is outside the sensible range 1 ... 1000000", false},
        {"height = 1275", "height = -1", "-1 is outside", false},
        {"height = 1275", "height = 99999999999999999999999", "larger than an int holds", false},
        {"density = 0.00030", "density = nan", "density = nan: nan is outside the sensible range 0 ... 1", false},
        {"density = 0.00030", "density = inf", "inf is outside", false},
        {"density = 0.00030", "density = -1e38", "-1e+38 is outside", false},
        {"color_g = 0.800", "color_g = 1.5", "1.5 is outside the sensible range 0 ... 1", false},
        {"color_b = 0.880", "color_b = -nan", "nan is outside", false},
        {"x_pos = ", "x_pos = nan", "nan is outside the sensible range -2570 ... 2570", false},
        {"x_pos = ", "x_pos = 1e38", "1e+38 is outside", false},
        {"x_pos = ", "x_pos = -inf", "-inf is outside", false},
        {"x_pos = ", "x_pos = 2571", "2571 is outside", false},
        {"y_pos = ", "y_pos = -2571", "-2571 is outside", false},
        {"model = model01", "model = model4294967297", "model: a number larger than an int holds", false},
        {"weapon = weapon01", "weapon = weapon4294967297", "weapon: a number larger than an int holds", false},
        {"model = model01", "model = model03", "model = 3: 3 is outside the sensible range 1 ... 2", true},
        {"weapon = weapon01", "weapon = weapon00", "weapon = 0: 0 is outside", true},
        {"extra_enemies = 2", "extra_enemies = 4294967297", "extra_enemies: a number larger than an int holds",
         false},
        {"extra_enemies = 2", "extra_enemies = -1", "-1 is outside", false},
        {"extra_enemies = 2", "extra_enemies = ", "extra_enemies: no number here", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = Edited(c.from, c.to);
        LevelFile file = Read(text);
        // One bad value must give one refusal: the reader has to carry on after it without
        // upsetting the values that follow. It is an assertion because the first element is used
        // next.
        ASSERT_EQ(1u, file._refusals.size()) << Told(file);
        const LevelFile::Refusal& r = file._refusals[0];
        EXPECT_EQ(LineOf(text, c.to), r._line);
        EXPECT_NE(std::string::npos, r._text.find(c.told)) << r._text;
        // The two kinds exclude each other here. model03 is well formed but beyond the 2 models
        // defined, so it is left to the building level and RefusedBeforeBuilding stays false;
        // detail_level = 3 makes it true.
        EXPECT_EQ(c.whenBuilt, r._toldWhenBuilt);
        EXPECT_EQ(!c.whenBuilt, file.RefusedBeforeBuilding());
    }
}

TEST_F(LevelFileRules, AValueThatDoesNotReadIsRefusedWhereItStands)
{
    // The rest of the line goes on to the next readers, which are refused in turn.
    std::string text = Edited("detail_level = 2", "detail_level = x");
    LevelFile file = Read(text);
    // Only the first refusal is examined. How many follow depends on how the later readers fare
    // with the leftover text.
    ASSERT_FALSE(file._refusals.empty());
    EXPECT_EQ(LineOf(text, "detail_level = x"), file._refusals[0]._line);
    EXPECT_EQ("detail_level: no number here", file._refusals[0]._text);
    EXPECT_TRUE(file.RefusedBeforeBuilding());
}

TEST_F(LevelFileRules, ExtraEnemiesNeedTheFirstModelAndWeapon)
{
    std::string text = Shipped();
    // The opening brace is part of the search, so the block itself is found and not another use of
    // the word.
    size_t models = text.find("models\n{\n");
    size_t weapons = text.find("weapons\n{\n");
    size_t enemies = text.find("enemies\n{\n");
    size_t extra = text.find("extra_enemies");
    // The order matters for the cutting below: enemies - weapons is unsigned and would wrap if the
    // blocks were swapped. A block that is absent gives npos, the largest value, and breaks the
    // chain as well.
    ASSERT_TRUE(models < weapons && weapons < enemies && enemies < extra);
    // No model and no enemy: the extra ones have nothing to be built from.
    std::string noModels = text.substr(0, models) + "models\n{\n}\n" + text.substr(weapons, enemies - weapons) +
                           "enemies\n{\n}\n" + text.substr(extra);
    LevelFile file = Read(noModels);
    // The weapons block is kept, so the message speaks of the model alone.
    ASSERT_EQ(1u, file._refusals.size()) << Told(file);
    EXPECT_EQ("extra_enemies = 2: extra enemies take model 1 and weapon 1, and the file defines no model",
              file._refusals[0]._text);
    // None asked for: nothing to refuse.
    std::string none = noModels;
    // 17 is the length of "extra_enemies = 2". With none asked for, the same file without models
    // breaks no rule.
    none.replace(none.find("extra_enemies = 2"), 17, "extra_enemies = 0");
    EXPECT_EQ("", Told(Read(none)));
}

TEST_F(LevelFileRules, EmptyAndCutFilesAreRefused)
{
    std::string text = Shipped();
    // The cuts leave nothing, half the file, everything before the extra_enemies line, and all but
    // the last three characters. The last shows that even a small loss at the end is noticed. The
    // cast gives the list a single type.
    for (size_t cut : {(size_t)0, text.size() / 2, text.find("extra_enemies"), text.size() - 3}) {
        SCOPED_TRACE(cut);
        LevelFile file = Read(text.substr(0, cut));
        // Where a cut falls decides what is refused and how often, so only the verdict is checked.
        EXPECT_TRUE(file.RefusedBeforeBuilding()) << Told(file);
    }
}

// The rule needs just a byte count and a detail level, so this test has no fixture and writes no
// files.
TEST(LevelFileShape, HeightMapsAreSquaresTheDetailLevelDivides)
{
    // The side less one must be a multiple of twice the detail level. For 257 that is 256, which
    // suits 1, 2 and 8; for 25 it is 24, which 16 does not divide; 4 bytes make a side of 2, and 1
    // is not even. A side of 4097 is still taken, while 4098 is refused for its size before its
    // shape matters.
    struct Case {
        long long bytes;
        int detail;
        const char* told;  // "" when it fits
    } cases[] = {
        {257 * 257, 1, ""},
        {257 * 257, 2, ""},
        {257 * 257, 8, ""},
        {25 * 25, 8, "a side of 25 samples does not suit detail_level 8 (the side less one must be a multiple of 16)"},
        {257 * 257 + 1, 2, "66050 bytes are not a square of samples (257 x 257 would be 66049)"},
        {1000, 2, "1000 bytes are not a square of samples (31 x 31 would be 961)"},
        {100 * 100, 2, "a side of 100 samples does not suit detail_level 2"},
        {0, 1, "the game refuses it (Height map of 0 bytes"},
        {3, 1, "the game refuses it (Height map of 3 bytes"},
        {4, 1, "a side of 2 samples does not suit detail_level 1"},
        {4097LL * 4097, 8, ""},
        {4098LL * 4098, 1, "the game refuses it (Height map of 16793604 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string told = LevelFile::HeightMapShape(c.bytes, c.detail);
        // Looking for an empty string succeeds at position 0 of any text, so the rows that fit
        // need a comparison of their own. The others match the start of the message, which may go
        // on.
        if (c.told[0] == '\0')
            EXPECT_EQ("", told);
        else
            EXPECT_EQ(0u, told.find(c.told)) << told;
    }
}

TEST_F(LevelFileRules, TheHeightMapAndEverySkyFaceMustBeThere)
{
    std::string map = _dir + "/map.raw";
    std::string sky = _dir + "/Sky";
    static const char* const kFaces[6] = {"Front", "Back", "Left", "Right", "Top", "Bottom"};
    // Fills in a LevelFile by hand, without parser or level text, and returns what CheckFiles
    // alone refuses. An empty leftOut matches no face, so all six are written.
    auto Files = [&](const std::string& heightMap, const char* leftOut) {
        LevelFile file;
        std::snprintf(file._heightMap, sizeof file._heightMap, "%s", heightMap.c_str());
        std::snprintf(file._skyBox, sizeof file._skyBox, "%s", sky.c_str());
        file._detailLevel = 2;
        for (const char* face : kFaces) {
            std::string name = sky + face + ".jpg";
            // Faces remain from the call before, so each is removed first; otherwise the one left
            // out would still be there.
            unlink(name.c_str());
            if (std::string(face) != leftOut)
                MediaFixtures::WriteText(name, "face");
        }
        file.CheckFiles();
        return Told(file);
    };
    // A sound map for detail_level 2: the side is 33, and 32 is a multiple of 4.
    MediaFixtures::WriteFile(map, MediaFixtures::Bytes(33 * 33, 7));
    EXPECT_EQ("", Files(map, ""));
    // The line number is 0, as no level text was read. Comparing the whole string also shows that
    // the other five faces raise nothing.
    EXPECT_EQ("0: " + sky + "Top.jpg: no such file\n", Files(map, "Top"));

    ASSERT_EQ(0, mkdir((_dir + "/folder.raw").c_str(), 0755));
    // Opening a FIFO to read waits for a writer, and none comes here, so the check must go by the
    // kind of file or this test would hang.
    ASSERT_EQ(0, mkfifo((_dir + "/fifo.raw").c_str(), 0644));
    MediaFixtures::WriteText(_dir + "/empty.raw", "");
    // 34 * 33 is 1122 bytes, between the squares 1089 and 1156.
    MediaFixtures::WriteFile(_dir + "/odd.raw", MediaFixtures::Bytes(34 * 33, 7));
    // The last name has 5 + 60 + 4 = 69 characters, six over the limit. It has to be refused for
    // its length and not looked up in a shortened form.
    struct Case {
        std::string heightMap;
        std::string told;
    } cases[] = {
        {_dir + "/none.raw", "no such file"},
        {_dir + "/folder.raw", "a folder, not a height map"},
        {_dir + "/fifo.raw", "a FIFO, not a height map"},
        {"/dev/zero", "a device, not a height map"},
        {_dir + "/empty.raw", "the game refuses it (Height map of 0 bytes"},
        {_dir + "/odd.raw", "1122 bytes are not a square of samples"},
        {"", "names no height map"},
        {"data/" + std::string(60, 'm') + ".raw", "a height map's name is at most 63 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heightMap);
        std::string told = Files(c.heightMap, "");
        EXPECT_NE(std::string::npos, told.find(c.told)) << told;
        // Exactly one line: once a height map is refused for what it is, no further complaint
        // about its shape may follow, and the sky faces are all present.
        EXPECT_EQ(1, std::count(told.begin(), told.end(), '\n')) << told;
    }
}
