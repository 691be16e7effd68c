/*
 * Types a sentence into a text element through a coroutine, with one scene instance that Awake
 * claims and OnDestroy releases. SetText stores the target, sentence and callbacks and starts
 * Typing; OnStop cancels that routine and has SetCompletedText write the whole sentence at once.
 * Both ways number the line breaks from 0 and finish with the end callback.
 */
#include "game/ui/TypeText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/TextElement.h"

namespace game {

void TypeText::Awake() {
    // A second instance destroys itself and leaves Instance alone, which is why OnDestroy clears
    // Instance only when it is the registered one.
    if (Instance && Instance != this) {
        GetGameObject().GetScene().Destroy(*this);
        return;
    }
    Instance = this;
}

void TypeText::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void TypeText::SetText(engine::TextElement* text, const std::string& sentence, float delay,
                       std::function<void(int)> onLineBreak, std::function<void()> onEnd) {
    StopRoutine(_typing);
    _targetText = engine::Ref<engine::TextElement>(text);
    _description = sentence;
    _onLineBreak = std::move(onLineBreak);
    _onEnd = std::move(onEnd);
    _started = true;
    _typing = StartRoutine(Typing(delay));
}

engine::Routine TypeText::Typing(float delay) {
    if (delay > 0.0f) co_await engine::WaitSeconds{delay};
    if (engine::TextElement* text = _targetText.Get()) text->SetText("");
    // The loop runs across suspensions, so it walks its own copy rather than a member that SetText
    // can reassign.
    const std::string sentence = _description;
    int lineBreaks = 0;
    std::string span;
    int spanClosings = 0;
    for (char c : sentence) {
        if (c == '\n' && _onLineBreak && span.empty()) {
            co_await engine::WaitSeconds{_lineBreakDuration};
            _onLineBreak(lineBreaks++);
        }
        if (c == '<' || !span.empty()) {
            // A styled span (opening tag, word, closing tag) appears at once.
            span += c;
            // The first '>' ends the opening tag and the second the closing tag, so only then is
            // the span appended whole and the state reset for the next one.
            if (c == '>' && ++spanClosings == 2) {
                AppendFormattedText(_targetText.Get(), span);
                span.clear();
                spanClosings = 0;
                co_await engine::WaitSeconds{_hashtagDuration};
            }
            continue;
        }
        AppendFormattedText(_targetText.Get(), c);
        co_await engine::WaitSeconds{_duration};
    }
    if (!span.empty()) AppendFormattedText(_targetText.Get(), span); // an unclosed span still shows
    if (_onEnd) _onEnd();
}

void TypeText::OnStop() {
    if (!_started) return;
    StopRoutine(_typing);
    SetCompletedText();
}

void TypeText::SetCompletedText() {
    engine::TextElement* text = _targetText.Get();
    if (text) text->SetText("");
    int lineBreaks = 0;
    // This pass covers the whole sentence, so the line break index counts from 0 again even if
    // Typing had already reported some.
    for (char c : _description) {
        AppendFormattedText(text, c);
        if (c == '\n' && _onLineBreak) _onLineBreak(lineBreaks++);
    }
    if (_onEnd) _onEnd();
}

void TypeText::AppendFormattedText(engine::TextElement* text, char letter) {
    if (text) text->SetText(text->Text() + letter);
}

void TypeText::AppendFormattedText(engine::TextElement* text, const std::string& word) {
    if (text) text->SetText(text->Text() + word);
}

} // namespace game
