// sfxgen: synthesises the game's sound effects and its music loop as 16-bit mono WAV files.
//   sfxgen <output folder>
// Every sound is a short recipe of oscillators, envelopes and pitch sweeps, so the set stays small,
// consistent and easy to retune. Run it again after changing a recipe and commit the WAVs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Add turns seconds into sample indices with this rate, so 0.1 s is 2205 samples. The raw counts
// 5000 in giftOpen and 2205 in water_rush are tied to it and need rescaling if it changes.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// One note for Add to render. f0 and f1 must be above zero because the sweep raises f1 / f0 to a
// power. With sustain left at 0 the note is over after attack plus decay, and release then adds
// only silent samples.
struct Voice {
    enum Wave { Sine, Square, Triangle, Saw, Noise } wave = Sine;
    double f0 = 440, f1 = 440;  // pitch sweeps exponentially from f0 to f1
    double attack = 0.005, decay = 0.2, sustain = 0.0, release = 0.05;  // seconds, sustain level
    double length = 0.25;                                               // seconds, before release
    // Matters only relative to the other voices of the same sound, since WriteWav rescales the
    // finished mix to a fixed peak.
    double gain = 0.5;
    // Depth is a fraction of the pitch: 0.02 swings a 220 Hz note by 4.4 Hz either way,
    // vibratoRate times a second.
    double vibrato = 0, vibratoRate = 6;
    double lowpass = 0;  // cutoff in Hz, 0 = off
};

// One generator with a fixed seed feeds all noise, so a sound's noise depends on how many values
// the recipes before it drew. Reordering noisy recipes, or changing one's length or pitch, alters
// those that follow.
std::mt19937 g_rng(7);

// Mixes the voice into the buffer from `start` seconds on. Samples are added, not replaced, and
// the buffer only grows, so recipes can layer voices in any order of start time.
void Add(Buffer& out, double start, const Voice& v) {
    const int begin = static_cast<int>(start * kRate);
    const int n = static_cast<int>((v.length + v.release) * kRate);
    if (static_cast<int>(out.size()) < begin + n) out.resize(begin + n, 0.0f);
    double phase = 0, lp = 0;
    std::uniform_real_distribution<double> noise(-1, 1);
    double held = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Stops at 1 once length has passed, which holds the pitch at f1 through the release; the
        // tiny minimum avoids dividing by a zero length.
        double k = std::min(1.0, t / std::max(1e-6, v.length));
        // Equal times give equal pitch ratios: a sweep from 250 to 500 Hz is at about 354 Hz
        // halfway, not 375.
        double f = v.f0 * std::pow(v.f1 / v.f0, k);
        if (v.vibrato > 0) f *= 1.0 + v.vibrato * std::sin(2 * kPi * v.vibratoRate * t);
        // Phase is summed step by step, in cycles, so the wave stays continuous while the pitch
        // moves; computing it as f * t would bend the sweep.
        phase += f / kRate;
        phase -= std::floor(phase);
        double s = 0;
        switch (v.wave) {
            case Voice::Sine:
                s = std::sin(2 * kPi * phase);
                break;
            case Voice::Square:
                s = phase < 0.5 ? 0.6 : -0.6;
                break;
            case Voice::Triangle:
                s = 4 * std::fabs(phase - 0.5) - 1;
                break;
            case Voice::Saw:
                s = 2 * phase - 1;
                break;
            // Phase is smaller than one step only just after it wraps, which gives one draw per
            // cycle. The first sample needs its own test because phase already equals a full step
            // there.
            case Voice::Noise:
                // Sample-and-hold noise: its "pitch" sets how often a new value is drawn.
                if (phase < f / kRate || i == 0) held = noise(g_rng);
                s = held;
                break;
        }
        if (v.lowpass > 0) {
            // One-pole filter: each sample moves lp by the share a towards the input. A 2500 Hz
            // cutoff gives a of about 0.51, and a lower cutoff gives a smaller, duller step.
            double a = 1 - std::exp(-2 * kPi * v.lowpass / kRate);
            lp += a * (s - lp);
            s = lp;
        }
        // The order of the tests keeps zero times from being divided by: with attack and decay 0
        // the first two branches never run. For the bass (attack 0.005, decay 0.1, sustain 0.6)
        // the level at 0.055 s is 1 - 0.4 * 0.5 = 0.8.
        double env;
        if (t < v.attack)
            env = t / v.attack;
        else if (t < v.attack + v.decay)
            env = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
        else if (t < v.length)
            env = v.sustain;
        else
            env = v.sustain * (1 - (t - v.length) / v.release);
        if (v.sustain == 0 && t >= v.attack + v.decay) env = 0;
        out[begin + i] += static_cast<float>(s * env * v.gain);
    }
}

