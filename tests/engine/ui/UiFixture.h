#pragma once
// A headless runtime with the UI system, plus builders for canvases and elements.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::test {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() : driver(runtime) {
        runtime.GetScreen().width = 540;
        runtime.GetScreen().height = 960;
        tweens = &TweenSystem::Of(runtime);
        ui = &runtime.AddSystem<UiSystem>(runtime);
    }

    // Text and drawing tests share one font and atlas per process instead of building them
    // in every test.
    void UseSharedFontAndAtlas() {
        ui->UseFont(&SharedFont());
        ui->UseAtlas(&SharedAtlas());
    }

    static SpriteAtlas& SharedAtlas() {
        static std::unique_ptr<SpriteAtlas> atlas = SpriteAtlas::BuildDefault();
        return *atlas;
    }

    // Loading the faces (the CJK one is large) takes seconds; every test shares one font.
    static Font& SharedFont() {
        static std::unique_ptr<Font> font = Font::LoadDefault();
        return *font;
    }

    // An overlay canvas at one canvas unit per pixel unless a reference resolution is given.
    GameObject& MakeCanvas(const char* name = "Canvas", int sortOrder = 0) {
        GameObject& object = runtime.GetScene().CreateGameObject(name);
        object.SetLayer(UI_LAYER);
        RectTransform::Of(object);
        auto* canvas = object.AddComponent<Canvas>();
        canvas->SetSortOrder(sortOrder);
        return object;
    }

    // A child rectangle of `size` centred at `position` (anchors at the parent's centre).
    GameObject& MakeRect(GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size) {
        GameObject& object = runtime.GetScene().CreateGameObject(name, &parent);
        object.SetLayer(UI_LAYER);
        RectTransform& rect = RectTransform::Of(object);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return object;
    }

    GameObject& MakeImage(GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size) {
        GameObject& object = MakeRect(parent, name, position, size);
        object.AddComponent<Image>();
        return object;
    }

    std::vector<std::string> HitNames(glm::vec2 point) {
        std::vector<std::string> names;
        for (const auto& hit : runtime.GetUiRaycaster()->RaycastAll(point)) {
            if (auto object = hit.object.lock()) names.push_back(object->Name());
        }
        return names;
    }

    // Screen centre of the 540 x 960 window in pixels.
    static constexpr glm::vec2 CENTRE{270.0f, 480.0f};

    Runtime runtime;
    HeadlessDriver driver;
    TweenManager* tweens = nullptr;
    UiSystem* ui = nullptr;
};

} // namespace engine::test
