/*
 * Gives a test its own temporary game folder: it writes small sound, picture and model files built
 * in memory, enters the folder and opens SDL's dummy audio. The working folder is changed for the
 * whole process, so the paths used here are relative. _ready becomes true only after the last
 * step; any failure returns early, and the destructor then undoes what was done.
 */
#include "support/CombatStage.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Low byte first, as WAV files want it: 22050 (0x5622) becomes 22 56. Bits above the sixteenth are
// dropped.
void Put16(std::vector<unsigned char>& b, unsigned v)
{
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}

void Put32(std::vector<unsigned char>& b, unsigned v)
{
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

// High byte first, the order used for the model file: 1 becomes 00 00 00 01.
void PutBE32(std::vector<unsigned char>& b, uint32_t v)
{
    b.push_back((v >> 24) & 0xff);
    b.push_back((v >> 16) & 0xff);
    b.push_back((v >> 8) & 0xff);
    b.push_back(v & 0xff);
}

void PutBEFloat(std::vector<unsigned char>& b, float f)
{
    uint32_t v;
    // Copies the bits of the float; a cast would convert the value. 1.0f is written as 3F 80 00
    // 00.
    std::memcpy(&v, &f, 4);
    PutBE32(b, v);
}

// 16-bit mono PCM of the given length in milliseconds, a quiet square wave.
std::vector<unsigned char> Wave(int ms)
{
    const unsigned rate = 22050;
    // 20 ms gives 441 samples, 3000 ms gives 66150.
    unsigned samples = rate * (unsigned)ms / 1000;
    std::vector<unsigned char> b;
    const char* riff = "RIFF";
    b.insert(b.end(), riff, riff + 4);
    // The size of all that follows this field: 36 bytes of headers and 2 per sample, so 918 for
    // 441 samples.
    Put32(b, 36 + samples * 2);
    const char* wavefmt = "WAVEfmt ";
    b.insert(b.end(), wavefmt, wavefmt + 8);
    // The format block: 16 bytes long, PCM, one channel, the rate, bytes per second, 2 bytes per
    // sample, 16 bits.
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, rate);
    Put32(b, rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    const char* data = "data";
    b.insert(b.end(), data, data + 4);
    Put32(b, samples * 2);
    // The sign turns every 50 samples, between 256 and -256 (0xff00), which makes a tone of about
    // 220 Hz.
    for (unsigned i = 0; i < samples; i++)
        Put16(b, (i / 50) % 2 ? 0x0100 : 0xff00);
    return b;
}

// Uncompressed 32-bit TGA of 2 x 2 pixels of one colour.
std::vector<unsigned char> Tga(unsigned char r, unsigned char g, unsigned char bl)
{
    // The 18-byte header stays zero except for the type, the low bytes of width and height, 32
    // bits per pixel and 8 alpha bits. Pixels follow blue first.
    std::vector<unsigned char> b(18, 0);
    b[2] = 2;
    b[12] = 2;
    b[14] = 2;
    b[16] = 32;
    b[17] = 8;
    for (int i = 0; i < 4; i++) {
        b.push_back(bl);
        b.push_back(g);
        b.push_back(r);
        b.push_back(255);
    }
    return b;
}

// One frame, two triangles, one normal (0, 0, 1), four texture corners.
std::vector<unsigned char> SquareJig()
{
    std::vector<unsigned char> b;
    PutBE32(b, 1);  // version
    PutBE32(b, 4);  // vertices
    PutBE32(b, 1);  // normals
    PutBE32(b, 2);  // faces
    PutBE32(b, 4);  // texture coordinates
    PutBE32(b, 1);  // frames
    for (int i = 0; i < 6; i++)
        PutBE32(b, 0);
    // Nine indices a face, three for each kind; the middle three are all 0 because there is just
    // one normal. The triangles share the corners 0 and 2.
    const int faces[2][9] = {{0, 1, 2, 0, 0, 0, 0, 1, 2}, {0, 2, 3, 0, 0, 0, 0, 2, 3}};
    for (const auto& f : faces)
        for (int v : f)
            PutBE32(b, (uint32_t)v);
    const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& t : tex) {
        PutBEFloat(b, t[0]);
        PutBEFloat(b, t[1]);
    }
    const float pos[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (const auto& p : pos)
        for (float c : p)
            PutBEFloat(b, c);
    PutBEFloat(b, 0);
    PutBEFloat(b, 0);
    PutBEFloat(b, 1);
    return b;
}

} // namespace

