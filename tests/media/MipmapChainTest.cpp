#include <gtest/gtest.h>

#include <vector>

#include "media/MipmapChain.h"

TEST(MipmapChainTest, PowerOfTwoBelow)
{
    struct Case {
        int side, limit, expected;
    };
    const Case cases[] = {
        {1, 2048, 1}, {2, 2048, 2}, {3, 2048, 2}, {255, 2048, 128}, {256, 2048, 256},
        {257, 2048, 256}, {4096, 2048, 2048}, {0, 2048, 1}, {-5, 2048, 1}, {100, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MipmapChain::PowerOfTwoBelow(c.side, c.limit), c.expected) << c.side << " " << c.limit;
}

// Each level halves the one above (a side of 1 stays 1) down to 1 x 1; a side that is no
// power of two is first brought down to one.
TEST(MipmapChainTest, LevelSizes)
{
    struct Case {
        int width, height, maxSide;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {4, 4, 2048, {{4, 4}, {2, 2}, {1, 1}}},
        {8, 2, 2048, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {1, 4, 2048, {{1, 4}, {1, 2}, {1, 1}}},
        {1, 1, 2048, {{1, 1}}},
        {6, 3, 2048, {{4, 2}, {2, 1}, {1, 1}}},
        {16, 16, 4, {{4, 4}, {2, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> pixels((size_t)c.width * c.height * 3, 100);
        MipmapChain chain;
        chain.Build(pixels.data(), c.width, c.height, 3, c.maxSide);
        ASSERT_EQ(chain._levels.size(), c.sizes.size()) << c.width << " x " << c.height;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const MipmapChain::Level& l = chain._levels[i];
            EXPECT_EQ(l._width, c.sizes[i].first) << i;
            EXPECT_EQ(l._height, c.sizes[i].second) << i;
            ASSERT_EQ(l._pixels.size(), (size_t)l._width * l._height * 3) << i;
            for (unsigned char b : l._pixels)
                ASSERT_EQ(b, 100) << "a flat picture stays flat at level " << i;
        }
    }
}

// A 2 x 2 block becomes its rounded mean, channel by channel; a 1-wide column halves by pairs.
TEST(MipmapChainTest, HalvingAveragesBlocks)
{
    // RGBA, rows from the top: (0, 10, 255, 1) (2, 20, 255, 2) / (4, 30, 0, 3) (7, 41, 0, 4).
    const unsigned char square[] = {0, 10, 255, 1, 2, 20, 255, 2, 4, 30, 0, 3, 7, 41, 0, 4};
    MipmapChain chain;
    chain.Build(square, 2, 2, 4, 2048);
    ASSERT_EQ(chain._levels.size(), 2u);
    EXPECT_EQ(chain._levels[0]._pixels, std::vector<unsigned char>(square, square + 16));
    const std::vector<unsigned char> mean = {3, 25, 128, 3};  // 13/4, 101/4, 510/4, 10/4 rounded
    EXPECT_EQ(chain._levels[1]._pixels, mean);

    const unsigned char column[] = {10, 20, 30, 41};
    chain.Build(column, 1, 4, 1, 2048);
    ASSERT_EQ(chain._levels.size(), 3u);
    EXPECT_EQ(chain._levels[1]._pixels, std::vector<unsigned char>({15, 36}));
    EXPECT_EQ(chain._levels[2]._pixels, std::vector<unsigned char>({26}));
}

// Scaling to a size that does not divide evenly takes, for each output pixel, the input
// pixels whose centres fall in it: 3 -> 2 gives the first pixel alone and the last two.
TEST(MipmapChainTest, ScaleTakesPixelsByTheirCentres)
{
    const unsigned char row[] = {0, 100, 201};
    unsigned char out[2] = {0, 0};
    MipmapChain::Scale(row, 3, 1, 1, out, 2, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 151);

    const unsigned char same[] = {5, 6, 7, 8};
    unsigned char copy[4] = {0, 0, 0, 0};
    MipmapChain::Scale(same, 2, 2, 1, copy, 2, 2);
    EXPECT_EQ(std::vector<unsigned char>(copy, copy + 4), std::vector<unsigned char>(same, same + 4));
}

TEST(MipmapChainTest, NoPicturesNoLevels)
{
    MipmapChain chain;
    chain.Build(nullptr, 4, 4, 3, 2048);
    EXPECT_TRUE(chain._levels.empty());
    const unsigned char pixel[3] = {1, 2, 3};
    chain.Build(pixel, 0, 1, 3, 2048);
    EXPECT_TRUE(chain._levels.empty());
}
