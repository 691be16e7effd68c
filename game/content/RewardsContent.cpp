/*
 * Builds the boosters and the reward screens, and connects their controllers to screen nodes and
 * to values from the booster data. RegisterRewardsTemplates loads that data into one shared asset,
 * which the build functions read through Boosters(), so it has to run before BuildRewardsScene.
 * The boosters are built first because the half-time screen takes its two boosters from their
 * manager. Each screen follows the same path: build it by name, add its controller, fill in the
 * node pointers and hide it.
 */
#include "game/content/RewardsContent.h"

#include "engine/core/GameObject.h"
#include "engine/storage/JsonAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "game/boosters/BoostManager.h"
#include "game/boosters/CheerleaderBooster.h"
#include "game/boosters/EnergyDrinkBooster.h"
#include "game/content/BoostersAsset.h"
#include "game/content/ScreenFiles.h"
#include "game/core/StateMachine.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/FailCanvasController.h"
#include "game/economy/FreeBoostCanvasController.h"
#include "game/economy/HalftimeCanvasController.h"
#include "game/economy/LevelEndMiniGameManager.h"
#include "game/economy/SuccessCanvasController.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/ShineEffect.h"
#include "game/ui/TurningShineAnim.h"

#include <string>
#include <vector>

namespace game {
namespace {

// ---- data/boosters.json

BoostersAsset& Boosters() {
    // Created on the first call and shared from then on. Until RegisterRewardsTemplates assigns
    // the loaded data, it holds the default values of BoostersAsset.
    static BoostersAsset asset;
    return asset;
}

// ---- screens

void SetText(const engine::BuiltScreen& screen, const std::string& path, const std::string& text) {
    // A node without a text element is skipped silently.
    if (engine::TextElement* element = screen.At(path).text) element->SetText(text);
}

// What differs between the two free offers, which share one screen layout. The strings are
// borrowed pointers, and BuildBoosters passes literals.
struct FreeOfferLook {
    const char* sprite;
    glm::vec4 color;
    const char* name;
    const char* info;
};

// Called once per booster. Each call builds a separate copy of the "freeboost" screen with its own
// controller, so the offers can be shown and hidden independently.
FreeBoostCanvasController& BuildFreeBoostCanvas(engine::Scene& scene, const ScreensAsset& screens, const FreeOfferLook& look) {
    engine::BuiltScreen screen = screens.Build(scene, "freeboost");
    auto* controller = screen.Canvas().AddComponent<FreeBoostCanvasController>();
    screen.ImageAt("Panel/Icon").SetSprite(look.sprite);
    screen.ImageAt("Panel/Icon").SetColor(look.color);
    SetText(screen, "Panel/BoostName", look.name);
    SetText(screen, "Panel/Info", look.info);
    controller->m_rewardedButton = &screen.ButtonAt("Panel/TakeButton");
    controller->m_skipButton = &screen.ButtonAt("SkipButton");
    // Both effects have to come from the components listed in the screen file, since nothing here
    // adds them.
    controller->m_shineEffect = screen.Object("Panel/TakeButton/Shine").GetComponent<ShineEffect>();
    controller->m_turningShineAnim = screen.Object("Panel/Shine").GetComponent<TurningShineAnim>();
    controller->HideImmediate();
    return *controller;
}

// The success and fail screens must keep these four paths identical, because both are wired
// through this helper.
ResultScoreTexts ScoreTexts(const engine::BuiltScreen& screen) {
    return {.m_leftScore = screen.Text("SafeArea/Score/Left"),
            .m_rightScore = screen.Text("SafeArea/Score/Right"),
            .m_leftFGScore = screen.Text("SafeArea/Score/LeftFG"),
            .m_rightFGScore = screen.Text("SafeArea/Score/RightFG")};
}

// Falls back to category 0 when the state machine, the user or the user's stats don't exist.
int UserCategory() {
    StateMachine* machine = StateMachine::Instance();
    UserPlayer* user = machine ? machine->UserPlayer : nullptr;
    return user && user->PlayerStats ? user->PlayerStats->PlayerCategory : 0;
}

// The dial carries two cooperating components: the label manager holds the multiplier labels, and
// the needle manager gets a pointer to it together with the needle's end angles and speed.
void BuildSuccessCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "success");
    engine::GameObject& dial = screen.Object("SafeArea/Dial");
    // Labels are gathered from the dial's direct children in child order. Children without a
    // multiplier component, such as a plain needle image, are passed over, and a label nested
    // deeper would not be found.
    auto* labels = dial.AddComponent<WinUiMultiplierManager>();
    for (engine::Transform* child : dial.GetTransform().Children())
        if (auto* label = child->GetGameObject().GetComponent<WinUiMultiplierController>()) labels->Controllers.push_back(label);
    auto* needle = dial.AddComponent<LevelEndMiniGameManager>();
    needle->Indicator = &engine::RectTransform::Of(screen.Object("SafeArea/Dial/Needle"));
    needle->MultiplierManager = labels;
    // The end positions from the data go into z, with x and y left at zero.
    needle->LeftEnd = {0.0f, 0.0f, Boosters().needle.leftEnd};
    needle->RightEnd = {0.0f, 0.0f, Boosters().needle.rightEnd};
    needle->_indicatorSpeed = Boosters().needle.speed;
    // The screen component "ButtonAnimator" does the same lookup when it is added. Repeating it on
    // the finished screen means the result doesn't depend on whether the shine child existed by
    // then.
    if (auto* animator = screen.Object("SafeArea/RewardedButton").GetComponent<ButtonAnimator>())
        animator->_shineEffect = screen.Object("SafeArea/RewardedButton").GetComponentInChildren<ShineEffect>();

