#include <gtest/gtest.h>

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "media/Music.h"
#include "media/SoundFX.h"
#include "support/MediaFixtures.h"

TEST(MixerVolume, TruncatesTowardZero)
{
    struct Case {
        float global, v;
        int music, effect;
    } cases[] = {
        {1.0f, 0.5f, 64, 64},  {1.0f, 0.999f, 127, 127}, {1.0f, 1.0f, 128, 128},
        {1.0f, 0.0f, 0, 0},    {0.25f, 1.0f, 128, 32},   {0.25f, 0.1f, 12, 3},
        {0.0f, 1.0f, 128, 0},  {0.5f, 0.3f, 38, 19},
        // Outside 0 ... 1 (a hostile volume choice): the mixer's own limits, never an overflowing conversion.
        {1.0f, 1.75f, 128, 128}, {1.0f, -0.25f, 0, 0},  {1.0f, 3.0e9f, 128, 128},
        {1.0f, -3.0e9f, 0, 0},   {4.0f, 0.5f, 64, 128}, {1.0f, std::nanf(""), 0, 0},
        {1.0f, INFINITY, 128, 128},
    };
    for (const Case& c : cases) {
        SoundFX::_globalVolume = c.global;
        EXPECT_EQ(c.music, Music::MixerVolume(c.v)) << c.v;
        EXPECT_EQ(c.effect, SoundFX::MixerVolume(c.v)) << c.v << " x " << c.global;
    }
    SoundFX::_globalVolume = 1.0f;
}

namespace {

// The mixer on SDL's silent driver, as the game opens it, and a short WAV in a temporary folder.
class Mixer : public testing::Test {
protected:
    std::string _dir;
    std::string _wav;

    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(0, SDL_Init(SDL_INIT_AUDIO)) << SDL_GetError();
        ASSERT_EQ(0, Mix_OpenAudio(44100, AUDIO_S16MSB, 2, 4096)) << Mix_GetError();
        _dir = MediaFixtures::MakeTempFolder();
        ASSERT_FALSE(_dir.empty());
        _wav = _dir + "/beep.wav";
        ASSERT_TRUE(MediaFixtures::WriteFile(_wav, MediaFixtures::MakeWAV(22050)));
        SoundFX::_globalVolume = 1.0f;
    }
    void TearDown() override
    {
        Mix_HaltMusic();
        Mix_CloseAudio();
        SDL_Quit();
        std::remove(_wav.c_str());
        rmdir(_dir.c_str());
        SoundFX::_globalVolume = 1.0f;
    }
};

}  // namespace

TEST_F(Mixer, EffectVolumeBelongsToTheSample)
{
    SoundFX::_globalVolume = 0.5f;
    SoundFX fx(_wav.c_str());
    ASSERT_NE(nullptr, fx._chunk);
    EXPECT_EQ(-1, fx._channel);
    EXPECT_EQ(_wav, std::string(fx._fileName));
    EXPECT_EQ(64, Mix_VolumeChunk(fx._chunk, -1));  // the global factor at load

    fx.PlayWithVolume(0.3f);
    EXPECT_FLOAT_EQ(0.3f, fx._volume);
    EXPECT_EQ(19, Mix_VolumeChunk(fx._chunk, -1));
    fx.Play();  // keeps the last volume
    EXPECT_EQ(19, Mix_VolumeChunk(fx._chunk, -1));

    SoundFX::_globalVolume = 0.0f;  // reaches the sample when its volume is next set
    EXPECT_EQ(19, Mix_VolumeChunk(fx._chunk, -1));
    fx.SetVolume(1.0f);
    EXPECT_EQ(0, Mix_VolumeChunk(fx._chunk, -1));
    fx.Play();
    EXPECT_EQ(0, Mix_VolumeChunk(fx._chunk, -1));
    fx.PlayWithVolume(1.0f, 3);
    EXPECT_EQ(-1, fx._channel);  // a channel given to one playback is not kept

    SoundFX::_globalVolume = 0.25f;
    SoundFX later(_wav.c_str());  // effects loaded after a change pick it up
    EXPECT_EQ(32, Mix_VolumeChunk(later._chunk, -1));
    later.PlayWithVolume(0.1f);
    EXPECT_EQ(3, Mix_VolumeChunk(later._chunk, -1));
}

