#pragma once
// Clips and controllers by name, loaded from JSON data. Bad data logs one line
// and is left out; an Animator given a controller that is missing shows the
// figure's bind pose. The format is described in README.md.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {

class AnimationLibrary {
  public:
    // Adds the clips and controllers of one JSON document; entries replace ones of the same name.
    // Returns false (after one error line naming source) when the document or any entry is bad;
    // the good entries are kept.
    bool LoadFromJson(std::string_view text, std::string_view source = "animation data");
    bool LoadFromFile(const std::string& path);

    void AddClip(AnimationClipPtr clip);
    void AddController(AnimatorControllerPtr controller);
    AnimationClipPtr FindClip(std::string_view name) const;
    // The controller, or BindPoseOnly() with one warning line when it is missing.
    AnimatorControllerPtr FindController(std::string_view name) const;
    bool HasController(std::string_view name) const { return _controllers.contains(name); }
    size_t ClipCount() const { return _clips.size(); }
    size_t ControllerCount() const { return _controllers.size(); }

  private:
    std::map<std::string, AnimationClipPtr, std::less<>> _clips;
    std::map<std::string, AnimatorControllerPtr, std::less<>> _controllers;
};

} // namespace engine
