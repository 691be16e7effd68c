#pragma once
// The scene's directional light: it shines along its transform's Forward(). The Renderer uses
// the first active, enabled light it finds. Ambient light and fog are RenderSettings
// (Renderer.h), not part of the light.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class LightShadows : int {
    None = 0,
    Hard = 1, // one comparison per pixel, filtered by the hardware only
    Soft = 2, // percentage-closer filtering over a small kernel
};

class Light : public Component {
  public:
    glm::vec4 Color() const { return _colour; }
    void SetColor(const glm::vec4& colour) { _colour = colour; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }
    LightShadows Shadows() const { return _shadows; }
    void SetShadows(LightShadows shadows) { _shadows = shadows; }
    float ShadowStrength() const { return _shadowStrength; } // 0: no darkening, 1: full
    void SetShadowStrength(float strength) { _shadowStrength = strength; }
    float ShadowBias() const { return _shadowBias; } // depth bias in world units
    void SetShadowBias(float bias) { _shadowBias = bias; }

    // Unit vector the light travels along (world space).
    glm::vec3 Direction() const;

  private:
    glm::vec4 _colour{1.0f, 0.96f, 0.90f, 1.0f};
    float _intensity = 1.0f;
    LightShadows _shadows = LightShadows::Soft;
    float _shadowStrength = 0.8f;
    float _shadowBias = 0.02f;
};

} // namespace engine
