// The three level tracks, composed here: a bright major-key tune for the green valley, a
// Phrygian desert piece at dusk and a dark driving minor track for the frozen night. Every
// track is a whole number of bars; notes and echoes that run past the end wrap round to the
// start, so the loop has no seam. One track per thread.
#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "datagen/AudioSynth.h"
#include "datagen/DataGroup.h"
#include "datagen/OggWriter.h"
#include "datagen/Random.h"

namespace {

// Samples per second, used alike for rendering the instruments, placing beats and writing the
// files.
const int kRate = 44100;

// A loop being mixed: stereo buses plus a reverb send.
struct Mix {
    // Loop length in samples per channel; all three buses have this size.
    long _length;
    double _beat;   // samples per beat
    std::vector<float> _left, _right, _send;

    // At 120 bpm a beat is 22050 samples, so 32 bars of four beats make 2822400 samples, or 64
    // seconds. Bars are fixed at four beats.
    Mix(double bpm, int bars) : _beat(kRate * 60.0 / bpm)
    {
        _length = (long)std::lround(_beat * 4 * bars);
        _left.assign(_length, 0.0f);
        _right.assign(_length, 0.0f);
        _send.assign(_length, 0.0f);
    }

    // Mixes a mono sound in at a beat counted from the loop start, which must not be negative, as
    // the remainder below would then index before the buffer. Pan runs from -1 (left) to 1
    // (right).
    void Add(double beat, const std::vector<float>& sound, double gain, double pan, double send)
    {
        long start = (long)std::lround(beat * _beat);
        // Cosine and sine keep the total power constant across the pan range: the centre gives
        // both sides 0.707 of the gain, and -1 gives the left all of it.
        double l = gain * std::cos((pan + 1) * M_PI / 4), r = gain * std::sin((pan + 1) * M_PI / 4);
        // Starts past the end are folded back here and tails are folded in the loop. One
        // subtraction is enough there because the position moves by one sample at a time.
        long at = start % _length;
        for (size_t i = 0; i < sound.size(); ++i, ++at) {
            if (at >= _length) at -= _length;
            _left[at] += (float)(sound[i] * l);
            _right[at] += (float)(sound[i] * r);
            // The send ignores pan; Reverb makes its own stereo from it.
            _send[at] += (float)(sound[i] * gain * send);
        }
    }
    // The instruments take seconds while the scores count beats. Four beats at 120 bpm are 2
    // seconds.
    double Seconds(double beats) const { return beats * _beat / kRate; }
};

// ---- instruments: each renders one note as mono samples, tail included --------------------

std::vector<float> Kick(double velocity)
{
    int n = (int)(0.45 * kRate);
    std::vector<float> s(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // The pitch drops from 158 Hz towards 48 Hz. Because the frequency changes, the phase is
        // summed sample by sample; multiplying the current frequency by t would bend the pitch
        // wrongly.
        phase += (48 + 110 * std::exp(-t / 0.03)) / kRate;
        s[i] = (float)(std::sin(2 * M_PI * phase) * AudioSynth::AttackDecay(t, 0.001, 0.17) * velocity);
    }
    return s;
}

std::vector<float> Snare(double velocity, uint32_t seed)
{
    int n = (int)(0.35 * kRate);
    std::vector<float> s(n);
    AudioSynth::NoiseSource noise(seed);
    AudioSynth::Filter f;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Run advances the filter by one sample, and the result is then read from its members,
        // here the band around 3200 Hz. It must be called for each sample, in order.
        f.Run(noise.Next(), 3200, 0.7, kRate);
        double tone = std::sin(2 * M_PI * 185 * t) * AudioSynth::AttackDecay(t, 0.001, 0.05);
        s[i] = (float)((f._band * 1.4 * AudioSynth::AttackDecay(t, 0.001, 0.09) + tone * 0.6) * velocity);
    }
    return s;
}

std::vector<float> Hat(double velocity, double decay, uint32_t seed)
{
    // The length follows the decay, so one function serves for closed hats, open hats and cymbals:
    // a decay of 0.025 renders 0.16 seconds and 0.5 renders 3.01.
    int n = (int)((decay * 6 + 0.01) * kRate);
    std::vector<float> s(n);
    AudioSynth::NoiseSource noise(seed);
    AudioSynth::Filter f;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        f.Run(noise.Next(), 8000, 0.8, kRate);
        s[i] = (float)(f._high * AudioSynth::AttackDecay(t, 0.0008, decay) * velocity);
    }
    return s;
}

