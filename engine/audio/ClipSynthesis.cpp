/*
 * Builds sounds as float samples in memory. A table pairs a clip's name and loop flag with the
 * function that makes it, and the public functions at the end look up, list or run its entries. A
 * maker mixes decaying sines, filtered noise, wavetable voices or FM into a buffer, then hands it
 * to Finish (mono one-shots) or FinishLoop (stereo beds), which set the level and wrap the samples
 * in an AudioClip. Noise comes from a generator seeded inside the maker, so the result depends on
 * the order of the draws, and makers share nothing but constant tables.
 */
#include "engine/audio/ClipSynthesis.h"

#include "engine/audio/SynthDsp.h"
#include "engine/core/ParallelFor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace engine {
namespace {

using namespace synth;

// Per clip, the lowest rate that holds its content: synthesis time scales with it.
constexpr int RATE = 48000;      // bright one-shots: full bandwidth for the transients
constexpr int DULL_RATE = 24000; // one-shots with nothing above ~8 kHz
// At 16 kHz nothing above 8 kHz can be stored, and Biquad::Make caps filter frequencies at 0.45 of
// the rate, here 7200 Hz.
constexpr int LOOP_RATE = 16000; // ambience beds: muffled crowd and wind

float Seconds(size_t i, int rate) {
    return static_cast<float>(i) / static_cast<float>(rate);
}

// Pade approximation of tanh, exact enough for warmth and much cheaper.
float SoftClip(float x) {
    // The clamp meets the curve exactly where it reaches 1: at x = 3 the formula gives 3 * 36 /
    // 108 = 1. Past that point the fraction would climb above 1 again, so without the clamp loud
    // input would not be limited.
    x = std::clamp(x, -3.0f, 3.0f);
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// Noise bursts have tall, rare peaks; squashing them lets the body of the sound come up to a
// level that matches the tonal clips at the same peak. drive 1 leaves the sound as it is.
void Squash(std::vector<float>& s, float drive) {
    if (drive <= 1.0f)
        return;
    // Bringing the peak to 1 first makes drive mean the same for any mix level.
    Normalize(s, 1.0f);
    // g puts the peak back at 1 after the curve. With drive 2, SoftClip(2) is 0.984 and g is
    // 1.016, so a sample at 1 stays at 1 while one at 0.5 rises to about 0.79.
    const float g = 1.0f / SoftClip(drive);
    for (float& x : s)
        x = SoftClip(x * drive) * g;
}

// Last stage of the one-shots, and its order matters. The offset goes first, so that the squash
// bends both halves of the wave alike; the squash changes the level, so the final Normalize
// follows it; the fades come last and leave the end samples at zero. The peak is measured before
// the fades, so a sound whose loudest sample lies inside a fade ends up somewhat below peak. Pass
// the rate the samples were made at: it sets the fade lengths and the clip's playback speed.
AudioClipPtr Finish(std::string_view name, std::vector<float> s, float peak, float fadeOutSeconds,
                    float fadeInSeconds = 0.001f, int rate = RATE, float drive = 1.0f) {
    // DC blocker: the falling-pitch thumps leave a slight offset that would pop when cut.
    float x1 = 0.0f, y1 = 0.0f;
    // Puts the blocker's corner near 20 Hz at any rate: r is about 0.9974 at 48 kHz and 0.9948 at
    // 24 kHz.
    const float r = 1.0f - TWO_PI * 20.0f / static_cast<float>(rate);
    for (float& x : s) {
        const float y = x - x1 + r * y1;
        // x still holds the raw input here; it has to be saved before the next line overwrites the
        // sample with the output.
        x1 = x;
        x = y1 = y;
    }
    Squash(s, drive);
    Normalize(s, peak);
    FadeEnds(s, 1, Frames(fadeInSeconds, rate), Frames(fadeOutSeconds, rate));
    return std::make_shared<AudioClip>(std::string(name), rate, 1, std::move(s));
}

// One period of a band-limited wave with the given harmonic amplitudes, read with linear interpolation.
struct Wavetable {
    static constexpr size_t SIZE = 2048;
    // The extra last entry repeats the start of the period, so Read can take table[i + 1] without
    // wrapping. A phase just under 1 gives i = 2047 and reads entry 2048; a phase of 1 would read
    // past the array, which is why callers wrap the phase before reading.
    std::array<float, SIZE + 1> table{};
    explicit Wavetable(std::span<const float> harmonics) {
        for (size_t i = 0; i <= SIZE; ++i) {
            const float phase = TWO_PI * static_cast<float>(i) / static_cast<float>(SIZE);
            float v = 0.0f;
            for (size_t k = 0; k < harmonics.size(); ++k)
                v += harmonics[k] * std::sin(phase * static_cast<float>(k + 1));
            table[i] = v;
        }
    }
    // phase in cycles, [0, 1)
    float Read(float phase) const {
        const float x = phase * static_cast<float>(SIZE);
        const size_t i = static_cast<size_t>(x);
        const float f = x - static_cast<float>(i);
        return table[i] + (table[i + 1] - table[i]) * f;
    }
};

// A decaying sine added into s from frame start.
void AddPartial(std::vector<float>& s, size_t start, float freq, float amp, float tau, int rate = RATE) {
    // The oscillator starts at phase 0, so its first sample is 0 and the partial enters without a
    // step. The rate must match the buffer's: left at the default in a 16 kHz buffer, a partial
    // would sound at a third of its pitch and decay three times as slowly.
    Phasor osc(freq, static_cast<float>(rate));
    const float k = DecayFactor(tau, static_cast<float>(rate));
    float env = amp;
    // Stopping at 1e-5 ties the cost to the decay rather than the buffer. An amplitude of 0.12
    // with tau 0.03 takes ln(12000) * 0.03, about 0.28 s, to get there.
    for (size_t i = start; i < s.size() && env > 1e-5f; ++i, env *= k)
        s[i] += osc.Next() * env;
}

// A noise burst through a band pass, added into s from frame start.
void AddNoiseBurst(std::vector<float>& s, Rng& rng, size_t start, float freq, float q, float amp, float tau,
                   int rate = RATE) {
    Biquad bp = Biquad::BandPass(freq, q, static_cast<float>(rate));
    const float k = DecayFactor(tau, static_cast<float>(rate));
    float env = amp;
    // One random number is drawn per sample until the envelope runs out, so changing amp or tau
    // also shifts all later draws from the same generator and alters the sounds that follow in the
    // clip.
    for (size_t i = start; i < s.size() && env > 1e-5f; ++i, env *= k)
        s[i] += bp.Process(rng.Uniform()) * env;
}

AudioClipPtr ButtonClick() {
    std::vector<float> s(Frames(0.07f, RATE));
    AddPartial(s, 0, 1900.0f, 0.8f, 0.009f);
    AddPartial(s, 0, 3150.0f, 0.3f, 0.004f);
    Rng rng(11);
    Biquad hp = Biquad::HighPass(3000.0f, 0.7f, RATE);
    // A 1.5 ms time constant makes the noise a brief tick on the front of the two tones.
    const float k = DecayFactor(0.0015f, RATE);
    float env = 0.4f;
    for (size_t i = 0; i < s.size(); ++i, env *= k)
        s[i] += hp.Process(rng.Uniform()) * env;
    return Finish(clips::BUTTON_CLICK, std::move(s), 0.45f, 0.012f, 0.0005f);
}

// Arena horn: two detuned square-ish tones beating against each other.
AudioClipPtr Buzzer() {
    const float length = 1.3f;
    std::vector<float> s(Frames(length, DULL_RATE));
    std::array<float, 16> harmonics{};
    // k counts from 0, so even k are the odd harmonics, at full 1/n strength, and odd k the even
    // ones, at 0.45 of it: 1, 0.225, 0.333 and so on. The highest, 16 * 201.5 = 3224 Hz, is well
    // below the 12 kHz limit of this rate, so nothing aliases.
    for (size_t k = 0; k < harmonics.size(); ++k)
        harmonics[k] = ((k % 2 == 0) ? 1.0f : 0.45f) / static_cast<float>(k + 1);
    const Wavetable wave(harmonics);
    float p1 = 0.0f, p2 = 0.37f;
    // Steps in cycles per sample. The 5.5 Hz difference makes the fundamentals beat 5.5 times a
    // second, and the nth harmonics n times as fast.
    const float d1 = 196.0f / DULL_RATE, d2 = 201.5f / DULL_RATE;
    Biquad lp = Biquad::LowPass(2800.0f, 0.8f, DULL_RATE);
    // Linear rise over 0.012 * 24000 = 288 samples, held at 1 from then on by the min.
    const float attackStep = 1.0f / (0.012f * DULL_RATE);
    float attack = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        attack = std::min(1.0f, attack + attackStep);
        const float x = wave.Read(p1) + 0.8f * wave.Read(p2);
        s[i] = SoftClip(1.6f * lp.Process(x)) * attack;
        p1 += d1;
        if (p1 >= 1.0f)
            p1 -= 1.0f;
        p2 += d2;
        if (p2 >= 1.0f)
            p2 -= 1.0f;
    }
    return Finish(clips::BUZZER, std::move(s), 0.55f, 0.12f, 0.004f, DULL_RATE);
}

// The net: a bright noise rush whose centre falls as the strands settle, with a flutter.
void AddSwish(std::vector<float>& s, uint32_t seed, float brightness) {
    Rng rng(seed);
    Biquad bp = Biquad::BandPass(6500.0f * brightness, 0.9f, RATE);
    Biquad body = Biquad::LowPass(500.0f, 0.7f, RATE);
    OnePole flutter(35.0f, RATE);
    // The swish covers at most the first half second; in a longer buffer the rest is left to
    // whatever else is mixed in.
    const size_t n = std::min(s.size(), Frames(0.5f, RATE));
    const size_t attack = Frames(0.02f, RATE), bodyAttack = Frames(0.005f, RATE);
    const float kDecay = DecayFactor(0.11f, RATE), kBody = DecayFactor(0.06f, RATE);
    float decay = 1.0f, bodyEnv = 0.35f;
    for (size_t i = 0; i < n; ++i, bodyEnv *= kBody) {
        // Retuning costs an exp, a sin and a cos, so it is done once per 32 frames (0.67 ms), too
        // small a step in pitch to hear. Tune keeps the filter state, where a fresh Biquad would
        // click; kind 2 is the band pass. At brightness 1 the centre falls from 6500 Hz to about
        // 4290 Hz after 0.12 s.
        if (i % 32 == 0)
            bp.Tune(2, (3000.0f + 3500.0f * std::exp(-Seconds(i, RATE) / 0.12f)) * brightness, 0.9f, RATE);
        float env;
        // Squared rise over 960 frames. decay is left at 1 until the rise is over, so the two
        // parts of the envelope meet at full level.
        if (i < attack) {
            const float u = static_cast<float>(i) / static_cast<float>(attack);
            env = u * u;
        } else {
            env = decay;
            decay *= kDecay;
        }
        // Noise smoothed to about 35 Hz gives a slow random wobble. The low pass removes most of
        // its level, hence the factor 6, and 0.55 is the floor that keeps the rush from dropping
        // out.
        const float grain = 0.55f + 0.45f * std::fabs(flutter.Process(rng.Uniform() * 6.0f));
        s[i] += bp.Process(rng.Uniform()) * env * grain;
        const float bodyRise = i < bodyAttack ? static_cast<float>(i) / static_cast<float>(bodyAttack) : 1.0f;
        s[i] += body.Process(rng.Uniform()) * bodyEnv * bodyRise;
    }
}

AudioClipPtr NetSwish() {
    std::vector<float> s(Frames(0.5f, RATE));
    AddSwish(s, 21, 1.0f);
    return Finish(clips::NET_SWISH, std::move(s), 0.6f, 0.05f, 0.002f, RATE, 2.5f);
}

// The swish with a rising chime on top, for a perfect basket.
AudioClipPtr NetSwishPerfect() {
    std::vector<float> s(Frames(0.95f, RATE));
    AddSwish(s, 22, 1.15f);
    const std::array<float, 3> notes{1318.5f, 1975.5f, 2637.0f};
    for (size_t k = 0; k < notes.size(); ++k) {
        // The notes enter at 0.03, 0.08 and 0.13 s and ring on over one another.
        const size_t start = Frames(0.03f + 0.05f * static_cast<float>(k), RATE);
        AddPartial(s, start, notes[k], 0.35f, 0.28f);
        AddPartial(s, start, notes[k] * 2.76f, 0.06f, 0.08f); // bell-like upper partial
    }
    return Finish(clips::NET_SWISH_PERFECT, std::move(s), 0.7f, 0.08f, 0.002f, RATE, 1.8f);
}

// Recipes fill this by position, so reordering the float fields would still compile but swap their
// meanings. Frequencies are in Hz, tau, ringTau and length in seconds.
struct BounceRecipe {
    std::string_view name;
    float fromHz, toHz, tau; // the thump: a falling sine
    float ringHz, ringTau;   // the hollow ring of the ball
    float slap;              // the leather slap on the floor
    float length, peak;
    uint32_t seed;
};

AudioClipPtr Bounce(const BounceRecipe& r) {
    std::vector<float> s(Frames(r.length, RATE));
    Rng rng(r.seed);
    Biquad lp = Biquad::LowPass(2500.0f, 0.7f, RATE);
    float phase = 0.0f;
    const float k = DecayFactor(r.tau, RATE);
    const float ks = DecayFactor(0.004f, RATE);
    float env = 1.0f, slap = r.slap;
    const float kGlide = DecayFactor(0.025f, RATE);
    // Only the distance above toHz decays. For 170 to 95 Hz it starts at 75 and is about 27.6
    // after 25 ms, giving 122.6 Hz.
    float glide = r.fromHz - r.toHz;
    for (size_t i = 0; i < s.size(); ++i, env *= k, slap *= ks, glide *= kGlide) {
        const float f = r.toHz + glide;
        s[i] = std::sin(phase) * env + lp.Process(rng.Uniform()) * slap;
        // The phase is summed step by step because f changes per sample; sin(TWO_PI * f * t) would
        // bend the pitch wrongly as f falls. One subtraction is enough to wrap, since a step is
        // far smaller than a full turn.
        phase += TWO_PI * f / RATE;
        if (phase > TWO_PI)
            phase -= TWO_PI;
    }
    // The ring carries the bounce on small speakers, which lose most of the thump.
    AddPartial(s, 0, r.ringHz, 0.6f, r.ringTau);
    AddPartial(s, 0, r.ringHz * 2.3f, 0.2f, r.ringTau * 0.6f);
    return Finish(r.name, std::move(s), r.peak, 0.03f, 0.0008f, RATE, 1.5f);
}

// Acrylic board in a metal frame: a few damped modes, a thud and a short frame rattle.
AudioClipPtr BoardHit() {
    std::vector<float> s(Frames(0.5f, RATE));
    Rng rng(41);
    // Rows are frequency, amplitude, time constant. RimHit's rows use a different order, so don't
    // copy them across.
    const std::array<std::array<float, 3>, 5> modes{{{230, 0.5f, 0.12f},
                                                     {515, 0.4f, 0.09f},
                                                     {880, 0.3f, 0.07f},
                                                     {1410, 0.2f, 0.05f},
                                                     {2250, 0.12f, 0.03f}}};
    for (const auto& m : modes)
        AddPartial(s, 0, m[0], m[1], m[2]);
    AddPartial(s, 0, 95.0f, 0.7f, 0.07f);
    AddNoiseBurst(s, rng, 0, 2500.0f, 0.6f, 0.9f, 0.006f);
    Biquad bp = Biquad::BandPass(1200.0f, 2.0f, RATE);
    for (size_t i = Frames(0.01f, RATE); i < Frames(0.14f, RATE); ++i) {
        const float t = Seconds(i, RATE);
        // The sine is above 0.3 for about 40% of its cycle, so the noise is let through in bursts
        // of some 10 ms, 38 times a second. The filter and generator run on while the gate is
        // shut.
        const float buzz = std::sin(TWO_PI * 38.0f * t) > 0.3f ? 1.0f : 0.0f;
        s[i] += bp.Process(rng.Uniform()) * buzz * 0.25f * std::exp(-(t - 0.01f) / 0.04f);
    }
    return Finish(clips::BOARD_HIT, std::move(s), 0.7f, 0.04f, 0.001f, RATE, 2.0f);
}

// Steel ring: inharmonic partials, each doubled slightly detuned so it shimmers.
AudioClipPtr RimHit() {
    std::vector<float> s(Frames(1.0f, RATE));
    // Rows are frequency, time constant, amplitude: the last two are swapped compared with
    // BoardHit.
    const std::array<std::array<float, 3>, 6> partials{{{587, 0.55f, 1.0f},
                                                        {1410, 0.40f, 0.6f},
                                                        {2253, 0.28f, 0.45f},
                                                        {3190, 0.20f, 0.3f},
                                                        {4205, 0.14f, 0.22f},
                                                        {5350, 0.09f, 0.15f}}};
    for (const auto& p : partials) {
        AddPartial(s, 0, p[0], p[2] * 0.5f, p[1]);
        // The 1.7 Hz offset makes the pair drift in and out of step about every 0.6 s. The weaker,
        // faster-fading twin keeps the dips from reaching silence.
        AddPartial(s, 0, p[0] + 1.7f, p[2] * 0.4f, p[1] * 0.9f);
    }
    Rng rng(51);
    AddNoiseBurst(s, rng, 0, 4000.0f, 0.8f, 0.6f, 0.002f);
    return Finish(clips::RIM_HIT, std::move(s), 0.6f, 0.1f);
}

// Mechanical clack, drawer thud, then an FM bell "ching" and a few coins.
AudioClipPtr CashRegister() {
    std::vector<float> s(Frames(0.9f, RATE));
    Rng rng(61);
    AddNoiseBurst(s, rng, 0, 1800.0f, 2.0f, 0.8f, 0.008f);
    AddNoiseBurst(s, rng, Frames(0.05f, RATE), 900.0f, 3.0f, 0.6f, 0.012f);
    AddPartial(s, Frames(0.05f, RATE), 120.0f, 0.4f, 0.03f);
    // Rows are frequency, start in seconds, amplitude.
    const std::array<std::array<float, 3>, 2> bells{{{2093.0f, 0.08f, 1.0f}, {2637.0f, 0.11f, 0.55f}}};
    for (const auto& b : bells) {
        const size_t start = Frames(b[1], RATE);
        // A ratio of 1.4 is not a whole number, so the sidebands (2093 Hz plus and minus multiples
        // of 2930 Hz) fall off the harmonic series and sound like metal.
        Phasor modulator(b[0] * 1.4f, RATE);
        // The modulation depth fades faster than the loudness, so the strike starts bright and
        // settles towards a plain sine.
        const float kIndex = DecayFactor(0.15f, RATE), kAmp = DecayFactor(0.4f, RATE);
        float index = 3.0f, amp = b[2] * 0.5f, phase = 0.0f;
        for (size_t i = start; i < s.size(); ++i, index *= kIndex, amp *= kAmp) {
            s[i] += std::sin(phase + index * modulator.Next()) * amp;
            phase += TWO_PI * b[0] / RATE;
            if (phase > TWO_PI)
                phase -= TWO_PI;
        }
    }
    for (int c = 0; c < 8; ++c) {
        const size_t start = Frames(rng.Range(0.1f, 0.4f), RATE);
        AddPartial(s, start, rng.Range(4000.0f, 7000.0f), 0.15f, 0.015f);
    }
    return Finish(clips::CASH_REGISTER, std::move(s), 0.6f, 0.1f);
}

// Referee whistle: the pea rattles the pitch at ~32 Hz, over breath noise.
AudioClipPtr Whistle() {
    const float length = 0.7f;
    std::vector<float> s(Frames(length, RATE));
    Rng rng(71);
    Biquad breath = Biquad::BandPass(2850.0f, 4.0f, RATE);
    float phase = 0.0f;
    Phasor pea(32.0f, RATE);
    for (size_t i = 0; i < s.size(); ++i) {
        const float trill = pea.Next();
        const float f = 2850.0f + 140.0f * trill;
        const float env = std::min(1.0f, Seconds(i, RATE) / 0.025f);
        // The trill moves pitch and loudness together: 2710 to 2990 Hz, with the tone between 0.6
        // and 1.0. The whole sound rises linearly over 25 ms.
        s[i] = (std::sin(phase) * (0.8f + 0.2f * trill) + breath.Process(rng.Uniform()) * 0.6f) * env;
        phase += TWO_PI * f / RATE;
        if (phase > TWO_PI)
            phase -= TWO_PI;
    }
    return Finish(clips::WHISTLE, std::move(s), 0.5f, 0.08f, 0.002f);
}

// A choir of buzzy voices through vowel formants: the crowd's "yeah", with claps.
// Used by the cheer and the arena bed; voices that must loop get rates that are whole multiples of 1/period.
struct Crowd {
    Wavetable voice;
    Crowd() : voice(Harmonics()) {}
    static std::array<float, 24> Harmonics() {
        // Falling 1/n amplitudes give a sawtooth-like buzz for the formants to shape. With 24
        // harmonics the highest voice in Cheer, 330 * 1.12 * 1.01 = 373 Hz, reaches about 8960 Hz,
        // under its 12 kHz limit, and ArenaAmbience's 276 Hz reaches about 6610 Hz, under 8 kHz.
        // More harmonics or higher voices must stay below those limits.
        std::array<float, 24> h{};
        for (size_t k = 0; k < h.size(); ++k)
            h[k] = 1.0f / static_cast<float>(k + 1);
        return h;
    }
};

AudioClipPtr Cheer() {
    const float length = 2.0f;
    constexpr int CR = DULL_RATE;
    std::vector<float> raw(Frames(length, CR));
    Rng rng(81);
    // Built on first use and only read afterwards; the language makes that initialisation
    // thread-safe, which matters because makers run in parallel.
    static const Crowd crowd;
    for (int v = 0; v < 9; ++v) {
        // Declarators run left to right, so the order of the draws is fixed. As arguments of a
        // single call their order would be up to the compiler, and the sound could differ between
        // builds.
        const float f0 = rng.Range(150.0f, 330.0f), rise = rng.Range(0.0f, 0.25f);
        Phasor vibrato(rng.Range(4.0f, 7.0f), CR);
        const float gain = rng.Range(0.5f, 1.0f);
        float phase = rng.Unit();
        const size_t riseFrames = Frames(rise, CR), glideFrames = Frames(0.3f, CR);
        for (size_t i = riseFrames; i < raw.size(); ++i) {
            // voices rise into the shout
            const float glide = 1.0f + 0.12f * std::min(1.0f, static_cast<float>(i - riseFrames) /
                                                                  static_cast<float>(glideFrames));
            phase += f0 * glide * (1.0f + 0.01f * vibrato.Next()) / CR;
            if (phase >= 1.0f)
                phase -= 1.0f;
            raw[i] += crowd.voice.Read(phase) * gain;
        }
    }
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] += rng.Uniform() * 1.2f; // breath
    // The filters run side by side on the same input and their outputs are added, so voices and
    // breath both take on the vowel.
    std::array<Biquad, 3> formants{Biquad::BandPass(700, 4, CR), Biquad::BandPass(1150, 5, CR),
                                   Biquad::BandPass(2600, 6, CR)};
    const std::array<float, 3> weights{1.0f, 0.7f, 0.35f};
    std::vector<float> s(raw.size());
    // hold is the frame where the fall begins, not a length: the shout rises until 0.25 s, stays
    // full until 0.7 s, then decays. By 2 s about 6% is left for the closing fade to remove.
    const size_t rise = Frames(0.25f, CR), hold = Frames(0.7f, CR);
    const float kFall = DecayFactor(0.45f, CR);
    float fall = 1.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float env = 1.0f;
        if (i < rise) {
            const float u = static_cast<float>(i) / static_cast<float>(rise);
            env = u * std::sqrt(u);
        } else if (i >= hold) {
            env = fall;
            fall *= kFall;
        }
        float y = 0.0f;
        for (size_t f = 0; f < formants.size(); ++f)
            y += formants[f].Process(raw[i]) * weights[f];
        s[i] = y * env;
    }
    // Claps are added after the formants and the envelope, so they keep their own sharp sound and
    // level.
    for (int c = 0; c < 22; ++c) {
        const size_t start = Frames(rng.Range(0.15f, 1.6f), CR);
        AddNoiseBurst(s, rng, start, 1500.0f, 1.0f, rng.Range(0.3f, 0.7f), 0.006f, CR);
    }
    return Finish(clips::CHEER, std::move(s), 0.65f, 0.15f, 0.01f, CR, 2.0f);
}

