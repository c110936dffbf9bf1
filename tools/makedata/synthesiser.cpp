/*
 * Builds effects, voices and melodies in memory from a name, plus a length and a loop flag for
 * music. The name's hash picks pitches, tempo or timbre and seeds the noise, so equal arguments
 * repeat the same samples, and no state survives a call. Each public function first sizes a buffer
 * of doubles, then adds its parts into it and hands it to ToPcm last. As ToPcm scales by the
 * loudest sample, the levels given to Tone and NoiseBurst only balance the parts within one sound.
 */
#include "tools/makedata/synthesiser.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// 32-bit FNV-1a, where the unsigned product is meant to wrap. The pitches, tempos and noise seeds
// taken from the name hang on this value, so altering it alters the sounds.
uint32_t Hash(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// A small generator of our own, so the noise is the same on every machine.
struct Noise {
    // The lowest bit is forced on, so seeds 6 and 7 start the same sequence.
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed | 1) {}
    double Next() {
        state = state * 1664525u + 1013904223u;
        // Takes the top 24 bits, since the low bits of such a generator repeat quickly. 0 gives
        // -1.0 and 8388608 gives 0.0, so results lie in [-1, 1).
        return (state >> 8) / 8388608.0 - 1.0;
    }
};

std::vector<int16_t> ToPcm(const std::vector<double>& mix, double gain = 0.8) {
    // The tiny floor keeps a silent mix from dividing by zero; it comes out as zeros.
    double peak = 1e-9;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        // The loudest sample lands on gain * 32767, which is 26214 at the default 0.8, so a gain
        // of up to 1 cannot overflow the cast.
        out[i] = static_cast<int16_t>(std::lround(mix[i] / peak * gain * 32767));
    }
    return out;
}

// A plucked or bell-like tone added into mix at time t0.
void Tone(std::vector<double>& mix, double t0, double seconds, double freq, double level,
          double decay, bool bell = false, double slide = 0) {
    const size_t start = static_cast<size_t>(t0 * kSampleRate);
    const size_t count = static_cast<size_t>(seconds * kSampleRate);
    double phase = 0;
    // Whatever runs past the end of the mix is dropped: the third note of "done" starts at 0.18 s
    // and asks for 0.6 s in a 0.7 s buffer.
    for (size_t i = 0; i < count && start + i < mix.size(); ++i) {
        const double t = i / static_cast<double>(kSampleRate);
        // slide is the relative change reached at the end: 0.6 takes 440 Hz up to 704 Hz, and -0.5
        // ends an octave down.
        const double f = freq * (1 + slide * t / seconds);
        // Summed sample by sample because f moves during a slide. It is not wrapped at a full
        // turn, as the bell's 2.76 and 5.4 multiples would then jump.
        phase += 2 * M_PI * f / kSampleRate;
        // Ramps of 4 ms in and 10 ms out keep the edges of the tone from clicking.
        const double attack = std::min(1.0, t / 0.004);
        const double release = std::min(1.0, (seconds - t) / 0.01);
        const double env = attack * release * std::exp(-t * decay);
        double v = std::sin(phase) + 0.3 * std::sin(2 * phase);
        if (bell) v = std::sin(phase) + 0.5 * std::sin(2.76 * phase) + 0.25 * std::sin(5.4 * phase);
        mix[start + i] += v * env * level;
    }
}

void NoiseBurst(std::vector<double>& mix, double t0, double seconds, double level, double decay,
                double colour, uint32_t seed, bool swell = false) {
    Noise noise(seed);
    const size_t start = static_cast<size_t>(t0 * kSampleRate);
    const size_t count = static_cast<size_t>(seconds * kSampleRate);
    double low = 0;
    for (size_t i = 0; i < count && start + i < mix.size(); ++i) {
        const double t = i / static_cast<double>(kSampleRate);
        // A one-pole low-pass: low moves towards each new random value by the share colour, so
        // small values smooth away the quick changes and also make the burst quieter.
        low += (noise.Next() - low) * colour;  // colour: 1 = white, small = dark
        // A swell is half a sine, loudest midway, and ignores decay; without it the burst starts
        // at full level.
        double env = swell ? std::sin(M_PI * t / seconds) : std::exp(-t * decay);
        env *= std::min(1.0, (seconds - t) / 0.01);
        mix[start + i] += low * env * level;
    }
}

double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

}  // namespace

