/*
 * Turns packed RGB rows into a PNG held in a byte vector and, as a separate step, puts finished
 * bytes into a newly created file. Encode gives libpng a callback that appends to the caller's
 * vector, so no file is touched until WriteFile gets the result. Either step that fails midway
 * undoes its partial output: the vector is emptied, the new file removed.
 */
#include "media/PngWriter.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

static void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

static void NoFlush(png_structp)
{
}

bool PngWriter::Encode(const unsigned char* rgb, int width, int height, std::vector<unsigned char>* png)
{
    png->clear();
    if (!rgb || width <= 0 || height <= 0)
        return false;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    if (!writer)
        return false;
    png_infop info = png_create_info_struct(writer);
    if (!info) {
        png_destroy_write_struct(&writer, NULL);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // libpng reports its failures by a jump back here; nothing below holds C++ objects
    // made after this point.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        png->clear();
        return false;
    }
    png_set_write_fn(writer, png, AppendBytes, NoFlush);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Rows lie width * 3 bytes apart without padding: at width 5, row 2 starts at byte 30. The
    // pointers refer to the caller's pixels, which libpng only reads.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3);
    png_set_rows(writer, info, rows.data());
    png_write_png(writer, info, PNG_TRANSFORM_IDENTITY, NULL);
    png_destroy_write_struct(&writer, &info);
    return true;
}

bool PngWriter::WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // Only a file made here is ever removed again: never one that was there before.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        int error = errno;
        close(fd);
        unlink(path.c_str());
        errno = error;
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved before fclose and remove can change errno. A failed close after a full write counts as
    // a failure too, since buffered bytes may reach the disk only then.
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::remove(path.c_str());
        errno = error;
    }
    return written;
}
