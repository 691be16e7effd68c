/*
 * Shows a five-star prompt built from overlay pieces and reports back through review-flow
 * callbacks. RequestReviewFlow only answers whether a flow could start; LaunchReviewFlow builds
 * the dialog and keeps the callback until a button is pressed. The stars and the "not now" button
 * all end in Close, which records the rating, removes the dialog and then calls back.
 */
#include "engine/platform/RateUsDialog.h"

#include "engine/log/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/OverlayUi.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <string>

namespace engine {
using overlay::GOLD;
using overlay::INK;
using overlay::WHITE;

RateUsDialog::~RateUsDialog() = default;

void RateUsDialog::RequestReviewFlow(std::function<void(ReviewErrorCode)> done) {
    // Decided now, not when the queued task runs, so the answer reflects the moment of the
    // request.
    const ReviewErrorCode code = IsShown() ? ReviewErrorCode::ErrorNoActiveFlow : ReviewErrorCode::NoError;
    _runtime.GetMainThreadQueue().Post([done = std::move(done), code] {
        if (done) done(code);
    });
}

void RateUsDialog::LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) {
    // A second launch is refused on the spot and leaves the open dialog and its stored callback
    // alone.
    if (IsShown()) {
        if (done) done(ReviewErrorCode::ErrorLaunchingFlow);
        return;
    }
    _done = std::move(done);
    Scene& scene = _runtime.GetScene();
    GameObject& canvas = overlay::Canvas(scene, "RateUsDialog", 90);
    overlay::Picture(scene, canvas, "Backdrop", "", glm::vec4(0.0f, 0.0f, 0.0f, 0.6f), {}, {}, true);
    GameObject& panel = overlay::Rect(scene, canvas, "Panel", {0.0f, 0.0f}, {900.0f, 620.0f});
    overlay::Picture(scene, panel, "Background", "rounded_30px", WHITE, {0.0f, 0.0f}, {900.0f, 620.0f});
    overlay::Text(scene, panel, "Enjoying Dribblon?", 72.0f, INK, {0.0f, 200.0f}, {820.0f, 100.0f});
    overlay::Text(scene, panel, "Tap a star to rate us", 48.0f, glm::vec4(0.4f, 0.42f, 0.48f, 1.0f), {0.0f, 110.0f},
                  {820.0f, 70.0f});
    // Centres run from -300 to 300 in steps of 150; at 130 wide the stars have gaps of 20 between
    // them.
    for (int i = 0; i < 5; ++i) {
        Button& star = overlay::PictureButton(scene, panel, "Star" + std::to_string(i + 1), "star", GOLD,
                                              {(static_cast<float>(i) - 2.0f) * 150.0f, -20.0f}, {130.0f, 130.0f});
        // Captures the count by value, as `i` has moved on by the time a star is tapped.
        star.AddListener([this, stars = i + 1] { Close(stars); });
        _stars[i] = star.GetGameObject().Handle();
    }
    Button& notNow = overlay::PictureButton(scene, panel, "NotNow", "rounded_30px", glm::vec4(0.54f, 0.54f, 0.54f, 1.0f),
                                            {0.0f, -200.0f}, {420.0f, 120.0f}, true);
    overlay::Text(scene, notNow.GetGameObject(), "NOT NOW", 52.0f, WHITE, {0.0f, 0.0f}, {400.0f, 110.0f});
    notNow.AddListener([this] { Close(0); });
    _notNow = notNow.GetGameObject().Handle();
    _dialog = canvas.Handle();
}

GameObject* RateUsDialog::Star(int stars) const {
    // Stars count from 1 and the array from 0; a count outside 1 to 5 gives null instead of
    // reading past the array.
    return stars >= 1 && stars <= 5 ? _stars[stars - 1].lock().get() : nullptr;
}

GameObject* RateUsDialog::NotNow() const { return _notNow.lock().get(); }

// Takes 1 to 5 for a star and 0 for "not now". The callback gets NoError either way, so the choice
// itself is found only in _lastRating and the log.
void RateUsDialog::Close(int stars) {
    _lastRating = stars;
    Log::Info(stars > 0 ? "rate us: " + std::to_string(stars) + " stars" : std::string("rate us: not now"));
    if (auto dialog = _dialog.lock()) _runtime.GetScene().Destroy(*dialog);
    _dialog.reset();
    // Moved to a local and called last, so a callback that launches the dialog again can store a
    // new _done without destroying the function that is still running.
    if (auto done = std::move(_done)) done(ReviewErrorCode::NoError);
}

} // namespace engine