// --- ambience beds: stereo, synthesised one crossfade longer than the loop and folded ---

constexpr float LOOP_SECONDS = 4.0f;
// Beds are made 4.25 s long, 68000 frames; the last 4000 are blended over the first 4000, leaving
// 64000.
constexpr float CROSS_SECONDS = 0.25f;

AudioClipPtr FinishLoop(std::string_view name, std::vector<float> s, float peak) {
    // FoldLoop reads both the loop and the crossfade part, so s must hold LOOP_SECONDS +
    // CROSS_SECONDS of stereo frames. Normalising comes after it because the blend can change the
    // peak. There are no end fades here: they would make a dip at each repeat.
    FoldLoop(s, 2, Frames(LOOP_SECONDS, LOOP_RATE), Frames(CROSS_SECONDS, LOOP_RATE));
    Normalize(s, peak);
    return std::make_shared<AudioClip>(std::string(name), LOOP_RATE, 2, std::move(s));
}

// Whole cycles per loop, so slow swells are periodic in the loop and need no crossfade of their own.
Phasor LoopLfo(int cycles, float phase) {
    // 3 cycles give 0.75 Hz. The swell then has the same value at frame i and one loop later, so
    // the crossfade blends passages of equal strength. phase is in radians here, while Wavetable
    // takes cycles.
    return Phasor(static_cast<float>(cycles) / LOOP_SECONDS, LOOP_RATE, phase);
}