// Hand drum: the deep "doum" and the sharp "tek".
std::vector<float> HandDrum(bool deep, double velocity, uint32_t seed)
{
    // The doum is a sine gliding from 125 Hz down to 85 Hz; the tek is a short burst of filtered
    // noise with a 640 Hz ring.
    int n = (int)((deep ? 0.5 : 0.2) * kRate);
    std::vector<float> s(n);
    AudioSynth::NoiseSource noise(seed);
    AudioSynth::Filter f;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        if (deep) {
            phase += (85 + 40 * std::exp(-t / 0.04)) / kRate;
            s[i] = (float)(std::sin(2 * M_PI * phase) * AudioSynth::AttackDecay(t, 0.002, 0.16) * velocity);
        } else {
            f.Run(noise.Next(), 2600, 2.0, kRate);
            double ring = std::sin(2 * M_PI * 640 * t) * AudioSynth::AttackDecay(t, 0.001, 0.03);
            s[i] = (float)((f._band * 1.5 * AudioSynth::AttackDecay(t, 0.0007, 0.025) + ring * 0.5) * velocity);
        }
    }
    return s;
}

// Filtered saw bass with a plucked filter envelope and a sine under it.
std::vector<float> Bass(double note, double seconds, double velocity, double bright)
{
    // The release is added after the written length, so a bass note sounds 0.08 seconds longer
    // than asked and overlaps the next one slightly.
    double hz = AudioSynth::NoteHz(note), release = 0.08;
    int n = (int)((seconds + release) * kRate);
    std::vector<float> s(n);
    AudioSynth::Filter f;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        phase += hz / kRate;
        // Dropping whole cycles keeps the phase between 0 and 1 without changing the sine below.
        phase -= std::floor(phase);
        // The cutoff falls quickly after the attack, which gives the pluck. With bright 0.8 it
        // starts at 1620 Hz and sinks towards 180 Hz.
        f.Run(AudioSynth::Saw(phase, hz / kRate), 180 + bright * 1800 * std::exp(-t / 0.12), 1.4, kRate);
        // The second factor stays open until 'seconds' and closes over the release, reaching
        // silence as the buffer ends and so avoiding a click.
        double env = AudioSynth::Fade(t, 0.004) * (1 - AudioSynth::Fade(t - seconds, release));
        s[i] = (float)((f._low * 0.8 + std::sin(2 * M_PI * phase) * 0.5) * env * velocity);
    }
    return s;
}

// Soft chord pad: three detuned saws per voice, slow attack and release.
std::vector<float> Pad(const std::vector<double>& notes, double seconds, double velocity, double cutoff)
{
    // Short chords get a proportionally shorter attack: 1 second fades in over 0.3, while anything
    // from about 1.7 seconds up uses the full 0.5.
    double attack = std::min(0.5, seconds * 0.3), release = 0.9;
    int n = (int)((seconds + release) * kRate);
    std::vector<float> s(n, 0.0f);
    for (size_t v = 0; v < notes.size(); ++v) {
        double hz = AudioSynth::NoteHz(notes[v]);
        AudioSynth::Filter f;
        // The saws start at different phases so their edges do not coincide at the first sample.
        double ph[3] = {0.1 * v, 0.37 + 0.1 * v, 0.71};
        // The outer saws lie about 7 cents above and below the note, so they drift against each
        // other slowly and thicken the sound.
        const double detune[3] = {1.0, 1.0042, 0.9961};
        double sweep = cutoff;
        for (int i = 0; i < n; ++i) {
            double t = double(i) / kRate, x = 0;
            // The cutoff sways by a quarter either way at 0.3 Hz. That is slow enough to refresh
            // every 16 samples, which saves most of the sine calls.
            if (i % 16 == 0)
                sweep = cutoff * (1 + 0.25 * std::sin(2 * M_PI * 0.3 * t));
            for (int k = 0; k < 3; ++k) {
                double step = hz * detune[k] / kRate;
                ph[k] += step;
                ph[k] -= std::floor(ph[k]);
                x += AudioSynth::Saw(ph[k], step);
            }
            f.Run(x, sweep, 0.8, kRate);
            double env = AudioSynth::Fade(t, attack) * (1 - AudioSynth::Fade(t - seconds, release));
            // Voices add into the same buffer, which is why it starts at zero.
            s[i] += (float)(f._low * env * velocity * 0.25);
        }
    }
    return s;
}

// Lead voices.
enum Voice { SQUARE, PLUCK, BELL, FLUTE };

