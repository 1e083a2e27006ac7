/*
 * Feeds height maps of many sizes to the terrain's loader and strip walk, with no window and no
 * drawing. LoadFile takes a path through the file reader and sums up the outcome, while other
 * tests hand bytes straight to ParseHeightMap. The map side is the whole part of the square root
 * of the byte count, accepted from 2 to 4097. Refused input must leave no heights and a message
 * with the file's name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/MediaFixtures.h"
#include "world/Terrain.h"

namespace {

// The context is the caller's int counter. Events other than kVertex are ignored, so the total is
// the number of vertices the walk sends.
void CountVertex(void* context, int event, int i, int j, int height)
{
    if (event == Terrain::kVertex)
        ++*(int*)context;
}

struct Loaded {
    bool empty;
    std::string err;
    int mapSize;
};

Loaded LoadFile(const std::string& path)
{
    Terrain t;
    // The name field has a fixed size; snprintf cuts a longer path short and still terminates it.
    std::snprintf(t._fileName, sizeof(t._fileName), "%s", path.c_str());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    t.LoadRawHeightMap();
    testing::internal::GetCapturedStdout();
    Loaded result;
    result.err = testing::internal::GetCapturedStderr();
    t.SetScales(1000.0f, 255.0f);
    t.SetCenterPos(0.0f, 0.0f, -180.0f);
    int vertices = 0;
    // The walk runs only without heights, where it must send nothing. Loaded maps skip it, which
    // spares the 4097 x 4097 case millions of callbacks.
    if (!t._heights) {
        t.WalkStrips(false, CountVertex, &vertices);
        t.WalkStrips(true, CountVertex, &vertices);
    }
    result.empty = t._heights == nullptr && vertices == 0 && t.GetHeightAt(0.0f, 0.0f) == 0.0f;
    result.mapSize = t._mapSize;
    return result;
}

}  // namespace

// Height maps come from a level's author: every bad one gives a message naming the file
// and an empty terrain.
TEST(TerrainHeightMap, BadFilesLeaveAnEmptyTerrainAndNameTheFile)
{
    std::string dir = MediaFixtures::MakeTempFolder();
    ASSERT_FALSE(dir.empty());
    struct Case {
        const char* name;
        long size;        // -1: not created; -2: a folder
        const char* message;
    } cases[] = {
        {"missing.raw", -1, "No se puede abrir el archivo "},
        {"empty.raw", 0, "too short"},
        {"one.raw", 1, "too short"},
        {"three.raw", 3, "too short"},
        {"huge.raw", 4098L * 4098L, "more than 4097 x 4097"},
        {"folder.raw", -2, ""},
    };
    for (const Case& c : cases) {
        std::string path = dir + "/" + c.name;
        // Size 0 still creates a file, so an empty file and a missing one are separate cases.
        if (c.size >= 0) {
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_TRUE(f);
            // Sparse: the size is what counts, the reader must refuse before allocating it.
            ASSERT_EQ(0, ftruncate(fileno(f), c.size));
            std::fclose(f);
        } else if (c.size == -2) {
            ASSERT_EQ(0, mkdir(path.c_str(), 0700));
        }
        Loaded l = LoadFile(path);
        EXPECT_TRUE(l.empty) << c.name;
        EXPECT_EQ(0, l.mapSize) << c.name;
        EXPECT_NE(std::string::npos, l.err.find(path)) << c.name << ": " << l.err;
        EXPECT_NE(std::string::npos, l.err.find(c.message)) << c.name << ": " << l.err;
        std::remove(path.c_str());
    }
    rmdir(dir.c_str());
}

TEST(TerrainHeightMap, SmallestAndLargestAcceptedMaps)
{
    std::string dir = MediaFixtures::MakeTempFolder();
    ASSERT_FALSE(dir.empty());
    // Surplus bytes are ignored: 8 still gives side 2, and 9 gives 3. 66049 is 257 squared, and
    // 514 more is one byte short of 258 squared. The last size is one byte below the first refused
    // one.
    struct Case {
        long size;
        int side;
    } cases[] = {
        {4, 2}, {8, 2}, {9, 3}, {66049, 257}, {66049 + 514, 257}, {4098L * 4098L - 1, 4097},
    };
    for (const Case& c : cases) {
        std::string path = dir + "/map.raw";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        ASSERT_EQ(0, ftruncate(fileno(f), c.size));
        std::fclose(f);
        Loaded l = LoadFile(path);
        EXPECT_EQ(c.side, l.mapSize) << c.size;
        EXPECT_EQ("", l.err);
        std::remove(path.c_str());
    }
    rmdir(dir.c_str());
}

TEST(TerrainHeightMap, BytesInMemoryAreCheckedTheSameWay)
{
    std::vector<unsigned char> bytes(16, 7);
    struct Case {
        size_t length;
        bool accepted;
    } cases[] = {{0, false}, {3, false}, {4, true}, {16, true}, {4098u * 4098u, false}};
    for (const Case& c : cases) {
        Terrain t;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // An oversized length is refused before a single byte is read.
        bool ok = t.ParseHeightMap(bytes.data(), c.length, "memory.raw");
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.accepted, ok) << c.length;
        // A message appears exactly when the map is refused; an accepted one leaves standard error
        // empty.
        EXPECT_EQ(c.accepted, err.empty()) << err;
        if (!c.accepted) {
            EXPECT_NE(std::string::npos, err.find("memory.raw"));
            EXPECT_EQ(nullptr, t._heights);
        }
    }
}

// The strip walk reads the map through an exact-size buffer: any read past it is caught here.
TEST(TerrainHeightMap, UnevenGridsReadOnlyTheMap)
{
    for (int n : {2, 5, 8, 10, 12, 33}) {
        // Many strides do not divide the n - 1 cells: n = 8 with k = 3 leaves one cell over from
        // 7. Others exceed the whole grid, such as k = 16 with n = 2.
        for (int k : {1, 2, 3, 4, 5, 7, 16}) {
            std::vector<unsigned char> bytes((size_t)n * n, 50);
            Terrain t;
            testing::internal::CaptureStdout();
            ASSERT_TRUE(t.ParseHeightMap(bytes.data(), bytes.size(), "uneven.raw"));
            testing::internal::GetCapturedStdout();
            t._detailLevel = k;
            int vertices = 0;
            t.WalkStrips(false, CountVertex, &vertices);
            t.WalkStrips(true, CountVertex, &vertices);
            // Strips are sent as vertex pairs, so an odd total would mean that a walk broke off in
            // the middle of a pair.
            EXPECT_EQ(vertices % 2, 0);
        }
    }
}