std::vector<int16_t> SynthesiseEffect(const std::string& name) {
    const uint32_t h = Hash(name);
    // The offset runs from -5 to 13 semitones, so base lies between about 330 and 932 Hz.
    const double base = Note(static_cast<int>(h % 19) - 5);
    auto make = [](double seconds) {
        return std::vector<double>(static_cast<size_t>(seconds * kSampleRate));
    };
    std::vector<double> mix;
    if (name == "click" || name == "tick" || name == "menu_but" || name == "play" ||
        name == "power_tick" || name == "colbut") {
        mix = make(0.09);
        Tone(mix, 0, 0.08, name == "tick" ? 1800 : base * 2, 1, 60);
        NoiseBurst(mix, 0, 0.02, 0.4, 200, 0.8, h);
    } else if (name == "error" || name == "nmm") {
        mix = make(0.35);
        Tone(mix, 0, 0.15, 220, 1, 8);
        Tone(mix, 0.17, 0.17, 185, 1, 8);
    } else if (name == "fade" || name == "longfade" || name == "shortfade" || name == "hoover" ||
               name == "spell_hoov" || name == "broll" || name == "broll_ini" ||
               name == "shuffle") {
        const double len = name == "longfade"                       ? 1.2
                           : name == "broll_ini" || name == "broll" ? 0.9
                                                                    : 0.45;
        mix = make(len);
        NoiseBurst(mix, 0, len, 1, 0, 0.05 + (h % 10) * 0.02, h, true);
        Tone(mix, 0, len, base, 0.25, 1, false, name == "shortfade" ? -0.4 : 0.6);
    } else if (name == "done" || name == "ting" || name == "start" || name == "fill" ||
               name == "score" || name == "diamond" || name == "diamapp" || name == "orb") {
        mix = make(name == "start" ? 1.0 : 0.7);
        const int steps = name == "start" ? 4 : name == "done" ? 3 : 2;
        for (int i = 0; i < steps; ++i) {
            // The steps are 0, 4, 9 and 13 semitones, counted from an octave above base. Each bell
            // enters 0.09 s after the one before, which is still ringing.
            Tone(mix, i * 0.09, 0.6, base * std::pow(2.0, (i * 4 + (i > 1 ? 1 : 0)) / 12.0) * 2,
                 0.8, 6, true);
        }
    } else if (name == "puff" || name == "collapse" || name == "flash" || name == "metal" ||
               name == "wooden" || name == "ice_crack" || name == "freeze") {
        mix = make(0.5);
        const double colour = name == "metal"       ? 0.9
                              : name == "wooden"    ? 0.2
                              : name == "ice_crack" ? 1.0
                                                    : 0.35;
        NoiseBurst(mix, 0, 0.45, 1, name == "flash" ? 6 : 12, colour, h);
        if (name == "metal") Tone(mix, 0, 0.45, 1250, 0.6, 9, true);
        if (name == "freeze") Tone(mix, 0, 0.45, 2200, 0.4, 5, true, -0.2);
        if (name == "collapse") Tone(mix, 0, 0.4, 330, 0.6, 7, false, -0.5);
    } else if (name == "fall" || name == "land" || name == "tile" || name == "select" ||
               name == "arrow") {
        mix = make(0.25);
        Tone(mix, 0, 0.22, base, 1, 14, false, name == "fall" ? -0.6 : name == "arrow" ? 0.8 : 0);
    } else if (name == "spell" || name == "power" || name == "sbook1" || name == "sbook2" ||
               name == "sandfill" || name == "appear" || name == "bubble" ||
               name == "bubble_close" || name == "tut") {
        mix = make(0.8);
        const double dir = name == "sbook2" || name == "bubble_close" ? -0.5 : 0.7;
        for (int i = 0; i < 3; ++i)
            Tone(mix, i * 0.05, 0.7, base * (1 + i * 0.5), 0.5, 4, true, dir);
        NoiseBurst(mix, 0, 0.6, 0.3, 0, 0.1, h, true);
    } else if (name == "kumkum" || name == "crit_go" || name == "crit_eat") {
        mix = make(0.4);
        Tone(mix, 0, 0.15, 160, 1, 10, false, 0.5);
        Tone(mix, 0.18, 0.15, 140, 1, 10, false, name == "crit_eat" ? -0.6 : 0.5);
    } else {
        mix = make(0.4);
        // Names without a recipe take their pitch from base, and an odd hash selects the bell
        // timbre.
        Tone(mix, 0, 0.35, base, 1, 8, (h & 1) != 0, ((h >> 4) % 3 - 1) * 0.5);
    }
    return ToPcm(mix);
}