// Outdoor court: gusty wind, rustling leaves, distant traffic and a few birds.
AudioClipPtr ParkAmbience() {
    const size_t frames = Frames(LOOP_SECONDS + CROSS_SECONDS, LOOP_RATE);
    std::vector<float> s(frames * 2);
    Rng rng(91);
    // Each channel gets its own filters and fresh noise, which makes the bed wide, and the phase
    // offset keeps gusts from peaking on both sides at once.
    for (int c = 0; c < 2; ++c) {
        OnePole w1(250.0f, LOOP_RATE), w2(250.0f, LOOP_RATE), rumble(90.0f, LOOP_RATE);
        Biquad leaves = Biquad::HighPass(2500.0f, 0.7f, LOOP_RATE);
        const float ph = static_cast<float>(c) * 1.3f;
        Phasor slow = LoopLfo(1, ph), fast = LoopLfo(3, ph * 2.0f), leafy = LoopLfo(2, ph + 0.5f);
        for (size_t i = 0; i < frames; ++i) {
            const float gust = 0.6f + 0.25f * slow.Next() + 0.15f * fast.Next();
            // Cutting off the negative half and squaring leaves calm stretches between swells; the
            // rustle gain then runs from 0.04 to 0.14.
            const float leaf = std::max(0.0f, leafy.Next());
            const float rustle = leaf * leaf;
            float x = w2.Process(w1.Process(rng.Uniform())) * 6.0f * gust;
            x += leaves.Process(rng.Uniform()) * (0.04f + 0.1f * rustle);
            x += rumble.Process(rng.Uniform()) * 2.5f;
            s[i * 2 + static_cast<size_t>(c)] = x;
        }
    }
    // Birds: short chirps sweeping down, panned; kept clear of the folded ends.
    struct Chirp {
        float at, from, to, dur, pan;
        int repeats;
    };
    const std::array<Chirp, 5> chirps{{{0.6f, 4200, 3100, 0.07f, 0.3f, 3},
                                       {1.7f, 3600, 4600, 0.05f, 0.8f, 2},
                                       {2.6f, 5000, 3800, 0.06f, 0.2f, 4},
                                       {3.4f, 3900, 2900, 0.09f, 0.6f, 1},
                                       {4.1f, 4700, 3500, 0.05f, 0.4f, 3}}};
    for (const Chirp& ch : chirps) {
        for (int r = 0; r < ch.repeats; ++r) {
            // Repeats start 1.6 durations apart, leaving a gap of 0.6: for 0.07 s chirps at 0.6 s
            // they begin at 0.6, 0.712 and 0.824 s.
            const size_t start = Frames(ch.at + static_cast<float>(r) * ch.dur * 1.6f, LOOP_RATE);
            const size_t n = Frames(ch.dur, LOOP_RATE);
            float phase = 0.0f;
            for (size_t i = 0; i < n && start + i < frames; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(n);
                const float f = ch.from + (ch.to - ch.from) * u;
                // Squared below, this window is zero at both ends of the chirp, so it starts and
                // stops without a click.
                const float w = std::sin(std::numbers::pi_v<float> * u);
                const float y = (std::sin(phase) + 0.2f * std::sin(2.0f * phase)) * w * w * 0.12f;
                phase += TWO_PI * f / LOOP_RATE;
                s[(start + i) * 2] += y * (1.0f - ch.pan);
                s[(start + i) * 2 + 1] += y * ch.pan;
            }
        }
    }
    return FinishLoop(clips::PARK_AMBIENCE, std::move(s), 0.35f);
}

