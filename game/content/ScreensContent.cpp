/*
 * Turns loaded screen data into live scene objects and gives each screen its controller.
 * RegisterScreensTemplates loads the sound list into a store private to this code, and
 * BuildScreensScene reads it back through BuildSoundManager, so registration has to come first.
 * The screen helpers share one pattern: build a screen by name, look up its parts by path, and
 * store pointers to them in a controller added to the same screen. The paths are a contract with
 * the screen data, so a node renamed there must be renamed here too. Managers are created before
 * the screens, and the currency screen before the coin animation that aims at it.
 */
#include "game/content/ScreensContent.h"

#include "game/content/SoundsAsset.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/JsonAsset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/content/ScreenFiles.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ResourceAnimationController.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/economy/UpgradeLines.h"
#include "game/ui/PropHolder.h"
#include "game/services/TapticZento.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/CanvasContainerResizer.h"
#include "game/ui/ConfettiUiController.h"
#include "game/ui/ShineEffect.h"
#include "game/ui/TurningShineAnim.h"
#include "game/ui/GameplayCanvas.h"
#include "game/ui/HoldToPlayCanvasController.h"
#include "game/ui/HoveringTextCanvasController.h"
#include "game/ui/SoundManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/ui/TrainingCanvasController.h"
#include "game/ui/TypeText.h"
#include "game/ui/ZentoTMP.h"

#include <map>
#include <string>
#include <vector>

namespace game {

namespace {

// The one copy of the sound list, created on the first call. It is returned by mutable reference
// so that RegisterScreensTemplates can assign a freshly loaded list over it; loading again
// replaces the whole list, but does not touch a SoundManager already filled from the old one.
SoundsAsset& LoadedSounds() {
    static SoundsAsset sounds;
    return sounds;
}

// Copies every loaded entry into the manager's own list, swapping the clip name for the clip the
// mixer holds under it. The copy happens once, here, so later changes to the loaded list do not
// reach the manager.
void BuildSoundManager(engine::Runtime& runtime, engine::Scene& scene) {
    auto* manager = scene.CreateGameObject("SoundManager").AddComponent<SoundManager>();
    // The setting is fetched as a float, with 2.0 as the value passed for the default, and turned
    // into a whole number because it is used as a count.
    manager->SetBounceCountWithSound(RemoteConfigUtility::ToWholeNumber(
        RemoteConfigUtility::GetInstance().GetRemoteWithKey(RemoteKey::BOUNCE_COUNT_WITH_SOUND, 2.0f, true)));
    // The mixer may be absent. Every clip is then null and nothing is logged, so a run without
    // audio still gets a full sound list.
    auto* mixer = runtime.GetSystem<engine::AudioMixer>();
    for (const SoundEntry& entry : LoadedSounds().sounds) {
        Sounds sound;
        sound.Type = entry.type;
        sound.Audio = mixer ? mixer->Clips().TryFind(entry.clip) : nullptr;
        // Logged only when there is a mixer to ask, since without one every entry would be
        // reported. The sound is still added with a null clip, so one wrong name does not shorten
        // the list.
        if (mixer && !sound.Audio) engine::Log::Error("sounds: no clip named \"" + entry.clip + "\"");
        sound.Volume = entry.volume;
        sound.Pitch = entry.pitch;
        sound.IsLoop = entry.loop;
        sound.IsMusic = entry.music;
        sound.IsMultiple = entry.multiple;
        manager->m_sounds.push_back(std::move(sound));
    }
}

// The screens come from data/ui; here each gets its controller and the parts it drives.

engine::Transform* BuildCurrencyCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "currency");
    auto* controller = screen.Canvas().AddComponent<CurrencyCanvasController>();
    controller->m_moneyField = screen.Text<ZentoTMP>("MoneyBar/Money");
    controller->m_moneyField->IsReadableNumber = true; // 123K, 1.23M: a long balance must still fit the bar
    controller->m_moneyBgTransform = &screen.Object("MoneyBar").GetTransform();
    // A pointer into the built screen, like the other parts, so the controller does not own the
    // button.
    controller->SettingsButton = &screen.ButtonAt("SettingsButton");
    controller->HideImmediate();
    // Handed back so that BuildResourceAnimation can aim the coins at it.
    return &screen.Object("MoneyBar/CashIcon").GetTransform();
}

// The coins that fly to the balance draw above every screen and never take a touch.
void BuildResourceAnimation(engine::Scene& scene, const ScreensAsset& screens, engine::Transform& moneyIcon) {
    engine::BuiltScreen screen = screens.Build(scene, "resource");
    auto* coins = screen.Object("Coins").AddComponent<ResourceAnimationController>();
    // Both fields get the cash icon of the currency screen, so the coins' destination and the
    // transform to animate are one object, and it lives on a different canvas from the coins.
    coins->Target = &moneyIcon;
    coins->transformToAnim = &moneyIcon;
    coins->DefaultStartPoint = &screen.Object("DefaultStartPoint").GetTransform();
}

