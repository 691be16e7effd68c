#pragma once
// A perspective camera looking along its transform's Forward() (+Z), up along Up(). The game
// moves a holder object and keeps the camera as its child, so shakes and transitions compose.
//
// Screen points are pixels with the origin at the bottom-left (as engine::Input reports
// them); z of a screen point is the distance in front of the camera along Forward().
// The view matrix mirrors Z so that GL's right-handed clip space sees the engine's
// left-handed world the right way round.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class Scene;

enum class CameraClear : int {
    SolidColor = 0,
    DepthOnly = 1,
    Nothing = 2,
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  public:
    float FieldOfView() const { return _fieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }
    glm::vec4 BackgroundColor() const { return _background; }
    void SetBackgroundColor(const glm::vec4& colour) { _background = colour; }
    CameraClear ClearFlags() const { return _clear; }
    void SetClearFlags(CameraClear clear) { _clear = clear; }
    float Depth() const { return _depth; } // the highest-depth enabled camera draws the scene
    void SetDepth(float depth) { _depth = depth; }
    unsigned CullingMask() const { return _cullingMask; } // bit per layer
    void SetCullingMask(unsigned mask) { _cullingMask = mask; }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection(glm::vec2 screenSize) const;

    // screenSize defaults to the runtime's screen.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, glm::vec2 screenSize) const;
    Ray ScreenPointToRay(glm::vec2 screen) const;
    Ray ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const;

    // The scene's main camera: the first enabled camera on an active object tagged
    // "MainCamera", else the enabled camera with the highest depth; nullptr when none.
    static Camera* Main(Scene& scene);

  private:
    glm::vec2 ScreenSize() const;

    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    glm::vec4 _background{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClear _clear = CameraClear::SolidColor;
    float _depth = 0.0f;
    unsigned _cullingMask = 0xFFFFFFFFu;
};

} // namespace engine
