/*
 * Checks where the camera ends up, how it gets there and when its completion callbacks run. A test
 * hands a camera section to the camera directly, or loads a shooting spot that carries one, then
 * advances time and compares the pose with that section. A callback is registered after the move
 * it belongs to, because starting another move drops the callbacks of the running one. The later
 * tests cover the holder's reset on a new level, parenting to a target, the framing of the shipped
 * spots and the versus state.
 */
#include "ZonesFixture.h"

#include <gtest/gtest.h>

namespace {

using gametest::TempFolder;
using zonestest::CameraAt;
using zonestest::Near;
using zonestest::ZonesRun;

game::CameraSection Section(glm::vec3 position, glm::vec3 euler, float duration) {
    game::CameraSection section;
    section.cameraDataHolder.position = position;
    section.cameraDataHolder.euler = euler;
    section.cameraDataHolder.duration = duration;
    // Linear easing makes poses in mid-move easy to work out: half the duration is half the
    // distance.
    section.cameraDataHolder.movementType = engine::Ease::Linear;
    section.cameraDataHolder.rotationType = engine::Ease::Linear;
    return section;
}

TEST(Camera, MoveTweensFromTheCurrentPoseAndCallsBackWhenItEnds) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    // The start pose is set by hand because the move begins wherever the camera is. From x 0 to 4
    // and yaw 0 to 90 in 1 s, the halfway values are 2 and 45.
    run.camera->SetLocalPosition({0, 2, 0});
    run.camera->SetEulerAngles({0, 0, 0});
    const auto target = Section({4, 2, 0}, {0, 90, 0}, 1.0f);
    run.cameras->SetCamera(target);
    bool done = false;
    run.cameras->CameraTransitionComplete([&] { done = true; });
    run.Settle(0.5f);
    EXPECT_NEAR(run.camera->LocalPosition().x, 2.0f, 0.1f) << "halfway along a linear move";
    EXPECT_NEAR(run.camera->EulerAngles().y, 45.0f, 3.0f);
    EXPECT_FALSE(done);
    // Brings the total to 1.1 s, just past the duration of 1 s.
    run.Settle(0.6f);
    EXPECT_TRUE(CameraAt(*run.camera, target));
    EXPECT_TRUE(done);
}

TEST(Camera, ANewMoveCancelsTheRunningOneWhereItIsAndDropsItsCallback) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    run.camera->SetLocalPosition({0, 2, 0});
    int firstDone = 0, secondDone = 0;
    run.cameras->SetCamera(Section({10, 2, 0}, {0, 0, 0}, 1.0f));
    run.cameras->CameraTransitionComplete([&] { ++firstDone; });
    // Same frame: the second move starts from the pose at its own call.
    const auto second = Section({0, 2, 6}, {20, 0, 0}, 1.0f);
    // No frame passes between the two calls, so this move starts at x 0 and z 0. After 0.5 s z is
    // 3, and x would be off zero if the first move were still pulling towards 10.
    run.cameras->SetCamera(second);
    run.cameras->CameraTransitionComplete([&] { ++secondDone; });
    run.Settle(0.5f);
    EXPECT_NEAR(run.camera->LocalPosition().x, 0.0f, 1e-3f) << "nothing of the first move ran";
    EXPECT_NEAR(run.camera->LocalPosition().z, 3.0f, 0.1f);
    // Mid-way: a third move takes over from where the camera is now.
    const glm::vec3 midway = run.camera->LocalPosition();
    const auto third = Section({-4, 2, 0}, {0, 0, 0}, 1.0f);
    run.cameras->SetCamera(third);
    // The third move covers 5 units in 1 s, so a single step stays within the tolerance, while a
    // jump back to z 0 would miss by about 3 units.
    run.driver->Step();
    EXPECT_TRUE(Near(run.camera->LocalPosition(), midway, 0.15f)) << "no jump back to a start";
    run.Settle(1.2f);
    EXPECT_TRUE(CameraAt(*run.camera, third));
    EXPECT_EQ(firstDone, 0);
    // The third move reaches its end but has no callback of its own, so a count here would mean
    // that one from a cancelled move had survived.
    EXPECT_EQ(secondDone, 0);
}

TEST(Camera, ZeroDurationJumpsAndStillCompletes) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    const auto jump = Section({1, 5, -2}, {30, 10, 0}, 0.0f);
    run.cameras->SetCamera(jump);
    EXPECT_TRUE(CameraAt(*run.camera, jump)) << "within the call";
    bool done = false;
    // The pose is already final when this is added. The callback still has to run, but on the next
    // step and not inside the call.
    run.cameras->CameraTransitionComplete([&] { done = true; });
    run.driver->Step();
    EXPECT_TRUE(done);
    // Added after the move ended: the camera is there already, so it runs on the next update too.
    bool late = false;
    run.cameras->CameraTransitionComplete([&] { late = true; });
    run.driver->Step();
    EXPECT_TRUE(late);
}