std::vector<float> Lead(Voice voice, double note, double seconds, double velocity, uint32_t seed)
{
    double hz = AudioSynth::NoteHz(note);
    // The tail must cover each voice's closing fade. The bell's fade waits 0.8 seconds and then
    // lasts 0.8, matching its 1.6 here, so those numbers have to change together.
    double release = voice == PLUCK ? 0.6 : voice == BELL ? 1.6 : 0.18;
    int n = (int)((seconds + release) * kRate);
    std::vector<float> s(n);
    AudioSynth::Filter f;
    AudioSynth::NoiseSource noise(seed);
    if (voice == PLUCK) {
        // plucked string: a noise burst circulating in a damped delay line
        int period = std::max(2, (int)std::lround(kRate / hz));
        std::vector<double> line(period);
        for (double& x : line) x = noise.Next();
        double last = 0;
        for (int i = 0; i < n; ++i) {
            double t = double(i) / kRate;
            int k = i % period;
            double x = line[k];
            // Averaging neighbouring samples dulls the string a little on each trip round the
            // line, so high partials die first, and the factor 0.996 drains the rest. 'last'
            // carries over from the end of the line to its start.
            double damped = 0.5 * (x + last) * 0.996;
            last = x;
            line[k] = damped;
            double env = AudioSynth::Fade(t, 0.002) * (1 - AudioSynth::Fade(t - seconds - release * 0.5, release * 0.5));
            s[i] = (float)(x * env * velocity * 0.8);
        }
        return s;
    }
    double phase = 0, mod = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Vibrato of 0.6 percent comes in only after 0.15 seconds, so short notes stay steady.
        double vibrato = 1 + 0.006 * std::sin(2 * M_PI * 5.2 * t) * AudioSynth::Fade(t - 0.15, 0.2);
        double step = hz * vibrato / kRate;
        phase += step;
        phase -= std::floor(phase);
        double x = 0, env = 0;
        if (voice == SQUARE) {
            // The filter opens at 4400 Hz and settles towards 2600 Hz, giving each note a brighter
            // start.
            f.Run(AudioSynth::Pulse(phase, step, 0.32), 2600 + 1800 * std::exp(-t / 0.1), 1.0, kRate);
            x = f._low * 0.55;
            env = AudioSynth::Fade(t, 0.008) * (0.75 + 0.25 * std::exp(-t / 0.15)) * (1 - AudioSynth::Fade(t - seconds, release));
        } else if (voice == BELL) {
            // The modulator runs at 3.5 times the pitch. This ratio is not a whole number, so the
            // partials fall off the harmonic series and sound metallic.
            mod += hz * 3.5 / kRate;
            // The modulation depth fades from 2.2, so the strike is bright and the tail approaches
            // a plain sine.
            double index = 2.2 * std::exp(-t / 0.35);
            x = std::sin(2 * M_PI * phase + index * std::sin(2 * M_PI * mod)) * 0.6;
            env = AudioSynth::AttackDecay(t, 0.003, 0.9) * (1 - AudioSynth::Fade(t - seconds - 0.8, 0.8));
        } else {   // breathy flute
            // The breath is noise filtered around twice the pitch, so it follows the melody
            // instead of hissing at a fixed height.
            f.Run(noise.Next(), hz * 2, 3.0, kRate);
            x = std::sin(2 * M_PI * phase) * 0.5 + std::sin(4 * M_PI * phase) * 0.08 + f._band * 0.25;
            env = AudioSynth::Fade(t, 0.06) * (1 - AudioSynth::Fade(t - seconds, release));
        }
        s[i] = (float)(x * env * velocity);
    }
    return s;
}

// ---- harmony and melody ---------------------------------------------------------------------

struct Key {
    int _root;                 // midi note of degree 0
    std::vector<int> _scale;   // seven semitone steps from the root
    int Note(int degree) const
    {
        // Floor, not integer division, so degrees below the root work. In D major (root 62),
        // degree -1 is octave -1, step 6: 62 - 12 + 11 = 61. Degree 9 gives 62 + 12 + 4 = 78.
        int octave = (int)std::floor(degree / 7.0);
        int d = degree - octave * 7;
        return _root + octave * 12 + _scale[d];
    }
};

// Triad on a scale degree.
std::vector<double> Chord(const Key& key, int degree, int octaveShift)
{
    // Stacking every second scale step lets the scale decide between major and minor: degree 1 of
    // D major gives 64, 67 and 71, an E minor chord.
    return {(double)key.Note(degree) + 12 * octaveShift, (double)key.Note(degree + 2) + 12 * octaveShift,
            (double)key.Note(degree + 4) + 12 * octaveShift};
}

// Times are in beats from the start of the loop, and the pitch is a scale degree that Key::Note
// turns into a midi note.
struct Note {
    double _beat, _length;
    int _degree;
};

