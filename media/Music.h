#pragma once
#include <SDL_mixer.h>

// One streamed background track over SDL_mixer's single music stream.
class Music {
public:
    Mix_Music* _music;
    int _loops;          // -1 plays forever
    float _volume;
    char _fileName[64];

    explicit Music(const char* fileName);
    ~Music();

    // A file that cannot be loaded ends the program (status 1).
    void Load(const char* fileName, int loops);
    void Play();
    void Pause();
    void Resume();
    void FadeIn(int ms);
    void FadeOut(int ms);
    bool isPlaying();
    bool isPaused();
    void SetVolume(float v);
    void PlayWithVolume(float v);

    // Volume of the Music option's choice: Loud 0.75, Medium 0.5, Soft 0.25, Off (3) silent.
    static float VolumeForChoice(int choice);
    // The one music stream's volume, also for a track started later.
    static void SetStreamVolume(float v);
    // Mixer volume of v in 0 ... 1: (int)(v x 128); below 0 gives 0, above 1 gives 128.
    static int MixerVolume(float v);
    // Whether Load would take the file: decoded when the audio device is open, else present.
    static bool Loadable(const char* fileName);
    // Whether the audio device is open.
    static bool MixerOpen();

private:
    Music(const Music&);
    Music& operator=(const Music&);
};