TEST(Camera, ANewLevelResetsTheHolderButNotTheCameraPose) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    EXPECT_EQ(run.machine->CameraController(), run.controller) << "the state machine reaches the camera";
    const auto view = Section({0.5f, 2.4f, 4}, {9, -4, 0}, 0.0f);
    run.cameras->SetCamera(view);
    // The holder is moved and turned away first, so that the reset has something to undo.
    run.holder->SetPosition({3, 1, 2});
    run.holder->SetEulerAngles({0, 40, 0});
    run.gameManager->LevelLoaded();
    EXPECT_TRUE(Near(run.holder->Position(), glm::vec3(0.0f)));
    EXPECT_LT(zonestest::AngleBetween(run.holder->Rotation(), glm::quat(1, 0, 0, 0)), 0.01f);
    EXPECT_TRUE(CameraAt(*run.camera, view));
    // The holder is displaced again after disabling; if the controller still reacted to the level
    // event, it would go back to the origin.
    run.controller->SetEnabled(false);
    run.holder->SetPosition({3, 1, 2});
    run.gameManager->LevelLoaded();
    EXPECT_TRUE(Near(run.holder->Position(), {3, 1, 2})) << "a disabled controller no longer listens";
}

TEST(Camera, FollowTargetParentsTheCamera) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    run.cameras->FollowTarget(&run.user->GetTransform());
    EXPECT_EQ(run.camera->Parent(), &run.user->GetTransform());
}

// Every spot of the shipped schedule: the camera ends at the spot's own section, from which the
// ring and the player are both on a portrait screen, ring above the player; the user faces it.
TEST(Camera, EverySubZoneHasItsOwnViewWithRingAndPlayerOnScreen) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    const glm::vec3 ring{0.0f, 3.05f, 10.26f};
    const glm::vec2 screen{540.0f, 960.0f};
    auto* camera = run.camera->GetGameObject().GetComponent<engine::Camera>();
    // Fixes the field of view, since the screen limits below depend on it.
    camera->SetFieldOfView(58.0f);
    std::set<std::pair<float, float>> views;
    for (const auto& zone : run.manager->m_shootZones) {
        for (const auto& spot : zone.m_subZones) {
            SCOPED_TRACE(zone.m_zoneName + " / " + spot.m_name);
            spot.LoadSubZoneData(false);
            // Durations differ by spot, so the wait is taken from the spot's own data plus a
            // margin.
            run.Settle(spot.m_zoneCam.cameraDataHolder.duration + 0.2f);
            EXPECT_TRUE(CameraAt(*run.camera, spot.m_zoneCam));
            // Equal positions collapse in the set, so its final size counts the distinct views by
            // x and z.
            views.insert({spot.m_zoneCam.cameraDataHolder.position.x, spot.m_zoneCam.cameraDataHolder.position.z});

            const glm::vec3 ringOnScreen = camera->WorldToScreenPoint(ring, screen);
            const glm::vec3 chest = camera->WorldToScreenPoint(run.user->GetTransform().Position() + glm::vec3(0, 1.2f, 0), screen);
            const glm::vec3 meter = camera->WorldToScreenPoint(run.meter->Position(), screen);
            for (const glm::vec3& p : {ringOnScreen, chest, meter}) {
                // Depth is checked as well because a point behind the camera can still project to
                // coordinates inside the screen.
                EXPECT_GT(p.z, 0.0f) << "in front of the camera";
                // On this 540 by 960 screen the limits are 54 to 486 across and 48 to 864 up,
                // which leaves a margin at the edges.
                EXPECT_GT(p.x, 0.1f * screen.x);
                EXPECT_LT(p.x, 0.9f * screen.x);
                EXPECT_GT(p.y, 0.05f * screen.y);
                EXPECT_LT(p.y, 0.9f * screen.y);
            }
            EXPECT_GT(ringOnScreen.y, chest.y + 0.1f * screen.y) << "ring above the player";
            // The ring's height is dropped so that the direction runs along the floor. A dot
            // product of 0.999 allows about 2.6 degrees of error.
            const glm::vec3 toRing = glm::normalize(glm::vec3(ring.x, 0, ring.z) - run.user->GetTransform().Position());
            EXPECT_GT(glm::dot(run.user->GetTransform().Forward(), toRing), 0.999f) << "the user faces the ring";
        }
    }
    // The count is tied to the shipped schedule: adding or removing a spot means changing this
    // number.
    EXPECT_EQ(views.size(), 11u) << "no two spots share a view";
}

TEST(Camera, VersusScreenMovesOnlyTheCamera) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    // Puts the user at a place of the test's own choosing, so that any move made by loading the
    // spot shows up below.
    run.user->GetTransform().SetPosition({5, 0, -1});
    // The versus screen, without its own entry work (which poses the players).
    struct VersusScreen : game::VersusState {
        void OnStateEnter(game::StateMachine&) override {}
        void OnStateExit(game::StateMachine&) override {}
    } versus;
    // The machine is given a pointer to a local object. It is cleared at the end of the test
    // because the state is destroyed before the run that owns the machine.
    run.machine->SetState(&versus);
    const game::ShootSubZone& spot = run.manager->m_shootZones[1].m_subZones[2];
    spot.LoadSubZoneData(true);
    run.Settle();
    EXPECT_TRUE(CameraAt(*run.camera, spot.m_zoneCam));
    EXPECT_TRUE(Near(run.user->GetTransform().Position(), {5, 0, -1}));
    run.machine->SetState(nullptr);
}

} // namespace