// Wires a single part, the prompt's transform. Nothing here sets its wording, which comes with the
// screen data.
void BuildHoldToPlayCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "holdtoplay");
    auto* controller = screen.Canvas().AddComponent<HoldToPlayCanvasController>();
    controller->m_textTransform = &screen.Object("Prompt").GetTransform();
    controller->HideImmediate();
}

// Wires the match buttons and the league panel, then puts both into their starting state before
// hiding the screen.
void BuildTrainingCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "training");
    auto* controller = screen.Canvas().AddComponent<TrainingCanvasController>();
    controller->m_matchButton = &screen.ButtonAt("SafeArea/MatchButton");
    controller->m_remoteButton = &screen.ButtonAt("SafeArea/RemoteButton");
    controller->m_remotePrivateButton = &screen.ButtonAt("SafeArea/RemotePrivateButton");
    controller->m_leagueName = screen.Text<ZentoTMP>("SafeArea/League/LeagueName");
    // Node names count from 1 while the list counts from 0: i = 3 looks up
    // "SafeArea/League/Opponent3/Beaten" and lands at index 2. The screen data has to hold all
    // five nodes, and the loop order keeps the list in opponent order.
    for (int i = 1; i <= 5; ++i)
        controller->m_progressList.push_back(
            &screen.Object("SafeArea/League/Opponent" + std::to_string(i) + "/Beaten"));
    // The online buttons appear when the setup or the debug console enables them.
    controller->SetRemoteButton(false);
    // Comes after the loop so that the progress list is already filled.
    controller->ResetProgress();
    controller->HideImmediate();
}

// Builds the three upgrade lines with one loop. They share their wiring and differ in the upgrader
// type and in whether they have a boost.
void BuildUpgradeCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "upgrade");
    auto* controller = screen.Canvas().AddComponent<UpgradeCanvasController>();
    // White at 60% opacity.
    controller->DisableTextColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.6f);
    using AddLine = UpgraderBase* (*)(engine::GameObject&);
    // Pairs each line's name with a function that adds its upgrader. The lambdas capture nothing,
    // so they convert to plain function pointers, and the spelled-out return type makes the three
    // different classes come back as UpgraderBase.
    const std::pair<const char*, AddLine> lines[] = {
        {"Stamina", [](engine::GameObject& o) -> UpgraderBase* { return o.AddComponent<StaminaUpgrader>(); }},
        {"Accuracy", [](engine::GameObject& o) -> UpgraderBase* { return o.AddComponent<AccuracyUpgrader>(); }},
        {"Income", [](engine::GameObject& o) -> UpgraderBase* { return o.AddComponent<IncomeUpgrader>(); }},
    };
    for (const auto& [name, add] : lines) {
        // The name is part of the node path: "Stamina" gives "SafeArea/StaminaUpgrade", and its
        // price text is then "SafeArea/StaminaUpgrade/Price/MoneyField". A new line needs a table
        // row and a node with the same children.
        const std::string button = std::string("SafeArea/") + name + "Upgrade";
        UpgraderBase* line = add(screen.Object(button));
        auto* stat = screen.Text<ZentoTMP>(button + "/Stat");
        // The holder sits on the stat text's own object and points back at that text, so the line
        // reaches the text through the holder.
        line->m_propHolder = stat->GetGameObject().AddComponent<PropHolder>();
        line->m_propHolder->m_propText = stat;
        line->m_moneyField = screen.Text<ZentoTMP>(button + "/Price/MoneyField");
        line->m_moneyField->IsReadableNumber = true;
        line->m_moneyIcon = &screen.ImageAt(button + "/Price/MoneyIcon");
        line->m_matchLimitBacground = &screen.ImageAt(button + "/Price/MatchLimit");
        // The match limit and, below, the rewarded part start switched off, which leaves the plain
        // price and its icon as the first state.
        line->m_matchLimitBacground->GetGameObject().SetActive(false);
        line->m_rewardedText = &screen.Object(button + "/Rewarded");
        line->m_rewardedText->SetActive(false);
        // Wrapping the name in a string_view compares the text; two bare char pointers would
        // compare addresses. Income skips the block, so its booster fields are not set here and
        // its node needs no "BoosterTime" child.
        if (std::string_view(name) != "Income") { // the lines that have a boost
            line->m_boosterTime = &screen.Object(button + "/BoosterTime");
            line->BoosterCover = &screen.ImageAt(button + "/BoosterTime/Cover");
            // Filled with Radial360 draws the cover as a slice of a full turn, so a single fill
            // amount can sweep it like a clock face.
            line->BoosterCover->SetType(engine::ImageType::Filled);
            line->BoosterCover->SetFillMethod(engine::FillMethod::Radial360);
            line->m_boosterTime->SetActive(false);
        }
        line->m_upgradeButton = &screen.ButtonAt(button);
        // Pushed in table order, so index 0 is Stamina, 1 is Accuracy and 2 is Income. Reordering
        // the table reorders this list.
        controller->m_upgradeButtons.push_back(line->m_upgradeButton);
    }
    controller->HideImmediate();
}

