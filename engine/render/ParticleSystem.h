#pragma once
// Camera-facing particles simulated on the CPU: continuous emission (per second), bursts at
// set times of each cycle and one-shot Emit(n); lifetime, speed, size and colour picked per
// particle from ranges, colour and size changing over each particle's life, gravity.
//
// Play() on a stopped system rewinds it to time 0; Stop() ends emission and lets live
// particles finish (or clears them with ParticleStop::StopEmittingAndClear). Particles
// advance in LateUpdate on scaled time (unscaled when asked), only while the object is active.
// With playOnAwake the system starts when it is enabled. Play/Stop/Clear apply to child
// systems too unless withChildren is false, like the game's engine.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/UiBatch.h"

namespace engine {

struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    FloatRange() = default;
    FloatRange(float value) : min(value), max(value) {} // NOLINT: a constant reads naturally
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

// Colour keys over normalised life 0..1, linearly blended (at least one key).
struct ColorOverLife {
    struct Key {
        float time;
        glm::vec4 colour;
    };
    std::vector<Key> keys{{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f)}};
    glm::vec4 Evaluate(float t) const;
};

enum class ParticleShape : int {
    Point = 0,
    Sphere = 1, // random direction, from within radius
    Cone = 2,   // along local +Z, spread by angle, from a disc of radius
    Box = 3,    // straight along local +Z from within boxSize
};

enum class ParticleSpace : int {
    Local = 0, // particles move with the object
    World = 1, // particles stay where they were emitted
};

enum class ParticleStop : int {
    StopEmitting = 0,
    StopEmittingAndClear = 1,
};

struct ParticleBurst {
    float time = 0.0f; // seconds into each cycle
    int count = 10;
};

struct ParticleSettings {
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    FloatRange startDelay = 0.0f;
    FloatRange startLifetime = 5.0f;
    FloatRange startSpeed = 5.0f;
    FloatRange startSize = 1.0f;
    FloatRange startRotation = 0.0f; // degrees, around the view axis
    glm::vec4 startColorMin{1.0f};
    glm::vec4 startColorMax{1.0f};
    float gravityModifier = 0.0f; // times 9.81 m/s^2 downwards
    float drag = 0.0f;            // fraction of speed lost per second
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::Local;

    float rateOverTime = 10.0f; // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f; // cone half-angle, degrees
    float shapeRadius = 1.0f;
    glm::vec3 boxSize{1.0f};

    ColorOverLife colorOverLifetime;
    float sizeOverLifetimeEnd = 1.0f; // size multiplier at the end of life (1 at birth)
};

struct Particle {
    glm::vec3 position{0.0f}; // in simulation space
    glm::vec3 velocity{0.0f};
    glm::vec4 startColour{1.0f};
    float startSize = 1.0f;
    float rotation = 0.0f; // degrees
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
  public:
    ParticleSystem();
    explicit ParticleSystem(ParticleSettings settings);

    ParticleSettings& Settings() { return _settings; }
    const ParticleSettings& Settings() const { return _settings; }
    void SetSettings(const ParticleSettings& settings) { _settings = settings; }
    // Emission rate shortcut (the sweat of a tired player is driven through it).
    float RateOverTime() const { return _settings.rateOverTime; }
    void SetRateOverTime(float perSecond) { _settings.rateOverTime = perSecond < 0 ? 0 : perSecond; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStop mode = ParticleStop::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Rewinds to time 0, clearing live particles, and plays (Play() on a playing system
    // changes nothing, as in the game's engine).
    void Restart(bool withChildren = true);
    // Emits count particles now, whether playing or not (outside the emission schedule).
    void Emit(int count);
    // Advances by seconds as if that much time passed (tests, warm starts).
    void Simulate(float seconds);

    bool IsPlaying() const { return _playing && !_stopping; }
    bool IsPaused() const { return _paused; }
    bool IsEmitting() const { return _playing && !_stopping; }
    // Playing, or still showing particles after Stop().
    bool IsAlive() const { return _playing || !_particles.empty(); }
    float Time() const { return _time; } // seconds into the current cycle
    std::size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }

    // Drawn with this material's "_MainTex" (a soft dot when none) and colour; Additive or
    // Transparent blending. nullptr: the Renderer's default additive particle material.
    std::shared_ptr<Material> GetSharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    // Camera-facing quads in world space, appended to out.
    void BuildVertices(const glm::vec3& cameraRight, const glm::vec3& cameraUp,
                       std::vector<UiVertex>& out) const;

    void OnEnable() override;
    void LateUpdate() override;

  private:
    void Step(float dt);
    void EmitOne();
    float Pick(const FloatRange& range);
    template <typename F> void ForSelfAndChildren(bool withChildren, F&& f);

    ParticleSettings _settings;
    std::shared_ptr<Material> _material;
    std::vector<Particle> _particles;
    bool _playing = false;
    bool _paused = false;
    bool _stopping = false;
    float _time = 0.0f; // into the cycle
    float _delayLeft = 0.0f;
    float _emitCarry = 0.0f; // fractional particles owed by the rate
    std::size_t _nextBurst = 0;
    // Its own stream, so effects never shift the game's random sequence.
    Random _random;
    bool _seeded = false;
};

} // namespace engine