// Equal temperament: 12 gives 880 Hz and -9 gives middle C, about 261.6 Hz.
double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Scales a copy so that its loudest sample hits `peak`, then writes it out. Returns false if the
// file cannot be opened or closed; the folder must already exist.
bool WriteWav(const std::string& path, const Buffer& in, float peak = 0.8f) {
    Buffer b = in;
    // Starts above zero so that a silent buffer is not divided by zero.
    float mx = 1e-6f;
    for (float s : b)
        mx = std::max(mx, std::fabs(s));
    for (float& s : b)
        s = s / mx * peak;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Both helpers write in the machine's own byte order, while WAV fields are little-endian, so
    // the output relies on a little-endian host.
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const uint32_t bytes = static_cast<uint32_t>(b.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // Size of all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // Format chunk in its fixed order: chunk size, PCM, one channel, sample rate, bytes per
    // second, bytes per frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (float s : b) {
        int v = static_cast<int>(std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767));
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return std::fclose(f) == 0;
}

// Decay spans the whole length, so the note fades steadily from its peak instead of holding.
Voice Blip(double f, double len, Voice::Wave w = Voice::Sine, double gain = 0.5) {
    Voice v;
    v.wave = w;
    v.f0 = v.f1 = f;
    v.length = len;
    v.decay = len;
    v.gain = gain;
    return v;
}

Voice Sweep(double f0, double f1, double len, Voice::Wave w, double gain = 0.5) {
    Voice v = Blip(f0, len, w, gain);
    v.f1 = f1;
    return v;
}

// Starts a note every `step` seconds, each with a softer, shorter octave above it. Since len
// exceeds step in the recipes here, notes ring over each other.
Buffer Chime(std::initializer_list<int> notes, double step, double len = 0.35) {
    Buffer b;
    double t = 0;
    for (int n : notes) {
        Add(b, t, Blip(Note(n), len, Voice::Sine, 0.5));
        Add(b, t, Blip(Note(n + 12), len * 0.6, Voice::Triangle, 0.15));
        t += step;
    }
    return b;
}

// `bright` scales both the starting noise pitch and the cutoff: 0.3 gives 2700 and 1500 Hz. The
// low sine beneath adds body and ends halfway.
Buffer Splash(double len, double bright) {
    Buffer b;
    Voice v = Sweep(9000 * bright, 1500, len, Voice::Noise, 0.6);
    v.attack = 0.01;
    v.lowpass = 5000 * bright;
    Add(b, 0, v);
    Add(b, 0, Sweep(300, 90, len * 0.5, Voice::Sine, 0.3));
    return b;
}

