/*
 * Checks the text formats a demo recording is made of, the figures of a timed run and the
 * checksums of game data, each through small tables of input and expected result. Events, header
 * and preferences are written out, read back and compared, while malformed, overlong or
 * out-of-range text has to be refused. Most expectations sit at a limit and one step past it, so a
 * reader that grows laxer than its writer shows up here. The tests share no state: SampleHeader
 * builds a fresh header for each use, and files and folders are made per test or per case.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "demo/DataChecksum.h"
#include "demo/DemoHeader.h"
#include "demo/DemoText.h"
#include "demo/EventText.h"
#include "demo/FrameTimes.h"
#include "support/TempFile.h"

namespace {

// Builds a key event with every field a keyboard line carries. The memset comes first because
// SDL_Event is a union: bytes not set below would otherwise hold whatever was on the stack.
SDL_Event Key(Uint8 type, SDLKey sym, Uint16 unicode)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    // The state follows the type, so a key event made here does not contradict itself.
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = 38;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = KMOD_LSHIFT;
    e.key.keysym.unicode = unicode;
    return e;
}

// Goes from event to text to event to text and compares the two texts. Comparing the unions byte
// by byte would also compare bytes that belong to no field of the event's kind.
TEST(EventText, EveryKindComesBackWithItsFields)
{
    SDL_Event motion, button, resize, active, quit, other;
    std::memset(&motion, 0, sizeof motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.state = 1;
    motion.motion.x = 640;
    motion.motion.y = 17;
    // The two ends of a signed 16-bit field; a reader that went through an unsigned type or
    // clamped too early would lose one of them.
    motion.motion.xrel = -32768;
    motion.motion.yrel = 32767;
    std::memset(&button, 0, sizeof button);
    button.type = SDL_MOUSEBUTTONUP;
    button.button.button = 3;
    button.button.x = 1;
    // The highest unsigned 16-bit value, which would come back as -1 from a signed field.
    button.button.y = 65535;
    std::memset(&resize, 0, sizeof resize);
    resize.type = SDL_VIDEORESIZE;
    resize.resize.w = 1024;
    resize.resize.h = 1;
    std::memset(&active, 0, sizeof active);
    active.type = SDL_ACTIVEEVENT;
    active.active.gain = 1;
    active.active.state = SDL_APPINPUTFOCUS;
    std::memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    std::memset(&other, 0, sizeof other);
    other.type = SDL_VIDEOEXPOSE;
    const SDL_Event events[] = {Key(SDL_KEYDOWN, SDLK_a, 'A'), Key(SDL_KEYUP, SDLK_F4, 0), motion, button,
                                resize, active, quit, other};
    for (const SDL_Event& event : events) {
        char text[128];
        ASSERT_TRUE(EventText::Write(event, text, sizeof text));
        SDL_Event back;
        ASSERT_TRUE(EventText::Read(text, back)) << text;
        char again[128];
        ASSERT_TRUE(EventText::Write(back, again, sizeof again));
        EXPECT_STREQ(text, again);
        EXPECT_EQ(event.type, back.type) << text;
    }
    // Two equal texts do not prove that a field was written at all, since one dropped by Write
    // would be missing from both. So a few fields are compared with the values they were given.
    SDL_Event back;
    char text[128];
    EventText::Write(motion, text, sizeof text);
    EventText::Read(text, back);
    EXPECT_EQ(-32768, back.motion.xrel);
    EXPECT_EQ(17, back.motion.y);
    EventText::Write(Key(SDL_KEYDOWN, SDLK_a, 'A'), text, sizeof text);
    EventText::Read(text, back);
    EXPECT_EQ(SDLK_a, back.key.keysym.sym);
    EXPECT_EQ('A', back.key.keysym.unicode);
    EXPECT_EQ(KMOD_LSHIFT, back.key.keysym.mod);
}

TEST(EventText, RefusesLinesThatAreNoEvent)
{
    // The first group has too few fields, no number or an unknown type. SDL 1.2 numbers key down
    // 2, mouse motion 4, button down 5, quit 12 and resize 16, so "4 0 0 65536 0 0 0" is a motion
    // whose position is one past 16 bits, and "12 1" a quit with a field too many. 323 is
    // SDLK_LAST, one past the last key.
    const char* lines[] = {"", "x", "2 0 1", "4 0 0 10", "16 800", "255",
                           // each field out of the range of the type it fills
                           "2 0 1 36 4294967295 0 0", "2 0 1 36 323 0 0", "2 0 1 36 13 65536 0",
                           "2 0 1 36 13 0 65536", "2 256 1 36 13 0 0", "2 0 1 -1 13 0 0",
                           "4 0 0 65536 0 0 0", "4 0 0 0 0 -32769 0", "4 0 0 0 0 0 32768",
                           "5 0 1 1 -1 0", "5 0 1 1 0 65536", "1 256 0", "16 -1 -1", "16 0 600",
                           "16 800 99999", "2 0 1 36 99999999999999999999 0 0",
                           // numbers only, as many as the kind has
                           "2 0 1 36 13 0 0 7", "12 1", "2 0 1 36 0x10 0 0", "16 800 600x", "-2"};
    for (const char* line : lines) {
        // Left uninitialised on purpose of the check: only the return value counts, and the event
        // is not looked at after a refusal.
        SDL_Event event;
        EXPECT_FALSE(EventText::Read(line, event)) << line;
    }
    // Three bytes cannot hold a key line with its terminator, so Write has to report failure
    // instead of leaving a shortened line that might be read as something else.
    char tiny[3];
    EXPECT_FALSE(EventText::Write(Key(SDL_KEYDOWN, SDLK_a, 0), tiny, sizeof tiny));
}

// A header with every part filled, used both as the recorded side and as the data in use. Tests
// change one field of a copy, so any difference they find comes from that field.
DemoHeader SampleHeader()
{
    DemoHeader header;
    header._gameVersion = "1.2.3";
    header._screenWidth = 720;
    header._screenHeight = 480;
    header._dataSum = "00112233445566ff";
    DemoHeader::LevelSum one = {"data/level1.txt", "0000000000000001"};
    DemoHeader::LevelSum two = {"data/level2.txt", "0000000000000002"};
    header._levels.push_back(one);
    header._levels.push_back(two);
    // Goes through the text form instead of filling the lines directly, so the splitting into
    // lines is covered by the tests that compare PrefsText.
    header.TakePrefsText("resolution = 1\nfog = 0\n");
    return header;
}

// Numbers returns how many values it stored, with 0 for an empty text and -1 for a refusal. A
// fourth number where three are allowed refuses the whole line; it does not return the first
// three.
TEST(DemoText, NumbersAreDecimalWithinLongLongAndNothingElse)
{
    struct Case {
        const char* text;
        int most;
        int count;  // -1: refused
        long long first;
    };
    // 4294967296 is one past 32 bits and must come back whole, while twenty nines pass the range
    // of long long and are refused. The newline is refused too, so callers have to hand over the
    // line without it.
    const Case cases[] = {
        {"", 3, 0, 0},
        {" 7", 3, 1, 7},
        {"-5 6", 3, 2, -5},
        {"4294967296", 1, 1, 4294967296LL},
        {"1 2 3 4", 3, -1, 0},
        {"12a", 3, -1, 0},
        {"- 1", 3, -1, 0},
        {"+1", 3, -1, 0},
        {"1\n", 3, -1, 0},
        {"99999999999999999999", 3, -1, 0},
    };
    for (const Case& c : cases) {
        // Three places match the largest limit in the table; a row with a higher limit needs a
        // larger array.
        long long values[3] = {0, 0, 0};
        EXPECT_EQ(c.count, DemoText::Numbers(c.text, values, c.most)) << c.text;
        if (c.count > 0) {
            EXPECT_EQ(c.first, values[0]) << c.text;
        }
    }
}

// Each text is read once or twice, and the kind returned tells a complete line from the end of the
// file, a last line without newline, a line over the limit and one with a NUL byte.
TEST(DemoText, LinesAreToldWholeCutTooLongOrBinary)
{
    struct Case {
        std::string text;
        DemoText::LineKind first;
        int second;  // -1: not looked at (a reader stops at the first)
    };
    // Exactly at the limit, with the newline not counted: this length is still a line, and one
    // more character makes it too long.
    const std::string longest(DemoText::kLineLength, 'x');
    const Case cases[] = {
        {"", DemoText::kEnd, DemoText::kEnd},
        {"T 5\n", DemoText::kLine, DemoText::kEnd},
        {"T 5\nF 1", DemoText::kLine, DemoText::kCut},
        {longest + "\n", DemoText::kLine, DemoText::kEnd},
        {longest + "x\n", DemoText::kTooLong, -1},
        {std::string("T 5\0\n", 5), DemoText::kBinary, -1},
    };
    for (const Case& c : cases) {
        // The size is passed along with the data, so a NUL inside the text reaches the reader as a
        // byte instead of ending the input.
        FILE* file = fmemopen((void*)c.text.data(), c.text.size(), "r");
        // fmemopen may refuse a buffer of size zero, so the empty case reads /dev/null, which is
        // at its end at once.
        if (c.text.empty())
            file = std::fopen("/dev/null", "r");
        ASSERT_TRUE(file);
        std::string line;
        EXPECT_EQ(c.first, DemoText::ReadLine(file, line)) << c.text.substr(0, 20);
        // Holds for the refused kinds as well: what is kept of a line that is too long stays
        // within the limit.
        EXPECT_LE(line.size(), DemoText::kLineLength);
        if (c.second >= 0) {
            EXPECT_EQ(c.second, DemoText::ReadLine(file, line)) << c.text.substr(0, 20);
        }
        std::fclose(file);
    }
    // Quote leaves a short text alone, cuts a long one to kQuoteLength followed by three dots, and
    // puts a question mark for a tab, so a message stays on one line.
    EXPECT_EQ("short", DemoText::Quote("short"));
    EXPECT_EQ(std::string(DemoText::kQuoteLength, 'x') + "...", DemoText::Quote(longest));
    EXPECT_EQ("a?b", DemoText::Quote("a\tb"));
}

// OpenToRead returns an open file the caller has to close, or nullptr.
TEST(DemoText, OnlyRegularFilesWithinTheLimitAreOpened)
{
    TempFile file;
    file.Write("brelix-demo 1\n");
    FILE* regular = DemoText::OpenToRead(file._path.c_str());
    EXPECT_TRUE(regular);
    if (regular)
        std::fclose(regular);
    std::string fifo = file._path + ".fifo";
    // Opening a FIFO for reading normally waits for a writer. With none here, a plain blocking
    // open would hang the test instead of failing it.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::string big = file._path + ".big";
    FILE* out = std::fopen(big.c_str(), "w");
    ASSERT_TRUE(out);
    // Lengthens the file to one byte over the limit without writing its contents, so the case
    // costs next to no time or disk space.
    ASSERT_EQ(0, ftruncate(fileno(out), DemoText::kFileBytes + 1));
    std::fclose(out);
    // None of these blocks or reads on: a FIFO without a writer, devices, a folder.
    const std::string refused[] = {fifo, "/dev/zero", "/dev/null", "/tmp", big, file._path + ".none"};
    for (const std::string& path : refused)
        EXPECT_EQ(nullptr, DemoText::OpenToRead(path.c_str())) << path;
    // These two names were made by hand beside the temporary file, so they are removed by hand.
    unlink(fifo.c_str());
    unlink(big.c_str());
}

TEST(DemoHeader, ComesBackAsWrittenWithAndWithoutPreferences)
{
    for (int withPrefs = 0; withPrefs < 2; ++withPrefs) {
        DemoHeader header = SampleHeader();
        // SampleHeader has taken preferences, so both the flag and the lines are reset; the flag
        // is what tells a recording without preferences from one whose preferences are empty.
        if (!withPrefs) {
            header._hasPrefs = 0;
            header._prefsLines.clear();
        }
        TempFile file;
        FILE* out = std::fopen(file._path.c_str(), "w");
        header.Write(out);
        // Stands for the first line of the recorded frames. Reading it back below shows that Read
        // stops right behind the header and leaves the stream there for the player.
        std::fputs("T 5\n", out);
        std::fclose(out);

        FILE* in = std::fopen(file._path.c_str(), "r");
        DemoHeader back;
        ASSERT_TRUE(back.Read(in, file._path.c_str()));
        char body[16] = "";
        ASSERT_TRUE(std::fgets(body, sizeof body, in));
        std::fclose(in);
        EXPECT_STREQ("T 5\n", body) << "the body starts right after the header";
        EXPECT_EQ("1.2.3", back._gameVersion);
        EXPECT_EQ(720, back._screenWidth);
        EXPECT_EQ(480, back._screenHeight);
        EXPECT_EQ(header._dataSum, back._dataSum);
        ASSERT_EQ(2u, back._levels.size());
        EXPECT_EQ("data/level2.txt", back._levels[1]._file);
        EXPECT_EQ(withPrefs, back._hasPrefs);
        EXPECT_EQ(withPrefs ? "resolution = 1\nfog = 0\n" : "", back.PrefsText());
        EXPECT_EQ("", back.MismatchWith(header));
    }
}

TEST(DemoHeader, RefusesWhatIsNoRecordingOfThisFormat)
{
    // A count of 1001 is one over the preference limit. 4294967297 is 2^32 + 1: cut to 32 bits it
    // would become 1, and the line "frames" would pass as that one preference. The last two texts
    // lack only a newline, which marks them as cut off.
    const char* texts[] = {
        "",
        "GIF89a\n",
        "brelix-demo 999\ngame 1\nframes\n",
        "brelix-demo 1\ngame 1\nweather sunny\nframes\n",
        "brelix-demo 1\nscreen wide\nframes\n",
        "brelix-demo 1\nprefs 3\nfog = 0\n",
        "brelix-demo 1\nprefs many\nframes\n",
        "brelix-demo 1\ngame 1\n",
        "brelix-demo 1\nprefs 1001\nframes\n",
        "brelix-demo 1\nprefs 4294967297\nframes\n",
        "brelix-demo 1\nscreen -1 480\nframes\n",
        "brelix-demo 1\nscreen 720 480 3\nframes\n",
        "brelix-demo 1 2\nframes\n",
        "brelix-demo 1",
        "brelix-demo 1\nframes",
    };
    for (const char* text : texts) {
        TempFile file;
        file.Write(text);
        FILE* in = std::fopen(file._path.c_str(), "r");
        DemoHeader header;
        EXPECT_FALSE(header.Read(in, file._path.c_str())) << text;
        std::fclose(in);
    }
}

TEST(DemoHeader, OverlongLinesAreRefusedAndNeverQuotedWhole)
{
    const std::string huge(200000, 'x');
    // The overlong line stands in a known field, in the very first line and among the preferences,
    // as each place is read under different expectations.
    const std::string texts[] = {"brelix-demo 1\ngame " + huge + "\nframes\n", huge + "\n",
                                 "brelix-demo 1\nprefs 1\n" + huge + "\nframes\n"};
    for (const std::string& text : texts) {
        TempFile file;
        file.Write(text);
        FILE* in = std::fopen(file._path.c_str(), "r");
        DemoHeader header;
        // The reader reports on stderr, so the message is caught there to measure it.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(header.Read(in, file._path.c_str()));
        std::string said = testing::internal::GetCapturedStderr();
        std::fclose(in);
        EXPECT_FALSE(said.empty());
        // The line has 200000 characters and the message must stay below 400, which leaves room
        // for the path and a short quote only.
        EXPECT_LT(said.size(), 400u) << said.substr(0, 200);
    }
}

// FitsLimits is asked before writing and Read enforces the limits afterwards. The two must agree,
// or a recording could be made that cannot be played.
TEST(DemoHeader, PreferencesFitARecordingOrAreToldWhy)
{
    struct Case {
        std::string prefs;
        bool fits;
    };
    std::string lines1000, lines1001;
    for (int i = 0; i < 1000; ++i)
        lines1000 += "fog = 0\n";
    lines1001 = lines1000 + "fog = 1\n";
    const Case cases[] = {{"fog = 0\n", true},
                          {lines1000, true},
                          {lines1001, false},
                          {std::string(DemoText::kLineLength, 'f') + "\n", true},
                          {std::string(DemoText::kLineLength + 1, 'f') + "\n", false}};
    for (const Case& c : cases) {
        DemoHeader header = SampleHeader();
        header.TakePrefsText(c.prefs);
        std::string why;
        EXPECT_EQ(c.fits, header.FitsLimits(why)) << c.prefs.size();
        // The reason is filled exactly when the header does not fit, so a caller may show it
        // without a second check.
        EXPECT_EQ(c.fits, why.empty()) << why;
        if (!c.fits)
            continue;
        // What fits is read back.
        TempFile file;
        FILE* out = std::fopen(file._path.c_str(), "w");
        header.Write(out);
        std::fclose(out);
        FILE* in = std::fopen(file._path.c_str(), "r");
        DemoHeader back;
        EXPECT_TRUE(back.Read(in, file._path.c_str()));
        std::fclose(in);
        EXPECT_EQ(header._prefsLines, back._prefsLines);
    }
}

TEST(DemoHeader, SaysWhatDiffersFromTheDataInUse)
{
    struct Case {
        // Lambdas without captures convert to plain function pointers, which keeps each row to the
        // one change it makes.
        void (*change)(DemoHeader&);
        const char* expected;  // part of the mismatch text, or "" for a match
    };
    // Screen size and preferences may differ without being a mismatch. A changed level sum, a
    // level the recording has no sum for, another game version or another data sum are each named
    // in the text.
    const Case cases[] = {
        {[](DemoHeader&) {}, ""},
        {[](DemoHeader& h) { h._screenWidth = 1; }, ""},
        {[](DemoHeader& h) { h.TakePrefsText("fog = 1\n"); }, ""},
        {[](DemoHeader& h) { h._gameVersion = "9"; }, "game version"},
        {[](DemoHeader& h) { h._levels[0]._sum = "ff"; }, "level file data/level1.txt has changed"},
        {[](DemoHeader& h) { h._levels.pop_back(); }, "no checksum of data/level2.txt"},
        {[](DemoHeader& h) { h._dataSum = "ee"; }, "data set has changed"},
    };
    for (const Case& c : cases) {
        DemoHeader recorded = SampleHeader();
        c.change(recorded);
        std::string mismatch = recorded.MismatchWith(SampleHeader());
        // An empty expectation needs its own comparison, because find("") succeeds at position 0
        // of any text and would accept every mismatch.
        if (c.expected[0] == '\0')
            EXPECT_EQ("", mismatch);
        else
            EXPECT_NE(std::string::npos, mismatch.find(c.expected)) << mismatch;
    }
}

TEST(FrameTimes, MeanTheSlowestHundredthTheLongestAndEachLevelsFirstFrame)
{
    FrameTimes times;
    // With no frames the figures are zeros, not the result of a division by zero.
    EXPECT_EQ("timedemo frames=0 seconds=0.000 fps_mean=0.0 fps_1pct_low=0.0 longest_ms=0.0 median_ms=0.0 "
              "first_flyby_ms=0.0",
              times.Summary());
    for (int i = 0; i < 198; ++i)
        times.Add(0.010);
    times.Add(0.100);
    times.Add(0.050);
    // These times are kept apart from the frames: the total stays 198 * 0.010 + 0.100 + 0.050 =
    // 2.13 s and the count stays 200.
    times.AddFirstOfLevel(0.030);
    times.AddFirstOfLevel(0.045);
    times.AddFirstOfLevel(0.012);
    EXPECT_NEAR(2.13, times.Total(), 1e-9);
    EXPECT_NEAR(200 / 2.13, times.MeanFPS(), 1e-9);
    // One percent of 200 frames is 2, so the slowest two count: 0.100 + 0.050 = 0.150 s, and 2 /
    // 0.150 gives about 13.3 frames a second.
    EXPECT_NEAR(2 / 0.150, times.OnePercentLowFPS(), 1e-9) << "the two slowest of 200 frames";
    EXPECT_NEAR(0.100, times.LongestSeconds(), 1e-12);
    EXPECT_NEAR(0.010, times.MedianSeconds(), 1e-12);
    EXPECT_NEAR(0.045, times.LongestFirstOfLevel(), 1e-12) << "the slowest of the levels' first frames";
    EXPECT_EQ("timedemo frames=200 seconds=2.130 fps_mean=93.9 fps_1pct_low=13.3 longest_ms=100.0 median_ms=10.0 "
              "first_flyby_ms=45.0",
              times.Summary());
    struct Case {
        std::vector<double> seconds;
        double low, longest, median;
    };
    const Case cases[] = {
        {{0.020, 0.040}, 25.0, 0.040, 0.030},          // at least the slowest frame; an even count's middle pair
        {{0.030, 0.010, 0.020}, 1 / 0.030, 0.030, 0.020},  // an odd count's middle, in any order
        {{0.005}, 200.0, 0.005, 0.005},
    };
    for (const Case& c : cases) {
        FrameTimes few;
        for (double s : c.seconds)
            few.Add(s);
        EXPECT_NEAR(c.low, few.OnePercentLowFPS(), 1e-9);
        EXPECT_NEAR(c.longest, few.LongestSeconds(), 1e-12);
        EXPECT_NEAR(c.median, few.MedianSeconds(), 1e-12);
        EXPECT_EQ(0.0, few.LongestFirstOfLevel()) << "no level begun";
    }
}

// Owns a temporary folder from construction to destruction. A copy would name the same folder and
// delete it a second time, so it is used as a local object and passed around by no one.
struct Folder {
    std::string _path;
    Folder()
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/brelix-sumtest.XXXXXX";
        _path = mkdtemp(pattern) ? pattern : "";
    }
    ~Folder() { std::system(("rm -rf '" + _path + "'").c_str()); }
    void Put(const std::string& name, const std::string& text) const
    {
        std::string path = _path + "/" + name;
        size_t slash = path.rfind('/');
        // Makes the one folder directly above the file. For a plain name that is the existing base
        // folder, and the failing mkdir does no harm; names two folders deep would need more.
        mkdir(path.substr(0, slash).c_str(), 0700);
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    uint64_t Sum() const
    {
        uint64_t sum = 0;
        // A failed reading is reported here, at the folder concerned, and the test goes on with
        // whatever the sum then holds.
        EXPECT_TRUE(DataChecksum::OfFolder(_path, sum));
        return sum;
    }
};

TEST(DataChecksum, AFolderChangesWithAnyNameOrByte)
{
    uint64_t empty = 0;
    EXPECT_TRUE(DataChecksum::OfFile("/dev/null", empty));
    // Fixed results pin the checksum itself. Comparing folders with each other would still pass
    // after a change of the method, although sums stored in older recordings would no longer
    // match.
    EXPECT_EQ("cbf29ce484222325", DataChecksum::Hex(empty));
    const char a[] = "a";
    EXPECT_EQ("af63dc4c8601ec8c", DataChecksum::Hex(DataChecksum::Add(DataChecksum::kStart, a, 1)));

    struct Case {
        const char* name;
        const char* text;
        const char* extra;  // another file of the folder, or nullptr
        bool same;          // as the base folder
    };
    // Each row differs from the base folder in one thing. The folder part of a name counts, and so
    // does a single extra newline. Files ending in ".license" are left out of the sum, but only
    // with a name before the dot: "sub/license", "sub/.license" and "Font.license.txt" all count.
    const Case cases[] = {
        {"level1.txt", "enemies 5\n", nullptr, true},
        {"level1.txt", "enemies 6\n", nullptr, false},
        {"level2.txt", "enemies 5\n", nullptr, false},
        {"sub/level1.txt", "enemies 5\n", nullptr, false},
        {"level1.txt", "enemies 5\n\n", nullptr, false},
        {"level1.txt", "enemies 5\n", "sub/Font.license", true},
        {"level1.txt", "enemies 5\n", "sub/license", false},
        {"level1.txt", "enemies 5\n", "sub/.license", false},
        {"level1.txt", "enemies 5\n", "sub/Font.license.txt", false},
    };
    // The base and the other folders have different temporary paths, so an equal sum also shows
    // that only names inside the folder enter it.
    Folder base;
    base.Put("level1.txt", "enemies 5\n");
    base.Put("sub/terrain.raw", "xyz");
    uint64_t baseSum = base.Sum();
    for (const Case& c : cases) {
        Folder other;
        other.Put(c.name, c.text);
        other.Put("sub/terrain.raw", "xyz");
        if (c.extra)
            other.Put(c.extra, "licence text");
        EXPECT_EQ(c.same, other.Sum() == baseSum) << c.name << " " << c.text << " " << (c.extra ? c.extra : "");
    }
    uint64_t sum = 0;
    // A missing folder or file is a failure and not the sum of nothing, which could be mistaken
    // for an empty one.
    EXPECT_FALSE(DataChecksum::OfFolder(base._path + "/missing", sum));
    EXPECT_FALSE(DataChecksum::OfFile(base._path + "/missing.txt", sum));
}

} // namespace
