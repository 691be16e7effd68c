/*
 * Simulates particles on the CPU and turns them into camera-facing quads. LateUpdate feeds the
 * frame time to Step, which ages and moves live particles, drops expired ones, then emits new ones
 * from the rate and the bursts through EmitOne. Play, Stop, Pause and Clear only change flags,
 * cycle state and the particle list; emission ends at once on a stop, while the playing flag lasts
 * until the last particle is gone. Positions are kept in simulation space, so BuildVertices
 * applies the object's matrix only for local systems.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

// Keys must be in ascending time order, since the first key at or after t ends the search. Times
// outside the keys hold the nearest end colour. With keys at 0.2 and 0.6, t = 0.3 blends a quarter
// of the way to the second.
glm::vec4 ColorOverLife::Evaluate(float t) const {
    if (keys.empty())
        return glm::vec4(1.0f);
    if (t <= keys.front().time)
        return keys.front().colour;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return keys[i - 1].colour + (keys[i].colour - keys[i - 1].colour) * f;
        }
    }
    return keys.back().colour;
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::ParticleSystem(ParticleSettings settings) : _settings(std::move(settings)) {}

template <typename F> void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* system : GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
        f(*system);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        if (s._playing && !s._paused && !s._stopping)
            return;
        // Resuming keeps the cycle time, the remaining delay and the fractional emission, so play
        // goes on where it halted.
        if (s._paused) {
            s._paused = false;
            return;
        }
        // From stopped (or stopping): a new cycle from time 0.
        s._playing = true;
        s._stopping = false;
        s._time = 0.0f;
        s._emitCarry = 0.0f;
        s._nextBurst = 0;
        s._delayLeft = s.Pick(s._settings.startDelay);
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStop mode) {
    ForSelfAndChildren(withChildren, [mode](ParticleSystem& s) {
        s._stopping = true;
        s._paused = false;
        if (mode == ParticleStop::StopEmittingAndClear)
            s._particles.clear();
        // With particles still alive the system keeps playing in its stopping state, and Step ends
        // it once they expire.
        if (s._particles.empty())
            s._playing = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        if (s._playing)
            s._paused = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        s._particles.clear();
        if (s._stopping)
            s._playing = false;
    });
}

void ParticleSystem::Restart(bool withChildren) {
    // The stop has to come first: Play returns early on a system that is already playing.
    Stop(withChildren, ParticleStop::StopEmittingAndClear);
    Play(withChildren);
}

// Seeding waits for the first pick, so renaming the object later does not change the sequence.
// Ranges given in reverse order are accepted.
float ParticleSystem::Pick(const FloatRange& range) {
    if (!_seeded) {
        // Seeded from the name: the same scene gives the same effects run after run.
        _random.Seed(std::hash<std::string>{}(GetGameObject().Name()) ^ 0x9e3779b97f4a7c15ULL);
        _seeded = true;
    }
    return _random.Range(std::min(range.min, range.max), std::max(range.min, range.max));
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap the particle is dropped, not queued, and no random numbers are drawn for it. A
    // negative cap counts as zero.
    if (static_cast<int>(_particles.size()) >= std::max(0, _settings.maxParticles))
        return;
    Particle p;
    glm::vec3 position(0.0f), direction(0, 0, 1);
    switch (_settings.shape) {
    case ParticleShape::Point:
        direction = glm::vec3(0, 0, 1);
        break;
    case ParticleShape::Sphere: {
        // A uniform z with a uniform angle spreads directions evenly over the sphere; picking two
        // angles would crowd the poles. The cube root below fills the volume evenly: a pick of
        // 0.125 lands at half the radius.
        const float z = Pick({-1.0f, 1.0f});
        const float a = Pick({0.0f, glm::two_pi<float>()});
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        direction = {r * std::cos(a), r * std::sin(a), z};
        position = direction * (_settings.shapeRadius * std::cbrt(Pick({0.0f, 1.0f})));
        break;
    }
    case ParticleShape::Cone: {
        const float a = Pick({0.0f, glm::two_pi<float>()});
        // The square root spreads points evenly over the disc's area: a pick of 0.25 lands at half
        // the radius. Without it they would bunch at the centre.
        const float d = _settings.shapeRadius * std::sqrt(Pick({0.0f, 1.0f}));
        position = {d * std::cos(a), d * std::sin(a), 0.0f};
        const float spread = glm::radians(std::clamp(_settings.shapeAngle, 0.0f, 89.0f));
        // Particles from the rim lean out by the full angle, as a cone emitter does.
        const float lean =
            _settings.shapeRadius > 0 ? spread * d / _settings.shapeRadius : Pick({0.0f, spread});
        direction = glm::normalize(
            glm::vec3(std::sin(lean) * std::cos(a), std::sin(lean) * std::sin(a), std::cos(lean)));
        break;
    }
    case ParticleShape::Box:
        position = {Pick({-0.5f, 0.5f}) * _settings.boxSize.x, Pick({-0.5f, 0.5f}) * _settings.boxSize.y,
                    Pick({-0.5f, 0.5f}) * _settings.boxSize.z};
        direction = {0, 0, 1};
        break;
    }
    const float speed = Pick(_settings.startSpeed);
    // World particles take the object's transform once, at birth, so moving the object later
    // leaves them behind.
    if (_settings.simulationSpace == ParticleSpace::World) {
        const Transform& t = GetTransform();
        position = t.TransformPoint(position);
        direction = t.TransformDirection(direction);
    }
    p.position = position;
    p.velocity = direction * speed;
    // The floor keeps the age / lifetime division in BuildVertices away from zero.
    p.lifetime = std::max(1e-3f, Pick(_settings.startLifetime));
    p.startSize = Pick(_settings.startSize);
    p.rotation = Pick(_settings.startRotation);
    // One factor for all channels keeps the colour on the straight blend between the two ends.
    const float f = Pick({0.0f, 1.0f});
    p.startColour = _settings.startColorMin + (_settings.startColorMax - _settings.startColorMin) * f;
    _particles.push_back(p);
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0.0f)
        return;
    // Age and move what is alive.
    glm::vec3 gravity(0.0f, -9.81f * _settings.gravityModifier, 0.0f);
    // Gravity points down in the world, so a rotated local system needs it turned into its own
    // axes.
    if (_settings.simulationSpace == ParticleSpace::Local)
        gravity = GetTransform().InverseTransformDirection(gravity);
    // Clamped at zero so that strong drag over a long step stops a particle instead of reversing
    // it.
    const float drag = std::clamp(1.0f - _settings.drag * dt, 0.0f, 1.0f);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = p.velocity * drag + gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees room under the cap. New ones are added
    // afterwards and start at age 0, unmoved by this step.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_playing && !_stopping) {
        float remaining = dt;
        // The start delay eats into the step first: 0.3 s of delay in a 0.5 s step leaves 0.2 s
        // for emission.
        if (_delayLeft > 0.0f) {
            const float used = std::min(_delayLeft, remaining);
            _delayLeft -= used;
            remaining -= used;
        }
        // A step that crosses the cycle end is split there. With duration 5, time 4.9 and 0.3 s
        // left, it runs 0.1 s, wraps to 0 and runs the other 0.2 s.
        while (remaining > 0.0f && !_stopping) {
            const float duration = std::max(_settings.duration, 1e-3f);
            const float step = std::min(remaining, duration - _time);
            const float from = _time;
            _time += step;
            remaining -= step;
            // The fraction is carried over so low rates still emit: 10 per second over 0.25 s owes
            // 2.5, emits 2 and keeps 0.5.
            _emitCarry += _settings.rateOverTime * step;
            const int count = static_cast<int>(_emitCarry);
            _emitCarry -= static_cast<float>(count);
            Emit(count);
            // The window includes its start and excludes its end, so a burst on the border between
            // two steps fires once, in the later one.
            for (const ParticleBurst& burst : _settings.bursts)
                if (burst.time >= from && (burst.time < _time || (burst.time == 0.0f && from == 0.0f)))
                    Emit(burst.count);
            if (_time >= duration - 1e-6f) {
                if (_settings.looping) {
                    _time = 0.0f;
                } else {
                    _stopping = true;
                }
            }
        }
    }
    if (_stopping && _particles.empty())
        _playing = false;
}

void ParticleSystem::Simulate(float seconds) {
    // Small steps so that motion integrates the same as frame-by-frame play.
    const float step = 1.0f / 60.0f;
    // Calls Step directly, so neither the pause flag nor the clock matters. A system that is not
    // playing only advances its live particles. The last step covers what is left: 0.04 s runs two
    // full steps and one of about 0.0067 s.
    while (seconds > 0.0f) {
        Step(std::min(step, seconds));
        seconds -= step;
    }
}

void ParticleSystem::OnEnable() {
    // Children are left out here; each system starts from its own OnEnable under its own setting.
    if (_settings.playOnAwake && !_playing)
        Play(false);
}

void ParticleSystem::LateUpdate() {
    // Particles from Emit on a stopped system still need stepping, so an idle system is one that
    // has none alive.
    if (!_playing && _particles.empty())
        return;
    if (_paused)
        return;
    const engine::Time& clock = GetRuntime().GetTime();
    Step(_settings.useUnscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
}

void ParticleSystem::BuildVertices(const glm::vec3& cameraRight, const glm::vec3& cameraUp,
                                   std::vector<UiVertex>& out) const {
    if (_particles.empty())
        return;
    const bool local = _settings.simulationSpace == ParticleSpace::Local;
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    const glm::vec4 tint = _material ? _material->Color() : glm::vec4(1.0f);
    for (const Particle& p : _particles) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const glm::vec3 centre = local ? glm::vec3(m * glm::vec4(p.position, 1.0f)) : p.position;
        // The final 0.5 makes this a half extent: start size 2 with end multiplier 0.5 gives 0.75
        // at mid-life. Only the centre goes through the matrix, so the object's scale does not
        // resize the quads.
        const float size = p.startSize * (1.0f + (_settings.sizeOverLifetimeEnd - 1.0f) * t) * 0.5f;
        const glm::vec4 colour = p.startColour * _settings.colorOverLifetime.Evaluate(t) * tint;
        const float a = glm::radians(p.rotation);
        const float c = std::cos(a), s = std::sin(a);
        // Turns the camera's axes by the particle's rotation within the view plane, so the quad
        // still faces the camera.
        const glm::vec3 right = (cameraRight * c + cameraUp * s) * size;
        const glm::vec3 up = (-cameraRight * s + cameraUp * c) * size;
        const UiVertex bl{centre - right - up, {0, 1}, colour}, br{centre + right - up, {1, 1}, colour},
            tr{centre + right + up, {1, 0}, colour}, tl{centre - right + up, {0, 0}, colour};
        out.insert(out.end(), {bl, br, tr, bl, tr, tl});
    }
}

} // namespace engine
