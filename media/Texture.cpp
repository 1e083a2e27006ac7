/*
 * Turns TGA, PNG and JPEG files into tightly packed RGB or RGBA pixels and uploads them as OpenGL
 * textures. Load enters the texture in a global list, reads the file, checks and decodes the
 * bytes, then builds the GL texture; Read stops at the pixels. The pixels stay in memory after the
 * upload, so ReloadAll can rebuild the textures in a new GL context without their files. They are
 * either a malloc block or the inside of an SDL surface, and the freeing code tells these apart by
 * whether a surface is held.
 */
#include "media/Texture.h"

#include "media/MipmapChain.h"
#include "media/PictureCheck.h"

#include <SDL_image.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/GLContext.h"
#include "core/LegacyGL.h"
#include "core/RegularFile.h"

// Does not own its textures and may hold null entries. A live texture's _index is its position
// here, so entries must not be moved.
std::vector<Texture*> Texture::_gTex;

static const size_t kTGAHeaderSize = 18;

Texture::Texture()
    : _index(-1), _bpp(0), _width(0), _height(0), _texID(0), _minFilter(GL_LINEAR),
      _magFilter(GL_LINEAR), _scaleDown(0), _data(nullptr), _surface(nullptr), _context(0)
{
    _name[0] = '\0';
}

Texture::~Texture()
{
    // A texture name of 0 is never a texture; checking first keeps context-free users safe.
    if (_texID != 0 && GLContext::Current(_context) && glIsTexture(_texID))
        glDeleteTextures(1, &_texID);
    FreePixels();
    if (_index >= 0 && _index < (int)_gTex.size() && _gTex[_index] == this) {
        // The slot is emptied, not erased, to keep the other indices valid. With textures in slots
        // 0, 1 and 2, deleting 1 leaves a hole; deleting 2 afterwards drops both slots and leaves
        // a size of 1.
        _gTex[_index] = nullptr;
        while (!_gTex.empty() && _gTex.back() == nullptr)
            _gTex.pop_back();
    }
}

void Texture::FreePixels()
{
    // With a surface, _data points into the surface's own pixels and must not be freed separately.
    // Both pointers are cleared, so a second call does nothing.
    if (_surface != nullptr)
        SDL_FreeSurface(_surface);
    else
        std::free(_data);
    _surface = nullptr;
    _data = nullptr;
}

bool Texture::Load(const char* name, int minFilter, int magFilter, int scaleDown)
{
    if (name == nullptr)
        name = "";
    std::snprintf(_name, sizeof(_name), "%s", name);
    _scaleDown = scaleDown > 0 ? (unsigned int)scaleDown : 0;
    _minFilter = minFilter;
    _magFilter = magFilter;

    // A second Load keeps the slot it already has, so that no stale slot stays behind.
    if (_index < 0 || _index >= (int)_gTex.size() || _gTex[_index] != this) {
        _index = (int)_gTex.size();
        _gTex.push_back(this);
    }
    // Done before the file is read, so a failed load leaves _data null. The GL texture of an
    // earlier load stays under _texID, because BuildGLTexture is then not reached.
    FreePixels();

    if (IsTGAName(name))
        return LoadTGA(name, minFilter, magFilter);
    return LoadSDLImage(name, minFilter, magFilter);
}