    auto* controller = screen.Canvas().AddComponent<SuccessCanvasController>();
    controller->m_levelEndMiniGameManager = needle;
    controller->m_rewardedButton = &screen.ButtonAt("SafeArea/RewardedButton");
    controller->m_getButton = &screen.ButtonAt("SafeArea/GetButton");
    // This node is wired as a button, so its label is reached through the text member of the same
    // node.
    controller->m_getButtonText = screen.At("SafeArea/GetButton").text;
    controller->m_rewardedAmountText = screen.Text("SafeArea/Amount");
    controller->m_rewardedMultiplierText = screen.Text("SafeArea/Multiplier");
    controller->m_scores = ScoreTexts(screen);
    // Stores the function itself, not its result, so the category is looked up when the controller
    // asks for it and not fixed while the scene is being built.
    controller->PlayerCategory = UserCategory;
    controller->HideImmediate();
}

void BuildFailCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "fail");
    auto* controller = screen.Canvas().AddComponent<FailCanvasController>();
    controller->m_secondChanceDuration = Boosters().secondChanceDuration;
    controller->m_secondChanceButton = &screen.ButtonAt("SafeArea/SecondChanceButton");
    engine::Image& ring = screen.ImageAt("SafeArea/Timer");
    // The type and fill method are set together so that the image can be drawn as a partial
    // circle, as a timer ring needs.
    ring.SetType(engine::ImageType::Filled);
    ring.SetFillMethod(engine::FillMethod::Radial360);
    controller->m_secondChanceTimer = &ring;
    controller->m_ballParent = &screen.Object("SafeArea/SecondChance");
    controller->m_leaderboardStage = &screen.Object("SafeArea/LeaderboardStage");
    controller->m_backToTraining = &screen.ButtonAt("SafeArea/LeaderboardStage/BackToTraining");
    controller->m_scores = ScoreTexts(screen);
    controller->HideImmediate();
}

void BuildHalftimeCanvas(engine::Scene& scene, const ScreensAsset& screens, const BoostManager& boosts) {
    engine::BuiltScreen screen = screens.Build(scene, "halftime");
    auto* controller = screen.Canvas().AddComponent<HalftimeCanvasController>();
    controller->StaminaUI = &screen.Object("Panel/StaminaUI");
    controller->AccuracyUI = &screen.Object("Panel/AccuracyUI");
    controller->CanvasShine = &screen.ImageAt("Panel/Shine");
    controller->ClaimBoosterButton = &screen.ButtonAt("Panel/ClaimButton");
    controller->SkipButton = &screen.ButtonAt("SkipButton");
    // Both boosters come from the manager, so SetBoosters must have been called before this screen
    // is built.
    controller->m_staminaBooster = boosts.StaminaBooster();
    controller->m_accuracyBooster = boosts.AccuracyBooster();
    // Neither offer is visible at first; whichever one is to be shown has to be activated later.
    controller->StaminaUI->SetActive(false);
    controller->AccuracyUI->SetActive(false);
    controller->HideImmediate();
}