bool CombatStage::WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    // Closing comes first in the test so that it happens even after a short write; buffered data
    // may also fail only here.
    return std::fclose(f) == 0 && ok;
}

CombatStage::CombatStage() : _ready(false), _audioOpen(false)
{
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)))
        _oldFolder = cwd;
    // Inside the test run's scratch folder when there is one, so that even a test that
    // dies before its destructor leaves nothing behind.
    const char* scratch = std::getenv("BRELIX_TEST_SCRATCH");
    std::string pattern = std::string(scratch && scratch[0] ? scratch : "/tmp") + "/brelix-combat-XXXXXX";
    // mkdtemp changes the name in place and needs a closing zero, hence the copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!mkdtemp(name.data()))
        return;
    // Set only once the folder exists, so the destructor removes nothing when mkdtemp failed.
    _folder = name.data();
    if (chdir(_folder.c_str()) != 0)
        return;
    // Parents stand before their children, as mkdir makes one level. A folder that could not be
    // made shows up as a failed WriteFile below.
    const char* dirs[] = {"data", "data/soundfx", "data/other", "data/test"};
    for (const char* d : dirs)
        mkdir(d, 0755);

    std::vector<unsigned char> shot = Wave(20);
    std::vector<unsigned char> pain = Wave(3000);
    std::vector<unsigned char> white = Tga(255, 255, 255);
    std::vector<unsigned char> green = Tga(0, 255, 0);
    std::vector<unsigned char> square = SquareJig();
    bool ok = WriteFile("data/soundfx/rifle1.wav", shot.data(), shot.size())
        && WriteFile("data/soundfx/pain.wav", pain.data(), pain.size())
        && WriteFile("data/soundfx/shielddown.wav", shot.data(), shot.size())
        && WriteFile("data/other/ball.tga", white.data(), white.size())
        && WriteFile(WhiteTexture(), white.data(), white.size())
        && WriteFile(GreenTexture(), green.data(), green.size())
        && WriteFile(std::string(SquareModel()) + ".jig", square.data(), square.size());
    if (!ok)
        return;

    // The tests never want a real sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL reads the driver's name during this call, so the variable has to be set before it.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512) != 0)
        return;
    _audioOpen = true;
    _ready = true;
}

CombatStage::~CombatStage()
{
    // Channels are stopped and the mixer closed before SDL's audio goes away beneath it.
    if (_audioOpen) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Leaves the folder before deleting it, or the process would be left without a valid working
    // folder.
    if (!_oldFolder.empty() && chdir(_oldFolder.c_str()) != 0)
        std::fprintf(stderr, "CombatStage: cannot return to %s\n", _oldFolder.c_str());
    if (!_folder.empty()) {
        std::string command = "rm -rf '" + _folder + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "CombatStage: cannot remove %s\n", _folder.c_str());
    }
}

std::string CombatStage::FlatMap(int byte)
{
    char name[64];
    std::snprintf(name, sizeof(name), "data/test/flat%d.raw", byte);
    // One byte per map point, all equal. Only the low 8 bits are kept, so byte should lie in 0 to
    // 255; the same value again rewrites the same file.
    std::vector<unsigned char> map(kMapSide * kMapSide, (unsigned char)byte);
    WriteFile(name, map.data(), map.size());
    return name;
}
