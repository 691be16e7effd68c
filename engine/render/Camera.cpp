/*
 * Turns the holder's transform and the lens settings into view and projection matrices, and maps
 * points between world and screen with them. Both directions go through ViewProjection, and
 * ScreenToWorldPoint builds on ScreenPointToRay, so a change to either matrix shifts drawing and
 * picking together. The overloads without a size pass in the runtime's screen size, at least one
 * pixel each way.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Rotation and position only: a scaled holder must not squash the view.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // The mirror applies after the inverse: a point 5 units ahead has camera-space z +5, which
    // becomes -5, in front for GL.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // The far plane is derived from the already clamped near plane, so the depth range cannot be
    // zero or negative.
    const float nearPlane = std::max(_near, 1e-4f);
    const float farPlane = std::max(_far, nearPlane * 1.001f);
    return glm::perspective(glm::radians(std::clamp(_fieldOfView, 1.0f, 179.0f)), std::max(aspect, 1e-4f),
                            nearPlane, farPlane);
}

glm::mat4 Camera::ViewProjection(glm::vec2 screenSize) const {
    return ProjectionMatrix(screenSize.x / std::max(screenSize.y, 1.0f)) * ViewMatrix();
}

glm::vec2 Camera::ScreenSize() const {
    const Screen& s = GetRuntime().GetScreen();
    return {static_cast<float>(std::max(1, s.width)), static_cast<float>(std::max(1, s.height))};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return WorldToScreenPoint(world, ScreenSize());
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec4 clip = ViewProjection(screenSize) * glm::vec4(world, 1.0f);
    const float distance = glm::dot(world - GetTransform().Position(), GetTransform().Forward());
    // A point in the camera's own plane has w near zero and no screen position. Points behind
    // still get x and y, so test for a negative z.
    if (std::abs(clip.w) < 1e-8f)
        return {0, 0, distance};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, distance};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ScreenToWorldPoint(screen, ScreenSize());
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, glm::vec2 screenSize) const {
    const Ray ray = ScreenPointToRay(glm::vec2(screen), screenSize);
    // z is measured along Forward(), not along the ray.
    const float along = glm::dot(ray.direction, GetTransform().Forward());
    // With along 0.8 and z 10 the ray runs 12.5 units, which puts the point 10 ahead.
    return ray.origin + ray.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    return ScreenPointToRay(screen, ScreenSize());
}

Ray Camera::ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const {
    const glm::mat4 inverse = glm::inverse(ViewProjection(screenSize));
    const glm::vec2 ndc(screen.x / screenSize.x * 2.0f - 1.0f, screen.y / screenSize.y * 2.0f - 1.0f);
    // NDC z of -1 and 1 are GL's near and far planes; the line between them gives the direction.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = GetTransform().Position();
    ray.direction = glm::normalize(glm::vec3(farPoint) - glm::vec3(nearPoint));
    return ray;
}

Camera* Camera::Main(Scene& scene) {
    Camera* best = nullptr;
    for (Camera* camera : scene.FindObjectsOfType<Camera>()) {
        if (!camera->Enabled())
            continue;
        if (camera->GetGameObject().CompareTag("MainCamera"))
            return camera;
        // On equal depth the camera found first stays.
        if (!best || camera->Depth() > best->Depth())
            best = camera;
    }
    return best;
}

} // namespace engine
