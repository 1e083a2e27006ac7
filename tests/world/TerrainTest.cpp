/*
 * Checks how Terrain reads a height map, answers height queries and walks its triangle strips, on
 * generated maps whose bytes tell which sample was read. LevelTerrain parses a 257 x 257 map and
 * then sets scales and position before each of its tests; the plain TEST cases build their own
 * terrain. Walk passes Strips::Visit to WalkStrips as a callback and returns the recorded strips
 * for the tests to examine. Parsing prints to standard output, so each parse runs inside a
 * capture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "world/Terrain.h"

namespace {

// Byte of sample (i, j) in the test maps: tells which sample a query read.
unsigned char Sample(int i, int j)
{
    // The modulus keeps the value inside a byte. A step in i changes it by 1 and a step in j by 3,
    // wraps aside, so reading a neighbour by mistake shows.
    return (unsigned char)((i + 3 * j) % 251);
}

std::vector<unsigned char> Grid(int n, size_t extra = 0)
{
    std::vector<unsigned char> bytes((size_t)n * n + extra, 0xEE);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            bytes[i + j * n] = Sample(i, j);
    return bytes;
}

struct Vertex {
    int i, j, height;
};

struct Strips {
    std::vector<std::vector<Vertex>> strips;
    bool open = false;
    bool nested = false;

    static void Visit(void* context, int event, int i, int j, int height)
    {
        Strips* s = (Strips*)context;
        if (event == Terrain::kBeginStrip) {
            // A begin event while a strip is still open is a nesting error; the flag then stays
            // set for the rest of the walk.
            s->nested = s->nested || s->open;
            s->open = true;
            s->strips.emplace_back();
        } else if (event == Terrain::kEndStrip) {
            s->open = false;
        } else {
            s->strips.back().push_back(Vertex{i, j, height});
        }
    }
};

Strips Walk(const Terrain& t, bool underside)
{
    Strips s;
    t.WalkStrips(underside, Strips::Visit, &s);
    EXPECT_FALSE(s.open);
    EXPECT_FALSE(s.nested);
    return s;
}

// The level's terrain: 257 samples, 2570 units wide, byte 255 at 255 units, base -180.
class LevelTerrain : public ::testing::Test {
protected:
    Terrain _terrain;

    void SetUp() override
    {
        std::vector<unsigned char> bytes = Grid(257);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(_terrain.ParseHeightMap(bytes.data(), bytes.size(), "level.raw"));
        _diagnostics = testing::internal::GetCapturedStdout();
        _terrain.SetScales(2570.0f, 255.0f);
        _terrain.SetCenterPos(0.0f, 0.0f, -180.0f);
    }

    std::string _diagnostics;
};

}  // namespace

TEST_F(LevelTerrain, SideComesFromTheFileLength)
{
    EXPECT_EQ(257, _terrain._mapSize);
    EXPECT_EQ("_mapSize=66049(raw)\n_mapSize=257(lado)\n", _diagnostics);
    // 2570 units over 257 samples make cells of 10, and 255 units over byte 255 make a height
    // scale of 1. The map is centred on x = z = 0, so its low corner lies at -2570 / 2 = -1285.
    EXPECT_FLOAT_EQ(10.0f, _terrain._cellSizeX);
    EXPECT_FLOAT_EQ(10.0f, _terrain._cellSizeZ);
    EXPECT_FLOAT_EQ(1.0f, _terrain._heightScale);
    EXPECT_FLOAT_EQ(2570.0f, _terrain.GetSize());
    EXPECT_FLOAT_EQ(-1285.0f, _terrain._originX);
    EXPECT_FLOAT_EQ(-1285.0f, _terrain._originZ);
}

TEST_F(LevelTerrain, HeightAtAndBeyondTheEdges)
{
    // Expected height: base -180, plus the byte at scale 1, plus the 30 units GetHeightAt adds.
    // Sample (0, 1) holds 3, so at(0, 1) is -147.
    auto at = [](int i, int j) { return -180.0f + Sample(i, j) + 30.0f; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The expected values follow an index of (x + 1285) / 10 cut toward zero: -1294.9 gives -0.99
    // and still reads column 0, -1295.1 gives -1.01 and is off the map. 1284.9 gives 256.99, the
    // last column, and 1285 gives 257, off again. Off the map, NaN and infinity included, the
    // answer is 0.
    struct Case {
        float x, z, expected;
    } cases[] = {
        {-1285, -1285, at(0, 0)},
        {-1290, 0, at(0, 128)},           // half a cell before the low edge: still column 0
        {-1294.9f, -1294.9f, at(0, 0)},
        {-1295.1f, 0, 0.0f},              // a whole cell before it
        {-1300, 0, 0.0f},
        {0, -1300, 0.0f},
        {-1280.5f, -1271, at(0, 1)},      // no interpolation: lower-left sample of the cell
        {1284.9f, 1284.9f, at(256, 256)}, // last sample
        {1285, 0, 0.0f},                  // the high edge itself lies past sample 256's cell
        {0, 1285, 0.0f},
        {1e30f, 0, 0.0f},
        {-1e30f, -1e30f, 0.0f},
        {nan, 0, 0.0f},
        {0, nan, 0.0f},
        {inf, 0, 0.0f},
        {-inf, 0, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, _terrain.GetHeightAt(c.x, c.z)) << c.x << ", " << c.z;

    // One raised sample on a map of zeros: reading sample (0, 0) gives -180 + 100 + 30 = -50, any
    // other would give -150.
    std::vector<unsigned char> bytes(66049, 0);
    bytes[0] = 100;
    Terrain flat;
    testing::internal::CaptureStdout();
    flat.ParseHeightMap(bytes.data(), bytes.size(), "flat.raw");
    testing::internal::GetCapturedStdout();
    flat.SetScales(2570.0f, 255.0f);
    flat.SetCenterPos(0.0f, 0.0f, -180.0f);
    EXPECT_FLOAT_EQ(-50.0f, flat.GetHeightAt(-1285, -1285));
}

TEST(Terrain, EmptyTerrainDrawsNothingAndAnswersZero)
{
    Terrain empty;
    empty.SetScales(2570.0f, 255.0f);
    empty.SetCenterPos(0.0f, 0.0f, -180.0f);
    EXPECT_EQ(0, empty._mapSize);
    EXPECT_FLOAT_EQ(0.0f, empty.GetSize());
    for (float x : {-1285.0f, 0.0f, 1e6f})
        EXPECT_FLOAT_EQ(0.0f, empty.GetHeightAt(x, 0.0f));
    EXPECT_TRUE(Walk(empty, false).strips.empty());
    EXPECT_TRUE(Walk(empty, true).strips.empty());
}

TEST_F(LevelTerrain, StrideFourSendsThirtyTwoPairsOfStrips)
{
    _terrain._detailLevel = 4;
    for (bool underside : {false, true}) {
        Strips s = Walk(_terrain, underside);
        // A pair of strips spans 2 * 4 = 8 columns, so there are 256 / 8 = 32 pairs. Each strip
        // has two vertices on each of the 65 rows 0, 4 ... 256, which makes 130.
        ASSERT_EQ(64u, s.strips.size());
        for (size_t n = 0; n < s.strips.size(); ++n) {
            const std::vector<Vertex>& strip = s.strips[n];
            ASSERT_EQ(130u, strip.size());
            int c0 = (int)(n / 2) * 8;
            if (n % 2 == 0) {  // down the pair's left strip
                EXPECT_EQ(c0, strip[0].i);
                EXPECT_EQ(c0 + 4, strip[1].i);
                EXPECT_EQ(256, strip[0].j);
                EXPECT_EQ(0, strip.back().j);
            } else {           // and up its right one
                EXPECT_EQ(c0 + 8, strip[0].i);
                EXPECT_EQ(c0 + 4, strip[1].i);
                EXPECT_EQ(0, strip[0].j);
                EXPECT_EQ(256, strip.back().j);
            }
        }
    }
}

TEST_F(LevelTerrain, EveryTriangleFacesUp)
{
    for (int k : {1, 2, 8}) {
        _terrain._detailLevel = k;
        Strips s = Walk(_terrain, false);
        for (const std::vector<Vertex>& strip : s.strips)
            for (size_t n = 0; n + 2 < strip.size(); ++n) {
                // OpenGL swaps the first two vertices of every odd triangle of a strip.
                const Vertex& a = strip[n % 2 ? n + 1 : n];
                const Vertex& b = strip[n % 2 ? n : n + 1];
                const Vertex& c = strip[n + 2];
                // y of (b - a) x (c - a) on the ground plane (x = i, z = j).
                int up = (b.j - a.j) * (c.i - a.i) - (b.i - a.i) * (c.j - a.j);
                // Zero fails too, so degenerate triangles are caught as well. For a = (0, 256), b
                // = (1, 256), c = (0, 255) the value is 0 * 0 - 1 * -1 = 1.
                ASSERT_GT(up, 0) << "k " << k << " at " << a.i << "," << a.j;
            }
    }
}

TEST_F(LevelTerrain, UndersideSinksTheInteriorAndKeepsTheBorder)
{
    std::vector<unsigned char> bytes(66049, 100);
    testing::internal::CaptureStdout();
    _terrain.ParseHeightMap(bytes.data(), bytes.size(), "flat.raw");
    testing::internal::GetCapturedStdout();
    for (int k : {1, 4}) {
        _terrain._detailLevel = k;
        Strips s = Walk(_terrain, true);
        std::map<std::pair<int, int>, int> seen;
        for (const std::vector<Vertex>& strip : s.strips)
            for (const Vertex& v : strip)
                seen[std::make_pair(v.i, v.j)] = v.height;
        // Here d is 514 - 1 - 1 = 512, so the height is 100 * (1 - 5.12) = -412.
        EXPECT_EQ(-412, seen[std::make_pair(128, 128)]);
        for (auto& entry : seen) {
            int i = entry.first.first, j = entry.first.second;
            // The formula below would sink the border as well, to about -156 at (0, 128), where d
            // is 256. The border must keep its byte, so that underside and surface meet there.
            bool border = i == 0 || j == 0 || i == 256 || j == 256;
            int d = 514 - std::abs(257 - 2 * i) - std::abs(257 - 2 * j);
            int sunk = (int)(100.0f * (1.0f - (float)d / 100.0f));
            ASSERT_EQ(border ? 100 : sunk, entry.second) << "k " << k << " at " << i << "," << j;
        }
        // The loop checks just the vertices that were visited; a corner left out would read as 0
        // from the map and fail here.
        EXPECT_EQ(100, seen[std::make_pair(0, 0)]);
        EXPECT_EQ(100, seen[std::make_pair(256, 256)]);
    }
}

bool SameStrips(const Strips& a, const Strips& b)
{
    if (a.strips.size() != b.strips.size())
        return false;
    for (size_t n = 0; n < a.strips.size(); ++n) {
        if (a.strips[n].size() != b.strips[n].size())
            return false;
        for (size_t v = 0; v < a.strips[n].size(); ++v) {
            const Vertex &x = a.strips[n][v], &y = b.strips[n][v];
            if (x.i != y.i || x.j != y.j || x.height != y.height)
                return false;
        }
    }
    return true;
}

// A coarser underside is the underside walked at the multiplied stride; the surface stays.
TEST_F(LevelTerrain, ACoarserUndersideLeavesTheSurfaceAsItWas)
{
    struct Case {
        int detail, step;
    } cases[] = {{1, 2}, {1, 4}, {2, 2}, {4, 2}, {1, 1}, {2, 0}};
    for (const Case& c : cases) {
        _terrain._detailLevel = c.detail;
        _terrain._undersideStep = 1;
        Strips surface = Walk(_terrain, false);
        // The reference underside is walked with the product as its plain stride: detail 2 and
        // step 2 give 4. A step of 0 counts as 1, so {2, 0} must match stride 2.
        _terrain._detailLevel = c.detail * (c.step > 1 ? c.step : 1);
        Strips coarse = Walk(_terrain, true);
        _terrain._detailLevel = c.detail;
        _terrain._undersideStep = c.step;
        EXPECT_TRUE(SameStrips(surface, Walk(_terrain, false))) << "detail " << c.detail << " step " << c.step;
        EXPECT_TRUE(SameStrips(coarse, Walk(_terrain, true))) << "detail " << c.detail << " step " << c.step;
    }
}

// Grids whose N - 1 is no multiple of 2k: every vertex stays on the map.
TEST(Terrain, UnevenGridsNeverLeaveTheMap)
{
    // With 10 samples and stride 4, columns 0, 4 and 8 are drawn and 9 is left out; with 8 and 2
    // the walk still reaches column 7, off the stride. Stride 5 on 3 samples draws nothing, hence
    // -1.
    struct Case {
        int n, k;
        int lastColumn;  // rightmost column drawn
    } cases[] = {
        {8, 2, 7}, {10, 4, 8}, {6, 1, 5}, {5, 3, 4}, {2, 1, 1}, {3, 5, -1}, {12, 3, 11}, {257, 3, 256},
        {4, 0, 3},  // a zero stride draws as stride 1
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = Grid(c.n);
        Terrain t;
        testing::internal::CaptureStdout();
        t.ParseHeightMap(bytes.data(), bytes.size(), "uneven.raw");
        testing::internal::GetCapturedStdout();
        t._detailLevel = c.k;
        for (bool underside : {false, true}) {
            Strips s = Walk(t, underside);
            int maxColumn = -1;
            for (const std::vector<Vertex>& strip : s.strips) {
                EXPECT_GE(strip.size(), 4u);
                for (const Vertex& v : strip) {
                    ASSERT_TRUE(v.i >= 0 && v.i < c.n && v.j >= 0 && v.j < c.n)
                        << "n " << c.n << " k " << c.k << " vertex " << v.i << "," << v.j;
                    // Surface heights are the raw bytes; the underside's are sunk inside the map,
                    // so for it just the positions are checked.
                    if (!underside) {
                        EXPECT_EQ(Sample(v.i, v.j), v.height);
                    }
                    maxColumn = std::max(maxColumn, v.i);
                }
            }
            EXPECT_EQ(c.lastColumn, maxColumn) << "n " << c.n << " k " << c.k;
        }
    }
}