// A phrase of 'bars' bars over the chords from 'firstBar': rhythm from a small set of patterns,
// chord tones on strong beats, steps in between, ending on the chord root.
std::vector<Note> Phrase(Random& rng, const std::vector<int>& chords, int firstBar, int bars, int low, int high,
                         const std::vector<std::vector<double>>& rhythms)
{
    std::vector<Note> notes;
    // The line starts in the middle of the range; -99 matches no degree, so the first note is
    // never taken for a repeat.
    int degree = (low + high) / 2, previous = -99;
    for (int b = 0; b < bars; ++b) {
        // The remainder lets a short chord list repeat under a longer track.
        int chord = chords[(firstBar + b) % chords.size()];
        const std::vector<double>& rhythm = rhythms[rng.Int(0, (int)rhythms.size() - 1)];
        // The last entry of a rhythm only marks the end of the bar: {0, 2, 3, 4} plays three
        // notes, of 2, 1 and 1 beats.
        for (size_t k = 0; k + 1 < rhythm.size(); ++k) {
            double at = rhythm[k], len = rhythm[k + 1] - rhythm[k];
            // the line arches: up through the first half of the phrase, back down after
            double progress = (b * 4 + at) / (bars * 4.0);
            // With a range of 5 to 13 the target starts at 7, peaks at 12 halfway through and
            // comes back down.
            int target = low + (int)std::lround((high - low) * (0.25 + 0.65 * std::sin(M_PI * progress)));
            // Strong means beats 0 and 2 of the bar; fractions and odd beats count as weak.
            bool strong = std::fabs(at - std::round(at)) < 1e-6 && ((int)std::round(at) % 2 == 0);
            if (strong) {
                // a chord tone near the line, not the same note a third time
                int best = degree, bestScore = 999;
                for (int d = degree - 4; d <= degree + 4; ++d) {
                    // Distance above the chord root within the octave, where 0, 2 and 4 are the
                    // triad. The second remainder makes negatives positive: degree 2 over chord 4
                    // is 5, not a chord tone.
                    int rel = ((d - chord) % 7 + 7) % 7;
                    if ((rel != 0 && rel != 2 && rel != 4) || d < low || d > high)
                        continue;
                    // Moving away from the last note costs double, missing the target costs
                    // single. From degree 7 with target 12 over chord 0, staying scores 5 and
                    // going to 9 scores 7, so the line stays. If the note before was also 7,
                    // staying costs 15 and 9 wins. Ties go to the lower degree.
                    int score = std::abs(d - degree) * 2 + std::abs(d - target) + (d == degree && d == previous ? 10 : 0);
                    if (score < bestScore) {
                        best = d;
                        bestScore = score;
                    }
                }
                previous = degree;
                degree = best;
            } else {
                int size = rng.Int(1, 2);
                int towards = target > degree ? 1 : target < degree ? -1 : (rng.Int(0, 1) ? 1 : -1);
                // Seven times in ten the step goes towards the target, otherwise away from it, and
                // the range clamps the result.
                int step = rng.Int(0, 9) < 7 ? towards * size : -towards * size;
                previous = degree;
                degree = std::max(low, std::min(high, degree + step));
            }
            // Sounding for 92 percent of the slot leaves a small gap, so repeated notes are heard
            // apart.
            notes.push_back({(firstBar + b) * 4 + at, len * 0.92, degree});
        }
    }
    // land on the root of the last chord
    if (!notes.empty()) {
        int chord = chords[(firstBar + bars - 1) % chords.size()];
        int d = notes.back()._degree;
        int rel = ((d - chord) % 7 + 7) % 7;
        // Moves to the nearest root: over chord 3, degree 12 is 2 above and drops to 10, while
        // degree 8 is 5 above the root below and rises to 10.
        notes.back()._degree = rel <= 3 ? d - rel : d + 7 - rel;
    }
    return notes;
}

std::vector<Note> Shifted(const std::vector<Note>& notes, double beats)
{
    // Works on a copy, so the original phrase can still be played in its own place. Beats moved
    // past the end would wrap in Mix::Add.
    std::vector<Note> out = notes;
    for (Note& n : out) n._beat += beats;
    return out;
}

// ---- finishing ------------------------------------------------------------------------------

