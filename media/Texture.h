#pragma once
#include <SDL.h>
#include <SDL_opengl.h>
#include <cstddef>
#include <vector>

// A 2D texture that keeps its decoded pixels (packed R, G, B (, A) rows) for its
// whole life, so that it can be rebuilt without the disk when the GL context is replaced.
class Texture {
public:
    int _index;             // slot in _gTex, -1 while not registered
    char _name[512];
    unsigned int _bpp;      // 24 or 32
    int _width;
    int _height;
    GLuint _texID;
    int _minFilter;
    int _magFilter;
    unsigned int _scaleDown;
    unsigned char* _data;
    SDL_Surface* _surface;  // set when the picture came through SDL_image; _data then points into it
    int _context;           // GLContext generation of _texID

    // Every loaded texture, for ReloadAll; not owning.
    static std::vector<Texture*> _gTex;

    Texture();
    ~Texture();

    bool Load(const char* name, int minFilter, int magFilter, int scaleDown);
    bool LoadTGA(const char* name, int minFilter, int magFilter);
    bool LoadSDLImage(const char* name, int minFilter, int magFilter);
    void BuildGLTexture();
    void Reload();
    static void ReloadAll();

    // Decoding without OpenGL. Each fills _data, _width, _height, _bpp on success and
    // prints why it refused (naming the file) on failure, leaving no pixels.
    // The pixels of a picture as Load would decode them (chosen by the name, checked by
    // PictureCheck), without OpenGL.
    bool Read(const char* name);
    // Load's choice: names ending in lower-case "tga" go to the own TGA reader.
    static bool IsTGAName(const char* name);
    // maxSide is the GL texture limit; no picture is larger than PictureCheck::kMaxSide anyway.
    bool ReadTGA(const char* name, int maxSide = 0);
    bool ParseTGA(const unsigned char* bytes, size_t size, const char* name, int maxSide = 0);
    // Any other name: the content must pass PictureCheck before a decoder sees it
    // (PNG and JPEG through SDL_image, TGA through the own reader).
    bool ReadSDLImage(const char* name, int maxSide = 0);
    bool ParsePicture(const unsigned char* bytes, size_t size, const char* name, int maxSide = 0);
    // The whole file, refused (with a message) when missing, unreadable or beyond PictureCheck's limit.
    static bool ReadPictureFile(const char* name, std::vector<unsigned char>* bytes);
    // Takes ownership of the surface and brings its pixels to packed R, G, B (, A) in place.
    bool TakeSurface(SDL_Surface* surface, const char* name);

    // Frees the pixels (and the surface holding them).
    void FreePixels();

private:
    // Every mipmap level from the game's own box filter, where GLU's is missing.
    void UploadMipmapChain(GLenum format);
    Texture(const Texture&);
    Texture& operator=(const Texture&);
};
