/*
 * Checks the one-time frame rate measurement that chooses the quality level, along with the memory
 * rule. Frames of chosen lengths are fed to the runtime; the component takes 40 samples and
 * decides in the following frame, lowering the level from 0 to 2 when the average is 28 fps or
 * less. A remote switch has to be on, otherwise nothing is sampled. Memory is judged by a separate
 * call that needs no samples.
 */
#include "ServicesFixture.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/QualitySettings.h"
#include "game/services/DeviceQualityManager.h"

#include <gtest/gtest.h>

namespace servicestest {
namespace {

using game::DeviceQualityManager;

class DeviceQualityTest : public ::testing::Test {
protected:
    // Binds a reference to the system owned by the runtime, so s must stay declared ahead of
    // quality: members are initialised in the order of declaration.
    DeviceQualityTest() : quality(s.runtime->AddSystem<engine::QualitySettings>()) {}

    void Build() {
        engine::Scene::BuildScope scope(s.scene);
        manager = s.scene.CreateGameObject("DeviceQualityManager").AddComponent<DeviceQualityManager>();
    }
    // Frames of the given real lengths, through the runtime's time source.
    void Frames(std::initializer_list<std::pair<int, float>> runs) {
        for (const auto& [count, seconds] : runs)
            for (int i = 0; i < count; ++i) {
                s.runtime->GetInput().BeginFrame();
                s.runtime->Frame(seconds, seconds);
            }
    }

    ServicesHeadless s;
    engine::QualitySettings& quality;
    DeviceQualityManager* manager = nullptr;
};

TEST_F(DeviceQualityTest, ASlowSampleDropsToLowAndAFastOneStaysHigh) {
    struct Case {
        const char* name;
        int fastFrames;     // at 32 fps (exactly representable frame times)
        int slowFrames;     // at 16 fps
        float fps;
        int level;
    };
    // The result is the mean of the single frame rates, not frames divided by time. With 30 fast
    // and 10 slow frames it is (30 * 32 + 10 * 16) / 40 = 28, whereas 40 frames in 1.5625 s would
    // give 25.6. One more fast frame gives 1136 / 40 = 28.4 and keeps level 0, so the limit of 28
    // itself still counts as slow.
    const Case cases[] = {
        {"fast", 40, 0, 32.0f, 0},
        {"exactly 28", 30, 10, 28.0f, 2},
        {"just above", 31, 9, 28.4f, 0},
        {"slow", 0, 40, 16.0f, 2},
    };
    for (const Case& c : cases) {
        // Each case gets its own runtime, since a lowered level stays and a component measures
        // only once.
        ServicesHeadless fresh;
        auto& settings = fresh.runtime->AddSystem<engine::QualitySettings>();
        fresh.remote.SetValue("SET_QUALITY_FPS", "true");
        DeviceQualityManager* m = nullptr;
        {
            engine::Scene::BuildScope scope(fresh.scene);
            m = fresh.scene.CreateGameObject("Q").AddComponent<DeviceQualityManager>();
        }
        int updated = 0;
        auto connection = DeviceQualityManager::QualityLevelUpdated.Connect([&] { ++updated; });
        engine::LogCapture capture;
        // The two runs add up to 40 frames in each case, exactly one full sample.
        for (const auto& [count, seconds] : {std::pair{c.fastFrames, 1.0f / 32.0f}, std::pair{c.slowFrames, 1.0f / 16.0f}})
            for (int i = 0; i < count; ++i) fresh.runtime->Frame(seconds, seconds);
        EXPECT_EQ(updated, 0) << c.name << ": the 40th sample is taken, the verdict follows after the Updates";
        // The 41st frame delivers the verdict. Its own rate is not part of the average, or the
        // expected values would be off.
        fresh.runtime->Frame(1.0f / 32.0f, 1.0f / 32.0f);
        EXPECT_EQ(updated, 1) << c.name;
        EXPECT_FLOAT_EQ(m->Fps(), c.fps) << c.name;
        EXPECT_EQ(settings.Level(), c.level) << c.name;
        EXPECT_TRUE(capture.Contains("[QUALITY] Sampling fps...")) << c.name;
        EXPECT_EQ(capture.Contains("[QUALITY] Setting Quality Level: 2"), c.level == 2) << c.name;
        // One measurement per start: later slow frames change nothing.
        for (int i = 0; i < 60; ++i) fresh.runtime->Frame(0.2f, 0.2f);
        // Frames of 0.2 s mean 5 fps, and 60 of them would fill another sample, so a second
        // measurement would show up here.
        EXPECT_EQ(updated, 1) << c.name;
    }
}

TEST_F(DeviceQualityTest, WithoutTheRemoteSwitchNothingIsMeasured) {
    for (const char* value : {"", "false", "not-a-bool"}) {
        // For the empty text the key is left unset. That case has to come first, because a key
        // once set stays set for the later rounds.
        if (*value) s.remote.SetValue("SET_QUALITY_FPS", value);
        engine::LogCapture capture;
        Build();
        // 60 frames at 4 fps would fill the sample and lower the level if anything were measured.
        Frames({{60, 0.25f}});
        EXPECT_FALSE(capture.Contains("Sampling")) << value;
        EXPECT_EQ(quality.Level(), 0) << value;
        s.scene.DestroyImmediate(manager->GetGameObject());
    }
}

TEST_F(DeviceQualityTest, SetQualityLogsOnlyAChangeAndMemoryBelow1800LowersIt) {
    Build();
    // One frame so that the component has started before its methods are called by hand.
    Frames({{1, 1.0f / 60.0f}});
    engine::LogCapture capture;
    manager->SetQuality(0);
    EXPECT_FALSE(capture.Contains("Setting Quality Level")) << "already at 0";
    // The limit is exclusive: 1800 keeps the level, 1799 lowers it to 2.
    manager->AdjustAndroidQuality(1800);
    EXPECT_EQ(quality.Level(), 0);
    manager->AdjustAndroidQuality(1799);
    EXPECT_EQ(quality.Level(), 2);
    EXPECT_TRUE(capture.Contains("[QUALITY] System Memory: 1799"));
}

} // namespace
} // namespace servicestest