// The boosters and their manager, the booster buttons and the two free offers.
BoostManager& BuildBoosters(engine::Scene& scene, const ScreensAsset& screens) {
    // Both boosters and their manager sit on one object. Tuning values are copied out of the
    // shared asset, so loading it again would not change boosters that already exist.
    const BoostersAsset& asset = Boosters();
    engine::GameObject& root = scene.CreateGameObject("BoostManager");
    auto* accuracy = root.AddComponent<CheerleaderBooster>();
    accuracy->m_cheerleaders = asset.accuracy.cheerleaders;
    accuracy->m_lifeTime = asset.accuracy.lifeTime;
    accuracy->m_orangeMultiplier = asset.accuracy.orangeMultiplier;
    accuracy->m_greenMultiplier = asset.accuracy.greenMultiplier;
    auto* stamina = root.AddComponent<EnergyDrinkBooster>();
    stamina->m_lifeTime = asset.stamina.lifeTime;

    // The booster buttons' screen is built with the training screens.
    BoosterButtonCanvasController& buttons = *BoosterButtonCanvasController::Instance();
    // Showing a button also hands it the callback that grants the boost. The lambdas hold the
    // booster by pointer and the button screen by reference, so both must live as long as these
    // callbacks can run.
    accuracy->m_showButton = [&buttons, accuracy] { buttons.ShowAccuracyButton([accuracy] { accuracy->GetBoost(); }); };
    accuracy->m_hideButton = [&buttons] { buttons.HideAccButton(); };
    stamina->m_showButton = [&buttons, stamina] { buttons.ShowStaminaButton([stamina] { stamina->GetBoost(); }); };
    stamina->m_hideButton = [&buttons] { buttons.HideStaminaButton(); };

    auto* manager = root.AddComponent<BoostManager>();
    // The order is stamina, then accuracy, the reverse of their creation above.
    manager->SetBoosters(stamina, accuracy);
    // The manager's cheerleader fields belong to the accuracy booster and its drinking fields to
    // the stamina booster; keep the pairs together when editing.
    manager->m_cheerleaderBooster.m_freeBooster = accuracy;
    // The booster's name in boosters.json doubles as this key, so renaming a booster there changes
    // the key as well.
    manager->m_cheerleaderBooster.BoosterLockPrefKey = asset.accuracy.name;
    manager->m_cheerleaderBooster.m_boosterCanvas = &BuildFreeBoostCanvas(
        scene, screens, {"star", {1.0f, 0.84f, 0.25f, 1.0f}, "CHEERLEADERS", "A wider scoring band"});
    manager->m_drinkingBooster.m_freeBooster = stamina;
    manager->m_drinkingBooster.BoosterLockPrefKey = asset.stamina.name;
    manager->m_drinkingBooster.m_boosterCanvas = &BuildFreeBoostCanvas(
        scene, screens, {"heart", {1.0f, 0.42f, 0.42f, 1.0f}, "ENERGY DRINK", "No tiring for a while"});
    // The button boosters point at the same booster objects as the free offers, but are identified
    // by buttonId instead of the name.
    manager->m_cheerleaderButtonBooster = {.m_booster = accuracy, .m_id = asset.accuracy.buttonId};
    manager->m_drinkingButtonBooster = {.m_booster = stamina, .m_id = asset.stamina.buttonId};
    return *manager;
}

} // namespace

// Loads the booster data and registers no templates. The runtime argument is unused.
void RegisterRewardsTemplates(engine::Runtime&, const GameData& data) {
    Boosters() = engine::LoadJsonAsset<BoostersAsset>(data.folder / "boosters.json", "data/boosters.json");
}

// Needs the booster data loaded and the training screens built, because BuildBoosters uses the
// booster button canvas straight away.
void BuildRewardsScene(engine::Runtime& runtime, const GameData& data) {
    engine::Scene& scene = runtime.GetScene();
    const BoostManager& boosts = BuildBoosters(scene, data.screens);
    BuildSuccessCanvas(scene, data.screens);
    BuildFailCanvas(scene, data.screens);
    BuildHalftimeCanvas(scene, data.screens, boosts);
}

} // namespace game
