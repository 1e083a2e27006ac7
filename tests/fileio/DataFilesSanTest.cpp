#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fileio/FileParser.h"
#include "fileio/KeyPreferences.h"

namespace {

// Texts that look almost like data files: the characters the readers care about,
// long runs, NUL bytes.
std::string Corrupt(unsigned int seed, size_t length)
{
    static const char kAlphabet[] = "ab =\"{}\n\t\r0x9-+%%s\\";
    std::srand(seed);
    std::string text;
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
    for (unsigned int seed = 1; seed <= 300; ++seed) {
        std::string text = Corrupt(seed, 1 + seed * 11);
        FileParser parser;
        parser._file = fmemopen(&text[0], text.size(), "r");
        ASSERT_NE(parser._file, nullptr);
        char value[255];
        int number = 0;
        float real = 0;
        bool flag = false;
        int guard = 0;
        while (parser.ReadOuterGroup() && ++guard < 200) {
            parser.ReadStringProperty("a", value);
            ASSERT_LT(std::string(value).size(), 255u);
            while (parser.ReadInnerGroup() && ++guard < 200) {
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
}