// Indoor arena: a murmuring crowd (voices with syllable rhythms through formants), low room rumble, scattered
// claps.
AudioClipPtr ArenaAmbience() {
    const size_t frames = Frames(LOOP_SECONDS + CROSS_SECONDS, LOOP_RATE);
    std::vector<float> s(frames * 2);
    Rng rng(101);
    static const Crowd crowd;
    for (int c = 0; c < 2; ++c) {
        std::vector<float> raw(frames);
        for (int v = 0; v < 5; ++v) {
            const float f0 = rng.Range(110.0f, 260.0f), gain = rng.Range(0.4f, 1.0f),
                        ph = rng.Range(0.0f, TWO_PI);
            const int syllables = 12 + static_cast<int>(rng.Next() % 13); // 3 .. 6 Hz over the loop
            // ph is in radians, as LoopLfo expects, and sets where in its rhythm a voice starts.
            Phasor talking = LoopLfo(syllables, ph), intonation = LoopLfo(7, ph);
            float phase = rng.Unit();
            for (size_t i = 0; i < frames; ++i) {
                // The negative half becomes silence, which breaks the steady tone into syllables.
                const float talk = std::max(0.0f, talking.Next());
                // The pitch itself does not complete whole cycles per loop; the crossfade in
                // FinishLoop covers that join.
                phase += f0 * (1.0f + 0.06f * intonation.Next()) / LOOP_RATE;
                if (phase >= 1.0f)
                    phase -= 1.0f;
                raw[i] += crowd.voice.Read(phase) * talk * gain;
            }
        }
        std::array<Biquad, 3> formants{Biquad::BandPass(500, 2, LOOP_RATE),
                                       Biquad::BandPass(1100, 3, LOOP_RATE),
                                       Biquad::BandPass(2400, 4, LOOP_RATE)};
        OnePole room(140.0f, LOOP_RATE), muffle(1800.0f, LOOP_RATE);
        Phasor swelling = LoopLfo(2, static_cast<float>(c));
        for (size_t i = 0; i < frames; ++i) {
            const float x = raw[i] + rng.Uniform() * 1.5f;
            const float y =
                formants[0].Process(x) + 0.6f * formants[1].Process(x) + 0.25f * formants[2].Process(x);
            const float swell = 0.8f + 0.2f * swelling.Next();
            s[i * 2 + static_cast<size_t>(c)] =
                muffle.Process(y) * swell + room.Process(rng.Uniform()) * 3.0f;
        }
    }
    for (int k = 0; k < 9; ++k) {
        // Starts lie between 0.3 and 3.6 s, and the loudest clap falls below 1e-4 in about 57 ms,
        // so claps stay out of both the blended head and the tail.
        const size_t start = Frames(rng.Range(0.3f, LOOP_SECONDS - 0.4f), LOOP_RATE);
        const float pan = rng.Unit(), amp = rng.Range(0.05f, 0.12f);
        Biquad bp = Biquad::BandPass(1400.0f, 1.2f, LOOP_RATE);
        const float kd = DecayFactor(0.008f, LOOP_RATE);
        float env = amp;
        for (size_t i = start; i < frames && env > 1e-4f; ++i, env *= kd) {
            const float y = bp.Process(rng.Uniform()) * env;
            s[i * 2] += y * (1.0f - pan);
            s[i * 2 + 1] += y * pan;
        }
    }
    return FinishLoop(clips::ARENA_AMBIENCE, std::move(s), 0.35f);
}