// The GL limit, asked only once a file was read (so that a missing file needs no context).
static int GLMaxSide()
{
    // Stays 0 if the query writes nothing, so no random value passes as a limit.
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

bool Texture::IsTGAName(const char* name)
{
    size_t len = std::strlen(name);
    // Compares the last three characters, case included and without asking for a dot. A name
    // ending in "TGA" goes to ParsePicture, which still uses ParseTGA when the check reports that
    // format.
    return len >= 3 && std::strcmp(name + len - 3, "tga") == 0;
}

bool Texture::Read(const char* name)
{
    // Fills only the pixels and their size: no slot in _gTex is taken and no GL call is made, so
    // this works without a context.
    FreePixels();
    return IsTGAName(name) ? ReadTGA(name) : ReadSDLImage(name);
}

// The filters are unnamed here because BuildGLTexture takes them from _minFilter and _magFilter,
// which Load sets beforehand.
bool Texture::LoadTGA(const char* name, int, int)
{
    std::vector<unsigned char> bytes;
    if (!ReadPictureFile(name, &bytes) || !ParseTGA(bytes.data(), bytes.size(), name, GLMaxSide()))
        return false;
    BuildGLTexture();
    return true;
}

bool Texture::LoadSDLImage(const char* name, int, int)
{
    std::vector<unsigned char> bytes;
    if (!ReadPictureFile(name, &bytes) ||
        !ParsePicture(bytes.data(), bytes.size(), name, GLMaxSide()))
        return false;
    BuildGLTexture();
    return true;
}

bool Texture::ReadPictureFile(const char* name, std::vector<unsigned char>* bytes)
{
    if (!RegularFile::ReadAll(name, "picture", (long long)PictureCheck::kMaxFileBytes, bytes)) {
        std::fprintf(stderr, "Texture: can't open %s\n", name);
        return false;
    }
    return true;
}

bool Texture::ReadTGA(const char* name, int maxSide)
{
    FreePixels();
    std::vector<unsigned char> bytes;
    if (!ReadPictureFile(name, &bytes))
        return false;
    return ParseTGA(bytes.data(), bytes.size(), name, maxSide);
}

bool Texture::ParseTGA(const unsigned char* bytes, size_t size, const char* name, int maxSide)
{
    FreePixels();
    if (bytes == nullptr || size < kTGAHeaderSize) {
        std::fprintf(stderr, "%s: too short for a TGA header\n", name);
        return false;
    }
    const unsigned char* h = bytes;
    bool colourMapZero = h[3] == 0 && h[4] == 0 && h[5] == 0 && h[6] == 0 && h[7] == 0;
    bool originZero = h[8] == 0 && h[9] == 0 && h[10] == 0 && h[11] == 0;
    if (h[1] != 0 || h[2] != 2 || !colourMapZero || !originZero) {
        std::fprintf(stderr, "%s: not an uncompressed true-colour TGA (colour map %d, type %d)\n",
                     name, h[1], h[2]);
        return false;
    }
    // Sizes are stored low byte first: the bytes 0x80 and 0x02 give 128 + 2 * 256 = 640.
    int width = h[12] | (h[13] << 8);
    int height = h[14] | (h[15] << 8);
    unsigned int depth = h[16];
    if (width == 0 || height == 0) {
        std::fprintf(stderr, "%s: TGA of size %d x %d\n", name, width, height);
        return false;
    }
    if (depth != 24 && depth != 32) {
        std::fprintf(stderr, "%s: TGA of %u bits per pixel (24 or 32 expected)\n", name, depth);
        return false;
    }
    if (!PictureCheck::SizeAllowed(width, height, maxSide, name))
        return false;
    size_t bytesPerPixel = depth / 8;
    // Computed in 64 bits so that the product cannot wrap where size_t has 32. A 640 x 480 picture
    // at 24 bits needs 921600 bytes.
    uint64_t pixelBytes = (uint64_t)width * (uint64_t)height * bytesPerPixel;
    // Byte 0 is the length of an identification field between header and pixels: with a length of
    // 10 the pixels start at byte 28.
    uint64_t start = kTGAHeaderSize + (uint64_t)h[0];
    // The first test must come first, as the unsigned subtraction would wrap for a file shorter
    // than start. Bytes after the pixels are allowed and ignored.
    if ((uint64_t)size < start || (uint64_t)size - start < pixelBytes) {
        std::fprintf(stderr, "%s: TGA data too short for %d x %d pixels\n", name, width, height);
        return false;
    }
    unsigned char* pixels = (unsigned char*)std::malloc((size_t)pixelBytes);
    if (pixels == nullptr) {
        std::fprintf(stderr, "%s: no memory for %d x %d pixels\n", name, width, height);
        return false;
    }
    std::memcpy(pixels, bytes + start, (size_t)pixelBytes);
    // Stored B, G, R (, A): swap the first and third byte of every pixel.
    for (size_t i = 0; i < (size_t)pixelBytes; i += bytesPerPixel) {
        unsigned char b = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = b;
    }
    _data = pixels;
    _width = width;
    _height = height;
    _bpp = depth;
    return true;
}

bool Texture::ReadSDLImage(const char* name, int maxSide)
{
    FreePixels();
    std::vector<unsigned char> bytes;
    if (!ReadPictureFile(name, &bytes))
        return false;
    return ParsePicture(bytes.data(), bytes.size(), name, maxSide);
}

bool Texture::ParsePicture(const unsigned char* bytes, size_t size, const char* name, int maxSide)
{
    FreePixels();
    PictureCheck check;
    if (!check.Check(bytes, size, name, maxSide))
        return false;
    if (check._format == PictureCheck::kTGA)
        return ParseTGA(bytes, size, name, maxSide);
    // The checked format picks the decoder: SDL_image never guesses from the content itself.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, (int)size);
    if (rw == nullptr) {
        std::fprintf(stderr, "%s: can't decode picture: %s\n", name, SDL_GetError());
        return false;
    }
    SDL_Surface* surface =
        check._format == PictureCheck::kPNG ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The format-specific loaders leave the stream open, whether they succeed or not.
    SDL_RWclose(rw);
    if (surface == nullptr) {
        std::fprintf(stderr, "%s: can't decode picture: %s\n", name, IMG_GetError());
        return false;
    }
    // The limits were tested against the size found by the check, so a surface of another size has
    // not passed them.
    if (surface->w != check._width || surface->h != check._height) {
        std::fprintf(stderr, "%s: picture decoded to %d x %d instead of %d x %d\n", name,
                     surface->w, surface->h, check._width, check._height);
        SDL_FreeSurface(surface);
        return false;
    }
    // From here the surface belongs to the texture, even when TakeSurface returns false.
    return TakeSurface(surface, name);
}

// Pixel value of one 24- or 32-bit pixel as SDL stores it.
static Uint32 ReadSurfacePixel(const unsigned char* p, int bytesPerPixel)
{
    // The masks apply to the pixel as a number in the machine's byte order, so the value is built
    // that way: bytes 1, 2, 3 give 0x030201 on a little-endian machine. The copy avoids a read
    // from an address that may not be aligned for 32 bits.
    if (bytesPerPixel == 4) {
        Uint32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    return ((Uint32)p[0] << 16) | ((Uint32)p[1] << 8) | p[2];
#else
    return p[0] | ((Uint32)p[1] << 8) | ((Uint32)p[2] << 16);
#endif
}

// A channel by its mask alone: the browser's SDL leaves a format's shifts and losses unset.
static unsigned char Channel(Uint32 value, Uint32 mask)
{
    if (mask == 0)
        return 0;
    int shift = 0, bits = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    // The bound of 32 keeps a mask that reaches the top bit, such as 0xFF000000, from causing a
    // shift by 32, which is undefined.
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u) != 0)
        ++bits;
    // Value 0x123456 with mask 0xFF00 has shift 8 and 8 bits and gives 0x34. A narrower channel is
    // moved up to the top of the byte: 5 bits of value 31 become 248. A wider one is capped at
    // 255.
    Uint32 c = (value & mask) >> shift;
    if (bits < 8)
        c <<= 8 - bits;
    return (unsigned char)(c > 255 ? 255 : c);
}

