#include "game/content/ScreensContent.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/UiRaycast.h"
#include "engine/storage/JsonAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/ResourceAnimationController.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/services/TapticZento.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/CanvasContainerResizer.h"
#include "game/ui/ConfettiUiController.h"
#include "game/ui/GameplayCanvas.h"
#include "game/ui/HoldToPlayCanvasController.h"
#include "game/ui/HoveringTextCanvasController.h"
#include "game/shooting/MatchButtonAnimator.h"
#include "game/ui/ShineEffect.h"
#include "game/ui/SoundManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/ui/TextShadow.h"
#include "game/ui/TrainingCanvasController.h"
#include "game/ui/TurningShineAnim.h"
#include "game/ui/TypeText.h"
#include "game/ui/ZentoButton.h"
#include "game/ui/ZentoTMP.h"
#include "game/ui/common/ButtonAnimator.h"

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <vector>

namespace game {

namespace {

// ---- the sound table (data/sounds.json)

struct SoundEntry {
    AudioType type = AudioType::None;
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool music = false;
    bool multiple = false;
};

struct SoundsAsset {
    std::vector<SoundEntry> sounds;
};

const std::map<std::string, AudioType>& AudioTypeNames() {
    static const std::map<std::string, AudioType> names = {
        {"Button", AudioType::Button},
        {"Buzzer", AudioType::Buzzer},
        {"PerfectNetSwish", AudioType::PerfectNetSwish},
        {"BounceSoft", AudioType::BounceSoft},
        {"BounceMid", AudioType::BounceMid},
        {"BounceHeavy", AudioType::BounceHeavy},
        {"Board", AudioType::Board},
        {"Buy", AudioType::Buy},
        {"SuccessNetSwish", AudioType::SuccessNetSwish},
        {"ThrowingBallBouncing", AudioType::ThrowingBallBouncing},
        {"ParkAmbiance", AudioType::ParkAmbiance},
        {"MatchAmbiance", AudioType::MatchAmbiance},
    };
    return names;
}

void Read(const engine::JsonNode& node, SoundEntry& entry) {
    std::string type;
    engine::Field(node, "type", type);
    const auto it = AudioTypeNames().find(type);
    if (it == AudioTypeNames().end()) node.Member("type").Fail("unknown sound type \"" + type + "\"");
    entry.type = it->second;
    engine::Field(node, "clip", entry.clip);
    engine::Field(node, "volume", entry.volume, 1.0f);
    engine::Field(node, "pitch", entry.pitch, 1.0f);
    engine::Field(node, "loop", entry.loop, false);
    engine::Field(node, "music", entry.music, false);
    engine::Field(node, "multiple", entry.multiple, false);
    if (entry.volume < 0.0f || entry.volume > 1.0f) node.Member("volume").Fail("expected 0 .. 1");
    if (entry.pitch <= 0.0f || entry.pitch > 3.0f) node.Member("pitch").Fail("expected above 0, at most 3");
}

void Read(const engine::JsonNode& node, SoundsAsset& asset) { engine::Field(node, "sounds", asset.sounds); }

SoundsAsset& LoadedSounds() {
    static SoundsAsset sounds;
    return sounds;
}

// ---- look

namespace palette {
constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 Ink{0.09f, 0.11f, 0.18f, 1.0f};
constexpr glm::vec4 Bar{0.07f, 0.09f, 0.16f, 0.72f};
constexpr glm::vec4 Shadow{0.0f, 0.0f, 0.0f, 0.35f};
constexpr glm::vec4 Gold{1.0f, 0.84f, 0.25f, 1.0f};
constexpr glm::vec4 Muted{1.0f, 1.0f, 1.0f, 0.28f};
constexpr glm::vec4 Green{0.36f, 0.92f, 0.5f, 1.0f};
constexpr glm::vec4 Blue{0.2f, 0.5f, 0.92f, 1.0f};
constexpr glm::vec4 Red{0.9f, 0.25f, 0.25f, 1.0f};
} // namespace palette

// Builds screen trees the way an editor lays them out: rectangles by anchors, images from
// the atlas, texts with soft shadows, buttons with drop shadows and press feedback.
class UiBuilder {
public:
    explicit UiBuilder(engine::Scene& scene) : _scene(scene) {}

