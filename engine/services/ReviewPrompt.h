#pragma once
// The in-app review service: ask for a review flow, then launch it. Both steps answer on
// the main thread with an error code (NoError on success). The desktop one draws a "rate
// us" dialog with the UI toolkit (engine/platform/RateUsDialog.h).
#include <cstdint>
#include <functional>

namespace engine {

enum class ReviewErrorCode : int32_t {
    NoError = 0,
    ErrorRequestingFlow = 1, // the service could not prepare a flow
    ErrorLaunchingFlow = 2,  // a flow was ready but could not be shown
    ErrorNoActiveFlow = 3,   // another flow is already on screen
};
const char* ToString(ReviewErrorCode code);

class ReviewPrompt {
public:
    virtual ~ReviewPrompt() = default;
    virtual void RequestReviewFlow(std::function<void(ReviewErrorCode)> done) = 0;
    virtual void LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) = 0;
};

} // namespace engine