// The two booster buttons, one shown at a time; each has the attention loop (swell, shine
// sweep, turning glow).
void BuildBoosterCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "booster");
    for (const char* button : {"SafeArea/StaminaButton", "SafeArea/AccuracyButton"}) {
        // These components are looked up, not added: the built screen must already carry a
        // ButtonAnimator on each button, a ShineEffect on it or below it, and a TurningShineAnim
        // on its "Glow" child.
        auto* animator = screen.Object(button).GetComponent<ButtonAnimator>();
        animator->_shineEffect = screen.Object(button).GetComponentInChildren<ShineEffect>();
        animator->_shineAnim = screen.Object(std::string(button) + "/Glow").GetComponent<TurningShineAnim>();
    }
    auto* controller = screen.Canvas().AddComponent<BoosterButtonCanvasController>();
    controller->m_staminaButton = &screen.ButtonAt("SafeArea/StaminaButton");
    controller->m_accButton = &screen.ButtonAt("SafeArea/AccuracyButton");
    controller->HideImmediate();
}

// Wires the two scores and the timer, then leaves the canvas hidden until other code shows it.
void BuildGameplayCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "gameplay");
    auto* controller = screen.Canvas().AddComponent<GameplayCanvas>();
    controller->m_leftPoint = screen.Text<ZentoTMP>("ScoreBoard/LeftPoint");
    controller->m_rightPoint = screen.Text<ZentoTMP>("ScoreBoard/RightPoint");
    controller->m_timer = screen.Text<ZentoTMP>("ScoreBoard/Timer");
    controller->HideImmediate();
}

// Unlike the other screens' controllers, this one sits on the message object. The screen is hidden
// by disabling the Canvas component, which leaves the objects themselves active.
void BuildHoveringTextCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "hoveringtext");
    auto* controller = screen.Object("Message").AddComponent<HoveringTextCanvasController>();
    // The text and its shadow come from the same "Message" node, so both must be present in its
    // definition.
    controller->HoveringText = screen.At("Message").text;
    controller->HoveringTextShadow = screen.At("Message").shadow;
    controller->ParentCanvas = screen.Canvas().GetComponent<engine::Canvas>();
    controller->ParentCanvas->SetEnabled(false);
}

} // namespace

// Loads the sound list and registers the object templates. A template is a name plus a function
// that dresses the root object it is given; code that asks for one must use the same name.
void RegisterScreensTemplates(engine::Runtime& runtime, const GameData& data) {
    LoadedSounds() = engine::LoadJsonAsset<SoundsAsset>(data.folder / "sounds.json");
    runtime.GetTemplates().Register({"AudioSourceTemp", [](engine::GameObject& root) {
                                         root.AddComponent<engine::AudioSource>();
                                     }});
    // An 86 by 86 coin image on the UI layer. Raycasts are off so that an icon passing over a
    // button does not catch the touch meant for it.
    runtime.GetTemplates().Register({"ResourceIcon", [](engine::GameObject& root) {
                                         root.SetLayer(engine::UI_LAYER);
                                         engine::RectTransform::Of(root).SetSizeDelta({86.0f, 86.0f});
                                         auto* image = root.AddComponent<engine::Image>();
                                         image->SetSprite("coin");
                                         image->SetRaycastTarget(false);
                                     }});
}

// Creates the objects in a deliberate order: the managers first, then the screens, then the
// container manager.
void BuildScreensScene(engine::Runtime& runtime, const GameData& data) {
    engine::Scene& scene = runtime.GetScene();

    scene.CreateGameObject("CurrencyManager").AddComponent<CurrencyManager>();
    BuildSoundManager(runtime, scene);
    scene.CreateGameObject("TypeText").AddComponent<TypeText>();
    // The manager itself is added last, so when it wakes it finds every container.
    auto& resizers = scene.CreateGameObject("CanvasContainerResizerManager");

    const ScreensAsset& screens = data.screens;
    BuildGameplayCanvas(scene, screens);
    BuildTrainingCanvas(scene, screens);
    BuildUpgradeCanvas(scene, screens);
    BuildBoosterCanvas(scene, screens);
    BuildHoldToPlayCanvas(scene, screens);
    // The argument is evaluated before the call, so the currency screen exists by the time the
    // coins are built. Its result is the address of an existing transform, never null, so it can
    // be dereferenced directly.
    BuildResourceAnimation(scene, screens, *BuildCurrencyCanvas(scene, screens));
    BuildHoveringTextCanvas(scene, screens);
    scene.CreateGameObject("Confetti").AddComponent<ConfettiUiController>();
    resizers.AddComponent<CanvasContainerResizerManager>();
}

} // namespace game