    engine::GameObject& Canvas(const std::string& name, int sortOrder) {
        engine::GameObject& object = _scene.CreateGameObject(name);
        object.SetLayer(engine::UI_LAYER);
        engine::RectTransform::Of(object);
        object.AddComponent<engine::Canvas>()->SetSortOrder(sortOrder);
        auto* scaler = object.AddComponent<engine::CanvasScaler>();
        scaler->m_scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
        scaler->m_referenceResolution = {1080.0f, 1920.0f};
        scaler->m_matchWidthOrHeight = 0.5f;
        object.AddComponent<engine::CanvasGroup>();
        return object;
    }

    engine::GameObject& Rect(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                             glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
        engine::GameObject& object = _scene.CreateGameObject(name, &parent);
        object.SetLayer(engine::UI_LAYER);
        auto& rect = engine::RectTransform::Of(object);
        rect.SetAnchors(anchor, anchor);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(pos);
        return object;
    }

    // Fills the parent (the banner resizer moves its edges).
    engine::GameObject& Container(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& object = _scene.CreateGameObject(name, &parent);
        object.SetLayer(engine::UI_LAYER);
        engine::RectTransform::Of(object).Stretch();
        object.AddComponent<CanvasContainerResizer>();
        return object;
    }

    engine::Image* Picture(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                           glm::vec4 colour, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, bool sliced = false,
                           glm::vec2 pivot = {0.5f, 0.5f}) {
        engine::GameObject& object = Rect(parent, name, anchor, pos, size, pivot);
        auto* image = object.AddComponent<engine::Image>();
        image->SetSprite(sprite);
        image->SetColor(colour);
        if (sliced) image->SetType(engine::ImageType::Sliced);
        image->SetRaycastTarget(false);
        return image;
    }

    // A label and its shadow, both inside a holder that owns the rectangle (so a scale
    // tween on the holder moves both).
    ZentoTMP* Label(engine::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                    glm::vec4 colour, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                    engine::TextAlignH align = engine::TextAlignH::Center, bool shadow = true) {
        engine::GameObject& holder = Rect(parent, name, anchor, pos, size);
        ZentoTMP* shadowText = nullptr;
        if (shadow) {
            engine::GameObject& s = Rect(holder, "Shadow", {0.5f, 0.5f}, {0.0f, -fontSize * 0.07f}, size);
            shadowText = Text(s, text, fontSize, palette::Ink, align);
        }
        engine::GameObject& t = Rect(holder, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, size);
        ZentoTMP* label = Text(t, text, fontSize, colour, align);
        if (shadowText) {
            auto* follow = shadowText->GetGameObject().AddComponent<TextShadow>();
            follow->Source = label;
            follow->Sync();
        }
        return label;
    }

    struct ButtonParts {
        engine::GameObject* object = nullptr; // holds the button
        engine::GameObject* face = nullptr;
        engine::Button* button = nullptr;
        ZentoTMP* label = nullptr;
    };

    // A rounded button face from the atlas with a drop shadow, press feedback and a label.
    // The button sits on the holder, so the press scales the face and its shadow together
    // and hiding the button hides both.
    ButtonParts Button(engine::GameObject& parent, const std::string& name, const std::string& face,
                       glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const std::string& text, float fontSize,
                       glm::vec2 pivot = {0.5f, 0.5f}) {
        engine::GameObject& holder = Rect(parent, name, anchor, pos, size, pivot);
        Picture(holder, "DropShadow", "rounded_30px", palette::Shadow, {0.5f, 0.5f}, {0.0f, -12.0f}, size, true);
        engine::Image* image = Picture(holder, "Face", face, palette::White, {0.5f, 0.5f}, {0.0f, 0.0f}, size, true);
        image->SetRaycastTarget(true);
        auto* button = holder.AddComponent<engine::Button>();
        button->SetTransition(engine::ButtonTransition::None);
        button->SetTargetGraphic(image);
        auto* wrapper = holder.AddComponent<ZentoButton>();
        wrapper->TargetImage = image;
        holder.AddComponent<common::ButtonAnimator>();
        ButtonParts parts;
        parts.object = &holder;
        parts.face = &image->GetGameObject();
        parts.button = button;
        if (!text.empty())
            parts.label = Label(*parts.face, "Label", text, fontSize, palette::White, {0.5f, 0.5f}, {0.0f, 4.0f}, size);
        return parts;
    }

private:
    ZentoTMP* Text(engine::GameObject& object, const std::string& text, float fontSize, glm::vec4 colour,
                   engine::TextAlignH align) {
        auto* label = object.AddComponent<ZentoTMP>();
        label->SetText(text);
        label->SetFontSize(fontSize);
        label->SetBold(true);
        label->SetColor(colour);
        label->SetAlignment(align, engine::TextAlignV::Middle);
        label->SetWrapping(false);
        label->SetRaycastTarget(false);
        return label;
    }

