#pragma once
// The whole game (tests/game/match's MatchGame) with a scripted ad service: every rewarded
// video answers at once with the result the test sets.
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"
#include "game/core/Court.h"
#include "game/core/LevelManager.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/game/match/ScriptedAds.h"

#include <csignal>
#include <functional>
#include <string_view>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

namespace teamstest {

using namespace game;
using matchtest::MatchGame;
using matchtest::MatchOptions;

using matchtest::ScriptedAds;

// The analytics events the game sends, in order.
struct RecordedEvents : engine::Analytics {
    struct Event {
        std::string name;
        nlohmann::json params;
    };
    std::vector<Event> events;
    void LogEvent(std::string_view name, int, const nlohmann::json& params) override {
        events.push_back({std::string(name), params});
    }
    const Event* Find(std::string_view name) const {
        for (const Event& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }
};

// A game whose ad service is up from its first frame, its analytics recorded.
struct AdGame {
    ScriptedAds ads;
    RecordedEvents analytics;
    MatchGame game;

    explicit AdGame(MatchOptions options = {})
        : game(WithAds(std::move(options), ads, analytics)) {
        ads.SdkInitialized.Invoke();
        game.Seconds(0.1f);
    }

    static MatchOptions WithAds(MatchOptions options, ScriptedAds& ads, RecordedEvents& analytics) {
        options.services = [&ads, &analytics](engine::Runtime& runtime) {
            runtime.SetService<engine::AdService>(&ads);
            runtime.SetService<engine::Analytics>(&analytics);
        };
        return options;
    }
};

} // namespace teamstest

namespace teamstest {

// Runs `child` in a forked process, which reports what it returns and is then killed with
// SIGKILL, so nothing more reaches the disk; returns the report.
template <class T>
T ReportAndKill(const std::function<T()>& child) {
    static_assert(std::is_trivially_copyable_v<T>);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const T report = child();
        (void)!write(fds[1], &report, sizeof report);
        std::raise(SIGKILL);
        _exit(1);
    }
    close(fds[1]);
    T report{};
    EXPECT_EQ(read(fds[0], &report, sizeof report), static_cast<ssize_t>(sizeof report)) << "the child died early";
    close(fds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    return report;
}

// The colour the current level's court floor is painted.
inline glm::vec4 CourtFloorColour() {
    if (!LevelManager::Instance || !LevelManager::Instance->Court) return glm::vec4(-1.0f);
    for (engine::MeshRenderer* renderer :
         LevelManager::Instance->Court->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        if (renderer->GetGameObject().Name() == Court::FLOOR_PART && renderer->GetMaterial())
            return renderer->GetMaterial()->Color();
    return glm::vec4(-1.0f);
}

// The colour of the named material on the user's figure ("Jersey", "Shorts", "Trim").
inline glm::vec4 UserMaterialColour(StateMachine& machine, std::string_view name) {
    if (!machine.UserPlayer) return glm::vec4(-1.0f);
    for (engine::MeshRenderer* renderer : machine.UserPlayer->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        for (const auto& material : renderer->SharedMaterials())
            if (material && material->Name() == name) return material->Color();
    return glm::vec4(-1.0f);
}

} // namespace teamstest
