#pragma once
// The real game scene in a hidden window of its own (skipped without a display): what the
// window shows read back each frame (overlays included), photographs beside the test's binary,
// and mouse clicks through SDL as a player gives them.
#include "engine/core/Runtime.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Renderer.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "game/content/GameScene.h"
#include "game/economy/RemoteConfigUtility.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2etest {

class GameWindowTest : public testing::Test {
protected:
    // False (and the test skipped) without a display.
    bool OpenWindow() {
        std::string error;
        engine::WindowOptions options;
        options.hidden = true;
        window = engine::Window::Create(options, &error);
        if (!window) return false;
        game::RemoteConfigUtility::Install(remote, "1.0", game::RemotePlatform::Android);
        runtime.SetService<engine::Preferences>(&preferences);
        runtime.SetService<engine::RemoteConfig>(&remote);
        return true;
    }
    // The scene as the app builds it, drawn into the window; services go in before this.
    void BuildGame() {
        game::GameScene::AddSystems(runtime);
        renderer = &runtime.AddSystem<engine::Renderer>(runtime);
        game::GameScene::Build(runtime, game::GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));
        driver = std::make_unique<engine::WindowDriver>(runtime, *window, *renderer);
        driver->SetAfterRenderHook([this] { ReadWindow(); });
    }
    // The scene goes here, while the services a derived test set on the runtime still live.
    void TearDown() override {
        if (renderer) renderer->ReleaseGl();
        driver.reset();
        runtime.GetScene().DestroyAll();
        game::RemoteConfigUtility::Install(none);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) driver->Step();
    }
    // What the window shows, overlays included: the back buffer before the swap.
    void ReadWindow() {
        const glm::ivec2 size = window->DrawableSize();
        std::vector<std::uint8_t> raw(static_cast<size_t>(size.x) * size.y * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        shown.assign(raw.size(), 0);
        const size_t row = static_cast<size_t>(size.x) * 4;
        for (int y = 0; y < size.y; ++y)
            std::copy_n(&raw[static_cast<size_t>(size.y - 1 - y) * row], row, &shown[static_cast<size_t>(y) * row]);
        for (size_t i = 3; i < shown.size(); i += 4) shown[i] = 255;
        shownSize = size;
    }
    glm::ivec3 At(int x, int y) const { // y from the top
        const size_t i = (static_cast<size_t>(y) * shownSize.x + x) * 4;
        return {shown[i], shown[i + 1], shown[i + 2]};
    }
    void Save(const char* name) {
        ASSERT_TRUE(engine::WritePng((std::filesystem::path(SCREENSHOT_DIR) / name).string(), shownSize.x, shownSize.y, shown));
    }
    void Click(engine::GameObject& object) {
        const auto corners = engine::RectTransform::Of(object).WorldCorners();
        const glm::vec2 centre = glm::vec2(corners[0] + corners[2]) * 0.5f;
        // Runtime pixels have their origin at the bottom-left; SDL's window coordinates at the top-left.
        const glm::vec2 points = window->WindowSize();
        const glm::vec2 pixels = window->DrawableSize();
        const int x = static_cast<int>(centre.x * points.x / pixels.x);
        const int y = static_cast<int>((pixels.y - centre.y) * points.y / pixels.y);
        ClickAt(x, y);
    }
    // A click at SDL window coordinates, moving there first as a mouse does (the console's
    // ImGui needs the hover before the press).
    void ClickAt(int x, int y) {
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.windowID = window->Id();
                e.motion.x = x;
                e.motion.y = y;
            } else {
                e.button.windowID = window->Id();
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = x;
                e.button.y = y;
            }
            SDL_PushEvent(&e);
            Frames(1);
        }
    }

    engine::test::TempFolder folder;
    engine::Preferences preferences{folder.Path()};
    engine::RemoteConfig remote, none;
    std::unique_ptr<engine::Window> window;
    engine::Runtime runtime{engine::RuntimeConfig{.headless = false}};
    engine::Renderer* renderer = nullptr;
    std::unique_ptr<engine::WindowDriver> driver;
    std::vector<std::uint8_t> shown;
    glm::ivec2 shownSize{0};
};

} // namespace e2etest