    engine::Scene& _scene;
};

template <typename T>
T* Hidden(engine::GameObject& canvas) {
    T* controller = canvas.AddComponent<T>();
    controller->HideImmediate();
    return controller;
}

void BuildSoundManager(engine::Runtime& runtime, engine::Scene& scene) {
    auto* manager = scene.CreateGameObject("SoundManager").AddComponent<SoundManager>();
    manager->SetBounceCountWithSound(RemoteConfigUtility::ToWholeNumber(
        RemoteConfigUtility::GetInstance().GetRemoteWithKey(RemoteKey::BOUNCE_COUNT_WITH_SOUND, 2.0f, true)));
    auto* mixer = runtime.GetSystem<engine::AudioMixer>();
    for (const SoundEntry& entry : LoadedSounds().sounds) {
        Sounds sound;
        sound.Type = entry.type;
        sound.Audio = mixer ? mixer->Clips().TryFind(entry.clip) : nullptr;
        if (mixer && !sound.Audio) engine::Log::Error("sounds: no clip named \"" + entry.clip + "\"");
        sound.Volume = entry.volume;
        sound.Pitch = entry.pitch;
        sound.IsLoop = entry.loop;
        sound.IsMusic = entry.music;
        sound.IsMultiple = entry.multiple;
        manager->m_sounds.push_back(std::move(sound));
    }
}

// The coins that fly to the balance draw above every screen and never take a touch.
void BuildResourceAnimation(UiBuilder& ui, engine::Transform& moneyIcon) {
    engine::GameObject& canvas = ui.Canvas("ResourceCanvas", 11);
    canvas.GetComponent<engine::Canvas>()->SetRaycastable(false);
    engine::GameObject& layer = ui.Rect(canvas, "Coins", {0.5f, 0.5f}, {0.0f, 0.0f}, {1080.0f, 1920.0f});
    engine::GameObject& start = ui.Rect(canvas, "DefaultStartPoint", {0.5f, 0.5f}, {0.0f, -100.0f}, {10.0f, 10.0f});
    auto* coins = layer.AddComponent<ResourceAnimationController>();
    coins->Target = &moneyIcon;
    coins->transformToAnim = &moneyIcon;
    coins->DefaultStartPoint = &start.GetTransform();
}

engine::Transform* BuildCurrencyCanvas(UiBuilder& ui) {
    engine::GameObject& canvas = ui.Canvas("CurrencyCanvas", 10);
    engine::GameObject& bar = ui.Rect(canvas, "MoneyBar", {1.0f, 1.0f}, {-40.0f, -70.0f}, {430.0f, 118.0f},
                                      {1.0f, 1.0f});
    ui.Picture(bar, "Shadow", "bar_bg", palette::Shadow, {0.5f, 0.5f}, {0.0f, -8.0f}, {430.0f, 118.0f}, true);
    ui.Picture(bar, "Background", "bar_bg", palette::Bar, {0.5f, 0.5f}, {0.0f, 0.0f}, {430.0f, 118.0f}, true);
    engine::Image* cash =
        ui.Picture(bar, "CashIcon", "cash", palette::White, {0.0f, 0.5f}, {66.0f, 0.0f}, {124.0f, 124.0f});
    ZentoTMP* money = ui.Label(bar, "Money", "0", 68.0f, palette::White, {0.5f, 0.5f}, {46.0f, 2.0f},
                               {300.0f, 100.0f}, engine::TextAlignH::Center);
    auto settings = ui.Button(canvas, "SettingsButton", "btn_med_gray_30px", {0.0f, 1.0f}, {40.0f, -70.0f},
                              {118.0f, 118.0f}, "", 0.0f, {0.0f, 1.0f});
    ui.Picture(*settings.face, "Icon", "settings", palette::White,
               {0.5f, 0.5f}, {0.0f, 0.0f}, {78.0f, 78.0f});

    auto* controller = canvas.AddComponent<CurrencyCanvasController>();
    controller->m_moneyField = money;
    controller->m_moneyBgTransform = &bar.GetTransform();
    controller->SettingsButton = settings.button;
    controller->HideImmediate();
    return &cash->GetTransform();
}

void BuildHoldToPlayCanvas(UiBuilder& ui) {
    engine::GameObject& canvas = ui.Canvas("HoldToPlayCanvas", 8);
    engine::GameObject& prompt = ui.Rect(canvas, "Prompt", {0.5f, 0.5f}, {0.0f, -420.0f}, {900.0f, 340.0f});
    ui.Picture(prompt, "Hand", "hand", palette::White, {0.5f, 0.5f}, {0.0f, 70.0f}, {170.0f, 170.0f});
    ui.Label(prompt, "Text", "HOLD TO PLAY", 92.0f, palette::White, {0.5f, 0.5f}, {0.0f, -100.0f},
             {900.0f, 120.0f});
    auto* controller = canvas.AddComponent<HoldToPlayCanvasController>();
    controller->m_textTransform = &prompt.GetTransform();
    controller->HideImmediate();
}

void BuildTrainingCanvas(UiBuilder& ui) {
    engine::GameObject& canvas = ui.Canvas("TrainingCanvas", 6);
    engine::GameObject& root = ui.Container(canvas, "SafeArea");

    engine::GameObject& league = ui.Rect(root, "League", {0.5f, 1.0f}, {0.0f, -250.0f}, {620.0f, 190.0f});
    ui.Picture(league, "Shadow", "rounded_30px", palette::Shadow, {0.5f, 0.5f}, {0.0f, -8.0f}, {620.0f, 190.0f},
               true);
    ui.Picture(league, "Background", "rounded_30px", palette::Bar, {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 190.0f},
               true);
    ui.Picture(league, "Trophy", "trophy", palette::Gold, {0.5f, 0.5f}, {-220.0f, 30.0f}, {96.0f, 96.0f});
    ZentoTMP* leagueName = ui.Label(league, "LeagueName", "Rookie V", 64.0f, palette::White, {0.5f, 0.5f},
                                    {40.0f, 30.0f}, {440.0f, 90.0f});

    std::vector<engine::GameObject*> markers;
    constexpr int kMarkers = 5;
    for (int i = 0; i < kMarkers; ++i) {
        const float x = (static_cast<float>(i) - (kMarkers - 1) / 2.0f) * 78.0f;
        engine::GameObject& slot = ui.Rect(league, "Opponent" + std::to_string(i + 1), {0.5f, 0.5f},
                                           {x, -52.0f}, {56.0f, 56.0f});
        ui.Picture(slot, "Empty", "circle", palette::Muted, {0.5f, 0.5f}, {0.0f, 0.0f}, {56.0f, 56.0f});
        engine::Image* beaten =
            ui.Picture(slot, "Beaten", "check", palette::Green, {0.5f, 0.5f}, {0.0f, 0.0f}, {56.0f, 56.0f});
        markers.push_back(&beaten->GetGameObject());
    }

    auto match = ui.Button(root, "MatchButton", "btn_med_green_30px", {1.0f, 0.0f}, {-40.0f, 470.0f},
                           {380.0f, 150.0f}, "MATCH", 72.0f, {1.0f, 0.0f});
    // The attention animation: a slow swell and a shine sweeping the face.
    engine::GameObject& face = *match.face;
    face.AddComponent<engine::RectMask>(); // the sweep shows only on the face
    engine::Image* shine = ui.Picture(face, "Shine", "shine", glm::vec4(1, 1, 1, 0.35f), {0.5f, 0.5f},
                                      {-300.0f, 0.0f}, {120.0f, 150.0f});
    auto* shineEffect = shine->GetGameObject().AddComponent<ShineEffect>();
    shineEffect->m_shineStart = {-260.0f, 0.0f};
    shineEffect->m_shineEnd = {260.0f, 0.0f};
    auto* attention = match.object->AddComponent<ButtonAnimator>();
    attention->_shineEffect = shineEffect;
    match.object->AddComponent<MatchButtonAnimator>();

    auto online = ui.Button(root, "RemoteButton", "btn_med_blue_30px", {0.0f, 0.0f}, {40.0f, 470.0f},
                            {330.0f, 150.0f}, "ONLINE", 64.0f, {0.0f, 0.0f});
    auto privateMatch = ui.Button(root, "RemotePrivateButton", "btn_med_blue_30px", {0.0f, 0.0f},
                                  {40.0f, 650.0f}, {330.0f, 130.0f}, "PRIVATE", 56.0f, {0.0f, 0.0f});

    auto* controller = canvas.AddComponent<TrainingCanvasController>();
    controller->m_matchButton = match.button;
    controller->m_remoteButton = online.button;
    controller->m_remotePrivateButton = privateMatch.button;
    controller->m_leagueName = leagueName;
    controller->m_progressList = markers;
    // The online buttons appear when the setup or the debug console enables them.
    controller->SetRemoteButton(false);
    controller->ResetProgress();
    controller->HideImmediate();
}

void BuildUpgradeCanvas(UiBuilder& ui) {
    engine::GameObject& canvas = ui.Canvas("UpgradeCanvas", 6);
    engine::GameObject& root = ui.Container(canvas, "SafeArea");
    struct Line {
        const char* name;
        const char* icon;
    };
    const Line lines[] = {{"Stamina", "heart"}, {"Accuracy", "star"}, {"Income", "coin"}};
    auto* controller = canvas.AddComponent<UpgradeCanvasController>();
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.0f) * 345.0f;
        auto parts = ui.Button(root, std::string(lines[i].name) + "Upgrade", "btn_med_orange_30px", {0.5f, 0.0f},
                               {x, 190.0f}, {320.0f, 270.0f}, "", 0.0f);
        engine::GameObject& face = *parts.face;
        ui.Label(face, "Title", lines[i].name, 50.0f, palette::White, {0.5f, 1.0f}, {0.0f, -46.0f}, {300.0f, 64.0f});
        ui.Picture(face, "Icon", lines[i].icon, palette::White, {0.5f, 0.5f}, {0.0f, 8.0f}, {96.0f, 96.0f});
        engine::GameObject& price = ui.Rect(face, "Price", {0.5f, 0.0f}, {0.0f, 50.0f}, {280.0f, 70.0f});
        ui.Picture(price, "Background", "bar_bg", glm::vec4(0, 0, 0, 0.25f), {0.5f, 0.5f}, {0.0f, 0.0f},
                   {280.0f, 70.0f}, true);
        ui.Picture(price, "MoneyIcon", "coin", palette::White, {0.0f, 0.5f}, {42.0f, 0.0f}, {56.0f, 56.0f});
        ui.Label(price, "MoneyField", "Buy", 44.0f, palette::White, {0.5f, 0.5f}, {22.0f, 2.0f}, {200.0f, 64.0f});
        controller->m_upgradeButtons.push_back(parts.button);
    }
    controller->HideImmediate();
}

