#include "game/content/MatchContent.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/MatchManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/flow/GameFlowStates.h"
#include "game/players/DifficultyManager.h"
#include "game/players/FigureBuilder.h"
#include "game/players/LeaderboardData.h"
#include "game/players/OpponentTeamManager.h"
#include "game/players/OpponentVisualController.h"
#include "game/players/PlayerCategory.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerStats.h"
#include "game/players/PlayerVisuals.h"
#include "game/shooting/AIRestTimingController.h"
#include "game/shooting/AIShootTimingController.h"
#include "game/shooting/OpponentAccuracyController.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/OpponentStatSetter.h"
#include "game/shooting/ShootController.h"
#include "game/ui/HalfTimeCanvasController.h"
#include "game/ui/MatchResultCanvasController.h"
#include "game/ui/TrainingCanvasController.h"
#include "game/ui/VersusCanvasController.h"
#include "game/ui/ZentoButton.h"
#include "game/ui/ZentoTMP.h"
#include "game/ui/common/ButtonAnimator.h"

#include <cmath>
#include <numbers>

namespace game {
namespace {

// ---- data/league.json and data/match.json

struct LeagueAsset {
    OpponentTeamsData teams;
    LeaderboardData leaderboard;
};

void Read(const engine::JsonNode& node, LeagueAsset& asset) {
    Read(node, asset.teams);
    engine::Field(node, "leaderboard", asset.leaderboard);
}

struct MatchAsset {
    float levelLength = 60.0f;
    float halftimeSeconds = 2.5f;
    CameraSection versusCamera;
    DataHolder versusUser;
    DataHolder versusOpponent;
};

void Read(const engine::JsonNode& node, MatchAsset& asset) {
    engine::Field(node, "m_levelLength", asset.levelLength);
    engine::Field(node, "halftimeSeconds", asset.halftimeSeconds);
    if (asset.levelLength <= 0.0f) node.Member("m_levelLength").Fail("expected above 0");
    const engine::JsonNode versus = node.Member("versus");
    engine::Field(versus, "m_versusCamSection", asset.versusCamera);
    engine::Field(versus, "m_userDataHolder", asset.versusUser);
    engine::Field(versus, "m_opponentDataHolder", asset.versusOpponent);
}

// One league for the run, read by the managers and the opponent template.
LeagueAsset& League() {
    static LeagueAsset league;
    return league;
}

MatchAsset& Match() {
    static MatchAsset match;
    return match;
}

// ---- team logos, painted into the atlas

std::vector<glm::vec2> BadgeOutline(const std::string& shape) {
    auto regular = [](int sides, float radius) {
        std::vector<glm::vec2> points;
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
            points.push_back({64.0f + radius * std::cos(a), 64.0f + radius * std::sin(a)});
        }
        return points;
    };
    if (shape == "diamond") return regular(4, 60.0f);
    if (shape == "hexagon") return regular(6, 60.0f);
    if (shape == "crown") return {{10, 40}, {36, 62}, {64, 18}, {92, 62}, {118, 40}, {106, 116}, {22, 116}};
    return {{12, 10}, {116, 10}, {116, 62}, {64, 122}, {12, 62}}; // shield
}

// The badge shape scaled about the picture's centre.
void PaintBadge(engine::SpritePainter& p, const std::string& shape, float scale, glm::vec4 colour) {
    if (shape == "circle") {
        p.FillCircle({64, 64}, 58.0f * scale, colour);
        return;
    }
    std::vector<glm::vec2> points = BadgeOutline(shape);
    for (glm::vec2& point : points) point = glm::vec2(64.0f) + (point - glm::vec2(64.0f)) * scale;
    p.FillPolygon(points, colour);
}

// A badge in the jersey colour rimmed in the trim colour, with a basketball in the middle.
engine::SpriteDef LogoDef(const OpponentTeamData& team) {
    return {team.logo, {128, 128}, glm::vec4(0.0f), [team](engine::SpritePainter& p) {
                PaintBadge(p, team.logoShape, 1.0f, team.trimColor);
                PaintBadge(p, team.logoShape, 0.86f, team.jerseyColor);
                const glm::vec4 seam{0.1f, 0.05f, 0.02f, 1.0f};
                p.FillCircle({64, 62}, 24, {0.95f, 0.52f, 0.16f, 1.0f});
                p.StrokeLine({40, 62}, {88, 62}, 3, seam);
                p.StrokeLine({64, 38}, {64, 86}, 3, seam);
                p.StrokeArc({44, 62}, 18, -1.1f, 1.1f, 3, seam);
                p.StrokeArc({84, 62}, 18, 2.04f, 4.24f, 3, seam);
            }};
}

// Owns the atlas with the team logos; the UI draws from it while the scene lives.
class TeamLogoAtlas : public engine::Component {
public:
    std::unique_ptr<engine::SpriteAtlas> atlas;
};

void BuildLogoAtlas(engine::Runtime& runtime, engine::Scene& scene, const OpponentTeamsData& teams) {
    auto* ui = runtime.GetSystem<engine::UiSystem>();
    if (!ui) return;
    std::vector<engine::SpriteDef> logos;
    for (const OpponentTeamData& team : teams.GetAllTeamData())
        if (!team.logo.empty()) logos.push_back(LogoDef(team));
    auto* holder = scene.CreateGameObject("TeamLogos").AddComponent<TeamLogoAtlas>();
    holder->atlas = std::make_unique<engine::SpriteAtlas>(std::move(logos));
    ui->UseAtlas(holder->atlas.get());
}

// ---- the opponent player

void BuildOpponentPlayer(engine::GameObject& root) {
    root.SetName("OpponentPlayer");
    root.AddComponent<PlayerStats>();
    root.AddComponent<PlayerExhaustController>();

    // Built in the colours of the team being played; the visual controller repaints it
    // when the league's identities change.
    OpponentTeamManager* league = OpponentTeamManager::Instance();
    FigureDef look;
    look.name = "OpponentFigure";
    look.number = 23;
    if (league) {
        const OpponentTeamData& team = league->CurrentTeamData();
        look.jerseyColor = team.jerseyColor;
        look.shortsColor = team.shortsColor;
        look.trimColor = team.trimColor;
        const OpponentVisual& visual = League().teams.GetOpponentVisual(league->GetCurrentOpponent().id);
        if (visual.skinColor != SkinColor::NONE) look.skinColor = ToColor(visual.skinColor);
        look.hairColor = ToColor(visual.hairColor);
        look.number = league->GetCurrentOpponent().id % 100;
    }
    engine::GameObject& figureRoot = BuildFigure(root.GetScene(), root, look);
    auto* figure = figureRoot.GetComponent<CharacterFigure>();
    if (figure) AddPlayerVisuals(root, *figure);
    auto* visuals = figureRoot.AddComponent<OpponentVisualController>();
    visuals->m_figure = figure;
    visuals->m_teamsData = &League().teams;

    root.AddComponent<OpponentAccuracyController>();
    auto* shooter = root.AddComponent<ShootController>();
    if (figure && figure->ball) shooter->m_copyBall = &figure->ball->GetTransform();
    root.AddComponent<AIShootTimingController>();
    root.AddComponent<AIRestTimingController>();
    root.AddComponent<OpponentStatSetter>();
    auto* player = root.AddComponent<OpponentPlayer>();
    if (figure) player->m_characterMesh = figure->body;
}

// ---- screens

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kPanel{0.07f, 0.09f, 0.16f, 0.78f};
constexpr glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
constexpr glm::vec4 kMuted{1.0f, 1.0f, 1.0f, 0.7f};

engine::GameObject& Canvas(engine::Scene& scene, const std::string& name, int sortOrder) {
    engine::GameObject& object = scene.CreateGameObject(name);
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
                         glm::vec2 size) {
    engine::GameObject& object = parent.GetScene().CreateGameObject(name, &parent);
    object.SetLayer(engine::UI_LAYER);
    auto& rect = engine::RectTransform::Of(object);
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(pos);
    return object;
}

engine::Image* Picture(engine::GameObject& parent, const std::string& name, const std::string& sprite, glm::vec4 colour,
                       glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* image = Rect(parent, name, anchor, pos, size).AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetColor(colour);
    if (sprite.starts_with("rounded") || sprite.starts_with("btn_")) image->SetType(engine::ImageType::Sliced);
    image->SetRaycastTarget(false);
    return image;
}

ZentoTMP* Label(engine::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                glm::vec4 colour, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* label = Rect(parent, name, anchor, pos, size).AddComponent<ZentoTMP>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetBold(true);
    label->SetColor(colour);
    label->SetAlignment(engine::TextAlignH::Center, engine::TextAlignV::Middle);
    label->SetWrapping(false);
    label->SetRaycastTarget(false);
    return label;
}

engine::Button* Button(engine::GameObject& parent, const std::string& name, const std::string& face, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size, const std::string& text, float fontSize) {
    engine::GameObject& holder = Rect(parent, name, anchor, pos, size);
    engine::Image* image = Picture(holder, "Face", face, kWhite, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    image->SetRaycastTarget(true);
    auto* button = holder.AddComponent<engine::Button>();
    button->SetTransition(engine::ButtonTransition::None);
    button->SetTargetGraphic(image);
    holder.AddComponent<ZentoButton>()->TargetImage = image;
    holder.AddComponent<common::ButtonAnimator>();
    Label(image->GetGameObject(), "Label", text, fontSize, kWhite, {0.5f, 0.5f}, {0.0f, 4.0f}, size);
    return button;
}

// One side's card: category over name. x is the card's centre.
VersusUIPlayerInfo PlayerCard(engine::GameObject& parent, const char* name, float x, glm::vec4 band) {
    engine::GameObject& card = Rect(parent, name, {0.5f, 1.0f}, {x, -330.0f}, {460.0f, 200.0f});
    Picture(card, "Background", "rounded_30px", kPanel, {0.5f, 0.5f}, {0.0f, 0.0f}, {460.0f, 200.0f});
    Picture(card, "Band", "rounded_16px", band, {0.5f, 1.0f}, {0.0f, -14.0f}, {420.0f, 16.0f});
    VersusUIPlayerInfo info;
    info.m_levelText = Label(card, "Category", "Rookie1", 46.0f, kGold, {0.5f, 0.5f}, {0.0f, 30.0f}, {440.0f, 70.0f});
    info.m_nameText = Label(card, "Name", "", 62.0f, kWhite, {0.5f, 0.5f}, {0.0f, -45.0f}, {440.0f, 80.0f});
    return info;
}

VersusPropHolder StatRow(engine::GameObject& parent, const char* name, const char* title, float y) {
    engine::GameObject& row = Rect(parent, name, {0.5f, 0.0f}, {0.0f, y}, {960.0f, 120.0f});
    Picture(row, "Background", "rounded_30px", kPanel, {0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 120.0f});
    Label(row, "Title", title, 48.0f, kMuted, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 80.0f});
    VersusPropHolder holder;
    holder.m_playerText = Label(row, "Player", "0", 72.0f, kWhite, {0.5f, 0.5f}, {-350.0f, 0.0f}, {220.0f, 100.0f});
    holder.m_opponentText = Label(row, "Opponent", "0", 72.0f, kWhite, {0.5f, 0.5f}, {350.0f, 0.0f}, {220.0f, 100.0f});
    return holder;
}

void BuildVersusCanvas(engine::Scene& scene) {
    engine::GameObject& canvas = Canvas(scene, "VersusCanvas", 7);
    auto* controller = canvas.AddComponent<VersusCanvasController>();
    engine::GameObject& team = Rect(canvas, "Team", {0.5f, 1.0f}, {0.0f, -120.0f}, {900.0f, 150.0f});
    controller->m_teamLogo = Picture(team, "Logo", "shield", kWhite, {0.5f, 0.5f}, {-330.0f, 0.0f}, {130.0f, 130.0f});
    controller->m_teamName = Label(team, "TeamName", "", 64.0f, kWhite, {0.5f, 0.5f}, {70.0f, 0.0f}, {700.0f, 100.0f});
    controller->m_userInfo = PlayerCard(canvas, "UserCard", 260.0f, {0.2f, 0.5f, 0.92f, 1.0f});
    controller->m_opponentInfo = PlayerCard(canvas, "OpponentCard", -260.0f, {0.9f, 0.25f, 0.25f, 1.0f});
    Label(canvas, "Versus", "VS", 110.0f, kGold, {0.5f, 1.0f}, {0.0f, -330.0f}, {200.0f, 140.0f});
    controller->m_accuracyHolder = StatRow(canvas, "Accuracy", "ACCURACY", 760.0f);
    controller->m_staminaHolder = StatRow(canvas, "Stamina", "STAMINA", 620.0f);
    controller->m_matchButton =
        Button(canvas, "MatchButton", "btn_med_green_30px", {0.5f, 0.0f}, {220.0f, 380.0f}, {420.0f, 160.0f}, "PLAY", 76.0f);
    controller->m_keepTrainingButton = Button(canvas, "KeepTrainingButton", "btn_med_gray_30px", {0.5f, 0.0f},
                                              {-240.0f, 380.0f}, {380.0f, 140.0f}, "TRAIN", 64.0f);
    controller->HideImmediate();
}

void BuildResultCanvas(engine::Scene& scene) {
    engine::GameObject& canvas = Canvas(scene, "MatchResultCanvas", 9);
    auto* controller = canvas.AddComponent<MatchResultCanvasController>();
    Picture(canvas, "Background", "rounded_30px", kPanel, {0.5f, 0.5f}, {0.0f, 80.0f}, {900.0f, 520.0f});
    controller->m_title = Label(canvas, "Title", MatchResultCanvasController::WIN_TEXT, 150.0f, kGold, {0.5f, 0.5f},
                                {0.0f, 200.0f}, {880.0f, 180.0f});
    controller->m_score = Label(canvas, "Score", "0 - 0", 96.0f, kWhite, {0.5f, 0.5f}, {0.0f, 20.0f}, {880.0f, 130.0f});
    controller->m_continueButton = Button(canvas, "ContinueButton", "btn_med_green_30px", {0.5f, 0.5f}, {0.0f, -300.0f},
                                          {480.0f, 160.0f}, "CONTINUE", 68.0f);
    controller->HideImmediate();
}

void BuildHalfTimeCanvas(engine::Scene& scene, float showSeconds) {
    engine::GameObject& canvas = Canvas(scene, "HalfTimeCanvas", 9);
    canvas.GetComponent<engine::Canvas>()->SetRaycastable(false);
    auto* controller = canvas.AddComponent<HalfTimeCanvasController>();
    controller->m_showSeconds = showSeconds;
    Picture(canvas, "Background", "rounded_30px", kPanel, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 360.0f});
    Label(canvas, "Title", "HALFTIME", 130.0f, kGold, {0.5f, 0.5f}, {0.0f, 60.0f}, {840.0f, 160.0f});
    controller->m_offerText = Label(canvas, "Offer", "", 60.0f, kWhite, {0.5f, 0.5f}, {0.0f, -80.0f}, {840.0f, 90.0f});
    controller->HideImmediate();
}

