// What may be opened as a file the game reads: regular files within their limit only,
// whatever else a path names refused without waiting, and said with the file's name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/RegularFile.h"
#include "support/MediaFixtures.h"

namespace {

// Gives each test a scratch folder with the kinds of path the cases name: regular files, a folder,
// a FIFO and a link to a device.
class RegularFileTest : public testing::Test {
protected:
    std::string _dir;
    void SetUp() override
    {
        _dir = MediaFixtures::MakeTempFolder();
        // With an empty name the paths below would start at the root folder, so setup stops here.
        ASSERT_FALSE(_dir.empty());
        ASSERT_TRUE(MediaFixtures::WriteText(_dir + "/ten.txt", "0123456789"));
        ASSERT_TRUE(MediaFixtures::WriteText(_dir + "/empty.txt", ""));
        ASSERT_EQ(0, mkdir((_dir + "/folder").c_str(), 0755));
        // Nobody writes to it: an open that waited for a writer would never return.
        ASSERT_EQ(0, mkfifo((_dir + "/fifo").c_str(), 0644));
        // A link counts as what it leads to: the case for it expects to hear of a device.
        ASSERT_EQ(0, symlink("/dev/zero", (_dir + "/zero").c_str()));
    }
    void TearDown() override { std::system(("rm -rf '" + _dir + "'").c_str()); }
};

struct OpenCase {
    const char* name;       // in the scratch folder, or absolute
    // Greatest size in bytes that may be opened. In the cases that open, it equals the file's
    // size, and the checks below use it as the expected size.
    long long limit;
    bool opens;
    // A nullptr marks the missing file: nothing is printed there either, but Refusal still gives a
    // reason.
    const char* said;       // what standard error holds after the file's name ("" for nothing)
};

}  // namespace

TEST_F(RegularFileTest, OnlyRegularFilesWithinTheirLimitOpen)
{
    const OpenCase cases[] = {
        {"ten.txt", 10, true, ""},
        {"empty.txt", 0, true, ""},
        {"ten.txt", 9, false, ": 10 bytes, more than a test file may hold (9)\n"},
        {"folder", 1000, false, ": a folder, not a test file\n"},
        {"fifo", 1000, false, ": a FIFO, not a test file\n"},
        {"zero", 1000, false, ": a device, not a test file\n"},
        {"/dev/null", 1000, false, ": a device, not a test file\n"},
        // Missing: the caller says so in its own words.
        {"missing.txt", 1000, false, nullptr},
    };
    // Each case goes through Open, Check, ReadAll and Refusal, which have to agree on the verdict
    // and, where they speak, on the reason.
    for (const OpenCase& c : cases) {
        std::string path = c.name[0] == '/' ? c.name : _dir + "/" + c.name;
        SCOPED_TRACE(path);
        std::string said = c.said && c.said[0] ? path + c.said : "";

        testing::internal::CaptureStderr();
        // Starts at -1 so that the size 0 of the empty file is seen to be written.
        long long size = -1;
        FILE* file = RegularFile::Open(path.c_str(), "rb", "test file", c.limit, &size);
        EXPECT_EQ(said, testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.opens, file != nullptr);
        if (file) {
            EXPECT_EQ(c.limit, size);
            std::fclose(file);
        }

        testing::internal::CaptureStderr();
        EXPECT_EQ(c.opens, RegularFile::Check(path.c_str(), "test file", c.limit));
        EXPECT_EQ(said, testing::internal::GetCapturedStderr());

        // Starts with three bytes, so that a refusal has to empty the vector and a success has to
        // replace them: ten.txt must give 10 bytes, not 13.
        std::vector<unsigned char> bytes(3, 'x');
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.opens, RegularFile::ReadAll(path.c_str(), "test file", c.limit, &bytes));
        EXPECT_EQ(said, testing::internal::GetCapturedStderr());
        EXPECT_EQ((size_t)(c.opens ? c.limit : 0), bytes.size());

        // The same reason, quietly, for those who report it themselves.
        std::string why = RegularFile::Refusal(path.c_str(), "test file", c.limit);
        // Refusal's text is the message without the leading colon and space and the final newline,
        // three characters in all: ": a folder, not a test file\n" becomes "a folder, not a test
        // file".
        if (c.opens)
            EXPECT_EQ("", why);
        else if (c.said)
            EXPECT_EQ(std::string(c.said).substr(2, std::string(c.said).size() - 3), why);
        else
            EXPECT_EQ("no such file", why);
    }
}

TEST_F(RegularFileTest, ReadAllHoldsTheWholeFile)
{
    // The limit of 1000 lies well above the ten bytes, so the vector's size has to come from the
    // file and not from the limit.
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(RegularFile::ReadAll((_dir + "/ten.txt").c_str(), "test file", 1000, &bytes));
    EXPECT_EQ("0123456789", std::string(bytes.begin(), bytes.end()));
}

TEST(RegularFile, LongLinesAreRefusedQuotingAShortPrefix)
{
    struct Case {
        std::string text;
        bool fits;
        std::string said;
    } cases[] = {
        {"short\nlines\n", true, ""},
        {std::string(20, 'a') + "\n" + std::string(20, 'b'), true, ""},
        {"ok\n" + std::string(21, 'c') + "\nok\n", false,
         "f.txt: line 2 is longer than 20 characters: \"" + std::string(21, 'c') + "\"\n"},
        {std::string(1 << 20, 'd'), false,
         "f.txt: line 1 is longer than 20 characters: \"" + std::string(RegularFile::kQuoteLength, 'd') + "...\"\n"},
    };
    // With a limit of 20, lines of 20 characters pass, the last one even without a newline, and 21
    // fail. Lines are numbered from 1, and the quote is cut at kQuoteLength, however long the line
    // is.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.fits, RegularFile::LinesFit("f.txt", (const unsigned char*)c.text.data(), c.text.size(), 20));
        EXPECT_EQ(c.said, testing::internal::GetCapturedStderr());
    }
}

TEST(RegularFile, QuotesAreShortAndPrintable)
{
    EXPECT_EQ("model = model01", RegularFile::Quote("model = model01"));
    // An octal escape ends after three digits, so \0331 is the escape character and then a 1. It
    // and the carriage return become question marks, while the tab stays.
    EXPECT_EQ("\tx_pos = ?1?", RegularFile::Quote(std::string("\tx_pos = \0331\r", 12)));
    // One character more than kQuoteLength is the shortest text that is cut; the dots come on top
    // of the characters kept.
    EXPECT_EQ(std::string(RegularFile::kQuoteLength, 'q') + "...",
              RegularFile::Quote(std::string(RegularFile::kQuoteLength + 1, 'q')));
}
