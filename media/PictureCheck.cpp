#include "media/PictureCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const unsigned char kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t Big32(const unsigned char* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

unsigned Big16(const unsigned char* p)
{
    return ((unsigned)p[0] << 8) | p[1];
}

bool StartsWith(const unsigned char* bytes, size_t size, const char* magic)
{
    size_t n = std::strlen(magic);
    return size >= n && std::memcmp(bytes, magic, n) == 0;
}

// A name for the formats a player is likely to try, for the refusal message.
const char* OtherFormatName(const unsigned char* bytes, size_t size)
{
    if (StartsWith(bytes, size, "GIF8"))
        return "GIF";
    if (StartsWith(bytes, size, "BM"))
        return "BMP";
    if (StartsWith(bytes, size, "RIFF"))
        return "RIFF/WebP";
    if (StartsWith(bytes, size, "II*") || StartsWith(bytes, size, "MM"))
        return "TIFF";
    if (StartsWith(bytes, size, "gimp xcf"))
        return "XCF";
    if (StartsWith(bytes, size, "/* XPM */"))
        return "XPM";
    if (size >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7')
        return "PNM";
    return "unknown";
}

}  // namespace

PictureCheck::PictureCheck() : _format(kUnknown), _width(0), _height(0) {}

bool PictureCheck::SizeAllowed(int width, int height, int maxSide, const char* name)
{
    if (maxSide <= 0 || maxSide > kMaxSide)
        maxSide = kMaxSide;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "%s: picture of size %d x %d\n", name, width, height);
        return false;
    }
    if (width > maxSide || height > maxSide) {
        std::fprintf(stderr, "%s: picture of %d x %d is larger than %d on a side\n", name, width,
                     height, maxSide);
        return false;
    }
    if ((uint64_t)width * (uint64_t)height * 4 > kDecodedBudget) {
        std::fprintf(stderr, "%s: picture of %d x %d needs more than %u MB\n", name, width, height,
                     (unsigned)(kDecodedBudget >> 20));
        return false;
    }
    return true;
}

bool PictureCheck::Check(const unsigned char* bytes, size_t size, const char* name, int maxSide)
{
    _format = kUnknown;
    _width = 0;
    _height = 0;
    if (bytes == nullptr)
        size = 0;
    if (size > kMaxFileBytes) {
        std::fprintf(stderr, "%s: picture file larger than %u MB\n", name,
                     (unsigned)(kMaxFileBytes >> 20));
        return false;
    }
    bool ok;
    if (size >= 8 && std::memcmp(bytes, kPNGSignature, 8) == 0) {
        _format = kPNG;
        ok = CheckPNG(bytes, size, name);
    } else if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        _format = kJPEG;
        ok = CheckJPEG(bytes, size, name);
    } else if (size >= 18 && bytes[1] == 0 && bytes[2] == 2 && (bytes[16] == 24 || bytes[16] == 32)) {
        // TGA has no signature: an uncompressed true-colour header is taken as one.
        _format = kTGA;
        ok = CheckTGA(bytes, size, name);
    } else {
        std::fprintf(stderr, "%s: not a PNG, JPEG or TGA picture (%s)\n", name,
                     OtherFormatName(bytes, size));
        return false;
    }
    if (ok)
        ok = SizeAllowed(_width, _height, maxSide, name);
    if (!ok) {
        _width = 0;
        _height = 0;
    }
    return ok;
}

bool PictureCheck::CheckTGA(const unsigned char* bytes, size_t size, const char* name)
{
    // The reader itself checks the rest; the size rules need the header's size first.
    _width = bytes[12] | (bytes[13] << 8);
    _height = bytes[14] | (bytes[15] << 8);
    uint64_t need = 18 + (uint64_t)bytes[0] + (uint64_t)_width * _height * (bytes[16] / 8);
    if ((uint64_t)size < need) {
        std::fprintf(stderr, "%s: TGA data too short for %d x %d pixels\n", name, _width, _height);
        return false;
    }
    return true;
}

// The whole chunk list must lie inside the file and end with IEND; the image data must be
// at least as long as deflate needs for the rows the header claims.
bool PictureCheck::CheckPNG(const unsigned char* bytes, size_t size, const char* name)
{
    size_t at = 8;
    bool first = true;
    bool seenEnd = false;
    uint64_t dataBytes = 0;
    int bitDepth = 0, colourType = 0;
    while (!seenEnd) {
        if (size - at < 12) {
            std::fprintf(stderr, "%s: PNG cut off before its end chunk\n", name);
            return false;
        }
        uint32_t length = Big32(bytes + at);
        const unsigned char* type = bytes + at + 4;
        if (length > 0x7fffffffu || (uint64_t)length > (uint64_t)(size - at - 12)) {
            std::fprintf(stderr, "%s: PNG chunk of %lu bytes runs past the end of the file\n", name,
                         (unsigned long)length);
            return false;
        }
        for (int i = 0; i < 4; i++) {
            bool letter = (type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z');
            if (!letter) {
                std::fprintf(stderr, "%s: PNG chunk of no valid type\n", name);
                return false;
            }
        }
        const unsigned char* data = type + 4;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
                std::fprintf(stderr, "%s: PNG without a header chunk first\n", name);
                return false;
            }
            uint32_t w = Big32(data), h = Big32(data + 4);
            bitDepth = data[8];
            colourType = data[9];
            // Sizes beyond int are refused by the size rules all the same.
            _width = w > 0x7fffffffu ? 0x7fffffff : (int)w;
            _height = h > 0x7fffffffu ? 0x7fffffff : (int)h;
            bool depthOk = false;
            switch (colourType) {
            case 0: depthOk = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16; break;
            case 3: depthOk = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8; break;
            case 2: case 4: case 6: depthOk = bitDepth == 8 || bitDepth == 16; break;
            default: break;
            }
            if (!depthOk || data[10] != 0 || data[11] != 0 || data[12] > 1) {
                std::fprintf(stderr, "%s: PNG of colour type %d and depth %d, or of unknown coding\n",
                             name, colourType, bitDepth);
                return false;
            }
            if (_width == 0 || _height == 0 || _width > kMaxSide || _height > kMaxSide)
                return true;  // the size rules give the message
            first = false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            dataBytes += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            seenEnd = true;
        } else if (std::memcmp(type, "IHDR", 4) == 0) {
            std::fprintf(stderr, "%s: PNG with a second header chunk\n", name);
            return false;
        }
        at += 12 + (size_t)length;
    }
    if (dataBytes == 0) {
        std::fprintf(stderr, "%s: PNG without image data\n", name);
        return false;
    }
    static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    uint64_t rowBytes = ((uint64_t)_width * channels[colourType] * bitDepth + 7) / 8;
    uint64_t raw = (uint64_t)_height * (1 + rowBytes);
    // Deflate packs at most about 1032 bytes into one.
    if (dataBytes * 1040 < raw) {
        std::fprintf(stderr, "%s: PNG data of %lu bytes can't hold %d x %d pixels\n", name,
                     (unsigned long)dataBytes, _width, _height);
        return false;
    }
    return true;
}

