/*
 * Runs the UI tween shortcuts on canvas objects frame by frame and checks what they write half
 * way, at the end, and after a kill by target or the target's destruction.
 */
#include "UiFixture.h"

#include "engine/ui/UiTweens.h"

namespace engine::test {
namespace {

class UiTweensTest : public UiFixture {};

TEST_F(UiTweensTest, ShortcutsReachTheirEndValuesOverTheirDuration) {
    GameObject& canvas = MakeCanvas();
    auto* group = canvas.AddComponent<CanvasGroup>();
    GameObject& bar = MakeImage(canvas, "Bar", {0, 0}, {100, 20});
    auto* image = bar.GetComponent<Image>();
    image->SetType(ImageType::Filled);
    image->SetFillAmount(0.0f);
    RectTransform& rect = RectTransform::Of(bar);

    DOFade(*tweens, *group, 0.0f, 0.3f);
    DOFade(*tweens, *image, 0.5f, 0.3f);
    DOFillAmount(*tweens, *image, 1.0f, 0.3f).SetEase(Ease::Linear);
    DOSizeDelta(*tweens, rect, {300, 40}, 0.3f);
    DOAnchorPosY(*tweens, rect, 100.0f, 0.3f);
    // At 1/60 s a frame the linear fill moves about 0.056 per frame, more than the 0.02 allowed,
    // so a tween one frame early or late fails here.
    driver.RunFrames(9); // 0.15 s: half way in time
    EXPECT_NEAR(image->FillAmount(), 0.5f, 0.02f);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 0.5f); // out-quad is past half way
    driver.RunFrames(10);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(image->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    EXPECT_EQ(rect.SizeDelta(), glm::vec2(300, 40));
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, 100.0f);
    // 100 from the anchored position plus half the new height of 40; the old height of 20 would
    // give only 10.
    EXPECT_NEAR(rect.WorldCorners()[1].y, CENTRE.y + 100 + 20, 1e-3f);
}

TEST_F(UiTweensTest, KillByTargetAndDestroyedTargetsStopTheTween) {
    GameObject& canvas = MakeCanvas();
    auto* group = canvas.AddComponent<CanvasGroup>();
    DOColor(*tweens, *MakeImage(canvas, "Doomed", {0, 0}, {10, 10}).GetComponent<Image>(), {1, 0, 0, 1}, 1.0f);
    Tween fade = DOFade(*tweens, *group, 0.0f, 1.0f);
    driver.RunFrames(3);
    // One and not two, because the colour tween has a different target and keeps running.
    EXPECT_EQ(tweens->Kill(group), 1);
    const float frozen = group->Alpha();
    driver.RunFrames(3);
    EXPECT_EQ(group->Alpha(), frozen);
    EXPECT_FALSE(fade.IsActive());

    GameObject* doomed = runtime.GetScene().Find("Canvas/Doomed");
    ASSERT_NE(doomed, nullptr);
    runtime.GetScene().DestroyImmediate(*doomed);
    driver.RunFrames(3); // the colour tween dies with its image instead of writing freed memory
    // Nine frames are only 0.15 s of the 1 s durations, so neither tween can have left by
    // finishing.
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

} // namespace
} // namespace engine::test