bool Texture::TakeSurface(SDL_Surface* surface, const char* name)
{
    FreePixels();
    if (surface == nullptr)
        return false;
    // Taken over before the checks, so FreePixels releases it after any failure below. _data stays
    // null until the pixels are ready.
    _surface = surface;
    const SDL_PixelFormat* f = surface->format;
    int bitsPerPixel = f->BitsPerPixel;
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        // The surface stays with the texture and goes at destruction.
        std::fprintf(stderr, "%s: picture of %d bits per pixel (24 or 32 expected)\n", name,
                     bitsPerPixel);
        return false;
    }
    int bytesPerPixel = bitsPerPixel / 8;
    int width = surface->w;
    int height = surface->h;
    // A pitch below the row size would make the packing loop read past the rows.
    if (width <= 0 || height <= 0 || f->BytesPerPixel != bytesPerPixel ||
        surface->pitch < width * bytesPerPixel) {
        std::fprintf(stderr, "%s: picture of unusable layout\n", name);
        return false;
    }

    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    unsigned char* pixels = (unsigned char*)surface->pixels;
    size_t rowBytes = (size_t)width * bytesPerPixel;

    // Packed rows: each row moves down to its packed place, never over a row still unread.
    if ((size_t)surface->pitch != rowBytes) {
        // Row 0 is already in place. At width 5 and 3 bytes per pixel with a pitch of 16, row 1
        // moves from byte 16 to 15 and row 2 from 32 to 30. Source and target can overlap, hence
        // memmove. Afterwards the surface's pitch no longer describes its pixels.
        for (int y = 1; y < height; y++)
            std::memmove(pixels + y * rowBytes, pixels + (size_t)y * surface->pitch, rowBytes);
    }

    // R, G, B (, A) byte order: rewrite each pixel from its channel masks unless it already lies so.
    // The bytes 1, 2, 3, 4 must read back as red 1, green 2, blue 3 (, alpha 4).
    const unsigned char probe[4] = {1, 2, 3, 4};
    Uint32 pv = ReadSurfacePixel(probe, bytesPerPixel);
    // On a little-endian machine a red mask of 0xFF reads 1 from the probe and the order holds,
    // while a B, G, R surface reads red as 3 and is rewritten. A 32-bit surface without an alpha
    // mask counts as out of order, so that its fourth byte gets filled in.
    bool inOrder = Channel(pv, f->Rmask) == 1 &&
                   Channel(pv, f->Gmask) == 2 &&
                   Channel(pv, f->Bmask) == 3 &&
                   (bytesPerPixel == 3 ||
                    (f->Amask != 0 && Channel(pv, f->Amask) == 4));
    if (!inOrder) {
        size_t count = (size_t)width * height;
        for (size_t i = 0; i < count; i++) {
            unsigned char* p = pixels + i * bytesPerPixel;
            // The whole pixel is read before any byte of it is written, since the result goes to
            // the same place.
            Uint32 v = ReadSurfacePixel(p, bytesPerPixel);
            unsigned char r = Channel(v, f->Rmask);
            unsigned char g = Channel(v, f->Gmask);
            unsigned char b = Channel(v, f->Bmask);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            // Without an alpha mask the fourth byte has no meaning, so the pixel is made opaque.
            if (bytesPerPixel == 4)
                p[3] = f->Amask != 0 ? Channel(v, f->Amask) : 255;
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);

    _data = pixels;
    _width = width;
    _height = height;
    _bpp = (unsigned int)bitsPerPixel;
    return true;
}

