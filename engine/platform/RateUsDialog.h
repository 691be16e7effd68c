#pragma once
// The desktop's in-app review flow: a "rate us" dialog drawn with the UI toolkit over every
// screen. Requesting a flow answers on the next frame; launching shows the dialog and
// answers NoError when the player closes it, by a star or by "not now" (as the phone
// services do, the game is not told which). One dialog at a time.
#include "engine/services/ReviewPrompt.h"

#include <functional>
#include <memory>

namespace engine {

class GameObject;
class Runtime;

class RateUsDialog : public ReviewPrompt {
public:
    explicit RateUsDialog(Runtime& runtime) : _runtime(runtime) {}
    ~RateUsDialog() override;

    void RequestReviewFlow(std::function<void(ReviewErrorCode)> done) override;
    void LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) override;

    bool IsShown() const { return !_dialog.expired(); }
    // The dialog's parts, for tests and the player's pointer: stars 1..5, then "not now".
    GameObject* Star(int stars) const;
    GameObject* NotNow() const;
    int LastRating() const { return _lastRating; } // 0: closed without a star

private:
    void Close(int stars);

    Runtime& _runtime;
    std::weak_ptr<GameObject> _dialog;
    std::weak_ptr<GameObject> _stars[5];
    std::weak_ptr<GameObject> _notNow;
    std::function<void(ReviewErrorCode)> _done;
    int _lastRating = 0;
};

} // namespace engine