// Schroeder reverb on the send, run over the loop twice so the tail of the end rings into the start.
void Reverb(Mix& m, double amount)
{
    // Delay lengths in samples; 1557 is about 35 ms. They differ so the echoes do not pile up on
    // the same instants. Reverb belongs after the last Add, because later sounds would miss it,
    // and before Master.
    const int combs[4] = {1557, 1617, 1491, 1422};
    const int allpasses[2] = {225, 556};
    for (int side = 0; side < 2; ++side) {
        std::vector<std::vector<float>> comb(4), all(2);
        std::vector<size_t> ci(4, 0), ai(2, 0);
        std::vector<float> lp(4, 0.0f);
        // The right side's lines are 23 samples longer, and 11 in the next loop, so the two
        // channels get different echoes from the same mono send.
        for (int k = 0; k < 4; ++k) comb[k].assign(combs[k] + side * 23, 0.0f);
        for (int k = 0; k < 2; ++k) all[k].assign(allpasses[k] + side * 11, 0.0f);
        std::vector<float>& out = side == 0 ? m._left : m._right;
        for (int pass = 0; pass < 2; ++pass)
            for (long i = 0; i < m._length; ++i) {
                double x = m._send[i], y = 0;
                for (int k = 0; k < 4; ++k) {
                    // The slot is read before it is overwritten, so d is the value from one full
                    // line length ago.
                    float d = comb[k][ci[k]];
                    lp[k] = d * 0.7f + lp[k] * 0.3f;
                    // The fed-back signal is low-passed and scaled by 0.84, so each echo is duller
                    // and quieter than the last. The factor must stay below 1 or the tail would
                    // never die.
                    comb[k][ci[k]] = (float)(x + lp[k] * 0.84);
                    if (++ci[k] == comb[k].size()) ci[k] = 0;
                    y += d;
                }
                for (int k = 0; k < 2; ++k) {
                    float d = all[k][ai[k]];
                    // Two delay stages in series break the comb echoes up into a denser tail.
                    all[k][ai[k]] = (float)(y + d * 0.5);
                    if (++ai[k] == all[k].size()) ai[k] = 0;
                    y = d - y * 0.5;
                }
                if (pass == 1) out[i] += (float)(y * amount);
            }
    }
}

std::vector<float> Master(const Mix& m)
{
    // Starting at a tiny value instead of 0 keeps a silent mix from dividing by zero. The peak is
    // taken over both channels so their balance is kept.
    double peak = 1e-9;
    for (long i = 0; i < m._length; ++i)
        peak = std::max(peak, (double)std::max(std::fabs(m._left[i]), std::fabs(m._right[i])));
    std::vector<float> out(2 * m._length);
    // The loudest sample reaches tanh(1.4) * 0.86, about 0.76, while one at half the peak reaches
    // about 0.52. Quiet parts are thus lifted relative to the peaks, and nothing can exceed 0.86.
    double drive = 1.4 / peak;
    for (long i = 0; i < m._length; ++i) {
        // Left and right samples alternate in the result.
        out[2 * i] = (float)(std::tanh(m._left[i] * drive) * 0.86);
        out[2 * i + 1] = (float)(std::tanh(m._right[i] * drive) * 0.86);
    }
    return out;
}

// ---- level 1: green valley by day -------------------------------------------------------------

