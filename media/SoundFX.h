#pragma once
#include <SDL_mixer.h>

// One sound-effect sample, played on a mixer channel at its own volume times the global one.
class SoundFX {
public:
    // Decoded whole into memory.
    static const long long kMaxFileBytes = 64LL << 20;

    Mix_Chunk* _chunk;
    int _channel;        // -1: the first free channel
    float _volume;
    char _fileName[64];

    // Master factor of every effect, applied when a sample's volume is next set.
    static float _globalVolume;

    explicit SoundFX(const char* fileName);
    ~SoundFX();

    // An effect playing the samples of source, decoded once, at a volume of its own. The
    // source must outlive it.
    static SoundFX* Alias(const SoundFX* source);

    // A file that cannot be loaded ends the program (status 1).
    void Load(const char* fileName, int channel);
    void Play();
    void PlayWithVolume(float v);
    void PlayWithVolume(float v, int channel);
    void SetVolume(float v);

    // Mixer volume of an effect at v: (int)(v x _globalVolume x 128).
    static int MixerVolume(float v);

private:
    SoundFX();
    SoundFX(const SoundFX&);
    SoundFX& operator=(const SoundFX&);
};