TEST_F(Mixer, MusicPlaysPausesAndResumesOnce)
{
    Music music(_wav.c_str());
    ASSERT_NE(nullptr, music._music);
    EXPECT_EQ(-1, music._loops);
    EXPECT_FALSE(music.isPlaying());
    music.Resume();  // nothing paused: nothing happens
    EXPECT_FALSE(music.isPaused());

    music.Play();
    EXPECT_TRUE(music.isPlaying());
    music.Pause();
    music.Pause();
    EXPECT_TRUE(music.isPaused());
    music.Resume();
    EXPECT_FALSE(music.isPaused());
    EXPECT_TRUE(music.isPlaying());

    // Another track does not take over the stream while it plays.
    Music other(_wav.c_str());
    other.Play();
    other.FadeIn(100);
    EXPECT_TRUE(other.isPlaying());  // the one stream, whoever started it

    music.SetVolume(0.5f);
    EXPECT_EQ(64, Mix_VolumeMusic(-1));
    music.SetVolume(0.999f);
    EXPECT_EQ(127, Mix_VolumeMusic(-1));
    EXPECT_FLOAT_EQ(0.999f, music._volume);

    Mix_HaltMusic();
    other.PlayWithVolume(0.25f);
    EXPECT_TRUE(other.isPlaying());
    EXPECT_EQ(32, Mix_VolumeMusic(-1));
    other.FadeOut(10);
}

// Without an audio device loading and playing stay harmless; only a missing file is fatal.
TEST(SilentMixer, PlaysNothingWithoutADevice)
{
    std::string dir = MediaFixtures::MakeTempFolder();
    ASSERT_FALSE(dir.empty());
    std::string wav = dir + "/quiet.wav";
    ASSERT_TRUE(MediaFixtures::WriteFile(wav, MediaFixtures::MakeWAV(100)));
    ASSERT_FALSE(Music::MixerOpen());
    {
        SoundFX fx(wav.c_str());
        EXPECT_EQ(nullptr, fx._chunk);
        fx.Play();
        fx.PlayWithVolume(0.5f);
        fx.PlayWithVolume(0.5f, 2);
        fx.SetVolume(0.1f);
        Music music(wav.c_str());
        music.Play();
        music.FadeIn(10);
        music.PlayWithVolume(0.5f);
        music.Pause();
        music.Resume();
        music.FadeOut(10);
        EXPECT_FALSE(music.isPlaying());
    }
    std::remove(wav.c_str());
    rmdir(dir.c_str());
}

namespace {

// Runs in a death-test child: its standard output goes to standard error for the matcher.
void LoadMissing(bool music, const std::string& path)
{
    dup2(2, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_AUDIO);
    Mix_OpenAudio(44100, AUDIO_S16MSB, 2, 4096);
    if (music)
        Music m(path.c_str());
    else
        SoundFX fx(path.c_str());
    std::exit(0);
}

}  // namespace

TEST(MissingSoundFile, EndsTheProgramWithStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadMissing(false, "data/soundfx/none1.wav"), testing::ExitedWithCode(1),
                "No se puede abrir data/soundfx/none1.wav!");
    EXPECT_EXIT(LoadMissing(true, "data/music/none.ogg"), testing::ExitedWithCode(1),
                "Error: No se puede abrir el archivo data/music/none.ogg");
    // Also without an audio device.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            SoundFX fx("data/soundfx/none2.wav");
        },
        testing::ExitedWithCode(1), "No se puede abrir data/soundfx/none2.wav!");
}

// The Music option's choices as the menu and the levels play them, on the one music stream,
// also for a track started after the volume was set (the preloaded level's, in the menu).
TEST_F(Mixer, MusicChoiceSetsTheStreamVolumeBeforeAndWhilePlaying)
{
    const struct {
        int choice;
        float volume;
        int mixer;
    } cases[] = {{0, 0.75f, 96}, {1, 0.5f, 64}, {2, 0.25f, 32}, {3, 0.0f, 0}, {-1, 1.0f, 128}};
    Music music(_wav.c_str());
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.volume, Music::VolumeForChoice(c.choice)) << c.choice;
        Mix_HaltMusic();
        Music::SetStreamVolume(Music::VolumeForChoice(c.choice));
        music.Play();
        EXPECT_EQ(c.mixer, Mix_VolumeMusic(-1)) << "started after, choice " << c.choice;
        Music::SetStreamVolume(1.0f);
        Music::SetStreamVolume(Music::VolumeForChoice(c.choice));
        EXPECT_EQ(c.mixer, Mix_VolumeMusic(-1)) << "while playing, choice " << c.choice;
    }
}
