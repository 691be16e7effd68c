/*
 * Loads the game's UI screens and builds them on request. LoadScreens reads the shared style, adds
 * the game's own text, shadow and button hooks to it, then loads each screen named in SCREENS and
 * checks the nodes that the scene code relies on. GameComponents maps the component names used in
 * screen files to code that attaches them. The result is a ScreensAsset, whose Build combines a
 * stored definition with the style, so one definition can produce several copies of a screen.
 */
#include "game/content/ScreenFiles.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/economy/LevelEndMiniGameManager.h"
#include "game/shooting/AnimatedText.h"
#include "game/shooting/MatchButtonAnimator.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/CanvasContainerResizer.h"
#include "game/ui/ShineEffect.h"
#include "game/ui/TextShadow.h"
#include "game/ui/TurningShineAnim.h"
#include "game/ui/ZentoButton.h"
#include "game/ui/ZentoTMP.h"
#include "game/ui/common/ButtonAnimator.h"

#include <initializer_list>
#include <stdexcept>

namespace game {

namespace {

using engine::UiNodeKind;

// The components a screen file may name.
engine::ScreenComponents GameComponents() {
    // Components without settings register a function that adds them to an object. Those with
    // settings register a reader instead: it takes the JSON entry, pulls out the values and
    // returns the adding function with those values captured. A name used in a screen file has to
    // match the string registered here exactly.
    engine::ScreenComponents components;
    components.Register("CanvasContainerResizer",
                        [](engine::GameObject& o) { o.AddComponent<CanvasContainerResizer>(); });
    components.Register("TurningShineAnim",
                        [](engine::GameObject& o) { o.AddComponent<TurningShineAnim>(); });
    components.Register("MatchButtonAnimator",
                        [](engine::GameObject& o) { o.AddComponent<MatchButtonAnimator>(); });
    // The attention animation: a slow swell and the shine below the button sweeping its face.
    components.Register("ButtonAnimator", [](engine::GameObject& o) {
        // Takes the shine found on this object or below it at the moment the component is added.
        o.AddComponent<ButtonAnimator>()->_shineEffect = o.GetComponentInChildren<ShineEffect>();
    });
    components.Register("ShineEffect", [](const engine::JsonNode& entry) -> engine::ScreenComponents::Adder {
        // A temporary component serves as the holder of the class defaults, so an entry without
        // "duration" gets the value ShineEffect itself starts with. The start and end have no such
        // fallback and must be given.
        ShineEffect settings;
        engine::Field(entry, "start", settings.m_shineStart);
        engine::Field(entry, "end", settings.m_shineEnd);
        engine::OptionalField(entry, "duration", settings.m_duration);
        // Captures the three plain values and not the temporary component, which is gone once the
        // reader returns. Each object gets a new ShineEffect filled from them.
        return [start = settings.m_shineStart, end = settings.m_shineEnd,
                duration = settings.m_duration](engine::GameObject& o) {
            auto* shine = o.AddComponent<ShineEffect>();
            shine->m_shineStart = start;
            shine->m_shineEnd = end;
            shine->m_duration = duration;
        };
    });
    components.Register(
        "PunchableText", [](const engine::JsonNode& entry) -> engine::ScreenComponents::Adder {
            // The three settings are optional, and the defaults are read from a fresh
            // PunchableText so that they are not repeated here. The small struct lets the returned
            // function capture them as one value.
            const PunchableText defaults;
            struct {
                float scale, randomness;
                glm::vec2 offset;
            } look{defaults.m_targetScale, defaults.m_scaleRandomness, defaults.m_screenOffset};
            engine::OptionalField(entry, "targetScale", look.scale);
            engine::OptionalField(entry, "scaleRandomness", look.randomness);
            engine::OptionalField(entry, "screenOffset", look.offset);
            return [look](engine::GameObject& o) {
                auto* text = o.AddComponent<PunchableText>();
                // The text is looked up on the same object, so this component belongs on a text
                // node.
                text->m_text = o.GetComponent<engine::TextElement>();
                text->m_targetScale = look.scale;
                text->m_scaleRandomness = look.randomness;
                text->m_screenOffset = look.offset;
            };
        });
    // A multiplier label of the won-match needle: the needle angles it holds (y < angle <= x).
    components.Register("WinUiMultiplier", [](const engine::JsonNode& entry) -> engine::ScreenComponents::Adder {
        // Holds the parsed values for checking before they are captured; the label that ends up on
        // the object is created by the returned function.
        WinUiMultiplierController settings;
        engine::Field(entry, "multiplier", settings.m_multiplier);
        engine::Field(entry, "activeSpace", settings.ActiveSpace);
        // The multiplier scales a reward, so anything below 1, including 0 and negative numbers,
        // is reported against its own entry in the file.
        if (settings.m_multiplier < 1) entry.Member("multiplier").Fail("expected 1 or more");
        // The upper angle comes first. [30, 10] covers angles above 10 up to and including 30,
        // while [10, 30] and the empty range [10, 10] are refused. With a neighbour of [10, -10],
        // an angle of exactly 10 belongs to the neighbour alone, so ranges that share a bound
        // don't overlap.
        if (!(settings.ActiveSpace.y < settings.ActiveSpace.x)) entry.Member("activeSpace").Fail("expected [upper, lower]");
        return [multiplier = settings.m_multiplier, space = settings.ActiveSpace](engine::GameObject& o) {
            auto* label = o.AddComponent<WinUiMultiplierController>();
            label->Tmp = o.GetComponent<engine::TextElement>();
            label->m_multiplier = multiplier;
            label->ActiveSpace = space;
        };
    });
    // Takes no settings; like the other text effects it works on the text of its own node.
    components.Register("SlowDownText", [](engine::GameObject& o) {
        o.AddComponent<SlowDownText>()->m_text = o.GetComponent<engine::TextElement>();
    });
    components.Register("StrikeText", [](engine::GameObject& o) {
        o.AddComponent<StrikeText>()->m_text = o.GetComponent<engine::TextElement>();
    });
    return components;
}

// What the scene's wiring reaches in each screen.
struct Screen {
    // Serves as both the file name without its extension and the key that Get and Build look up.
    const char* name;
    // Slash-separated node paths, each with the kind the wiring expects. The list refers to an
    // array that it doesn't own; this works because SCREENS is static and keeps those arrays alive
    // for the whole program.
    std::initializer_list<std::pair<const char*, UiNodeKind>> nodes;
};

// A screen has to be listed here to be loaded, and asking for any other name makes Get throw. The
// paths must stay in step with the strings in the scene builders: renaming "SafeArea/Dial/Needle"
// means changing the screen file, this table and BuildSuccessCanvas together. A file may contain
// further nodes, which simply go unchecked. Patterns can have exceptions, so copy entries with
// care: in "matchprogress" Opponent1 to Opponent4 require a Bar, but Opponent5 does not.
const Screen SCREENS[] = {
    {"currency",
     {{"MoneyBar", UiNodeKind::Rect},
      {"MoneyBar/CashIcon", UiNodeKind::Image},
      {"MoneyBar/Money", UiNodeKind::Text},
      {"SettingsButton", UiNodeKind::Button}}},
    {"resource", {{"Coins", UiNodeKind::Rect}, {"DefaultStartPoint", UiNodeKind::Rect}}},
    {"holdtoplay", {{"Prompt", UiNodeKind::Rect}}},
    {"training",
     {{"SafeArea/League/LeagueName", UiNodeKind::Text},
      {"SafeArea/League/Opponent1/Beaten", UiNodeKind::Image},
      {"SafeArea/League/Opponent2/Beaten", UiNodeKind::Image},
      {"SafeArea/League/Opponent3/Beaten", UiNodeKind::Image},
      {"SafeArea/League/Opponent4/Beaten", UiNodeKind::Image},
      {"SafeArea/League/Opponent5/Beaten", UiNodeKind::Image},
      {"SafeArea/MatchButton", UiNodeKind::Button},
      {"SafeArea/RemoteButton", UiNodeKind::Button},
      {"SafeArea/RemotePrivateButton", UiNodeKind::Button}}},
    {"upgrade",
     {{"SafeArea/StaminaUpgrade", UiNodeKind::Button},
      {"SafeArea/AccuracyUpgrade", UiNodeKind::Button},
      {"SafeArea/IncomeUpgrade", UiNodeKind::Button},
      {"SafeArea/StaminaUpgrade/Stat", UiNodeKind::Text},
      {"SafeArea/StaminaUpgrade/Price/MoneyField", UiNodeKind::Text},
      {"SafeArea/StaminaUpgrade/Price/MoneyIcon", UiNodeKind::Image},
      {"SafeArea/StaminaUpgrade/Price/MatchLimit", UiNodeKind::Image},
      {"SafeArea/StaminaUpgrade/Rewarded", UiNodeKind::Rect},
      {"SafeArea/StaminaUpgrade/BoosterTime/Cover", UiNodeKind::Image},
      {"SafeArea/AccuracyUpgrade/Stat", UiNodeKind::Text},
      {"SafeArea/AccuracyUpgrade/Price/MoneyField", UiNodeKind::Text},
      {"SafeArea/AccuracyUpgrade/Price/MoneyIcon", UiNodeKind::Image},
      {"SafeArea/AccuracyUpgrade/Price/MatchLimit", UiNodeKind::Image},
      {"SafeArea/AccuracyUpgrade/Rewarded", UiNodeKind::Rect},
      {"SafeArea/AccuracyUpgrade/BoosterTime/Cover", UiNodeKind::Image},
      {"SafeArea/IncomeUpgrade/Stat", UiNodeKind::Text},
      {"SafeArea/IncomeUpgrade/Price/MoneyField", UiNodeKind::Text},
      {"SafeArea/IncomeUpgrade/Price/MoneyIcon", UiNodeKind::Image},
      {"SafeArea/IncomeUpgrade/Price/MatchLimit", UiNodeKind::Image},
      {"SafeArea/IncomeUpgrade/Rewarded", UiNodeKind::Rect}}},
    {"booster",
     {{"SafeArea/StaminaButton", UiNodeKind::Button},
      {"SafeArea/StaminaButton/Glow", UiNodeKind::Image},
      {"SafeArea/AccuracyButton", UiNodeKind::Button},
      {"SafeArea/AccuracyButton/Glow", UiNodeKind::Image}}},
    {"freeboost",
     {{"Panel/Shine", UiNodeKind::Image},
      {"Panel/Icon", UiNodeKind::Image},
      {"Panel/BoostName", UiNodeKind::Text},
      {"Panel/Info", UiNodeKind::Text},
      {"Panel/TakeButton", UiNodeKind::Button},
      {"Panel/TakeButton/Shine", UiNodeKind::Image},
      {"SkipButton", UiNodeKind::Button}}},
    {"gameplay",
     {{"ScoreBoard/LeftPoint", UiNodeKind::Text},
      {"ScoreBoard/RightPoint", UiNodeKind::Text},
      {"ScoreBoard/Timer", UiNodeKind::Text}}},
    {"hoveringtext", {{"Message", UiNodeKind::Text}}},
    {"banner", {{"Background", UiNodeKind::Image}}},
    {"versus",
     {{"Team/Logo", UiNodeKind::Image},
      {"Team/TeamName", UiNodeKind::Text},
      {"LeagueName", UiNodeKind::Text},
      {"UserCard/Category", UiNodeKind::Text},
      {"UserCard/Name", UiNodeKind::Text},
      {"OpponentCard/Category", UiNodeKind::Text},
      {"OpponentCard/Name", UiNodeKind::Text},
      {"Accuracy/Player", UiNodeKind::Text},
      {"Accuracy/Opponent", UiNodeKind::Text},
      {"Stamina/Player", UiNodeKind::Text},
      {"Stamina/Opponent", UiNodeKind::Text},
      {"MatchButton", UiNodeKind::Button},
      {"KeepTrainingButton", UiNodeKind::Button}}},
    {"matchprogress",
     {{"Progress/Opponent1/Beaten", UiNodeKind::Image}, {"Progress/Opponent1/Current", UiNodeKind::Image},
      {"Progress/Opponent1/Bar", UiNodeKind::Image}, {"Progress/Opponent2/Beaten", UiNodeKind::Image},
      {"Progress/Opponent2/Current", UiNodeKind::Image}, {"Progress/Opponent2/Bar", UiNodeKind::Image},
      {"Progress/Opponent3/Beaten", UiNodeKind::Image}, {"Progress/Opponent3/Current", UiNodeKind::Image},
      {"Progress/Opponent3/Bar", UiNodeKind::Image}, {"Progress/Opponent4/Beaten", UiNodeKind::Image},
      {"Progress/Opponent4/Current", UiNodeKind::Image}, {"Progress/Opponent4/Bar", UiNodeKind::Image},
      {"Progress/Opponent5/Beaten", UiNodeKind::Image}, {"Progress/Opponent5/Current", UiNodeKind::Image}}},
    {"halftime",
     {{"Panel/Shine", UiNodeKind::Image},
      {"Panel/StaminaUI", UiNodeKind::Rect},
      {"Panel/AccuracyUI", UiNodeKind::Rect},
      {"Panel/ClaimButton", UiNodeKind::Button},
      {"SkipButton", UiNodeKind::Button}}},
    {"lobby",
     {{"Panel/Status", UiNodeKind::Text}, {"InviteButton", UiNodeKind::Button}, {"KeepTrainingButton", UiNodeKind::Button}}},
    {"onlineend",
     {{"Panel/Result", UiNodeKind::Text}, {"ReplayButton", UiNodeKind::Button}, {"TrainButton", UiNodeKind::Button}}},
    {"success",
     {{"SafeArea/Score/Left", UiNodeKind::Text},
      {"SafeArea/Score/Right", UiNodeKind::Text},
      {"SafeArea/Score/LeftFG", UiNodeKind::Text},
      {"SafeArea/Score/RightFG", UiNodeKind::Text},
      {"SafeArea/Dial", UiNodeKind::Rect},
      {"SafeArea/Dial/Needle", UiNodeKind::Image},
      {"SafeArea/Multiplier", UiNodeKind::Text},
      {"SafeArea/Amount", UiNodeKind::Text},
      {"SafeArea/RewardedButton", UiNodeKind::Button},
      {"SafeArea/GetButton", UiNodeKind::Button}}},
    {"fail",
     {{"SafeArea/Score/Left", UiNodeKind::Text},
      {"SafeArea/Score/Right", UiNodeKind::Text},
      {"SafeArea/Score/LeftFG", UiNodeKind::Text},
      {"SafeArea/Score/RightFG", UiNodeKind::Text},
      {"SafeArea/SecondChance", UiNodeKind::Rect},
      {"SafeArea/Timer", UiNodeKind::Image},
      {"SafeArea/SecondChanceButton", UiNodeKind::Button},
      {"SafeArea/LeaderboardStage", UiNodeKind::Rect},
      {"SafeArea/LeaderboardStage/BackToTraining", UiNodeKind::Button}}},
    {"settings",
     {{"Backdrop", UiNodeKind::Image},
      {"Panel/SoundToggle", UiNodeKind::Button},
      {"Panel/SoundToggle/Icon", UiNodeKind::Image},
      {"Panel/SoundToggle/Label", UiNodeKind::Text},
      {"Panel/MusicToggle", UiNodeKind::Button},
      {"Panel/MusicToggle/Icon", UiNodeKind::Image},
      {"Panel/MusicToggle/Label", UiNodeKind::Text},
      {"Panel/HapticToggle", UiNodeKind::Button},
      {"Panel/HapticToggle/Icon", UiNodeKind::Image},
      {"Panel/HapticToggle/Label", UiNodeKind::Text},
      {"Panel/CloseButton", UiNodeKind::Button},
      {"Panel/Version", UiNodeKind::Text}}},
    {"teamselection",
     {{"Shine", UiNodeKind::Image},
      {"LeftCard/Background", UiNodeKind::Image},
      {"LeftCard/Selected", UiNodeKind::Image},
      {"LeftCard/Logo", UiNodeKind::Image},
      {"LeftCard/Jersey", UiNodeKind::Image},
      {"LeftCard/TeamName", UiNodeKind::Text},
      {"LeftCard/Cash", UiNodeKind::Text},
      {"LeftCard/TakeButton", UiNodeKind::Button},
      {"LeftCard/TakeButton/AdText", UiNodeKind::Text},
      {"RightCard/Background", UiNodeKind::Image},
      {"RightCard/Selected", UiNodeKind::Image},
      {"RightCard/Logo", UiNodeKind::Image},
      {"RightCard/Jersey", UiNodeKind::Image},
      {"RightCard/TeamName", UiNodeKind::Text},
      {"RightCard/Cash", UiNodeKind::Text},
      {"RightCard/TakeButton", UiNodeKind::Button},
      {"RightCard/TakeButton/AdText", UiNodeKind::Text},
      {"SkipButton", UiNodeKind::Button}}},
    {"leaderboard",
     {{"Panel/List", UiNodeKind::Rect},
      {"Panel/PlayerCell", UiNodeKind::Rect},
      {"Panel/PlayerCell/Index", UiNodeKind::Text},
      {"Panel/PlayerCell/Name", UiNodeKind::Text}}},
    {"leaderboardrow", {{"Row", UiNodeKind::Rect}, {"Row/Cell", UiNodeKind::Image}, {"Row/Index", UiNodeKind::Text}, {"Row/Name", UiNodeKind::Text}}},
    {"challenge",
     {{"Bar/Zone", UiNodeKind::Text},
      {"Bar/Ball1", UiNodeKind::Image},
      {"Bar/Ball2", UiNodeKind::Image},
      {"Bar/Ball3", UiNodeKind::Image}}},
    {"challengeintro",
     {{"SkipButton", UiNodeKind::Button}, {"Panel/PlayButton", UiNodeKind::Button}, {"Panel/PlayButton/Shine", UiNodeKind::Image}}},
    {"challengeover",
     {{"CollectButton", UiNodeKind::Button},
      {"Panel/TryAgainButton", UiNodeKind::Button},
      {"Panel/Money", UiNodeKind::Text},
      {"Panel/Multipliers/Cursor", UiNodeKind::Image},
      {"Panel/Multipliers/X1", UiNodeKind::Text},
      {"Panel/Multipliers/X2", UiNodeKind::Text},
      {"Panel/Multipliers/X3", UiNodeKind::Text},
      {"Panel/Multipliers/X4", UiNodeKind::Text},
      {"Panel/Multipliers/X5", UiNodeKind::Text},
      {"Panel/Multipliers/X6", UiNodeKind::Text},
      {"Panel/Multipliers/X7", UiNodeKind::Text}}},
    {"animatedtext",
     {{"PerfectText", UiNodeKind::Text},
      {"MoneyText", UiNodeKind::Text},
      {"SlowDownText", UiNodeKind::Text},
      {"StrikeText", UiNodeKind::Text}}},
};

// Sets the three callbacks through which the engine's screen builder creates the game's own text,
// shadow and button components. They are stored in the style, so they apply to every screen built
// with it.
void AddGameHooks(engine::UiStyle& style) {
    // Returns the new label so that the builder can go on working with the component that was
    // really added.
    style.addText = [](engine::GameObject& object, const std::string& text) {
        auto* label = object.AddComponent<ZentoTMP>();
        label->SetText(text);
        return label;
    };
    // The source has to be set before Sync, which brings the shadow into line with that text
    // immediately.
    style.linkShadow = [](engine::TextElement& shadow, engine::TextElement& text) {
        auto* follow = shadow.GetGameObject().AddComponent<TextShadow>();
        follow->Source = &text;
        follow->Sync();
    };
    // The holder receives the components, while the image to be affected is passed separately as
    // face. The common:: prefix matters: without it the name would mean game::ButtonAnimator, the
    // attention animation that screen files request by name.
    style.decorateButton = [](engine::GameObject& holder, engine::Button&, engine::Image& face) {
        holder.AddComponent<ZentoButton>()->TargetImage = &face;
        holder.AddComponent<common::ButtonAnimator>();
    };
}

} // namespace

// Returns a reference into the asset, so the asset must outlive its use. Screen names are fixed in
// code, which makes an unknown one a programming mistake; it is reported with an exception that
// names the screen instead of yielding an empty definition.
const engine::ScreenDef& ScreensAsset::Get(std::string_view name) const {
    const auto it = screens.find(name);
    if (it == screens.end())
        throw std::logic_error("no screen \"" + std::string(name) + "\" was loaded");
    return it->second;
}

// Leaves the stored definition untouched, so the same name can be built repeatedly. The two free
// booster offers, for example, are separate builds of "freeboost".
engine::BuiltScreen ScreensAsset::Build(engine::Scene& scene, std::string_view name) const {
    return engine::BuildScreen(scene, Get(name), style);
}

// The steps depend on each other: the style is loaded before its hooks are added, and the
// component table exists before the first screen file is read, since LoadScreen needs it to
// resolve component names.
ScreensAsset LoadScreens(const std::filesystem::path& dataFolder) {
    ScreensAsset asset;
    // This assignment replaces the whole style, hooks included, so adding the hooks any earlier
    // would lose them.
    asset.style =
        engine::LoadJsonAsset<engine::UiStyle>(dataFolder / "ui" / "style.json", "data/ui/style.json");
    AddGameHooks(asset.style);
    // One table is shared by all the screens in the loop.
    const engine::ScreenComponents components = GameComponents();
    for (const Screen& screen : SCREENS) {
        // For the entry "success" this gives success.json in the ui folder under dataFolder.
        const std::string file = std::string(screen.name) + ".json";
        engine::ScreenDef def = engine::LoadScreen(dataFolder / "ui" / file, "data/ui/" + file, components);
        // Checks the wiring paths at load time, before any scene is built, so a renamed node or
        // one of the wrong kind doesn't wait until its screen is wired up.
        for (const auto& [path, kind] : screen.nodes)
            engine::RequireNode(def, path, kind);
        // The definition is moved into the map, so the checks above have to come first. Emplace
        // keeps an existing entry, which means a name listed twice in SCREENS would retain its
        // first definition; keep the names unique.
        asset.screens.emplace(screen.name, std::move(def));
    }
    return asset;
}

} // namespace game