void BuildBoosterCanvas(UiBuilder& ui) {
    engine::GameObject& canvas = ui.Canvas("BoosterButtonCanvas", 6);
    engine::GameObject& root = ui.Container(canvas, "SafeArea");
    auto* controller = canvas.AddComponent<BoosterButtonCanvasController>();
    auto parts = ui.Button(root, "BoosterButton", "btn_med_blue_30px", {0.0f, 0.5f}, {40.0f, 170.0f},
                           {230.0f, 250.0f}, "", 0.0f, {0.0f, 0.5f});
    engine::GameObject& face = *parts.face;
    // The turning glow behind the icon.
    engine::Image* glow =
        ui.Picture(face, "Glow", "glow", glm::vec4(1, 0.95f, 0.6f, 0.55f), {0.5f, 0.5f}, {0, 26}, {190, 190});
    glow->GetGameObject().AddComponent<TurningShineAnim>();
    ui.Picture(face, "Icon", "flame", palette::Gold, {0.5f, 0.5f}, {0.0f, 26.0f}, {110.0f, 110.0f});
    ui.Picture(face, "AdIcon", "ad_video", palette::White, {1.0f, 1.0f}, {-34.0f, -34.0f}, {58.0f, 58.0f});
    ui.Label(face, "Label", "Boost", 46.0f, palette::White, {0.5f, 0.0f}, {0.0f, 46.0f}, {220.0f, 60.0f});
    controller->m_boosterButtons.push_back(parts.button);
    controller->HideImmediate();
}

