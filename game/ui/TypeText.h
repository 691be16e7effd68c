#pragma once
// The typewriter: types a sentence into any text element, pausing after each character,
// longer before line breaks and after styled spans, which appear whole.
#include "game/core/Singleton.h"
#include "engine/core/Behaviour.h"

#include <functional>
#include <string>

namespace engine {
class TextElement;
}

namespace game {

class TypeText : public engine::Behaviour {
public:
    static inline SceneInstance<TypeText> Instance;
    static constexpr float _duration = 0.025f;
    static constexpr float _lineBreakDuration = 0.6f;
    static constexpr float _hashtagDuration = 0.4f;

    void Awake() override;
    void OnDestroy() override;

    void SetText(engine::TextElement* text, const std::string& sentence, float delay,
                 std::function<void(int)> onLineBreak, std::function<void()> onEnd);
    void OnStop();
    void SetCompletedText();
    void AppendFormattedText(engine::TextElement* text, char letter);
    void AppendFormattedText(engine::TextElement* text, const std::string& word);
    bool IsTyping() const { return IsRoutineRunning(_typing); }

private:
    engine::Routine Typing(float delay);

    engine::RoutineId _typing;
    bool _started = false;
    engine::Ref<engine::TextElement> _targetText;
    std::string _description;
    std::function<void()> _onEnd;
    std::function<void(int)> _onLineBreak;
    int _skipCount = 0;
};

} // namespace game
