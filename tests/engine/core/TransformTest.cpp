#include "CoreFixture.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

using namespace coretest;

namespace {
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps))) << a.x << "," << a.y << "," << a.z << " vs " << b.x << ","
                                                        << b.y << "," << b.z;
}
} // namespace

TEST(Transform, EulerConventionIsZThenXThenY) {
    // Yaw 90 turns forward (+Z) to +X; pitch 90 turns forward down to -Y.
    ExpectNear(engine::Transform::FromEulerDegrees({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(engine::Transform::FromEulerDegrees({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    // Z applies first: roll 90 then yaw 90 sends +X to +Y, then stays +Y.
    ExpectNear(engine::Transform::FromEulerDegrees({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(45, 300, 5), glm::vec3(0, 180, 0)})
        ExpectNear(engine::Transform::ToEulerDegrees(engine::Transform::FromEulerDegrees(e)), e, 1e-2f);
}

TEST(Transform, WorldPoseFollowsParentsAndSurvivesReparenting) {
    Headless h;
    auto& parent = h.scene.CreateGameObject("Parent");
    auto& child = h.scene.CreateGameObject("Child", &parent);
    parent.GetTransform().SetPosition({1, 2, 3});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    child.GetTransform().SetLocalPosition({0, 0, 1});
    ExpectNear(child.GetTransform().Position(), {3, 2, 3});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    ExpectNear(parent.GetTransform().InverseTransformPoint({3, 2, 3}), {0, 0, 1});

    child.SetParent(nullptr, true);
    ExpectNear(child.GetTransform().Position(), {3, 2, 3});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});
    child.GetTransform().LookAt({3, 2, 10});
    ExpectNear(child.GetTransform().Forward(), {0, 0, 1});
    EXPECT_EQ(h.scene.Find("Parent"), &parent);
    EXPECT_EQ(h.scene.Find("Child"), &child);
}

TEST(Transform, CachedWorldPoseFollowsEveryAncestorChange) {
    // Reads between changes clean parts of a chain; a later change higher up must still reach
    // the leaf, also after reparenting under an already-changed object.
    Headless h;
    auto& root = h.scene.CreateGameObject("Root");
    auto& mid = h.scene.CreateGameObject("Mid", &root);
    auto& leaf = h.scene.CreateGameObject("Leaf", &mid);
    leaf.GetTransform().SetLocalPosition({0, 0, 1});
    ExpectNear(leaf.GetTransform().Forward(), {0, 0, 1});
    ExpectNear(leaf.GetTransform().Position(), {0, 0, 1});

    mid.GetTransform().SetLocalEulerAngles({0, 90, 0}); // leaf not read since
    root.GetTransform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(leaf.GetTransform().Forward(), {0, 0, -1});
    ExpectNear(leaf.GetTransform().Position(), {0, 0, -1});
    ExpectNear(mid.GetTransform().Forward(), {0, 0, -1}); // the middle read after the leaf

    root.GetTransform().SetLocalEulerAngles({0, 0, 0});
    ExpectNear(mid.GetTransform().Forward(), {1, 0, 0}); // the middle first this time
    ExpectNear(leaf.GetTransform().Forward(), {1, 0, 0});

    auto& other = h.scene.CreateGameObject("Other");
    other.GetTransform().SetLocalEulerAngles({0, 180, 0});
    leaf.SetParent(&other, false);
    other.GetTransform().SetPosition({5, 0, 0});
    ExpectNear(leaf.GetTransform().Forward(), {0, 0, -1});
    ExpectNear(leaf.GetTransform().Position(), {5, 0, -1});

    // Scale: read at the leaf, then changed above it, and carried along by a reparent.
    ExpectNear(leaf.GetTransform().LossyScale(), {1, 1, 1});
    other.GetTransform().SetLocalScale({2, 3, 4});
    ExpectNear(leaf.GetTransform().LossyScale(), {2, 3, 4});
    mid.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    leaf.SetParent(&mid, false);
    ExpectNear(leaf.GetTransform().LossyScale(), {0.5f, 0.5f, 0.5f});
}