Buffer Music() {
    // Four bars at 120 bpm in C major: I - V - vi - IV, bass, arpeggio and a light beat.
    const double beat = 0.5;
    // Semitones from A4, root first; the bass takes the root an octave down.
    const int chords[4][3] = {{-9, -5, -2}, {-14, -10, -7}, {-12, -9, -5}, {-16, -12, -9}};  // C G Am F
    Buffer b;
    for (int bar = 0; bar < 4; ++bar) {
        double t0 = bar * 4 * beat;
        for (int q = 0; q < 4; ++q) {
            Voice bass = Blip(Note(chords[bar][0] - 12), beat * 0.9, Voice::Triangle, 0.35);
            // Holds the bass at 0.6 instead of fading out; 0.45 s plus the release fills the beat
            // exactly.
            bass.sustain = 0.6;
            bass.decay = 0.1;
            bass.release = 0.05;
            Add(b, t0 + q * beat, bass);
            // Kick on 1 and 3, a hat on every off-beat.
            if (q % 2 == 0) Add(b, t0 + q * beat, Sweep(140, 45, 0.15, Voice::Sine, 0.5));
            Voice hat = Blip(8000, 0.04, Voice::Noise, 0.08);
            hat.lowpass = 9000;
            Add(b, t0 + q * beat + beat / 2, hat);
            if (q % 2 == 1) {
                Voice snare = Blip(3000, 0.12, Voice::Noise, 0.15);
                snare.lowpass = 4000;
                Add(b, t0 + q * beat, snare);
            }
        }
        for (int e = 0; e < 8; ++e) {
            // Cycles through the chord and jumps an octave for the second half of the bar: the C
            // bar plays 3, 7, 10, 3, 19, 22, 15, 19.
            int n = chords[bar][e % 3] + (e >= 4 ? 12 : 0) + 12;
            Voice arp = Blip(Note(n), beat * 0.45, Voice::Square, 0.09);
            arp.lowpass = 2500;
            Add(b, t0 + e * beat / 2, arp);
        }
    }
    // The last arpeggio note's buffer runs to 8.025 s but is silent from 7.98 s, so cutting at 8 s
    // loses nothing audible.
    b.resize(static_cast<size_t>(16 * beat * kRate));  // an exact loop length
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Sfx {
        const char* name;
        std::function<Buffer()> make;
    };
    // The name becomes the file name, and make runs only when its turn comes in the loop below, so
    // table order is also the order of the noise draws.
    const Sfx sounds[] = {
        {"UI_click",
         [] {
             Buffer b;
             Add(b, 0, Blip(1400, 0.04, Voice::Sine, 0.6));
             Add(b, 0.0, Blip(700, 0.05, Voice::Triangle, 0.3));
             return b;
         }},
        {"UI_shop_category",
         [] {
             Buffer b;
             Add(b, 0, Sweep(600, 900, 0.08, Voice::Triangle));
             return b;
         }},
        {"UI_shop_select_slot",
         [] {
             return Chime({3, 10}, 0.05, 0.15);
         }},
        {"UI_skin_progress",
         [] {
             Buffer b;
             Add(b, 0, Sweep(500, 1200, 0.12, Voice::Square, 0.2));
             return b;
         }},
        {"key_pickUp",
         [] {
             return Chime({7, 14, 19}, 0.06, 0.3);
         }},
        {"key_UIReveal",
         [] {
             return Chime({2, 9, 14, 21}, 0.08, 0.4);
         }},
        {"chest_open",
         [] {
             Buffer b = Splash(0.2, 0.3);
             Buffer c = Chime({0, 4, 7, 12}, 0.07);
             // The chime outlasts the splash, so the buffer must grow before the sum.
             b.resize(std::max(b.size(), c.size()));
             for (size_t i = 0; i < c.size(); ++i)
                 b[i] += c[i];
             return b;
         }},
        {"chestRoom_open",
         [] {
             return Chime({-5, 0, 4, 7}, 0.1, 0.5);
         }},
        {"chestRoom_showKeys",
         [] {
             return Chime({12, 7, 12}, 0.09, 0.25);
         }},
        {"moneyGet",
         [] {
             return Chime({12, 19, 24}, 0.05, 0.25);
         }},
        {"coin",
         [] {
             return Chime({19, 24}, 0.06, 0.2);
         }},
        {"giftOpen",
         [] {
             Buffer b;
             Add(b, 0, Sweep(300, 1200, 0.25, Voice::Triangle, 0.4));
             Buffer c = Chime({12, 16, 19, 24}, 0.06);
             for (size_t i = 0; i < c.size(); ++i) {
                 // The chime enters 5000 samples in, about 0.23 s, just as the sweep dies away.
                 if (i + 5000 >= b.size()) b.resize(i + 5001);
                 b[i + 5000] += c[i];
             }
             return b;
         }},
        {"giftJump",
         [] {
             Buffer b;
             Add(b, 0, Sweep(250, 500, 0.12, Voice::Sine, 0.5));
             return b;
         }},
        {"exposedGift_show",
         [] {
             return Chime({0, 7, 12, 16}, 0.07, 0.4);
         }},
        {"treasure_open",
         [] {
             return Chime({-12, -5, 0, 4, 7, 12}, 0.06, 0.5);
         }},
        {"confetti",
         [] {
             Buffer b = Splash(0.3, 1.0);
             Buffer c = Chime({12, 16, 19}, 0.05);
             // Stops at the shorter buffer, so the chime is cut where the 0.35 s splash buffer
             // ends.
             for (size_t i = 0; i < c.size() && i < b.size(); ++i)
                 b[i] += c[i];
             return b;
         }},
        {"boost",
         [] {
             Buffer b;
             Voice v = Sweep(200, 1600, 0.45, Voice::Saw, 0.3);
             v.lowpass = 2500;
             v.attack = 0.05;
             Add(b, 0, v);
             Voice n = Sweep(2000, 9000, 0.45, Voice::Noise, 0.2);
             n.lowpass = 6000;
             Add(b, 0, n);
             return b;
         }},
        {"punch",
         [] {
             Buffer b;
             Add(b, 0, Sweep(180, 50, 0.18, Voice::Sine, 0.8));
             Voice n = Blip(2500, 0.06, Voice::Noise, 0.4);
             n.lowpass = 3000;
             Add(b, 0, n);
             return b;
         }},
        {"crash",
         [] {
             Buffer b;
             Voice n = Sweep(4000, 300, 0.5, Voice::Noise, 0.6);
             n.lowpass = 3000;
             Add(b, 0, n);
             Add(b, 0, Sweep(120, 40, 0.35, Voice::Sine, 0.6));
             return b;
         }},
        {"splash", [] { return Splash(0.35, 1.0); }},
        {"water_land", [] { return Splash(0.25, 0.7); }},
        {"win",
         [] {
             return Chime({0, 4, 7, 12, 7, 12, 16}, 0.11, 0.45);
         }},
        {"lose",
         [] {
             Buffer b;
             Voice v = Sweep(220, 110, 0.7, Voice::Triangle, 0.5);
             v.vibrato = 0.02;
             Add(b, 0, v);
             Add(b, 0.0, Sweep(330, 160, 0.7, Voice::Sine, 0.2));
             return b;
         }},
    };
    int failed = 0;
    for (const auto& s : sounds) {
        std::string path = dir + "/" + s.name + ".wav";
        if (!WriteWav(path, s.make())) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", path.c_str());
            ++failed;
        }
    }
    // A lower peak than the effects' 0.8 keeps the music beneath them.
    if (!WriteWav(dir + "/music_main.wav", Music(), 0.6f)) ++failed;
    // Made after the music so that the earlier recipes keep drawing the same noise.
    const Sfx later[] = {
        // The slide's water under the boat: a seamless two-second loop of soft, low rushing noise
        // (pitch and volume follow the boat's speed in the race).
        {"water_rush",
         [] {
             Buffer b;
             Voice n = Blip(1800, 2.0, Voice::Noise, 0.5);
             // A flat envelope with no fades, since any change in level would be heard as a pulse
             // on each repeat.
             n.attack = 0.0;
             n.decay = 0;
             n.sustain = 1;
             n.release = 0;
             n.lowpass = 900;
             Add(b, 0, n);
             // Fades the last 0.1 s into a copy of the first 0.1 s, then drops that opening. The
             // end now leads into old sample 2205, the new first one, so the repeat has no jump;
             // 44100 samples become 41895.
             const size_t fade = 2205;
             for (size_t i = 0; i < fade && i < b.size(); ++i) {
                 const float k = static_cast<float>(i) / fade;
                 const float tail = b[b.size() - fade + i];
                 b[b.size() - fade + i] = tail * (1 - k) + b[i] * k;
             }
             b.erase(b.begin(), b.begin() + fade);
             return b;
         }},
        // A quick swish of spray for a hard turn.
        {"swish",
         [] {
             Buffer b;
             Voice n = Sweep(6000, 1500, 0.22, Voice::Noise, 0.45);
             n.lowpass = 4000;
             n.attack = 0.03;
             Add(b, 0, n);
             return b;
         }},
    };
    for (const auto& s : later)
        if (!WriteWav(dir + "/" + s.name + ".wav", s.make())) ++failed;
    std::printf("sfxgen: wrote %zu sounds and a music loop to %s\n", std::size(sounds) + std::size(later),
                dir.c_str());
    // A failed file does not stop the others; it only turns the exit code to 1.
    return failed ? 1 : 0;
}
