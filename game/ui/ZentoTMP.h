#pragma once
// The game's text element: plain text, numbers shown in the short readable form, numbers
// that count to a new value, and text typed out element by element.
#include "engine/tween/Tween.h"
#include "engine/ui/TextElement.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class ZentoTMP : public engine::TextElement {
public:
    static constexpr const char* AlphaOpenBracket = "<alpha=#00>";
    static constexpr float WriteTime = 0.015f;

    bool IsReadableNumber = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override; // advances the typing, in unscaled time

    void SetText(const std::string& newText, bool useNumberAnimation = false);
    void WriteNumbers(const std::string& newText);
    void TypeText(const std::string& newText, std::function<void()> finishAction);
    void FinishTypeText();
    static float GetWriteSeconds(const std::string& tempElement, float f);

    int NumberCache() const { return _numberCache; }
    bool IsTyping() const { return _typing; }

private:
    void ShowTypedUpTo(size_t index);
    void SetTyping(bool on); // Update has work only while typing

    std::string _value;
    std::function<void()> _finishAction;
    int _numberCache = 0;
    // Typing state: elements, next index to reveal, unscaled seconds left before it.
    std::vector<std::string> _elements;
    size_t _typeIndex = 0;
    float _typeWait = 0.0f;
    bool _typing = false;
    bool _stripHiddenTags = false;
    engine::Tween _numberTween;
};

} // namespace game
