/*
 * Encodes an Image as JPEG through libjpeg, as PNG through libpng, or as TGA by hand. The first
 * two stream rows into a FILE that they open and have to close on every way out. Both libraries
 * report a fatal error by a long jump back to the setjmp in the writer, which cleans up and
 * returns false. The TGA is built whole in memory and handed to FileWriter.
 */
#include "datagen/ImageWriter.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "datagen/FileWriter.h"

namespace {

FILE* OpenForWriting(const std::string& path)
{
    if (!FileWriter::MakeParentDirs(path))
        return nullptr;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::fprintf(stderr, "datagen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return f;
}

struct JpegError {
    jpeg_error_mgr _mgr;
    jmp_buf _jump;
};

// Replaces libjpeg's default error_exit, which ends the process. The cast holds because info->err
// points at _mgr, the first member of JpegError, so both share one address; _mgr has to stay
// first.
void JpegFail(j_common_ptr info)
{
    JpegError* err = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(err->_jump, 1);
}

} // namespace

bool ImageWriter::WriteJPEG(const std::string& path, const Image& image, int quality)
{
    // RGB rows for libjpeg (drops alpha of RGBA images).
    std::vector<unsigned char> rgb(static_cast<size_t>(image._width) * image._height * 3);
    for (int y = 0; y < image._height; ++y)
        for (int x = 0; x < image._width; ++x) {
            const unsigned char* p = image.Pixel(x, y);
            unsigned char* q = &rgb[(static_cast<size_t>(y) * image._width + x) * 3];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
        }

    FILE* f = OpenForWriting(path);
    if (!f)
        return false;
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err._mgr);
    err._mgr.error_exit = JpegFail;
    // Armed before the first libjpeg call that may fail. The rgb vector is built earlier, so the
    // return in this branch still frees it.
    if (setjmp(err._jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(f);
        std::fprintf(stderr, "datagen: JPEG encoding failed for %s\n", path.c_str());
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = image._width;
    info.image_height = image._height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space set already, and has to come before the quality and sampling settings,
    // which it would overwrite.
    jpeg_set_defaults(&info);
    // TRUE holds the quantisation tables to 8-bit values, as baseline JPEG requires.
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution chroma: sky gradients and thin glyph-like lines stay clean.
    info.comp_info[0].h_samp_factor = 1;
    info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * image._width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered bytes are flushed here, so a full disk may show up only in this result.
    if (std::fclose(f) != 0) {
        std::fprintf(stderr, "datagen: short write on %s\n", path.c_str());
        return false;
    }
    return true;
}

bool ImageWriter::WritePNG(const std::string& path, const Image& image)
{
    FILE* f = OpenForWriting(path);
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Evaluated left to right, so png_jmpbuf is reached only with a valid png. Later libpng errors
    // come back into this same branch.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "datagen: PNG encoding failed for %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, image._width, image._height, 8,
                 image._channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image._height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.Pixel(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) {
        std::fprintf(stderr, "datagen: short write on %s\n", path.c_str());
        return false;
    }
    return true;
}

bool ImageWriter::WriteTGA(const std::string& path, const Image& image)
{
    int bpp = image._channels == 4 ? 4 : 3;
    std::vector<unsigned char> bytes(18 + static_cast<size_t>(image._width) * image._height * bpp);
    unsigned char* h = bytes.data();
    // The vector starts zeroed, which leaves the other header fields saying no image ID, no colour
    // map and an origin at 0, 0.
    h[2] = 2; // uncompressed true colour
    // Sizes are stored low byte first: a width of 640 gives 128, then 2.
    h[12] = static_cast<unsigned char>(image._width & 0xff);
    h[13] = static_cast<unsigned char>(image._width >> 8);
    h[14] = static_cast<unsigned char>(image._height & 0xff);
    h[15] = static_cast<unsigned char>(image._height >> 8);
    h[16] = static_cast<unsigned char>(bpp * 8);
    h[17] = static_cast<unsigned char>(bpp == 4 ? 8 : 0); // alpha bits, bottom-left origin
    unsigned char* out = h + 18;
    for (int row = 0; row < image._height; ++row) {
        int y = image._height - 1 - row; // bottom row first
        for (int x = 0; x < image._width; ++x) {
            // TGA wants blue, green, red, so the bytes are swapped while copying.
            const unsigned char* p = image.Pixel(x, y);
            *out++ = p[2];
            *out++ = p[1];
            *out++ = p[0];
            if (bpp == 4)
                *out++ = p[3];
        }
    }
    return FileWriter::WriteBytes(path, bytes.data(), bytes.size());
}
