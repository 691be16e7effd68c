#pragma once
// What OnCollisionEnter receives: the other side of a new contact, seen from the receiver.
#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;     // the other collider (never null during delivery)
    GameObject* gameObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;   // the other object's Rigidbody, if it has one
    glm::vec3 point{0.0f};            // world contact point (deepest point of the contact)
    glm::vec3 normal{0.0f};           // unit, pointing from the other collider towards the receiver
    // The other's velocity minus the receiver's, both taken just before the step that made
    // the contact (so a ball falling onto the floor reads an upward vector from the floor's side).
    glm::vec3 relativeVelocity{0.0f};
    float separation = 0.0f;          // metres; negative when the shapes overlap

    Collider& GetCollider() const { return *collider; }
    GameObject& GetGameObject() const { return *gameObject; }
};

} // namespace engine
