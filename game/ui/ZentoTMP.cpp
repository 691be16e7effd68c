/*
 * Sets text in three ways: directly, as a tweened count between numbers, or typed out element by
 * element. SetText stores the parsed number in _numberCache, and WriteNumbers starts its count
 * from there. TypeText splits the text and writes it with a zero-alpha tag before the hidden part;
 * Update moves that tag forward until the full text stands, then runs the finish action.
 * FinishTypeText jumps to the full text without running that action.
 */
#include "game/ui/ZentoTMP.h"

#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "game/ui/ReadableNumbers.h"
#include "game/ui/StringUtility.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace game {

namespace {

// Succeeds only if the whole text is an int after optional leading spaces and a plus sign: " +12"
// gives 12, while "12 ", "1.5" and values outside the int range fail.
bool ParseInt(const std::string& text, int& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    if (begin < end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && end != text.c_str() && *end == '\0';
}

} // namespace

void ZentoTMP::OnEnable() {
    // A label never eats the touch meant for the button under it.
    SetRaycastTarget(false);
    // Disabling doesn't clear the typing state, so updates resume here if there is still text to
    // reveal.
    SetUpdateIdle(!_typing);
    engine::TextElement::OnEnable();
}

void ZentoTMP::OnDisable() {
    _numberTween.Kill();
    engine::TextElement::OnDisable();
}

void ZentoTMP::SetText(const std::string& newText, bool useNumberAnimation) {
    if (useNumberAnimation) {
        WriteNumbers(newText);
        return;
    }
    // Text that isn't a whole number resets the cache, so the next count starts from 0.
    if (!ParseInt(newText, _numberCache)) _numberCache = 0;
    std::string shown = newText;
    double number = 0.0;
    if (IsReadableNumber && ParseDouble(newText, number)) shown = ReadableNumbers::FormatNumber(number);
    engine::TextElement::SetText(std::move(shown));
}

void ZentoTMP::WriteNumbers(const std::string& newText) {
    int target = 0;
    if (!ParseInt(newText, target)) {
        // Callers pass numbers only; anything else is shown as it stands.
        engine::TextElement::SetText(newText);
        return;
    }
    _numberTween.Kill();
    // Each tween step goes through SetText, which refreshes the cache, so a new target given
    // mid-count continues from the number last shown: a count to 100 cut off at 40 goes on from
    // 40.
    const int start = _numberCache;
    _numberTween = engine::TweenSystem::Of(GetRuntime())
                       .Float(0.0f, 1.0f, 1.0f,
                              [this, start, target](float t) {
                                  const int value =
                                      static_cast<int>(std::llround(start + (double(target) - start) * t));
                                  SetText(std::to_string(value), false);
                              })
                       .SetLink(WeakSelf());
}

void ZentoTMP::TypeText(const std::string& newText, std::function<void()> finishAction) {
    _value = newText;
    _finishAction = std::move(finishAction);
    _elements = StringUtility::ParseElements(newText);
    _stripHiddenTags = newText.find("<style=\"Color") != std::string::npos;
    if (_elements.size() < 2) {
        SetTyping(false);
        engine::TextElement::SetText(_value);
        if (_finishAction) _finishAction();
        return;
    }
    SetTyping(true);
    _typeIndex = 1;
    ShowTypedUpTo(_typeIndex);
    _typeWait = GetWriteSeconds(_elements[0], WriteTime);
}

void ZentoTMP::ShowTypedUpTo(size_t index) {
    std::string shown;
    for (size_t i = 0; i < _elements.size(); ++i) {
        if (i == index) shown += AlphaOpenBracket;
        // The hidden part keeps its characters (so the layout does not jump) but, for the
        // styled texts, drops its tags.
        if (i >= index && _stripHiddenTags && _elements[i].size() > 1) continue;
        shown += _elements[i];
    }
    engine::TextElement::SetText(std::move(shown));
}

void ZentoTMP::SetTyping(bool on) {
    _typing = on;
    SetUpdateIdle(!on);
}

void ZentoTMP::Update() {
    if (!_typing) return;
    _typeWait -= GetRuntime().GetTime().UnscaledDeltaTime();
    // The loop lets a long frame reveal several elements, and adding to _typeWait keeps the
    // overshoot: at -0.02 with 0.015 added it is still below zero, so another element follows.
    while (_typing && _typeWait <= 0.0f) {
        ++_typeIndex;
        if (_typeIndex >= _elements.size()) {
            SetTyping(false);
            engine::TextElement::SetText(_value);
            if (_finishAction) _finishAction();
            return;
        }
        ShowTypedUpTo(_typeIndex);
        _typeWait += GetWriteSeconds(_elements[_typeIndex - 1], WriteTime);
    }
}

void ZentoTMP::FinishTypeText() {
    SetTyping(false);
    engine::TextElement::SetText(_value);
}

float ZentoTMP::GetWriteSeconds(const std::string& tempElement, float f) {
    if (tempElement == ",") return f * 5.0f;
    if (tempElement.size() == 1 && std::string_view(".!?").find(tempElement[0]) != std::string_view::npos)
        return f * 10.0f;
    return f;
}

} // namespace game
