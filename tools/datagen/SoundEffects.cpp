// The three sound effects, synthesised: a hurt cry, an energy rifle shot and the power-down
// of a shield. Mono, 16 bits, 44100 Hz; every sound starts and ends in silence.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datagen/AudioSynth.h"
#include "datagen/DataGroup.h"
#include "datagen/WavWriter.h"

namespace {

const int kRate = 44100;

double Fade01(double p) { return p < 0.6 ? 0.0 : std::min(1.0, (p - 0.6) / 0.4); }

// Removes any offset, scales the peak to 'peak' and fades both ends so that nothing clicks.
void Finish(std::vector<float>& s, double peak, double fadeIn, double fadeOut)
{
    double mean = 0;
    for (float v : s) mean += v;
    mean /= s.size();
    double top = 1e-9;
    for (float& v : s) {
        v = (float)(v - mean);
        top = std::max(top, (double)std::fabs(v));
    }
    int n = (int)s.size();
    for (int i = 0; i < n; ++i) {
        double t0 = double(i) / kRate, t1 = double(n - 1 - i) / kRate;
        s[i] = (float)(s[i] / top * peak * AudioSynth::Fade(t0, fadeIn) * AudioSynth::Fade(t1, fadeOut));
    }
}

// A short cry: a voiced source whose pitch breaks and falls, shaped by moving vowel formants.
std::vector<float> Pain()
{
    const double length = 0.52;
    int n = (int)(length * kRate);
    std::vector<float> s(n);
    AudioSynth::Filter f1, f2, f3;
    AudioSynth::NoiseSource noise(17);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate, p = t / length;
        double pitch = 235 * std::exp(-p * 0.65) * (1 + 0.18 * std::exp(-t * 30)) *
                       (1 + 0.012 * std::sin(2 * M_PI * 5.5 * t)) * (1 + 0.01 * noise.Next());
        double step = pitch / kRate;
        phase += step;
        phase -= std::floor(phase);
        double source = AudioSynth::Saw(phase, step) * 0.8 + noise.Next() * 0.12;
        // "ah" sliding to "uh"
        double formant1 = 780 - 300 * p, formant2 = 1250 - 350 * p, formant3 = 2550 - 250 * p;
        f1.Run(source, formant1, 6, kRate);
        f2.Run(source, formant2, 8, kRate);
        f3.Run(source, formant3, 10, kRate);
        double voice = f1._band * 1.0 + f2._band * 0.6 + f3._band * 0.25;
        double env = AudioSynth::AttackDecay(t, 0.018, 0.2) * (1 - AudioSynth::Fade(t - length + 0.12, 0.12));
        s[i] = (float)(voice * env);
    }
    Finish(s, 0.85, 0.004, 0.03);
    return s;
}

// An energy rifle: a bright crack, a falling zap and a low thump.
std::vector<float> Rifle()
{
    const double length = 0.42;
    int n = (int)(length * kRate);
    std::vector<float> s(n);
    AudioSynth::Filter crackFilter, zapFilter;
    AudioSynth::NoiseSource noise(23);
    double zapPhase = 0, zapPhase2 = 0, thumpPhase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        crackFilter.Run(noise.Next(), 3500, 0.8, kRate);
        double crack = crackFilter._high * AudioSynth::AttackDecay(t, 0.001, 0.018);
        double zapHz = 250 + 2300 * std::exp(-t * 16);
        zapPhase += zapHz / kRate;
        zapPhase -= std::floor(zapPhase);
        zapPhase2 += zapHz * 1.503 / kRate;
        zapPhase2 -= std::floor(zapPhase2);
        double zapRaw = AudioSynth::Pulse(zapPhase, zapHz / kRate, 0.3) * 0.6 + std::sin(2 * M_PI * zapPhase2) * 0.4;
        zapFilter.Run(zapRaw, 600 + 6000 * std::exp(-t * 10), 1.5, kRate);
        double zap = zapFilter._low * AudioSynth::AttackDecay(t, 0.002, 0.09);
        double thumpHz = 45 + 110 * std::exp(-t * 25);
        thumpPhase += thumpHz / kRate;
        double thump = std::sin(2 * M_PI * thumpPhase) * AudioSynth::AttackDecay(t, 0.002, 0.07);
        s[i] = (float)(crack * 0.9 + zap * 0.8 + thump * 0.9);
    }
    Finish(s, 0.9, 0.0015, 0.05);
    return s;
}

// A shield failing: a buzzing tone sweeping down into a dying hum, with electric crackle.
std::vector<float> ShieldDown()
{
    const double length = 1.7;
    int n = (int)(length * kRate);
    std::vector<float> s(n);
    AudioSynth::Filter tone, crackle, hum;
    AudioSynth::NoiseSource noise(31), sparks(37);
    double phaseA = 0, phaseB = 0, humPhase = 0;
    double sparkEnv = 0, sparkHz = 3000;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate, p = t / length;
        double hz = 40 + 860 * std::exp(-p * 3.2);
        phaseA += hz / kRate;
        phaseA -= std::floor(phaseA);
        phaseB += hz * 1.012 / kRate;
        phaseB -= std::floor(phaseB);
        double raw = AudioSynth::Saw(phaseA, hz / kRate) + AudioSynth::Saw(phaseB, hz * 1.012 / kRate);
        raw *= 1 + 0.35 * std::sin(2 * M_PI * (14 - 8 * p) * t);   // wobble as the field collapses
        tone.Run(raw, 300 + 4500 * std::exp(-p * 2.5), 2.0, kRate);
        double sweep = tone._low * 0.5 * (1 - Fade01(p));
        // crackle: random sparks, more of them as the field breaks up
        double rate = 25 + 90 * p;
        if ((sparks.Next() * 0.5 + 0.5) < rate / kRate) {
            sparkEnv = 0.5 + 0.5 * (sparks.Next() * 0.5 + 0.5);
            sparkHz = 1500 + 5000 * (sparks.Next() * 0.5 + 0.5);
        }
        sparkEnv *= std::exp(-1.0 / (0.004 * kRate));
        crackle.Run(noise.Next(), sparkHz, 2.5, kRate);
        double crack = crackle._band * sparkEnv * (1 - 0.7 * p);
        humPhase += 55.0 / kRate;
        hum.Run(std::sin(2 * M_PI * humPhase) + 0.3 * std::sin(6 * M_PI * humPhase), 400, 0.7, kRate);
        double drone = hum._low * 0.35 * std::exp(-p * 2.0);
        s[i] = (float)(sweep + crack * 1.2 + drone);
    }
    Finish(s, 0.88, 0.006, 0.35);
    return s;
}

void GenerateSounds(const std::string& dataDir)
{
    WavWriter::Write(dataDir + "/soundfx/pain.wav", Pain(), kRate, 1);
    WavWriter::Write(dataDir + "/soundfx/rifle1.wav", Rifle(), kRate, 1);
    WavWriter::Write(dataDir + "/soundfx/shielddown.wav", ShieldDown(), kRate, 1);
}

DataGroup sounds("sounds", 80, GenerateSounds);

} // namespace
