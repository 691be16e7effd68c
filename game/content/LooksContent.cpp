/*
 * Loads the figures' animations and registers one template per cheerleader name. A name's position
 * in the list selects its look, so the list and the switch in CheerleaderLook have to stay in
 * step. The animations load first, so a bad file throws before any of these templates is
 * registered.
 */
#include "game/content/LooksContent.h"

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Log.h"
#include "engine/storage/JsonAsset.h"
#include "game/players/FigureBuilder.h"
#include "game/players/CheerleaderController.h"
#include "game/players/PlayerVisuals.h"

namespace game {
namespace {

FigureDef CheerleaderLook(int variant) {
    FigureDef def;
    def.style = FigureStyle::Cheerleader;
    def.controller = "Cheerleader";
    def.holdBall = false;
    def.height = 1.72f;
    def.jerseyColor = {0.1f, 0.55f, 0.85f, 1.0f};
    def.shortsColor = {0.1f, 0.55f, 0.85f, 1.0f};
    def.trimColor = {0.98f, 0.98f, 0.98f, 1.0f};
    def.shoeColor = {0.96f, 0.96f, 0.96f, 1.0f};
    // Variant 0 keeps the height of 1.72 set above, while the others replace it. Any index past 1
    // gets the last look, so a fourth name would repeat the third.
    switch (variant) {
    case 0:
        def.skinColor = {0.93f, 0.74f, 0.6f, 1.0f};
        def.hairColor = {0.93f, 0.76f, 0.38f, 1.0f};
        break;
    case 1:
        def.skinColor = {0.55f, 0.36f, 0.24f, 1.0f};
        def.hairColor = {0.08f, 0.06f, 0.05f, 1.0f};
        def.height = 1.69f;
        break;
    default:
        def.skinColor = {0.84f, 0.62f, 0.47f, 1.0f};
        def.hairColor = {0.45f, 0.2f, 0.1f, 1.0f};
        def.height = 1.75f;
        break;
    }
    return def;
}

} // namespace

const std::vector<std::string>& CheerleaderTemplateNames() {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::string> names = {"Cheerleader", "Cheerleader2", "Cheerleader3"};
    return names;
}

void LoadFigureAnimations(const std::filesystem::path& dataFolder) {
    const std::filesystem::path file = dataFolder / "animations.json";
    const nlohmann::json json = engine::LoadJsonFile(file, "data/animations.json");
    // The parsed JSON is turned back into text for the loader, which reports bad entries by
    // returning false; that becomes an exception here.
    if (!FigureAnimations().LoadFromJson(json.dump(), "data/animations.json"))
        throw engine::DataError("data/animations.json: bad clip or controller entries (see the log)");
}

void RegisterLooksTemplates(engine::Runtime& runtime, const GameData& data) {
    LoadFigureAnimations(data.folder);
    const auto& names = CheerleaderTemplateNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // The builder runs after the loop has ended, so i is captured by value. The runtime is
        // held by reference and must outlive the template.
        runtime.GetTemplates().Register({names[i], [&runtime, i](engine::GameObject& root) {
                                             auto& figure = BuildFigure(runtime.GetScene(), root,
                                                                        CheerleaderLook(static_cast<int>(i)));
                                             AddCheerleaderVisuals(root, *figure.GetComponent<CharacterFigure>());
                                         }});
    }
}

void BuildLooksScene(engine::Runtime&, const GameData&) {}

} // namespace game