std::vector<float> ValleyTrack()
{
    const int bars = 32;
    Mix m(120, bars);
    Key key{62, {0, 2, 4, 5, 7, 9, 11}};   // D major
    // One scale degree per bar, indexed directly by the bar, so the list must have as many entries
    // as there are bars.
    std::vector<int> chords = {0, 4, 5, 3, 0, 4, 3, 4, 0, 4, 5, 3, 0, 4, 3, 4,
                               3, 0, 4, 5, 3, 0, 1, 4, 0, 4, 5, 3, 0, 4, 3, 0};
    // The seed is fixed and the Phrase calls share this generator, so adding, removing or swapping
    // a call changes the melodies after it.
    Random rng(101);
    const std::vector<std::vector<double>> rhythms = {
        {0, 1, 1.5, 2, 3, 4}, {0, 0.5, 1, 2, 2.5, 3, 4}, {0, 1.5, 2, 3, 3.5, 4}, {0, 1, 2, 2.5, 3, 4}};
    for (int bar = 0; bar < bars; ++bar) {
        int chord = chords[bar];
        bool breakdown = bar >= 16 && bar < 24;
        m.Add(bar * 4, Pad(Chord(key, chord, 0), m.Seconds(4), 0.5, 1400), 0.55, 0, 0.5);
        for (int e = 0; e < 8; ++e) {   // bass: root and octave in eighths
            // Eighths 3 and 7 jump an octave and eighth 6 goes to the fifth. The breakdown skips
            // the odd eighths, so its bass keeps the fifth but loses the jumps.
            double note = key.Note(chord) - 24 + ((e % 4 == 3) ? 12 : 0) + ((e == 6) ? 7 : 0);
            if (breakdown && e % 2 == 1) continue;
            m.Add(bar * 4 + e * 0.5, Bass(note, m.Seconds(0.42), 0.9, 0.8), 0.6, 0, 0.05);
        }
        for (int beat = 0; beat < 4; ++beat) {
            if (!breakdown || beat == 0) m.Add(bar * 4 + beat, Kick(1.0), beat % 2 == 0 ? 0.95 : (breakdown ? 0 : 0.6), 0, 0);
            if (beat % 2 == 1 && !breakdown) m.Add(bar * 4 + beat, Snare(0.9, bar * 8 + beat), 0.55, 0.05, 0.3);
            for (int h = 0; h < 2; ++h) {
                // The last hat of the bar is open and rings for 0.73 seconds, well into the next
                // bar.
                bool open = beat == 3 && h == 1;
                m.Add(bar * 4 + beat + h * 0.5, Hat(h == 0 ? 0.5 : 0.7, open ? 0.12 : 0.025, bar * 16 + beat * 2 + h), 0.28, 0.3, 0.05);
            }
        }
        if (bar % 8 == 0)   // cymbal at every section
            m.Add(bar * 4, Hat(0.8, 0.5, 900 + bar), 0.35, -0.3, 0.3);
        // Four sixteenths rise in strength from 0.5 to 0.95 on the last beat. The fill in bar 31
        // leads back into the loop's start.
        if (bar % 8 == 7 && !breakdown)   // snare fill into the next section
            for (int k = 0; k < 4; ++k)
                m.Add(bar * 4 + 3 + k * 0.25, Snare(0.5 + 0.15 * k, 700 + bar * 4 + k), 0.45, 0.05, 0.3);
        if (bar >= 8) {   // arpeggio from the second section on
            std::vector<double> tones = Chord(key, chord, 1);
            // Positions within the triad, one for each eighth of the bar.
            const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            for (int k = 0; k < 8; ++k)
                m.Add(bar * 4 + k * 0.5, Lead(PLUCK, tones[order[k]], m.Seconds(0.4), 0.5, bar * 8 + k), breakdown ? 0.5 : 0.3, -0.4, 0.4);
        }
    }
    // melody: phrases A A' B A', twice with a breather in the breakdown
    std::vector<Note> a = Phrase(rng, chords, 0, 4, 5, 13, rhythms);
    std::vector<Note> a2 = Phrase(rng, chords, 4, 4, 5, 13, rhythms);
    std::vector<Note> b = Phrase(rng, chords, 8, 8, 7, 15, rhythms);
    // The main melody covers bars 0 to 15 and 24 to 31. Bars 16 to 23 are left free for the
    // breakdown.
    std::vector<Note> c = Phrase(rng, chords, 24, 8, 5, 14, rhythms);
    std::vector<std::vector<Note>> parts = {a, a2, b, c};
    for (const std::vector<Note>& part : parts)
        for (const Note& n : part)
            m.Add(n._beat, Lead(SQUARE, key.Note(n._degree), m.Seconds(n._length), 0.8, (uint32_t)(n._beat * 10)), 0.42, 0.15, 0.35);
    // 64 beats are 16 bars, so the opening returns at the start of the breakdown, an octave
    // higher.
    for (const Note& n : Shifted(a, 64))   // the breakdown hums the opening on a flute
        m.Add(n._beat, Lead(FLUTE, key.Note(n._degree) + 12, m.Seconds(n._length), 0.8, (uint32_t)(n._beat * 10)), 0.45, -0.1, 0.5);
    Reverb(m, 0.18);
    return Master(m);
}

// ---- level 2: desert canyon at dusk -----------------------------------------------------------

