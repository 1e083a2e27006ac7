/*
 * Computes sound one sample at a time. Filter and NoiseSource carry state from call to call, so
 * each voice needs its own and must run its samples in order; the oscillators and envelopes depend
 * on their arguments alone, and the caller advances phase and time.
 */
#include "datagen/AudioSynth.h"

#include <cmath>

void AudioSynth::Filter::Run(double x, double cutoff, double q, double rate)
{
    // The first call always sets the coefficients, then every 16th. The cap keeps tan clear of its
    // pole at half the rate.
    if (_count++ % 16 == 0) {
        double fc = cutoff < rate * 0.45 ? cutoff : rate * 0.45;
        double g = std::tan(M_PI * fc / rate);
        _k = 1.0 / q;
        _a1 = 1.0 / (1.0 + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }
    double k = _k;
    double v3 = x - _ic2;
    double v1 = _a1 * _ic1 + _a2 * v3;
    double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    _ic1 = 2.0 * v1 - _ic1;
    _ic2 = 2.0 * v2 - _ic2;
    _low = v2;
    _band = v1;
    _high = x - k * v1 - v2;
}

double AudioSynth::NoiseSource::Next()
{
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return (_state & 0xffffff) / double(0x7fffff) - 1.0;
}

namespace {

double Blep(double t, double dt)
{
    // Nonzero only within one step of the wrap, where it rounds off the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

double AudioSynth::Saw(double phase, double step)
{
    return 2.0 * phase - 1.0 - Blep(phase, step);
}

double AudioSynth::Pulse(double phase, double step, double width)
{
    // Shifted so that the falling edge lands on 0: width 0.25 and phase 0.25 give 1, wrapped to 0.
    double second = phase + (1.0 - width);
    second -= std::floor(second);
    return (phase < width ? 1.0 : -1.0) + Blep(phase, step) - Blep(second, step);
}

double AudioSynth::AttackDecay(double t, double attack, double decay)
{
    if (t < 0.0)
        return 0.0;
    if (t < attack)
        return 0.5 - 0.5 * std::cos(M_PI * t / attack);
    return std::exp(-(t - attack) / decay);
}

double AudioSynth::Fade(double t, double length)
{
    if (t <= 0.0)
        return 0.0;
    if (t >= length)
        return 1.0;
    return 0.5 - 0.5 * std::cos(M_PI * t / length);
}

double AudioSynth::NoteHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
