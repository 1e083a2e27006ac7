/*
 * Loads a sound sample through SDL_mixer and plays it once per call, with the volume set on the
 * chunk rather than on the channel. Load must succeed or the program ends, except that a missing
 * audio device leaves the chunk null and playing then does nothing. An alias has a chunk of its
 * own that points into the source's samples.
 */
#include "media/SoundFX.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "core/FatalExit.h"
#include "media/Music.h"

float SoundFX::_globalVolume = 1.0f;

SoundFX::SoundFX(const char* fileName) : _chunk(nullptr), _channel(-1), _volume(1.0f)
{
    _fileName[0] = '\0';
    Load(fileName, -1);
}

SoundFX::SoundFX() : _chunk(nullptr), _channel(-1), _volume(1.0f)
{
    _fileName[0] = '\0';
}

SoundFX* SoundFX::Alias(const SoundFX* source)
{
    SoundFX* alias = new SoundFX();
    std::snprintf(alias->_fileName, sizeof(alias->_fileName), "%s", source->_fileName);
    if (source->_chunk) {
        // Not "allocated": freeing the alias leaves the samples to their owner.
        alias->_chunk = (Mix_Chunk*)SDL_malloc(sizeof(Mix_Chunk));
        alias->_chunk->allocated = 0;
        alias->_chunk->abuf = source->_chunk->abuf;
        alias->_chunk->alen = source->_chunk->alen;
        alias->_chunk->volume = MIX_MAX_VOLUME;
        Mix_VolumeChunk(alias->_chunk, MixerVolume(1.0f));
    }
    return alias;
}

SoundFX::~SoundFX()
{
    // Frees the samples only if the chunk is marked allocated, but the chunk structure in either
    // case, which is why Alias takes that from SDL_malloc.
    if (_chunk != nullptr)
        Mix_FreeChunk(_chunk);
}

int SoundFX::MixerVolume(float v)
{
    // At v 0.5 and a global volume of 0.5 this passes 0.25, which makes a mixer volume of 32.
    return Music::MixerVolume(v * _globalVolume);
}

void SoundFX::Load(const char* fileName, int channel)
{
    if (fileName == nullptr)
        fileName = "";
    // The alias chunks made from this effect point into these samples, so a reload ends their use
    // as well.
    if (_chunk != nullptr) {
        Mix_FreeChunk(_chunk);
        _chunk = nullptr;
    }
    SDL_RWops* file = SDL_RWFromFile(fileName, "rb");
    bool loaded = file != nullptr;
    if (loaded) {
        if (Music::MixerOpen()) {
            _chunk = Mix_LoadWAV_RW(file, 1);  // closes the stream
            loaded = _chunk != nullptr;
        } else {
            // Without an audio device the effect stays silent.
            SDL_RWclose(file);
        }
    }
    if (!loaded) {
        // The preferences are saved while SDL still stands.
        FatalExit::RunHook();
        Mix_CloseAudio();
        SDL_Quit();
        std::printf("No se puede abrir %s!\n", fileName);
        FatalExit::Exit(1);
    }
    std::snprintf(_fileName, sizeof(_fileName), "%s", fileName);
    _channel = channel;
    _volume = 1.0f;
    if (_chunk != nullptr)
        Mix_VolumeChunk(_chunk, MixerVolume(1.0f));
}

void SoundFX::Play()
{
    if (_chunk != nullptr)
        Mix_PlayChannelTimed(_channel, _chunk, 0, -1);
}

void SoundFX::PlayWithVolume(float v)
{
    PlayWithVolume(v, _channel);
}

void SoundFX::PlayWithVolume(float v, int channel)
{
    // The mixer reads the chunk's volume while mixing, so this also changes an earlier play of the
    // same sample that is still sounding.
    SetVolume(v);
    if (_chunk != nullptr)
        Mix_PlayChannelTimed(channel, _chunk, 0, -1);
}

void SoundFX::SetVolume(float v)
{
    _volume = v;
    if (_chunk != nullptr)
        Mix_VolumeChunk(_chunk, MixerVolume(v));
}