void BuildGameplayCanvas(UiBuilder& ui) {
    engine::GameObject& canvas = ui.Canvas("GameplayCanvas", 5);
    engine::GameObject& board = ui.Rect(canvas, "ScoreBoard", {0.5f, 1.0f}, {0.0f, -90.0f}, {760.0f, 160.0f},
                                        {0.5f, 1.0f});
    ui.Picture(board, "Shadow", "rounded_30px", palette::Shadow, {0.5f, 0.5f}, {0.0f, -10.0f}, {760.0f, 160.0f},
               true);
    ui.Picture(board, "Background", "rounded_30px", palette::Bar, {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 160.0f},
               true);
    ui.Picture(board, "LeftBox", "rounded_30px", palette::Blue, {0.0f, 0.5f}, {110.0f, 0.0f}, {190.0f, 128.0f}, true);
    ui.Picture(board, "RightBox", "rounded_30px", palette::Red, {1.0f, 0.5f}, {-110.0f, 0.0f}, {190.0f, 128.0f}, true);
    ZentoTMP* left = ui.Label(board, "LeftPoint", "0", 84.0f, palette::White, {0.0f, 0.5f}, {110.0f, 2.0f},
                              {190.0f, 120.0f});
    ZentoTMP* right = ui.Label(board, "RightPoint", "0", 84.0f, palette::White, {1.0f, 0.5f}, {-110.0f, 2.0f},
                               {190.0f, 120.0f});
    ZentoTMP* timer = ui.Label(board, "Timer", GameplayCanvas::ClockText(0.0f), 64.0f, palette::Gold,
                               {0.5f, 0.5f}, {0.0f, 2.0f}, {330.0f, 110.0f});
    auto* controller = canvas.AddComponent<GameplayCanvas>();
    controller->m_leftPoint = left;
    controller->m_rightPoint = right;
    controller->m_timer = timer;
    controller->HideImmediate();
}