// The training screen's league box: the user's league and the beaten opponents of the team.
LeagueProgress CurrentLeagueProgress() {
    LeagueProgress progress;
    progress.leagueName = GetLeagueName(static_cast<int>(LeaderboardData::Current().GetPlayerCategory()));
    if (OpponentTeamManager* league = OpponentTeamManager::Instance())
        for (const Opponent& opponent : league->GetCurrentOpponentTeam().players) progress.defeated.push_back(opponent.defeated());
    return progress;
}

} // namespace

void RegisterMatchTemplates(engine::Runtime& runtime, const GameData& data) {
    League() = engine::LoadJsonAsset<LeagueAsset>(data.folder / "league.json", "data/league.json");
    Match() = engine::LoadJsonAsset<MatchAsset>(data.folder / "match.json", "data/match.json");
    LeaderboardData::SetCurrent(League().leaderboard);
    runtime.GetTemplates().Register({OPPONENT_PLAYER_TEMPLATE, [](engine::GameObject& root) { BuildOpponentPlayer(root); }});
}

void BuildMatchScene(engine::Runtime& runtime, const GameData& data, StateMachine& machine) {
    engine::Scene& scene = runtime.GetScene();
    const MatchAsset& match = Match();

    auto* league = scene.CreateGameObject("OpponentTeamManager").AddComponent<OpponentTeamManager>();
    league->m_opponentTeamsData = &League().teams;
    scene.CreateGameObject("DifficultyManager").AddComponent<DifficultyManager>();
    auto* clock = scene.CreateGameObject("MatchManager").AddComponent<MatchManager>();
    const RemoteKey length = RemoteKey::MATCH_LENGTH;
    clock->m_levelLength = RemoteConfigUtility::GetInstance().GetRemoteWithKey(length, match.levelLength,
                                                                              GetRemoteKeyInfo(length).versioned);
    if (!(clock->m_levelLength > 0.0f)) clock->m_levelLength = match.levelLength; // a match must take some time

    machine.MatchIntroState->m_matchLevel = data.levels.matchLevel;
    machine.VersusState->m_versusCamSection = match.versusCamera;
    machine.VersusState->m_userDataHolder = match.versusUser;
    machine.VersusState->m_opponentDataHolder = match.versusOpponent;
    if (auto* training = scene.FindFirstObjectOfType<TrainingCanvasController>())
        training->m_leagueProgress = CurrentLeagueProgress;

    BuildLogoAtlas(runtime, scene, League().teams);
    BuildVersusCanvas(scene);
    BuildHalfTimeCanvas(scene, match.halftimeSeconds);
    BuildResultCanvas(scene);
}

} // namespace game