void Texture::BuildGLTexture()
{
    // The old name is deleted only while its own context is current; in another context the same
    // number may belong to a different texture.
    if (_texID != 0 && GLContext::Current(_context) && glIsTexture(_texID))
        glDeleteTextures(1, &_texID);
    _texID = 0;
    // Nothing to build from after a failed load: the texture stays unbound (name 0).
    if (_data == nullptr)
        return;
    glGenTextures(1, &_texID);
    // Marks which context _texID belongs to, for the tests made before a later delete or rebuild.
    _context = GLContext::_generation;
    glBindTexture(GL_TEXTURE_2D, _texID);
    GLenum format = _bpp == 24 ? GL_RGB : GL_RGBA;
    // The rows have no padding. With GL's default alignment of 4, a 5 pixel RGB row would be taken
    // as 16 bytes long instead of 15.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    if (_scaleDown != 0) {
        // The division rounds down: 100 by 3 gives 33, and 2 by 4 gives 0, which is raised to 1
        // below.
        int newWidth = _width / (int)_scaleDown;
        int newHeight = _height / (int)_scaleDown;
        // A divisor larger than the picture still leaves one pixel.
        if (newWidth < 1)
            newWidth = 1;
        if (newHeight < 1)
            newHeight = 1;
        size_t bytesPerPixel = _bpp / 8;
        unsigned char* scaled =
            (unsigned char*)std::malloc((size_t)newWidth * newHeight * bytesPerPixel);
        // If there is no memory or the scaling fails, the picture is uploaded at full size
        // instead.
        if (scaled != nullptr) {
            GLint packAlignment = 4;
            glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);  // the output rows are packed too
            int err = 0;
            if (LegacyGL::kGluImaging)
                err = LegacyGL::ScaleImage(format, _width, _height, _data, newWidth, newHeight, scaled);
            else
                MipmapChain::Scale(_data, _width, _height, (int)bytesPerPixel, scaled, newWidth, newHeight);
            glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
            if (err == 0) {
                // This also drops a held surface, so the new block counts as malloc memory the
                // next time pixels are freed.
                FreePixels();
                _data = scaled;
                _width = newWidth;
                _height = newHeight;
            } else {
                std::fprintf(stderr, "%s: can't scale down: %s\n", _name,
                             LegacyGL::ErrorString(err));
                std::free(scaled);
            }
        }
        // The kept pixels are already reduced, and a later Reload must not shrink them again.
        _scaleDown = 0;
    }

    // The four mipmap filters have consecutive values, so the range covers them all. They need a
    // full set of levels, without which GL treats the texture as incomplete; other filters get by
    // with level 0 alone.
    if (_minFilter >= GL_NEAREST_MIPMAP_NEAREST && _minFilter <= GL_LINEAR_MIPMAP_LINEAR) {
        if (LegacyGL::kGluImaging)
            LegacyGL::Build2DMipmaps(format, _width, _height, _data);
        else
            UploadMipmapChain(format);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _magFilter);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _magFilter);
        glTexImage2D(GL_TEXTURE_2D, 0, format, _width, _height, 0, format, GL_UNSIGNED_BYTE,
                     _data);
    }
}