void BuildHoveringTextCanvas(UiBuilder& ui) {
    engine::GameObject& canvas = ui.Canvas("HoveringTextCanvas", 20);
    canvas.GetComponent<engine::Canvas>()->SetRaycastable(false);
    engine::GameObject& holder = ui.Rect(canvas, "Message", {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 120.0f});
    engine::GameObject& shadowObject = ui.Rect(holder, "Shadow", {0.5f, 0.5f}, {0.0f, -6.0f}, {1000.0f, 120.0f});
    auto* shadow = shadowObject.AddComponent<engine::TextElement>();
    engine::GameObject& textObject = ui.Rect(holder, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 120.0f});
    auto* text = textObject.AddComponent<engine::TextElement>();
    for (engine::TextElement* t : {shadow, text}) {
        t->SetFontSize(66.0f);
        t->SetBold(true);
        t->SetAlignment(engine::TextAlignH::Center, engine::TextAlignV::Middle);
        t->SetWrapping(false);
        t->SetRaycastTarget(false);
    }
    shadow->SetColor(glm::vec4(palette::Ink.r, palette::Ink.g, palette::Ink.b, 0.6f));
    text->SetColor(palette::White);
    auto* controller = holder.AddComponent<HoveringTextCanvasController>();
    controller->HoveringText = text;
    controller->HoveringTextShadow = shadow;
    controller->ParentCanvas = canvas.GetComponent<engine::Canvas>();
    controller->ParentCanvas->SetEnabled(false);
}

} // namespace

void RegisterScreensTemplates(engine::Runtime& runtime, const GameData& data) {
    LoadedSounds() = engine::LoadJsonAsset<SoundsAsset>(data.folder / "sounds.json");
    runtime.GetTemplates().Register({"AudioSourceTemp", [](engine::GameObject& root) {
                                         root.AddComponent<engine::AudioSource>();
                                     }});
    runtime.GetTemplates().Register({"ResourceIcon", [](engine::GameObject& root) {
                                         root.SetLayer(engine::UI_LAYER);
                                         engine::RectTransform::Of(root).SetSizeDelta({86.0f, 86.0f});
                                         auto* image = root.AddComponent<engine::Image>();
                                         image->SetSprite("coin");
                                         image->SetRaycastTarget(false);
                                     }});
}

void BuildScreensScene(engine::Runtime& runtime, const GameData&) {
    engine::Scene& scene = runtime.GetScene();

    scene.CreateGameObject("CurrencyManager").AddComponent<CurrencyManager>();
    BuildSoundManager(runtime, scene);
    scene.CreateGameObject("TypeText").AddComponent<TypeText>();
    // The manager itself is added last, so when it wakes it finds every container.
    auto& resizers = scene.CreateGameObject("CanvasContainerResizerManager");

    UiBuilder ui(scene);
    BuildGameplayCanvas(ui);
    BuildTrainingCanvas(ui);
    BuildUpgradeCanvas(ui);
    BuildBoosterCanvas(ui);
    BuildHoldToPlayCanvas(ui);
    BuildResourceAnimation(ui, *BuildCurrencyCanvas(ui));
    BuildHoveringTextCanvas(ui);
    scene.CreateGameObject("Confetti").AddComponent<ConfettiUiController>();
    resizers.AddComponent<CanvasContainerResizerManager>();
}

} // namespace game
