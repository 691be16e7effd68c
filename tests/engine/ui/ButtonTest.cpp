/*
 * Feeds pointer events through Input into a running scene and checks when a Button clicks, what
 * its listeners hear and how its image is tinted. The fixture puts the button and a counting probe
 * on one image, so clicks and raw pointer events can be told apart. A CanvasGroup on the parent
 * canvas lets tests switch input off from above. Press, MoveTo and Release each take one whole
 * frame.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"

namespace engine::test {
namespace {

// Counts the pointer events a component receives, the way the press-feedback animator does.
class PointerProbe : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    void OnPointerUp(const PointerEventData&) override { ++ups; }
    int downs = 0;
    int ups = 0;
};

class ButtonTest : public UiFixture {
protected:
    // Tests begin with one click listener attached and one step already run on the finished
    // hierarchy.
    ButtonTest() {
        GameObject& canvas = MakeCanvas();
        GameObject& object = MakeImage(canvas, "Play", {0, 0}, {200, 80});
        button = object.AddComponent<Button>();
        probe = object.AddComponent<PointerProbe>();
        button->AddListener([this] { ++clicks; });
        group = canvas.AddComponent<CanvasGroup>();
        driver.Step();
    }

    // One frame with the given pointer events fed through engine::Input, as a driver does.
    void Frame(const std::function<void(Input&)>& feed) {
        Input& input = runtime.GetInput();
        // Events go in between BeginFrame and runtime.Frame, so the frame run just below is the
        // one that handles them.
        input.BeginFrame();
        feed(input);
        runtime.Frame(1.0f / 60.0f, 1.0f / 60.0f);
    }
    void Press(glm::vec2 p) {
        Frame([p](Input& in) { in.OnPointerDown(p); });
    }
    void MoveTo(glm::vec2 p) {
        Frame([p](Input& in) { in.OnPointerMove(p); });
    }
    void Release(glm::vec2 p) {
        Frame([p](Input& in) { in.OnPointerUp(p); });
    }

    // Plain pointers to components in the scene; button and probe must not be used after their
    // object is destroyed.
    Button* button = nullptr;
    PointerProbe* probe = nullptr;
    CanvasGroup* group = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, PressAndReleaseOverTheButtonClicksOnce) {
    Press(CENTRE);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(clicks, 0);
    driver.RunFrames(3); // holding
    // A release at another point of the same button still counts as a click.
    Release(CENTRE + glm::vec2(50, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->ups, 1);
    EXPECT_FALSE(button->IsPressed());
    driver.RunFrames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ATapInsideOneFrameClicks) {
    // Press and release arrive in the same frame, so neither may hide the other.
    Frame([](Input& in) {
        in.OnPointerDown(CENTRE);
        in.OnPointerUp(CENTRE);
    });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->ups, 1);
}

TEST_F(ButtonTest, ReleasingOutsideTheButtonDoesNotClick) {
    Press(CENTRE);
    MoveTo({20, 20});
    Release({20, 20});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(probe->ups, 1); // the pressed element still hears the release
    // Pressing outside and releasing over the button is not a click either.
    Press({20, 20});
    Release(CENTRE);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(probe->downs, 1);
}

TEST_F(ButtonTest, NonInteractableButtonsAndGroupsSwallowTheClickButNotThePointerEvents) {
    // Blocks the click and switches the tint, but the probe still hears the press.
    button->SetInteractable(false);
    Press(CENTRE);
    Release(CENTRE);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(probe->downs, 1); // the animator decides for itself
    auto* image = button->GetGameObject().GetComponent<Image>();
    EXPECT_EQ(image->StateTint(), button->m_disabledColor);

    button->SetInteractable(true);
    EXPECT_EQ(image->StateTint(), button->m_normalColor);
    group->SetInteractable(false);
    Press(CENTRE);
    Release(CENTRE);
    EXPECT_EQ(clicks, 0);
    // The button's own switch shows in the tint without another frame, whereas the group's is read
    // after a step.
    driver.Step();
    EXPECT_EQ(image->StateTint(), button->m_disabledColor);

    group->SetInteractable(true);
    // Now the press does not reach the probe either, so downs stays at 2: one from each of the two
    // blocked attempts above.
    group->SetBlocksRaycasts(false); // touches pass straight through
    Press(CENTRE);
    Release(CENTRE);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(probe->downs, 2);

    group->SetBlocksRaycasts(true);
    Press(CENTRE);
    Release(CENTRE);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ListenersCanBeRemovedAndReplacedEvenFromInsideAClick) {
    // Drops the fixture's click counter, so the final count covers only the listeners added here.
    button->RemoveAllListeners();
    int first = 0, second = 0;
    // Declared first so the lambda can capture it by reference; it holds the real id by the time a
    // click runs the handler.
    Button::ListenerId id = 0;
    id = button->AddListener([&] {
        ++first;
        button->RemoveListener(id); // a one-shot handler
    });
    button->AddListener([&] { ++second; });
    Press(CENTRE);
    Release(CENTRE);
    // The second click reaches only the other listener, and removing the first during a click did
    // not make that one miss its turn.
    Press(CENTRE);
    Release(CENTRE);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(button->ListenerCount(), 1u);
}

TEST_F(ButtonTest, PressFeedbackHookSeesPressAndRelease) {
    std::vector<bool> changes;
    auto connection = button->OnPressChanged().Connect([&](bool pressed) { changes.push_back(pressed); });
    Press(CENTRE);
    // Released away from the button: the hook still reports the end of the press, though this is
    // no click.
    Release({10, 10});
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ButtonTest, ADestroyedButtonIsForgottenMidPress) {
    Press(CENTRE);
    // The button goes away while held, so the release must not reach it. The counter belongs to
    // the fixture and can still be read.
    runtime.GetScene().DestroyImmediate(button->GetGameObject());
    Release(CENTRE);
    EXPECT_EQ(clicks, 0);
}

} // namespace
} // namespace engine::test
