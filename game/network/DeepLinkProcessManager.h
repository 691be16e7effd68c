#pragma once
// Opens the lobby on a shared match link 3 s after it arrives (the scene's managers have
// started by then), and shares match links through the share sheet.
#include "game/core/Singleton.h"

#include <string>

namespace game {

class DeepLinkProcessManager : public Singleton<DeepLinkProcessManager> {
public:
    static constexpr float DELAY_SECONDS = 3.0f;

    // The link the game was started with (`dribblon dbn://...` or --link), if any.
    std::string m_launchUrl;

    void Start() override;
    void OnDeepLinkActivated(const std::string& url);
    void ShareDeepLink(const std::string& text);
    const std::string& LastShared() const { return _lastShared; }

private:
    std::string _lastShared;
};

} // namespace game