std::vector<float> CanyonTrack()
{
    // 24 bars at 90 bpm also last 64 seconds.
    const int bars = 24;
    Mix m(90, bars);
    Key key{52, {0, 1, 4, 5, 7, 8, 10}};   // E Phrygian dominant
    // Eight bars that repeat three times, unlike the bar-by-bar lists of the other tracks.
    std::vector<int> chords = {0, 0, 1, 0, 6, 6, 1, 0};
    Random rng(202);
    const std::vector<std::vector<double>> rhythms = {
        {0, 0.5, 0.75, 1, 2, 3, 4}, {0, 1.5, 2, 2.25, 2.5, 3, 4}, {0, 1, 1.5, 2, 4}, {0, 0.25, 0.5, 1, 2, 2.5, 3, 4}};
    for (int bar = 0; bar < bars; ++bar) {
        int chord = chords[bar % 8];
        bool sparse = bar >= 16;
        // drone of root and fifth under everything, chord colour above it
        if (bar % 2 == 0)
            m.Add(bar * 4, Pad({(double)key.Note(0) - 12, (double)key.Note(4) - 12}, m.Seconds(8), 0.6, 700), 0.6, 0, 0.3);
        // Lasts one bar, while the drone is struck every second bar and held for two, so the
        // harmony moves over a still ground.
        m.Add(bar * 4, Pad(Chord(key, chord, 0), m.Seconds(4), 0.35, 1100), 0.4, 0, 0.6);
        m.Add(bar * 4, Bass(key.Note(chord) - 24, m.Seconds(1.4), 1.0, 0.4), 0.7, 0, 0.1);
        m.Add(bar * 4 + 2.5, Bass(key.Note(chord) - 24, m.Seconds(1.2), 0.8, 0.4), 0.6, 0, 0.1);
        // maqsum: doum tek - tek doum - tek -
        const double doums[] = {0, 2};
        const double teks[] = {0.5, 1.5, 3, 3.5};
        for (double d : doums) m.Add(bar * 4 + d, HandDrum(true, 1.0, bar * 10 + (int)d), 0.9, -0.1, 0.15);
        for (double t : teks)
            if (!sparse || t == 1.5 || t == 3) m.Add(bar * 4 + t, HandDrum(false, 0.8, bar * 20 + (int)(t * 2)), 0.5, 0.25, 0.2);
        // Six sixteenths from beat 2.5 to 3.75, growing from velocity 0.5 to 1.0, on top of the
        // regular teks.
        if (bar % 8 == 7)   // a roll of teks closes every eight bars
            for (int k = 0; k < 6; ++k)
                m.Add(bar * 4 + 2.5 + k * 0.25, HandDrum(false, 0.5 + 0.1 * k, 600 + bar * 8 + k), 0.5, 0.25, 0.2);
        // A very short hat on the sixteenths between the eighths, where no doum or regular tek
        // falls.
        for (int k = 0; k < 8; ++k)   // shaker
            m.Add(bar * 4 + k * 0.5 + 0.25, Hat(0.3, 0.03, bar * 40 + k), 0.2, 0.5, 0.1);
    }
    std::vector<Note> a = Phrase(rng, chords, 0, 4, 4, 11, rhythms);
    std::vector<Note> b = Phrase(rng, chords, 4, 4, 5, 12, rhythms);
    // The plucked phrases fill bars 0 to 7 and this one bars 8 to 15. The opening then returns at
    // bar 16, where the teks thin out.
    std::vector<Note> c = Phrase(rng, chords, 8, 8, 3, 11, rhythms);
    for (const std::vector<Note>* part : {&a, &b})
        for (const Note& n : *part)
            m.Add(n._beat, Lead(PLUCK, key.Note(n._degree) + 12, m.Seconds(n._length), 0.9, (uint32_t)(n._beat * 7)), 0.6, 0.2, 0.4);
    for (const Note& n : c)   // second section: a breathy reed answers
        m.Add(n._beat, Lead(FLUTE, key.Note(n._degree) + 12, m.Seconds(n._length), 0.9, (uint32_t)(n._beat * 7)), 0.55, -0.15, 0.55);
    // Played an octave lower than the first time, with seeds offset by 3 so the plucks start from
    // different seeds.
    for (const Note& n : Shifted(a, 64))
        m.Add(n._beat, Lead(PLUCK, key.Note(n._degree), m.Seconds(n._length), 0.9, (uint32_t)(n._beat * 7 + 3)), 0.6, 0.2, 0.4);
    Reverb(m, 0.28);
    return Master(m);
}

// ---- level 3: frozen night ----------------------------------------------------------------