// Marker segments must lie inside the file, the frame must be Huffman-coded baseline,
// extended or progressive with 1 or 3 components, and the file must reach its end marker.
bool PictureCheck::CheckJPEG(const unsigned char* bytes, size_t size, const char* name)
{
    size_t at = 2;
    bool seenFrame = false;
    int scans = 0;
    uint64_t entropyBytes = 0;
    int maxH = 1, maxV = 1;
    for (;;) {
        // Fill bytes (extra 0xFF) may come before any marker.
        while (at < size && bytes[at] == 0xFF && at + 1 < size && bytes[at + 1] == 0xFF)
            at++;
        if (size - at < 2) {
            std::fprintf(stderr, "%s: JPEG cut off before its end marker\n", name);
            return false;
        }
        if (bytes[at] != 0xFF) {
            std::fprintf(stderr, "%s: JPEG with bytes where a marker belongs\n", name);
            return false;
        }
        unsigned marker = bytes[at + 1];
        at += 2;
        if (marker == 0xD9)
            break;
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x00) {
            std::fprintf(stderr, "%s: JPEG with a misplaced marker %02X\n", name, marker);
            return false;
        }
        if (size - at < 2) {
            std::fprintf(stderr, "%s: JPEG cut off before its end marker\n", name);
            return false;
        }
        size_t length = Big16(bytes + at);
        if (length < 2 || length > size - at) {
            std::fprintf(stderr, "%s: JPEG segment runs past the end of the file\n", name);
            return false;
        }
        const unsigned char* seg = bytes + at + 2;
        size_t segLength = length - 2;
        bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
        if (isFrame) {
            if (marker > 0xC2) {
                std::fprintf(stderr, "%s: JPEG of a coding the game does not read (SOF%u)\n", name,
                             marker - 0xC0);
                return false;
            }
            if (seenFrame || segLength < 6) {
                std::fprintf(stderr, "%s: JPEG with a second or short frame header\n", name);
                return false;
            }
            seenFrame = true;
            int precision = seg[0];
            _height = (int)Big16(seg + 1);
            _width = (int)Big16(seg + 3);
            int components = seg[5];
            if (precision != 8 || (components != 1 && components != 3) ||
                segLength != 6 + 3 * (size_t)components) {
                std::fprintf(stderr, "%s: JPEG of %d-bit samples and %d components\n", name,
                             precision, components);
                return false;
            }
            for (int c = 0; c < components; c++) {
                int h = seg[7 + 3 * c] >> 4, v = seg[7 + 3 * c] & 15;
                if (h < 1 || h > 4 || v < 1 || v > 4) {
                    std::fprintf(stderr, "%s: JPEG with sampling factors %d x %d\n", name, h, v);
                    return false;
                }
                maxH = h > maxH ? h : maxH;
                maxV = v > maxV ? v : maxV;
            }
            if (_width == 0 || _height == 0 || _width > kMaxSide || _height > kMaxSide)
                return true;  // the size rules give the message
        }
        at += length;
        if (marker == 0xDA) {
            if (!seenFrame) {
                std::fprintf(stderr, "%s: JPEG scan before its frame header\n", name);
                return false;
            }
            if (++scans > kMaxJPEGScans) {
                std::fprintf(stderr, "%s: JPEG of more than %d scans\n", name, kMaxJPEGScans);
                return false;
            }
            // Entropy-coded data runs to the next marker that is neither a stuffed zero nor a restart.
            size_t start = at;
            while (at + 1 < size &&
                   !(bytes[at] == 0xFF && bytes[at + 1] != 0x00 &&
                     !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7)))
                at++;
            entropyBytes += at - start;
        }
    }
    if (!seenFrame || scans == 0) {
        std::fprintf(stderr, "%s: JPEG without a frame or a scan\n", name);
        return false;
    }
    // Huffman coding spends at least one bit on every block's DC value of the first scan.
    uint64_t mcus = (uint64_t)((_width + 8 * maxH - 1) / (8 * maxH)) *
                    (uint64_t)((_height + 8 * maxV - 1) / (8 * maxV));
    if (entropyBytes * 16 < mcus) {
        std::fprintf(stderr, "%s: JPEG data of %lu bytes can't hold %d x %d pixels\n", name,
                     (unsigned long)entropyBytes, _width, _height);
        return false;
    }
    return true;
}
