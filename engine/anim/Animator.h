#pragma once
// Animates a jointed figure built from scene objects: the joints are the
// descendants (or the object itself) whose names the controller's clips use,
// "Hips", "Spine", "UpperArm.L" ... Each frame, after every Update, the
// AnimationSystem advances the state machine and writes the joints' local
// rotations (and positions, where a clip keys them); joints no clip animates are
// never touched. Clip events are raised through AnimationEventFired.
//
//   static const int SHOOT = Animator::StringToHash("Shoot");
//   animator->SetTrigger(SHOOT);
#include "engine/anim/AnimatorPlayback.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationSystem;
class GameObject;

enum class AnimatorUpdateMode : int {
    Normal = 0,       // scaled frame time
    UnscaledTime = 2, // runs on under a time scale of 0 (menus)
};

class Animator : public Component {
  public:
    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    Animator() = default;
    ~Animator() override;

    // Binds the joints the controller's clips name and enters its default state.
    // A null controller shows the bind pose.
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& Controller() const { return _playback.Controller(); }
    // Finds the joints again (after the figure's hierarchy changed) and takes their present pose as the bind
    // pose.
    void Rebind();
    size_t BoundJointCount() const { return _joints.size(); }

    void SetTrigger(int id) { _playback.SetTrigger(id); }
    void SetTrigger(std::string_view name) { _playback.SetTrigger(name); }
    void ResetTrigger(int id) { _playback.ResetTrigger(id); }
    void ResetTrigger(std::string_view name) { _playback.ResetTrigger(name); }
    void SetInteger(int id, int value) { _playback.SetInteger(id, value); }
    void SetInteger(std::string_view name, int value) { _playback.SetInteger(name, value); }
    int GetInteger(int id) const { return _playback.GetInteger(id); }
    int GetInteger(std::string_view name) const { return _playback.GetInteger(name); }
    void SetFloat(int id, float value) { _playback.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { _playback.SetFloat(name, value); }
    float GetFloat(std::string_view name) const { return _playback.GetFloat(name); }
    void SetBool(int id, bool value) { _playback.SetBool(id, value); }
    void SetBool(std::string_view name, bool value) { _playback.SetBool(name, value); }
    bool GetBool(std::string_view name) const { return _playback.GetBool(name); }

    void Play(std::string_view state, float normalisedTime = 0.0f) { _playback.Play(state, normalisedTime); }
    void CrossFade(std::string_view state, float seconds, float normalisedTime = 0.0f) {
        _playback.CrossFade(state, seconds, normalisedTime);
    }

    float Speed() const { return _playback.Speed(); }
    void SetSpeed(float speed) { _playback.SetSpeed(speed); }
    AnimatorUpdateMode UpdateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }

    const std::string& CurrentStateName() const { return _playback.CurrentStateName(); }
    const std::string& CurrentClipName() const { return _playback.CurrentClipName(); }
    bool IsInState(std::string_view state) const { return _playback.IsInState(state); }
    float NormalizedTime() const { return _playback.NormalizedTime(); }
    bool IsInTransition() const { return _playback.IsInTransition(); }
    const std::string& NextStateName() const { return _playback.NextStateName(); }
    float TransitionWeight() const { return _playback.TransitionWeight(); }
    const std::string& PreviousStateName() const { return _playback.PreviousStateName(); }
    bool EnteredFromOtherState() const { return _playback.EnteredFromOtherState(); }
    const AnimatorPlayback& Playback() const { return _playback; }

    // Raised after the pose of the frame is applied, once per event crossed.
    Event<const AnimationEvent&> AnimationEventFired;

    // Advances by dt seconds and applies the pose; the AnimationSystem calls it each frame.
    void Tick(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override; // only when the runtime has no AnimationSystem
    void OnDestroy() override;

  private:
    struct Joint {
        std::weak_ptr<GameObject> object;
        GameObject* raw = nullptr; // valid while object has not expired (main thread only)
        bool rotation = false; // some clip keys it
        bool position = false;
    };
    void ApplyPose();

    AnimatorPlayback _playback;
    PoseBinding _binding;
    std::vector<Joint> _joints; // parallel to the binding's joint names
    Pose _pose;
    std::vector<const AnimationEvent*> _events;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    AnimationSystem* _system = nullptr; // set while registered
    bool _selfUpdate = false;
    std::string _missingWarned; // joints last reported missing, so a rebind does not repeat it
};

} // namespace engine
