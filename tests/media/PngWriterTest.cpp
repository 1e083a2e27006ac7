/*
 * Encodes generated RGB pictures and decodes them with libpng's simplified API, so the writer is
 * judged by a reader that shares none of its own code. Encode fills a byte vector and WriteFile
 * stores given bytes, which lets the tests take the two apart: the file test uses five arbitrary
 * bytes that are no PNG at all.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "media/PngWriter.h"

namespace {

// The picture libpng's own reader finds in the bytes, as RGB rows top first.
bool Decode(const std::vector<unsigned char>& png, int* width, int* height, std::vector<unsigned char>* rgb)
{
    // The simplified API wants the struct zeroed and its version set before reading begins.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return false;
    // The format has to be set before PNG_IMAGE_SIZE, which depends on it: 641 x 5 in RGB gives
    // 9615 bytes. The row stride of 0 below means tightly packed rows.
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, NULL, rgb->data(), 0, NULL))
        return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return true;
}

std::vector<unsigned char> Pattern(int width, int height)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    // The i / 7 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is
    // 36, so shifted or swapped rows show.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>((i * 37 + i / 7) & 0xff);
    return rgb;
}

} // namespace

TEST(PngWriter, RoundTripThroughLibpngsReader)
{
    // Odd widths leave rows whose length is no multiple of four; 1 x 1 and a tall strip
    // catch rows swapped or cut.
    const int sizes[][2] = {{1, 1}, {3, 2}, {641, 5}, {2, 300}, {800, 600}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        std::vector<unsigned char> rgb = Pattern(size[0], size[1]);
        std::vector<unsigned char> png;
        ASSERT_TRUE(PngWriter::Encode(rgb.data(), size[0], size[1], &png));
        const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        ASSERT_GE(png.size(), sizeof signature);
        EXPECT_TRUE(std::equal(signature, signature + sizeof signature, png.begin()));
        int width = 0, height = 0;
        std::vector<unsigned char> back;
        ASSERT_TRUE(Decode(png, &width, &height, &back));
        EXPECT_EQ(size[0], width);
        EXPECT_EQ(size[1], height);
        EXPECT_TRUE(rgb == back);
    }
}

TEST(PngWriter, RefusesPicturesWithoutSize)
{
    std::vector<unsigned char> rgb = Pattern(2, 2);
    // Starts with content, so that an empty vector afterwards proves the refusal cleared it.
    std::vector<unsigned char> png(5, 1);
    EXPECT_FALSE(PngWriter::Encode(rgb.data(), 0, 2, &png));
    EXPECT_TRUE(png.empty());
    EXPECT_FALSE(PngWriter::Encode(rgb.data(), 2, -1, &png));
    EXPECT_FALSE(PngWriter::Encode(NULL, 2, 2, &png));
}

TEST(PngWriter, WritesTheBytesOrTellsTheFailure)
{
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/brelix-pngwriter.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    std::string folder = pattern;
    std::string path = folder + "/pngwriter-test.png";
    std::vector<unsigned char> bytes = {1, 2, 3, 4, 5};
    ASSERT_TRUE(PngWriter::WriteFile(path, bytes));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    // Room for more than the five bytes written, so surplus bytes in the file would raise the
    // count.
    unsigned char read[8] = {};
    EXPECT_EQ(5u, std::fread(read, 1, sizeof read, file));
    std::fclose(file);
    EXPECT_EQ(3, read[2]);
    // A file already there is neither overwritten nor removed.
    std::vector<unsigned char> other = {9};
    EXPECT_FALSE(PngWriter::WriteFile(path, other));
    file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(5u, std::fread(read, 1, sizeof read, file));
    std::fclose(file);
    // The file goes first, as rmdir removes only empty folders. The write below then has no parent
    // folder and must report failure.
    std::remove(path.c_str());
    rmdir(folder.c_str());
    EXPECT_FALSE(PngWriter::WriteFile(folder + "/no-such-folder/x.png", bytes));
}