// loop in info must agree with make: true belongs to makers that end in FinishLoop, as the others
// fade to silence at both ends.
struct Recipe {
    SynthesizedClipInfo info;
    std::function<AudioClipPtr()> make;
};

const std::vector<Recipe>& Recipes() {
    // Built once on first call and constant after that, so references to it stay valid and threads
    // may read it together. The order here is the order in which clips are listed and added.
    static const std::vector<Recipe> recipes{
        {{clips::BUTTON_CLICK, false}, ButtonClick},
        {{clips::BUZZER, false}, Buzzer},
        {{clips::NET_SWISH, false}, NetSwish},
        {{clips::NET_SWISH_PERFECT, false}, NetSwishPerfect},
        {{clips::BOUNCE_SOFT, false},
         [] {
             return Bounce({clips::BOUNCE_SOFT, 170, 95, 0.06f, 390, 0.05f, 0.35f, 0.25f, 0.55f, 31});
         }},
        {{clips::BOUNCE_MID, false},
         [] {
             return Bounce({clips::BOUNCE_MID, 150, 85, 0.08f, 350, 0.07f, 0.5f, 0.3f, 0.7f, 32});
         }},
        {{clips::BOUNCE_HEAVY, false},
         [] {
             return Bounce({clips::BOUNCE_HEAVY, 130, 70, 0.11f, 320, 0.09f, 0.65f, 0.38f, 0.85f, 33});
         }},
        {{clips::DRIBBLE, false},
         [] {
             return Bounce({clips::DRIBBLE, 180, 100, 0.045f, 420, 0.04f, 0.3f, 0.2f, 0.45f, 34});
         }},
        {{clips::BOARD_HIT, false}, BoardHit},
        {{clips::RIM_HIT, false}, RimHit},
        {{clips::CASH_REGISTER, false}, CashRegister},
        {{clips::WHISTLE, false}, Whistle},
        {{clips::CHEER, false}, Cheer},
        {{clips::PARK_AMBIENCE, true}, ParkAmbience},
        {{clips::ARENA_AMBIENCE, true}, ArenaAmbience},
    };
    return recipes;
}

} // namespace

std::span<const SynthesizedClipInfo> SynthesizedClipInfos() {
    // Kept static because the returned span points into it.
    static const std::vector<SynthesizedClipInfo> infos = [] {
        std::vector<SynthesizedClipInfo> v;
        for (const Recipe& r : Recipes())
            v.push_back(r.info);
        return v;
    }();
    return infos;
}

AudioClipPtr SynthesizeClip(std::string_view name) {
    for (const Recipe& r : Recipes())
        if (r.info.name == name)
            return r.make();
    // Reached when no name matches. A match runs its recipe anew on each call, as nothing is
    // cached.
    return nullptr;
}

void AddSynthesizedClips(AudioClipLibrary& library) {
    // Each recipe seeds its own generator, so they synthesise side by side; the library
    // still gets them in recipe order.
    const std::vector<Recipe>& recipes = Recipes();
    std::vector<AudioClipPtr> made(recipes.size());
    // made has its full size beforehand and each task writes only its own slot, so no lock is
    // needed. The loop below relies on all the tasks being done when ParallelFor returns.
    ParallelFor(recipes.size(), 8, [&](std::size_t i) { made[i] = recipes[i].make(); });
    for (AudioClipPtr& clip : made)
        library.Add(std::move(clip));
}

} // namespace engine