std::vector<int16_t> SynthesiseVoice(const std::string& name) {
    // The imp's chatter: one syllable per letter group, pitch wandering with the name.
    const uint32_t h = Hash(name);
    // One syllable per two characters, rounded up: 5 characters give 3, an empty name still gives
    // 1, and 11 or more give 6.
    const int syllables = std::clamp(static_cast<int>(name.size() + 1) / 2, 1, 6);
    const double syllable = 0.13;
    std::vector<double> mix(static_cast<size_t>((syllables * syllable + 0.15) * kSampleRate));
    Noise noise(h);
    for (int s = 0; s < syllables; ++s) {
        const double pitch = 330 + 160 * std::sin(h % 97 + s * 1.7);
        const double formant = 700 + 500 * (0.5 + 0.5 * noise.Next());
        const size_t start = static_cast<size_t>(s * syllable * kSampleRate);
        double phase = 0;
        for (size_t i = 0; i < syllable * kSampleRate && start + i < mix.size(); ++i) {
            const double t = i / static_cast<double>(kSampleRate);
            phase += 2 * M_PI * pitch * (1 + 0.3 * t) / kSampleRate;
            // Zero at both ends of the syllable, so neighbours join without a click.
            const double env = std::sin(M_PI * t / syllable);
            // phase * formant / pitch advances at the formant's rate, so the inner sine colours
            // the syllable while pitch sets its note.
            const double v = std::sin(phase) * (0.6 + 0.4 * std::sin(phase * formant / pitch));
            mix[start + i] += v * env;
        }
    }
    return ToPcm(mix, 0.7);
}

std::vector<int16_t> SynthesiseMusic(const std::string& name, int seconds, bool loop) {
    const uint32_t h = Hash(name);
    // Tempo and key from the name; a pentatonic walk keeps any melody pleasant.
    static const int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    const double beat = 0.3 + (h % 5) * 0.04;
    const int key = static_cast<int>(h % 7) - 9;
    const size_t total = static_cast<size_t>(seconds * kSampleRate);
    std::vector<double> mix(total);
    Noise noise(h);
    // Only whole beats count: 10 s at 0.3 s a beat gives 33, of which a piece plays 32 before its
    // closing chord and a loop plays 31.
    const int beats = static_cast<int>(seconds / beat);
    int degree = 2;
    // Loops stop their last notes early, so the end is silent like the start.
    const int lastBeat = loop ? beats - 2 : beats - 1;
    for (int b = 0; b < lastBeat; ++b) {
        // loops open on a breath of silence, where the codec's edge settles
        const double t = (loop ? 0.05 : 0.0) + b * beat;
        if (b % 4 == 0) {
            static const int kChords[] = {0, 5, 3, 4};
            // These numbers index kScale and are not semitones: 5 means 12 semitones. The highest
            // index used below, 5 + 2, is still inside its eight entries.
            const int root = kChords[(b / 4) % 4];
            Tone(mix, t, beat * 3.8, Note(key - 12 + kScale[root % 8]), 0.35, 1.2);
            Tone(mix, t, beat * 3.8, Note(key - 12 + kScale[(root + 2) % 8]), 0.2, 1.2);
        }
        // The draw stands first so that each beat uses one up even when b % 4 forces a note;
        // swapping the operands would change the melodies. Of the other beats, about one in five
        // rests.
        if ((noise.Next() > -0.6) || b % 4 == 0) {
            // Moves at most two degrees per note, and the clamp keeps degree a valid index into
            // kScale.
            degree = std::clamp(degree + static_cast<int>(std::lround(noise.Next() * 2)), 0, 7);
            const double length = beat * ((b % 8 == 7) ? 1.8 : 0.95);
            Tone(mix, t, length, Note(key + kScale[degree]), 0.5, 3, (h & 1) != 0);
        }
    }
    if (!loop) {
        // a closing chord so the piece ends, not stops
        const double t = lastBeat * beat;
        // A major triad from the beat after the last melody beat to 0.05 s before the end: with 10
        // s and 0.3 s beats, it starts at 9.6 s and lasts 0.35 s.
        for (int k : {0, 4, 7})
            Tone(mix, t, std::max(0.2, seconds - t - 0.05), Note(key + k), 0.4, 2, true);
    }
    return ToPcm(mix, 0.6);
}
