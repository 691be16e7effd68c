#pragma once
// A headless game runtime with the desktop outside services writing to a temporary
// analytics file, remote values the test sets, and the events read back from the file.
#include "../core/GameFixture.h"
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/services/Attribution.h"
#include "engine/services/PushMessaging.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/SocialNetwork.h"
#include "game/economy/RemoteConfigUtility.h"
#include "tests/support/JsonLines.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace servicestest {

struct ServicesHeadless : gametest::GameHeadless {
    engine::RemoteConfig remote;
    engine::AnalyticsLog log{folder.Path()};
    engine::FileAnalytics analytics{log};
    engine::FileAttribution attribution{log};
    engine::DesktopPushMessaging push{preferences, log, runtime->GetMainThreadQueue()};
    engine::FileSocialNetwork social{log, runtime->GetMainThreadQueue()};

    ServicesHeadless() {
        game::RemoteConfigUtility::Install(remote, "1.0", game::RemotePlatform::Android);
        runtime->SetService<engine::RemoteConfig>(&remote);
        runtime->SetService<engine::Analytics>(&analytics);
        runtime->SetService<engine::Attribution>(&attribution);
        runtime->SetService<engine::PushMessaging>(&push);
        runtime->SetService<engine::SocialNetwork>(&social);
    }
    ~ServicesHeadless() {
        runtime.reset(); // the scene goes before the services it reaches
        game::RemoteConfigUtility::Install(none);
    }

    std::vector<nlohmann::json> Lines() const { return engine::test::ReadJsonLines(log.File()); }
    std::vector<nlohmann::json> Named(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& line : Lines())
            if (line["name"] == name) out.push_back(line);
        return out;
    }

    engine::RemoteConfig none;
};

} // namespace servicestest
