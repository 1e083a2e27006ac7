/*
 * Builds PNG and JPEG files byte by byte, many with false claims, and runs them through
 * PictureCheck alone and through Texture::ParsePicture. The builders append to a byte vector in
 * file order; Cut, SetByte and SetBig32 then damage a copy of a good file. The tests cover the
 * accepted formats, the refusals with their messages, and files cut short. One JPEG is read by a
 * relative path, so the working directory matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/PictureCheck.h"
#include "media/Texture.h"
#include "support/FileBytes.h"
#include "support/MediaFixtures.h"

using MediaFixtures::Bytes;

namespace {

void Put32(Bytes* b, uint32_t v)
{
    // Most significant byte first, as PNG stores numbers: 4096 becomes 00 00 10 00.
    for (int s = 24; s >= 0; s -= 8)
        b->push_back((unsigned char)(v >> s));
}

// The claimed length is separate from the data, so the two can be made to disagree. The type must
// have at least four characters.
void Chunk(Bytes* b, const char* type, const Bytes& data, uint32_t length)
{
    Put32(b, length);
    b->insert(b->end(), type, type + 4);
    b->insert(b->end(), data.begin(), data.end());
    Put32(b, 0);  // the check leaves the CRCs to the decoder
}

// A PNG header claiming any size, with dataBytes of image data and an end chunk.
Bytes PNGClaiming(uint32_t width, uint32_t height, size_t dataBytes, int colourType = 2,
                  int depth = 8)
{
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    Put32(&ihdr, width);
    Put32(&ihdr, height);
    // After depth and colour type come the compression, filter and interlace methods, all 0. With
    // the two sizes that makes the 13 bytes claimed below.
    ihdr.insert(ihdr.end(), {(unsigned char)depth, (unsigned char)colourType, 0, 0, 0});
    Chunk(&b, "IHDR", ihdr, 13);
    // Zeros are no valid zlib stream, so such a file suits tests of the check but could not be
    // decoded.
    Bytes data(dataBytes, 0);
    Chunk(&b, "IDAT", data, (uint32_t)dataBytes);
    Chunk(&b, "IEND", Bytes(), 0);
    return b;
}

// A JPEG frame of the given coding and size, scans of entropyBytes each, optionally the end marker.
Bytes JPEGClaiming(int sof, int width, int height, int scans, size_t entropyBytes,
                   bool end = true, int components = 3)
{
    // Start marker and a JFIF segment, whose length of 16 includes the two length bytes
    // themselves.
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    // The frame header's length is 8 + 3 per component, so 17 for three. Height comes before
    // width, each in two bytes: 4000 is 0F A0.
    b.insert(b.end(), {0xFF, (unsigned char)sof, 0, (unsigned char)(8 + 3 * components), 8,
                       (unsigned char)(height >> 8), (unsigned char)height,
                       (unsigned char)(width >> 8), (unsigned char)width,
                       (unsigned char)components});
    // Component number, sampling factors and quantization table. The first is sampled 2 x 2 and
    // the others 1 x 1, so colour has half the resolution on each axis.
    for (int c = 0; c < components; c++)
        b.insert(b.end(), {(unsigned char)(c + 1), c == 0 ? (unsigned char)0x22 : (unsigned char)0x11, 0});
    for (int s = 0; s < scans; s++) {
        b.insert(b.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0});
        // 0x55 can't be taken for the start of a marker, which is always 0xFF.
        b.insert(b.end(), entropyBytes, 0x55);
    }
    if (end)
        b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// Takes its bytes by value, as the two helpers below do, so the caller's file stays whole for the
// next case. A keep beyond the size would append zeros instead of cutting.
Bytes Cut(Bytes b, size_t keep)
{
    b.resize(keep);
    return b;
}

Bytes SetByte(Bytes b, size_t at, unsigned char v)
{
    b[at] = v;
    return b;
}

// The four bytes from at must exist already; nothing is appended.
Bytes SetBig32(Bytes b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (unsigned char)(v >> (24 - 8 * i));
    return b;
}

Bytes GoodPNG()
{
    return MediaFixtures::MakePNG(2, 2, 2, Bytes(12, 0x40));
}

Bytes DataSetJPEG()
{
    return ReadFileBytes("data/titlebackground.jpg");
}

}  // namespace

// What the data set and a level author use passes, and the decoders read it.
TEST(PictureCheck, AcceptsTheFormatsTheGameReads)
{
    Bytes jpeg = DataSetJPEG();
    ASSERT_FALSE(jpeg.empty()) << "run from the build folder";
    struct Case {
        const char* what;
        Bytes bytes;
        int format, width, height;
    } cases[] = {
        {"RGB PNG", GoodPNG(), PictureCheck::kPNG, 2, 2},
        {"RGBA PNG", MediaFixtures::MakePNG(3, 1, 6, Bytes(12, 1)), PictureCheck::kPNG, 3, 1},
        {"data-set JPEG", jpeg, PictureCheck::kJPEG, 512, 512},
        {"TGA under another name", MediaFixtures::MakeTGA(2, 1, 24, Bytes(6, 1)), PictureCheck::kTGA, 2, 1},
        {"JPEG with trailing bytes", [&] { Bytes b = jpeg; b.insert(b.end(), 100, 0); return b; }(),
         PictureCheck::kJPEG, 512, 512},
    };
    for (const Case& c : cases) {
        PictureCheck check;
        // A limit of 0 adds none of the caller's own; the fixed limit of 4096 on a side still
        // holds.
        EXPECT_TRUE(check.Check(c.bytes.data(), c.bytes.size(), c.what, 0)) << c.what;
        EXPECT_EQ(c.format, check._format) << c.what;
        EXPECT_EQ(c.width, check._width) << c.what;
        EXPECT_EQ(c.height, check._height) << c.what;
        Texture t;
        ASSERT_TRUE(t.ParsePicture(c.bytes.data(), c.bytes.size(), c.what)) << c.what;
        EXPECT_EQ(c.width, t._width) << c.what;
        EXPECT_EQ(c.height, t._height) << c.what;
        // PNG and JPEG reach the texture through an SDL surface, a TGA does not.
        EXPECT_EQ(c.format != PictureCheck::kTGA, t._surface != nullptr) << c.what;
    }
}

// Each hostile picture is refused before any decoder runs, with one line naming the file.
TEST(PictureCheck, RefusesHostilePicturesWithOneLine)
{
    Bytes png = GoodPNG();
    Bytes jpeg = DataSetJPEG();
    ASSERT_FALSE(jpeg.empty()) << "run from the build folder";
    // The IHDR chunk is 4 of length, 4 of type, 13 of data and 4 of CRC. Four bytes past this
    // offset the IDAT type begins, and offset 12 is likewise the first letter of IHDR.
    const size_t idatLength = 33;  // signature 8, IHDR chunk 25
    // One scan over the limit, in a progressive frame (0xC2), the coding that may split a picture
    // into many scans.
    Bytes manyScans = JPEGClaiming(0xC2, 16, 16, PictureCheck::kMaxJPEGScans + 1, 4);
    // Each file should break just the rule its message names. The PNG over the budget needs 4096 x
    // 4096 x 3 = 50,331,648 bytes, yet both sides are within the limit, and 70000 bytes could hold
    // it at deflate's best ratio of about 1032 to 1. At 2048 x 2048 the 12,582,912 bytes fit the
    // budget, but 100 bytes of data can't yield them.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* says;
        int maxSide;
    } cases[] = {
        {"empty", Bytes(), "not a PNG, JPEG or TGA", 0},
        {"tiny GIF with a cut-off extension", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0x21, 0xF9},
         "(GIF)", 0},
        {"GIF of zero width", {'G', 'I', 'F', '8', '7', 'a', 0, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 0, 0},
         "(GIF)", 0},
        {"BMP", {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0}, "(BMP)", 0},
        {"PNG chunk past the end", SetBig32(png, idatLength, 0x10000), "runs past the end", 0},
        {"PNG chunk length beyond 2^31", SetBig32(png, idatLength, 0xFFFFFFF0u), "runs past the end", 0},
        {"PNG without its end chunk", Cut(png, png.size() - 12), "cut off", 0},
        {"PNG cut inside the header", Cut(png, 20), "runs past the end", 0},
        {"PNG of zero width", PNGClaiming(0, 16, 64), "size 0 x 16", 0},
        {"PNG of zero height", PNGClaiming(16, 0, 64), "size 16 x 0", 0},
        {"PNG claiming 2^31 - 1 on a side", PNGClaiming(0x7fffffff, 1, 64), "larger than 4096", 0},
        {"PNG claiming 2^32 - 1 on a side", PNGClaiming(0xffffffffu, 0xffffffffu, 64), "larger than 4096", 0},
        {"PNG over the budget", PNGClaiming(4096, 4096, 70000), "more than 32 MB", 0},
        {"PNG over the GL limit", PNGClaiming(1024, 64, 200), "larger than 512", 512},
        {"PNG data too short for its size", PNGClaiming(2048, 2048, 100), "can't hold", 0},
        {"PNG of an unknown colour type", PNGClaiming(4, 4, 64, 5), "colour type 5", 0},
        {"PNG of 16-bit palette", PNGClaiming(4, 4, 64, 3, 16), "colour type 3", 0},
        {"PNG chunk of no valid type", SetByte(png, idatLength + 4, 0), "no valid type", 0},
        {"PNG header chunk not first", SetByte(png, 12, 'X'), "header chunk", 0},
        {"JPEG claiming 65535 on a side", JPEGClaiming(0xC0, 65535, 65535, 1, 64), "larger than 4096", 0},
        {"JPEG of zero height", JPEGClaiming(0xC0, 64, 0, 1, 64), "size 64 x 0", 0},
        {"JPEG over the budget", JPEGClaiming(0xC0, 4096, 4000, 1, 70000), "more than 32 MB", 0},
        {"JPEG data too short for its size", JPEGClaiming(0xC0, 4000, 2000, 1, 64), "can't hold", 0},
        {"JPEG arithmetic-coded", JPEGClaiming(0xC9, 16, 16, 1, 64), "SOF9", 0},
        {"JPEG lossless", JPEGClaiming(0xC3, 16, 16, 1, 64), "SOF3", 0},
        {"JPEG of four components", JPEGClaiming(0xC0, 16, 16, 1, 64, true, 4), "4 components", 0},
        {"JPEG without its end marker", JPEGClaiming(0xC0, 16, 16, 1, 64, false), "cut off", 0},
        {"JPEG of too many scans", manyScans, "more than 64 scans", 0},
        {"data-set JPEG cut in half", Cut(jpeg, jpeg.size() / 2), "cut off", 0},
        {"data-set JPEG cut after its header", Cut(jpeg, 40), "", 0},
        {"JPEG segment past the end", SetByte(SetByte(jpeg, 4, 0xFF), 5, 0xF0), "runs past the end", 0},
        {"TGA claiming 65535 x 65535", MediaFixtures::MakeTGA(65535, 65535, 32, Bytes(64, 1)), "too short", 0},
        {"TGA over the GL limit", MediaFixtures::MakeTGA(1024, 1, 24, Bytes(3072, 1)), "larger than 256", 256},
    };
    for (const Case& c : cases) {
        // Both ways in must give the same single line, so ParsePicture may not add a message of
        // its own to the check's.
        for (int viaTexture = 0; viaTexture < 2; viaTexture++) {
            testing::internal::CaptureStderr();
            bool accepted;
            if (viaTexture) {
                Texture t;
                accepted = t.ParsePicture(c.bytes.data(), c.bytes.size(), c.what, c.maxSide);
                EXPECT_EQ(nullptr, t._data) << c.what;
                EXPECT_EQ(nullptr, t._surface) << c.what;
            } else {
                PictureCheck check;
                accepted = check.Check(c.bytes.data(), c.bytes.size(), c.what, c.maxSide);
                // The size stays 0 after a refusal, even when the header was readable.
                EXPECT_EQ(0, check._width) << c.what;
            }
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(accepted) << c.what;
            EXPECT_EQ(0u, err.find(std::string(c.what) + ": ")) << c.what << ": " << err;
            // The first newline is also the last character. An empty text would pass here, since
            // both sides become npos, but the expectation above has already failed then.
            EXPECT_EQ(err.size() - 1, err.find('\n')) << c.what << ": " << err;
            // An empty says matches any message, for the case where the place of the cut decides
            // which rule fails first.
            EXPECT_NE(std::string::npos, err.find(c.says)) << c.what << ": " << err;
        }
    }
}

// Every cut of a valid PNG and JPEG is refused by the check, never handed to a decoder.
TEST(PictureCheck, EveryCutIsRefused)
{
    Bytes files[] = {GoodPNG(), DataSetJPEG()};
    ASSERT_FALSE(files[1].empty()) << "run from the build folder";
    testing::internal::CaptureStderr();
    for (const Bytes& file : files) {
        // Cut ends of the JPEG: every byte near the end and a spread of the rest.
        for (size_t n = 0; n < file.size(); n += (file.size() - n > 64 ? 97 : 1)) {
            // n stays below the full size, since the whole file is valid and would pass.
            PictureCheck check;
            EXPECT_FALSE(check.Check(file.data(), n, "cut", 0)) << n << " of " << file.size();
        }
    }
    testing::internal::GetCapturedStderr();
}
