// The desktop's review prompt and share sheet on a headless runtime with the UI system,
// clicked with the pointer as the window driver feeds it.
#include "OverlayFixture.h"

#include "engine/platform/ClipboardShareSheet.h"
#include "engine/platform/RateUsDialog.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <optional>

namespace engine::test {
namespace {

class ServiceOverlays : public OverlayFixture {
protected:
    // One frame runs before each test body, so the overlays are opened on a runtime that has
    // already stepped.
    ServiceOverlays() { driver.Step(); }
};

TEST_F(ServiceOverlays, TheRateUsDialogAnswersWhenThePlayerClosesIt) {
    RateUsDialog review(runtime);
    struct Case {
        int stars; // 0: "not now"
    };
    for (const Case c : {Case{4}, Case{0}}) {
        // Fresh optionals per round tell "not answered yet" apart from an answer, whatever its
        // code.
        std::optional<ReviewErrorCode> requested, launched;
        review.RequestReviewFlow([&](ReviewErrorCode code) { requested = code; });
        EXPECT_FALSE(requested) << "the answer comes on the next frame";
        driver.Step();
        ASSERT_EQ(requested, ReviewErrorCode::NoError);
        review.LaunchReviewFlow([&](ReviewErrorCode code) { launched = code; });
        driver.Step();
        ASSERT_TRUE(review.IsShown());

        std::optional<ReviewErrorCode> second;
        // The refusal arrives within the call, without a frame in between, and must leave the
        // first launch's callback unanswered.
        review.LaunchReviewFlow([&](ReviewErrorCode code) { second = code; });
        EXPECT_EQ(second, ReviewErrorCode::ErrorLaunchingFlow) << "one dialog at a time";
        EXPECT_FALSE(launched);

        // Zero stars stands for the other button, so Star is never asked for index 0. As the
        // second round follows a rating of 4, it also shows that declining sets the last rating
        // back to 0.
        Click(c.stars ? *review.Star(c.stars) : *review.NotNow());
        EXPECT_EQ(launched, ReviewErrorCode::NoError);
        EXPECT_EQ(review.LastRating(), c.stars);
        driver.Step();
        EXPECT_FALSE(review.IsShown());
    }
}

TEST_F(ServiceOverlays, SharingKeepsTheTextAndShowsAToastForTwoSeconds) {
    ClipboardShareSheet share(runtime);
    share.Share("https://dribblon.example/match/42");
    EXPECT_EQ(share.LastShared(), "https://dribblon.example/match/42");
    EXPECT_TRUE(share.ToastShown());
    driver.RunFrames(60);
    EXPECT_TRUE(share.ToastShown());
    // The second share comes after 60 frames, or 1 s. After 100 more the first toast would be 2.67
    // s old and gone, but the restarted one is at 1.67 s; 30 further frames take it to 2.17 s.
    share.Share("again");
    driver.RunFrames(100);
    EXPECT_TRUE(share.ToastShown()) << "a second share restarts the toast";
    driver.RunFrames(30);
    EXPECT_FALSE(share.ToastShown());
}

} // namespace
} // namespace engine::test
