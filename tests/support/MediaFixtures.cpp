/*
 * Builds small TGA, PNG and WAV files and font metrics in memory, byte by byte, so that tests need
 * no stored media. The Make functions for pictures and sound return the bytes, which a test saves
 * with WriteFile, usually in a folder from MakeTempFolder. PNG numbers go through PutBE32 and WAV
 * numbers through PutLE, because the two formats store them in opposite byte order.
 */
#include "support/MediaFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace MediaFixtures {

Bytes MakeTGA(int width, int height, int depth, const Bytes& pixels, int idLength, int imageType,
              int colourMapType)
{
    Bytes b(18, 0);
    b[0] = (unsigned char)idLength;
    b[1] = (unsigned char)colourMapType;
    b[2] = (unsigned char)imageType;
    b[12] = (unsigned char)(width & 0xff);
    b[13] = (unsigned char)((width >> 8) & 0xff);
    // Sizes are stored low byte first: a width of 300 becomes 0x2C, 0x01.
    b[14] = (unsigned char)(height & 0xff);
    b[15] = (unsigned char)((height >> 8) & 0xff);
    b[16] = (unsigned char)depth;
    // Recognisable filler, so a reader that fails to skip the image ID picks up wrong pixels.
    for (int i = 0; i < idLength; i++)
        b.push_back((unsigned char)(0xA0 + i));
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

static unsigned long Crc32(const unsigned char* p, size_t n, unsigned long crc = 0)
{
    // The inversion here and at the end lets an earlier result be passed back as crc to continue a
    // sum. The masks keep 32 bits where long has 64.
    crc = ~crc & 0xffffffffUL;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320UL & (0UL - (crc & 1)));
    }
    return ~crc & 0xffffffffUL;
}

static void PutBE32(Bytes* b, unsigned long v)
{
    b->push_back((unsigned char)(v >> 24));
    b->push_back((unsigned char)(v >> 16));
    b->push_back((unsigned char)(v >> 8));
    b->push_back((unsigned char)v);
}

static void PutChunk(Bytes* out, const char* type, const Bytes& data)
{
    PutBE32(out, data.size());
    // The checksum covers the type and the data, while the length written above counts the data
    // alone.
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out->insert(out->end(), typed.begin(), typed.end());
    PutBE32(out, Crc32(typed.data(), typed.size()));
}

Bytes MakePNG(int width, int height, int colourType, const Bytes& pixels)
{
    int channels = colourType == 6 ? 4 : 3;
    Bytes raw;
    for (int y = 0; y < height; y++) {
        raw.push_back(0);  // filter: none
        // The caller must supply width * height * channels bytes; the size is not checked.
        const unsigned char* row = pixels.data() + (size_t)y * width * channels;
        raw.insert(raw.end(), row, row + (size_t)width * channels);
    }
    // zlib stream of stored deflate blocks.
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    // A stored block holds at most 65535 bytes, so 70000 raw bytes become blocks of 65535 and
    // 4465, the second marked last. Running the body at least once gives an empty picture its
    // final block too.
    do {
        size_t n = raw.size() - pos;
        if (n > 65535)
            n = 65535;
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back((unsigned char)(n & 0xff));
        z.push_back((unsigned char)(n >> 8));
        // The length is followed by its complement, which a decoder checks.
        z.push_back((unsigned char)(~n & 0xff));
        z.push_back((unsigned char)((~n >> 8) & 0xff));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed rows, filter bytes included; zlib wants it high byte first,
    // unlike the block lengths.
    unsigned long a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(&z, (b << 16) | a);

    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    PutBE32(&ihdr, width);
    PutBE32(&ihdr, height);
    ihdr.push_back(8);
    ihdr.push_back((unsigned char)colourType);
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    PutChunk(&out, "IHDR", ihdr);
    PutChunk(&out, "IDAT", z);
    PutChunk(&out, "IEND", Bytes());
    return out;
}

static void PutLE(Bytes* b, unsigned long v, int n)
{
    for (int i = 0; i < n; i++)
        b->push_back((unsigned char)(v >> (8 * i)));
}

Bytes MakeWAV(int samples, int rate)
{
    Bytes b;
    unsigned long dataBytes = (unsigned long)samples * 2;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // Counts what follows this field: 100 samples are 200 data bytes, so 236 here in a file of
    // 244.
    PutLE(&b, 36 + dataBytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(&b, 16, 4);
    PutLE(&b, 1, 2);  // PCM
    PutLE(&b, 1, 2);  // mono
    PutLE(&b, rate, 4);
    PutLE(&b, rate * 2, 4);
    PutLE(&b, 2, 2);
    PutLE(&b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    PutLE(&b, dataBytes, 4);
    b.resize(b.size() + dataBytes, 0);
    return b;
}

std::string MakeTempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") +
                          "/brelix-media-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        return std::string();
    return std::string(buf.data());
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close counts as failure since
    // buffered bytes may be lost then.
    return std::fclose(f) == 0 && ok;
}

bool WriteText(const std::string& path, const std::string& text)
{
    return WriteFile(path, Bytes(text.begin(), text.end()));
}

}  // namespace MediaFixtures

namespace MediaFixtures {

std::string FontMetrics(int count, int height, int width, int padding, int aWidth, int aPadding)
{
    std::string text = "chars = " + std::to_string(count) + "\nchar_height = " +
                       std::to_string(height) + "\ncod\ty\tx\twdt\tpadding\n===\t=\t=\t===\t=======\n";
    for (int i = 1; i <= count; i++) {
        int w = width, p = padding;
        // Row 65 is code 97, the letter a. Just its width and padding change; with a width of 10
        // it stays at x = 641 and its neighbours do not move.
        if (i == 65 && aWidth >= 0) {
            w = aWidth;
            p = aPadding;
        }
        text += std::to_string(32 + i) + "\t0\t" + std::to_string(1 + (i - 1) * width) + "\t" +
                std::to_string(w) + "\t" + std::to_string(p) + "\n";
    }
    return text;
}

}  // namespace MediaFixtures
