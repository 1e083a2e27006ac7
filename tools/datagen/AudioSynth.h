#pragma once
#include <cstdint>
#include <vector>

// Building blocks for the synthesised sounds and music: band-limited oscillators, a
// state-variable filter, a seeded noise source and envelopes.
class AudioSynth {
public:
    // Two-pole state-variable filter; one object per voice.
    struct Filter {
        double _ic1 = 0.0, _ic2 = 0.0;
        double _low = 0.0, _band = 0.0, _high = 0.0;
        // coefficients, refreshed every few samples (cutoffs here move smoothly)
        double _k = 0.0, _a1 = 0.0, _a2 = 0.0, _a3 = 0.0;
        int _count = 0;
        void Run(double x, double cutoff, double q, double rate);
    };
    // Seeded white noise in -1 ... 1.
    struct NoiseSource {
        uint32_t _state;
        explicit NoiseSource(uint32_t seed) : _state(seed * 2654435761u + 1u) {}
        double Next();
    };

    // Sawtooth and pulse with the step smoothed (polyBLEP); phase in 0 ... 1, step = frequency / rate.
    static double Saw(double phase, double step);
    static double Pulse(double phase, double step, double width);
    // Rises over 'attack' seconds, decays exponentially with time constant 'decay'.
    static double AttackDecay(double t, double attack, double decay);
    // Raised-cosine fade: 0 at t <= 0, 1 at t >= length.
    static double Fade(double t, double length);
    // Midi note to frequency.
    static double NoteHz(double note);
};
