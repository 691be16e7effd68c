#pragma once
// Small DSP building blocks for the start-up clip synthesis (internal to engine/audio).
// Everything is deterministic: a seeded xorshift generator and float maths only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace engine::synth {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// xorshift32; Uniform() in [-1, 1], Unit() in [0, 1).
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Uniform() { return Unit() * 2.0f - 1.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
};

// RBJ cookbook biquad, transposed direct form II.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;

    float Process(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    static Biquad LowPass(float freq, float q, float rate) { return Make(0, freq, q, rate); }
    static Biquad HighPass(float freq, float q, float rate) { return Make(1, freq, q, rate); }
    // Band pass with 0 dB peak gain.
    static Biquad BandPass(float freq, float q, float rate) { return Make(2, freq, q, rate); }

    // Retunes in place without clearing the state (for sweeps).
    void Tune(int kind, float freq, float q, float rate) {
        const Biquad t = Make(kind, freq, q, rate);
        b0 = t.b0;
        b1 = t.b1;
        b2 = t.b2;
        a1 = t.a1;
        a2 = t.a2;
    }

    static Biquad Make(int kind, float freq, float q, float rate) {
        const float w = TWO_PI * std::fmin(freq, rate * 0.45f) / rate;
        const float cw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        Biquad f;
        if (kind == 0) {
            f.b0 = (1.0f - cw) * 0.5f;
            f.b1 = 1.0f - cw;
            f.b2 = f.b0;
        } else if (kind == 1) {
            f.b0 = (1.0f + cw) * 0.5f;
            f.b1 = -(1.0f + cw);
            f.b2 = f.b0;
        } else {
            f.b0 = alpha;
            f.b1 = 0.0f;
            f.b2 = -alpha;
        }
        f.a1 = -2.0f * cw;
        f.a2 = 1.0f - alpha;
        f.b0 /= a0;
        f.b1 /= a0;
        f.b2 /= a0;
        f.a1 /= a0;
        f.a2 /= a0;
        return f;
    }
};

// One-pole low pass, coefficient from a cut-off frequency.
struct OnePole {
    float a = 0, y = 0;
    OnePole(float freq, float rate) : a(1.0f - std::exp(-TWO_PI * freq / rate)) {}
    float Process(float x) { return y += a * (x - y); }
};

// Sine oscillator by complex rotation: no sin() per sample for a fixed frequency.
struct Phasor {
    float c, s, re = 1.0f, im = 0.0f;
    int renorm = 0;
    Phasor(float freq, float rate, float phase = 0.0f)
        : c(std::cos(TWO_PI * freq / rate)), s(std::sin(TWO_PI * freq / rate)), re(std::cos(phase)),
          im(std::sin(phase)) {}
    float Next() {
        const float out = im;
        const float r = re * c - im * s;
        im = re * s + im * c;
        re = r;
        if (++renorm == 1024) { // keep the magnitude at 1 against rounding drift
            renorm = 0;
            const float m = 1.0f / std::sqrt(re * re + im * im);
            re *= m;
            im *= m;
        }
        return out;
    }
};

// Per-sample factor of an exponential decay with time constant tau seconds.
inline float DecayFactor(float tau, float rate) {
    return std::exp(-1.0f / (tau * rate));
}

inline size_t Frames(float seconds, int rate) {
    return static_cast<size_t>(seconds * static_cast<float>(rate) + 0.5f);
}

// Scales so the largest magnitude is peak.
inline void Normalize(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float x : s)
        m = std::max(m, std::fabs(x));
    if (m <= 0.0f)
        return;
    const float g = peak / m;
    for (float& x : s)
        x *= g;
}

// Half-cosine fades on both ends so one-shots start and end at silence.
inline void FadeEnds(std::vector<float>& s, int channels, size_t fadeIn, size_t fadeOut) {
    const size_t frames = s.size() / static_cast<size_t>(channels);
    fadeIn = std::min(fadeIn, frames);
    fadeOut = std::min(fadeOut, frames);
    for (size_t i = 0; i < fadeIn; ++i) {
        const float g = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) /
                                               static_cast<float>(fadeIn));
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] *= g;
    }
    for (size_t i = 0; i < fadeOut; ++i) {
        const float g = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) /
                                               static_cast<float>(fadeOut));
        const size_t f = frames - 1 - i;
        for (int c = 0; c < channels; ++c)
            s[f * channels + c] *= g;
    }
}

// s holds loopFrames + crossFrames frames; folds the tail over the head with an
// equal-power crossfade and drops it, so frame loopFrames-1 runs on into frame 0.
inline void FoldLoop(std::vector<float>& s, int channels, size_t loopFrames, size_t crossFrames) {
    const size_t ch = static_cast<size_t>(channels);
    for (size_t i = 0; i < crossFrames; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(crossFrames);
        const float in = std::sin(t * std::numbers::pi_v<float> * 0.5f);
        const float out = std::cos(t * std::numbers::pi_v<float> * 0.5f);
        for (size_t c = 0; c < ch; ++c)
            s[i * ch + c] = s[i * ch + c] * in + s[(loopFrames + i) * ch + c] * out;
    }
    s.resize(loopFrames * ch);
}

} // namespace engine::synth