void Texture::UploadMipmapChain(GLenum format)
{
    GLint maxSide = 1;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    MipmapChain chain;
    chain.Build(_data, _width, _height, _bpp / 8, maxSide);
    // The position in the chain is used as the GL level, so the largest picture must come first.
    // GL expects each side to halve, rounded down but at least 1, until 1 x 1: 8 x 2, 4 x 1, 2 x
    // 1, 1 x 1. The texture must already be bound and the unpack alignment set to 1, as
    // BuildGLTexture does.
    for (size_t level = 0; level < chain._levels.size(); ++level) {
        const MipmapChain::Level& l = chain._levels[level];
        glTexImage2D(GL_TEXTURE_2D, (GLint)level, (GLint)format, l._width, l._height, 0, format, GL_UNSIGNED_BYTE,
                     l._pixels.data());
    }
}

void Texture::Reload()
{
    // Works from the pixels in memory, at their reduced size if they were scaled, and reads no
    // file.
    BuildGLTexture();
}

void Texture::ReloadAll()
{
    for (size_t i = 0; i < _gTex.size(); i++) {
        Texture* t = _gTex[i];
        if (t == nullptr)
            continue;
        // A kept context still holds the old name, which the rebuild deletes; a new one
        // may have given it to another texture.
        if (!GLContext::Current(t->_context))
            t->_texID = 0;
        // A texture without pixels has nothing to rebuild from, but its outdated name has been
        // cleared by now.
        if (t->_data == nullptr)
            continue;
        t->Reload();
    }
}
