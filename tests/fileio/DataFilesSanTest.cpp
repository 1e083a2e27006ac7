/*
 * Feeds pseudo-random texts to the preferences, file and level readers and checks limits that must
 * hold whatever the input. Corrupt builds a text from a seed, so with the same C library a failing
 * seed gives the same text again. The file and level tests open the text as an in-memory stream;
 * the level test reads it twice and compares the two results as flattened by Describe.
 * FileParser::_gMismatches is shared by all parsers, so it is set before the reads and reset after
 * them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fileio/FileParser.h"
#include "fileio/KeyPreferences.h"
#include "level/LevelFile.h"

namespace {

// Texts that look almost like data files: the characters the readers care about,
// long runs, NUL bytes.
std::string Corrupt(unsigned int seed, size_t length)
{
    static const char kAlphabet[] = "ab =\"{}\n\t\r0x9-+%%s\\";
    std::srand(seed);
    std::string text;
    // A run of 'k' can be up to 599 characters, longer than the 255-character buffers the readers
    // fill, so the result may exceed length by up to 598.
    while (text.size() < length) {
        int pick = std::rand() % 24;
        if (pick == 0)
            text += std::string(std::rand() % 600, 'k');
        else if (pick == 1)
            text += '\0';
        else
            text += kAlphabet[std::rand() % (sizeof kAlphabet - 1)];
    }
    return text;
}

} // namespace

TEST(DataFilesSan, PreferencesParserSurvivesCorruptText)
{
    for (unsigned int seed = 1; seed <= 400; ++seed) {
        std::string text = Corrupt(seed, 1 + seed * 7);
        std::vector<KeyPreferences::tKeyValuePair> pairs;
        KeyPreferences::ParseEntries(text.data(), text.size(), pairs);
        for (const auto& p : pairs)
            ASSERT_LT(std::string(p.key).size(), 256u);
    }
}

TEST(DataFilesSan, FileParserSurvivesCorruptText)
{
    // Quietly, as the game reads, and noting mismatches, as the checker does.
    std::vector<FileParser::Mismatch> mismatches;
    for (unsigned int seed = 1; seed <= 600; ++seed) {
        FileParser::_gMismatches = seed % 2 ? &mismatches : nullptr;
        std::string text = Corrupt(seed, 1 + seed * 11);
        FileParser parser;
        // The stream works directly on text's buffer, so text is declared before the parser and
        // outlives it. The length is at least 12, so the stream is never opened on an empty
        // buffer.
        parser._file = fmemopen(&text[0], text.size(), "r");
        ASSERT_NE(parser._file, nullptr);
        char value[255];
        int number = 0;
        float real = 0;
        bool flag = false;
        // Shared by both loops, so it bounds the groups opened per text: once the inner loop stops
        // at 200, the outer test sees 201 and stops too.
        int guard = 0;
        while (parser.ReadOuterGroup() && ++guard < 200) {
            parser.ReadStringProperty("a", value);
            // The buffer starts uninitialised, so the reader must terminate it even when nothing
            // matches.
            ASSERT_LT(std::string(value).size(), 255u);
            while (parser.ReadInnerGroup() && ++guard < 200) {
                // The keys use letters from Corrupt's alphabet, so some reads match partly or
                // wholly instead of failing at once.
                parser.ReadIntProperty("a", number);
                parser.ReadFloatProperty("b", real);
                parser.ReadBoolProperty("ab", flag);
                parser.ReadObjectProperty("b", "x", number);
                parser.ReadListProperty("a", value);
                parser.EndInnerGroup();
            }
            parser.BeginGroup("ab");
            parser.EndGroup();
        }
    }
    FileParser::_gMismatches = nullptr;
}

namespace {

std::string Describe(const LevelFile& l)
{
    char text[4096];
    // %a writes floats exactly, so even a last-bit difference shows, and an infinity from "-1e39"
    // compares as plain text.
    std::snprintf(text, sizeof text, "%s|%s|%s|%d|%d|%d|%d|%d|%s|%d|%a|%a|%a|%a|%d|%d|%s|%zu|%zu|%zu|%d",
                  l._heightMap, l._texture, l._detailTexture, l._showDetail, l._size, l._height, l._detailLevel,
                  l._displayList, l._skyBox, l._showFog, l._fogDensity, l._fogColor[0], l._fogColor[1],
                  l._fogColor[2], l._loadMusic, l._playMusic, l._music, l._models.size(), l._weapons.size(),
                  l._enemies.size(), l._extraEnemies);
    std::string all = text;
    for (const LevelFile::Model& m : l._models)
        all += std::string("|") + m._data + "|" + m._texture;
    for (const LevelFile::Enemy& e : l._enemies) {
        std::snprintf(text, sizeof text, "|%d,%d,%a,%a", e._model, e._weapon, e._x, e._z);
        all += text;
    }
    return all;
}

}  // namespace

// The level's key sequence over texts shaped almost like level files: what is read is the
// same whether mismatches are noted or not, and every note names a line of the text.
TEST(DataFilesSan, LevelFileReadsCorruptTextTheSameWhileNoting)
{
    // The count, 20, is repeated in the rand() % 20 below; change both together.
    static const char* const kPieces[] = {
        "terrain\n{\n", "data = \"", "texture = \"", "size = ", "0x", "08", "\"\n", "}\n", "\t{\n", "\t}\n",
        "models\n", "enemies\n", "model = model", "x_pos = ", "-1e39", "\n", " ", "YES", "\r\n", "extra_enemies = ",
    };
    for (unsigned int seed = 1; seed <= 300; ++seed) {
        std::srand(seed);
        std::string text;
        while (text.size() < 40 + seed * 3)
            text += std::rand() % 9 == 0 ? Corrupt(seed, 8) : kPieces[std::rand() % 20];
        std::string read[2];
        std::vector<FileParser::Mismatch> mismatches;
        for (int noting = 0; noting < 2; ++noting) {
            FileParser::_gMismatches = noting ? &mismatches : nullptr;
            FileParser parser;
            parser._file = fmemopen(&text[0], text.size(), "r");
            ASSERT_NE(parser._file, nullptr);
            LevelFile level;
            level.Read(parser);
            read[noting] = Describe(level);
        }
        // Reset before the assertions, since a failing ASSERT leaves the test and destroys the
        // vector.
        FileParser::_gMismatches = nullptr;
        ASSERT_EQ(read[0], read[1]) << "seed " << seed;
        // Starts at 1 because text after the last line feed is still a line: "a\nb" has two.
        int lines = 1;
        for (char c : text)
            lines += c == '\n';
        for (const FileParser::Mismatch& m : mismatches) {
            ASSERT_GE(m._line, 1) << "seed " << seed;
            ASSERT_LE(m._line, lines) << "seed " << seed;
            ASSERT_LT(m._found.size(), 255u);
        }
    }
}