std::vector<float> NightTrack()
{
    // 28 bars at 105 bpm are 112 beats, again 64 seconds.
    const int bars = 28;
    Mix m(105, bars);
    Key key{48, {0, 2, 3, 5, 7, 8, 10}};   // C minor
    std::vector<int> chords = {0, 0, 5, 5, 2, 2, 6, 6, 0, 0, 5, 5, 2, 2, 6, 6,
                               3, 3, 0, 0, 3, 3, 4, 4, 5, 6, 4, 4};
    Random rng(303);
    const std::vector<std::vector<double>> rhythms = {{0, 2, 3, 4}, {0, 1.5, 2, 4}, {0, 3, 4}, {0, 1, 2, 4}};
    for (int bar = 0; bar < bars; ++bar) {
        int chord = chords[bar];
        // These four bars drop the drums and thin the ostinato to one note per beat.
        bool calm = bar >= 16 && bar < 20;
        m.Add(bar * 4, Pad(Chord(key, chord, 0), m.Seconds(4), 0.55, 650), 0.6, 0, 0.6);
        for (int s = 0; s < 16; ++s) {   // driving sixteenth ostinato
            if (calm && s % 4 != 0) continue;
            // Steps 6 and 14 rise a fifth, and step 14 adds an octave as well, landing 19
            // semitones above the root.
            double note = key.Note(chord) - 24 + ((s % 8 == 6) ? 7 : 0) + ((s == 14) ? 12 : 0);
            m.Add(bar * 4 + s * 0.25, Bass(note, m.Seconds(0.2), s % 4 == 0 ? 1.0 : 0.7, 0.55), 0.55, 0, 0.05);
        }
        if (!calm) {
            const double kicks[] = {0, 1.5, 2, 3.75};
            for (double k : kicks) m.Add(bar * 4 + k, Kick(1.0), 1.0, 0, 0);
            m.Add(bar * 4 + 1, Snare(1.0, bar * 4 + 1), 0.6, -0.05, 0.45);
            m.Add(bar * 4 + 3, Snare(1.0, bar * 4 + 3), 0.6, -0.05, 0.45);
            for (int h = 0; h < 16; ++h)
                m.Add(bar * 4 + h * 0.25, Hat(h % 4 == 2 ? 0.6 : 0.35, 0.02, bar * 32 + h), 0.2, 0.35, 0.05);
            // With the backbeat on 3, these three hits complete a run of four sixteenths into the
            // next bar.
            if (bar % 4 == 3)
                for (int k = 0; k < 3; ++k)
                    m.Add(bar * 4 + 3.25 + k * 0.25, Snare(0.6 + 0.15 * k, 800 + bar * 4 + k), 0.5, 0.1, 0.45);
        }
        // Marks every eighth bar, and also bar 20, where the drums come back after the calm
        // stretch.
        if (bar % 8 == 0 || bar == 20)
            m.Add(bar * 4, Hat(0.9, 0.7, 950 + bar), 0.3, 0.3, 0.4);
    }
    // The bells play bars 0 to 7 and 16 to 27. The theme can return in bars 8 to 15 because the
    // chords there repeat those of the first eight.
    std::vector<Note> a = Phrase(rng, chords, 0, 8, 7, 14, rhythms);
    std::vector<Note> b = Phrase(rng, chords, 16, 4, 9, 16, rhythms);
    std::vector<Note> c = Phrase(rng, chords, 20, 8, 7, 15, rhythms);
    for (const std::vector<Note>* part : {&a, &b, &c})
        for (const Note& n : *part)
            m.Add(n._beat, Lead(BELL, key.Note(n._degree) + 12, m.Seconds(n._length), 0.9, (uint32_t)(n._beat * 5)), 0.5, 0.1, 0.6);
    for (const Note& n : Shifted(a, 32))   // the theme again, an octave down, on the square
        m.Add(n._beat, Lead(SQUARE, key.Note(n._degree), m.Seconds(n._length), 0.7, (uint32_t)(n._beat * 5)), 0.3, -0.2, 0.4);
    Reverb(m, 0.32);
    return Master(m);
}

void GenerateMusic(const std::string& dataDir)
{
    struct Job {
        const char* _file;
        const char* _title;
        // Each composer builds its own mix and random generator, so the threads share no mutable
        // state here and need no lock.
        std::vector<float> (*_compose)();
        // Differs for each file so the Ogg streams can be told apart.
        int _serial;
    };
    const Job jobs[] = {{"level1.ogg", "Green Valley", ValleyTrack, 1001},
                        {"level2.ogg", "Canyon Dusk", CanyonTrack, 1002},
                        {"level3.ogg", "Frozen Night", NightTrack, 1003}};
    std::vector<std::thread> threads;
    // The thread keeps its own copy of the job but only a reference to dataDir, which stays valid
    // because the function joins before it returns.
    for (const Job& job : jobs)
        threads.emplace_back([&dataDir, job]() {
            std::vector<float> samples = job._compose();
            OggWriter::Write(dataDir + "/music/" + job._file, samples, kRate, 0.3f, job._serial, job._title);
        });
    // Destroying a std::thread that is still joinable ends the program, so each one must be
    // joined.
    for (std::thread& t : threads)
        t.join();
}

// Built during static initialization, this object is how code outside the unnamed namespace gets
// to GenerateMusic.
DataGroup music("music", 90, GenerateMusic);

} // namespace
