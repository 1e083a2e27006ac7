#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "demo/DataChecksum.h"
#include "demo/DemoHeader.h"
#include "demo/EventText.h"
#include "demo/FrameTimes.h"

namespace {

SDL_Event Key(Uint8 type, SDLKey sym, Uint16 unicode)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = 38;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = KMOD_LSHIFT;
    e.key.keysym.unicode = unicode;
    return e;
}

TEST(EventText, EveryKindComesBackWithItsFields)
{
    SDL_Event motion, button, resize, active, quit, other;
    std::memset(&motion, 0, sizeof motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.state = 1;
    motion.motion.x = 640;
    motion.motion.y = 17;
    motion.motion.xrel = -32768;
    motion.motion.yrel = 32767;
    std::memset(&button, 0, sizeof button);
    button.type = SDL_MOUSEBUTTONUP;
    button.button.button = 3;
    button.button.x = 1;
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
    const char* lines[] = {"", "x", "2 0 1", "4 0 0 10", "16 800", "255"};
    for (const char* line : lines) {
        SDL_Event event;
        EXPECT_FALSE(EventText::Read(line, event)) << line;
    }
    char tiny[3];
    EXPECT_FALSE(EventText::Write(Key(SDL_KEYDOWN, SDLK_a, 0), tiny, sizeof tiny));
}

struct TempFile {
    std::string _path;
    TempFile()
    {
        char pattern[] = "/tmp/brelix-demotest.XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        _path = pattern;
    }
    ~TempFile() { unlink(_path.c_str()); }
    void Write(const std::string& text) const
    {
        FILE* f = std::fopen(_path.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
};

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
    header.TakePrefsText("resolution = 1\nfog = 0\n");
    return header;
}

TEST(DemoHeader, ComesBackAsWrittenWithAndWithoutPreferences)
{
    for (int withPrefs = 0; withPrefs < 2; ++withPrefs) {
        DemoHeader header = SampleHeader();
        if (!withPrefs) {
            header._hasPrefs = 0;
            header._prefsLines.clear();
        }
        TempFile file;
        FILE* out = std::fopen(file._path.c_str(), "w");
        header.Write(out);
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
    const char* texts[] = {
        "",
        "GIF89a\n",
        "brelix-demo 999\ngame 1\nframes\n",
        "brelix-demo 1\ngame 1\nweather sunny\nframes\n",
        "brelix-demo 1\nscreen wide\nframes\n",
        "brelix-demo 1\nprefs 3\nfog = 0\n",
        "brelix-demo 1\nprefs many\nframes\n",
        "brelix-demo 1\ngame 1\n",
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

TEST(DemoHeader, SaysWhatDiffersFromTheDataInUse)
{
    struct Case {
        void (*change)(DemoHeader&);
        const char* expected;  // part of the mismatch text, or "" for a match
    };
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
        if (c.expected[0] == '\0')
            EXPECT_EQ("", mismatch);
        else
            EXPECT_NE(std::string::npos, mismatch.find(c.expected)) << mismatch;
    }
}

TEST(FrameTimes, MeanAndTheSlowestHundredth)
{
    FrameTimes times;
    EXPECT_EQ("timedemo frames=0 seconds=0.000 fps_mean=0.0 fps_1pct_low=0.0", times.Summary());
    for (int i = 0; i < 198; ++i)
        times.Add(0.010);
    times.Add(0.100);
    times.Add(0.050);
    EXPECT_NEAR(2.13, times.Total(), 1e-9);
    EXPECT_NEAR(200 / 2.13, times.MeanFPS(), 1e-9);
    EXPECT_NEAR(2 / 0.150, times.OnePercentLowFPS(), 1e-9) << "the two slowest of 200 frames";
    EXPECT_EQ("timedemo frames=200 seconds=2.130 fps_mean=93.9 fps_1pct_low=13.3", times.Summary());
    FrameTimes few;
    few.Add(0.020);
    few.Add(0.040);
    EXPECT_NEAR(25.0, few.OnePercentLowFPS(), 1e-9) << "at least the slowest frame";
}

struct Folder {
    std::string _path;
    Folder()
    {
        char pattern[] = "/tmp/brelix-sumtest.XXXXXX";
        _path = mkdtemp(pattern) ? pattern : "";
    }
    ~Folder() { std::system(("rm -rf '" + _path + "'").c_str()); }
    void Put(const std::string& name, const std::string& text) const
    {
        std::string path = _path + "/" + name;
        size_t slash = path.rfind('/');
        mkdir(path.substr(0, slash).c_str(), 0700);
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    uint64_t Sum() const
    {
        uint64_t sum = 0;
        EXPECT_TRUE(DataChecksum::OfFolder(_path, sum));
        return sum;
    }
};

TEST(DataChecksum, AFolderChangesWithAnyNameOrByte)
{
    uint64_t empty = 0;
    EXPECT_TRUE(DataChecksum::OfFile("/dev/null", empty));
    EXPECT_EQ("cbf29ce484222325", DataChecksum::Hex(empty));
    const char a[] = "a";
    EXPECT_EQ("af63dc4c8601ec8c", DataChecksum::Hex(DataChecksum::Add(DataChecksum::kStart, a, 1)));

    struct Case {
        const char* name;
        const char* text;
        bool same;  // as the base folder
    };
    const Case cases[] = {
        {"level1.txt", "enemies 5\n", true},
        {"level1.txt", "enemies 6\n", false},
        {"level2.txt", "enemies 5\n", false},
        {"sub/level1.txt", "enemies 5\n", false},
        {"level1.txt", "enemies 5\n\n", false},
    };
    Folder base;
    base.Put("level1.txt", "enemies 5\n");
    base.Put("sub/terrain.raw", "xyz");
    uint64_t baseSum = base.Sum();
    for (const Case& c : cases) {
        Folder other;
        other.Put(c.name, c.text);
        other.Put("sub/terrain.raw", "xyz");
        EXPECT_EQ(c.same, other.Sum() == baseSum) << c.name << " " << c.text;
    }
    uint64_t sum = 0;
    EXPECT_FALSE(DataChecksum::OfFolder(base._path + "/missing", sum));
    EXPECT_FALSE(DataChecksum::OfFile(base._path + "/missing.txt", sum));
}

} // namespace
