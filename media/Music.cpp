#include "media/Music.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "core/FatalExit.h"

Music::Music(const char* fileName) : _music(nullptr), _loops(-1), _volume(1.0f)
{
    _fileName[0] = '\0';
    Load(fileName, -1);
}

Music::~Music()
{
    if (_music != nullptr)
        Mix_FreeMusic(_music);
}

int Music::MixerVolume(float v)
{
    // The mixer knows 0 ... 128; anything beyond (or not a number) must not reach the conversion.
    if (!(v > 0.0f))
        return 0;
    if (v > 1.0f)
        return 128;
    return (int)(v * 128.0f);
}

float Music::VolumeForChoice(int choice)
{
    return (3 - choice) * 0.25f;
}

void Music::SetStreamVolume(float v)
{
    Mix_VolumeMusic(MixerVolume(v));
}

bool Music::MixerOpen()
{
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

static bool FileExists(const char* fileName)
{
    FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

bool Music::Loadable(const char* fileName)
{
    if (!MixerOpen())
        return FileExists(fileName);
    Mix_Music* music = Mix_LoadMUS(fileName);
    if (music == nullptr)
        return false;
    Mix_FreeMusic(music);
    return true;
}

void Music::Load(const char* fileName, int loops)
{
    if (fileName == nullptr)
        fileName = "";
    if (_music != nullptr) {
        Mix_FreeMusic(_music);
        _music = nullptr;
    }
    // Without an audio device the game plays silently: only a missing file is an error then.
    bool loaded = MixerOpen() ? (_music = Mix_LoadMUS(fileName)) != nullptr : FileExists(fileName);
    if (!loaded) {
        // What the player has reached so far is kept before the game stops.
        FatalExit::RunHook();
        Mix_CloseAudio();
        SDL_Quit();
        std::printf("Error: No se puede abrir el archivo %s\n", fileName);
        FatalExit::Exit(1);
    }
    std::snprintf(_fileName, sizeof(_fileName), "%s", fileName);
    _loops = loops;
    _volume = 1.0f;
}

void Music::Play()
{
    if (_music != nullptr && Mix_PlayingMusic() == 0)
        Mix_PlayMusic(_music, _loops);
}

void Music::Pause()
{
    if (Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0)
        Mix_PauseMusic();
}

void Music::Resume()
{
    if (Mix_PausedMusic() != 0)
        Mix_ResumeMusic();
}

void Music::FadeIn(int ms)
{
    if (_music != nullptr && Mix_PlayingMusic() == 0)
        Mix_FadeInMusic(_music, _loops, ms);
}

void Music::FadeOut(int ms)
{
    if (Mix_PlayingMusic() != 0)
        Mix_FadeOutMusic(ms);
}

bool Music::isPlaying()
{
    return Mix_PlayingMusic() != 0;
}

bool Music::isPaused()
{
    return Mix_PausedMusic() != 0;
}

void Music::SetVolume(float v)
{
    SetStreamVolume(v);
    _volume = v;
}

void Music::PlayWithVolume(float v)
{
    SetVolume(v);
    if (_music != nullptr)
        Mix_PlayMusic(_music, 0);
}
