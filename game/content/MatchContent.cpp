/*
 * Sets up the league, the match clock, the opponent's template and the versus and progress
 * screens, in two phases. RegisterMatchTemplates must run first: it loads the JSON into the
 * statics behind League() and Match(). BuildMatchScene then gives the managers pointers into the
 * league and copies the staging into the machine's states. The opponent is built only when its
 * template is cloned, so it takes the team and opponent that are current at that moment. Logos are
 * deferred too, as paint functions handed to the UI's atlas maker.
 */
#include "game/content/MatchContent.h"

#include "game/content/MatchAssets.h"
#include "game/content/TeamsContent.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenBuilder.h"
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
#include "game/ui/MatchProgressBarUiController.h"
#include "game/ui/TrainingCanvasController.h"
#include "game/ui/VersusCanvasController.h"

#include <cmath>
#include <numbers>

namespace game {
namespace {

// One league for the run, read by the managers and the opponent template.
LeagueAsset& League() {
    // The object keeps one address for the run, which the team manager and each opponent's visual
    // controller rely on: they store pointers to its teams.
    static LeagueAsset league;
    return league;
}

MatchAsset& Match() {
    static MatchAsset match;
    return match;
}

// ---- team logos, painted into the atlas

std::vector<glm::vec2> BadgeOutline(const std::string& shape) {
    // Corners lie around (64, 64), the middle of the 128 x 128 picture, starting at the right.
    // Four sides at radius 60 give (124, 64), (64, 124), (4, 64) and (64, 4), which is the
    // diamond.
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
    // Also the fallback for a name that matched no test above. Circles don't get here, since
    // PaintBadge fills them itself.
    return {{12, 10}, {116, 10}, {116, 62}, {64, 122}, {12, 62}}; // shield
}

// The badge shape scaled about the picture's centre.
void PaintBadge(engine::SpritePainter& p, const std::string& shape, float scale, glm::vec4 colour) {
    if (shape == "circle") {
        p.FillCircle({64, 64}, 58.0f * scale, colour);
        return;
    }
    std::vector<glm::vec2> points = BadgeOutline(shape);
    // At scale 0.86 the shield's corner (12, 10) moves in to about (19.3, 17.6), while the centre
    // stays put.
    for (glm::vec2& point : points) point = glm::vec2(64.0f) + (point - glm::vec2(64.0f)) * scale;
    p.FillPolygon(points, colour);
}

// A badge in the jersey colour rimmed in the trim colour, with a basketball in the middle.
engine::SpriteDef LogoDef(const OpponentTeamData& team) {
    // Captures a copy of the team, because the painting happens after this call has returned.
    return {team.logo, {128, 128}, glm::vec4(0.0f), [team](engine::SpritePainter& p) {
                // Order makes the rim: the trim colour fills the whole shape, then the smaller
                // jersey shape covers all but its edge. For a circle that leaves a band of about 8
                // units (58 - 49.9).
                PaintBadge(p, team.logoShape, 1.0f, team.trimColor);
                PaintBadge(p, team.logoShape, 0.86f, team.jerseyColor);
                const glm::vec4 seam{0.1f, 0.05f, 0.02f, 1.0f};
                p.FillCircle({64, 62}, 24, {0.95f, 0.52f, 0.16f, 1.0f});
                // Both straight seams span the ball's full diameter: 40 to 88 is 64 plus or minus
                // 24, and 38 to 86 is 62 plus or minus 24.
                p.StrokeLine({40, 62}, {88, 62}, 3, seam);
                p.StrokeLine({64, 38}, {64, 86}, 3, seam);
                p.StrokeArc({44, 62}, 18, -1.1f, 1.1f, 3, seam);
                // Mirrors the arc above about x = 64. The angles are pi - 1.1 and pi + 1.1, so
                // this one bulges left to x = 66 where the other bulges right to x = 62.
                p.StrokeArc({84, 62}, 18, 2.04f, 4.24f, 3, seam);
            }};
}

// The UI's atlas carries the team logos; it is painted when first drawn from.
void BuildLogoAtlas(engine::Runtime& runtime, const OpponentTeamsData& teams) {
    auto* ui = runtime.GetSystem<engine::UiSystem>();
    // Without a UI system there is no atlas to fill, so the logos are skipped.
    if (!ui) return;
    std::vector<engine::SpriteDef> logos;
    for (const OpponentTeamData& team : teams.GetAllTeamData())
        if (!team.logo.empty()) logos.push_back(LogoDef(team));
    // The maker owns the list, which outlives this function, and reads it without emptying it, so
    // it can run more than once.
    ui->SetAtlasMaker([logos = std::move(logos)] { return std::make_unique<engine::SpriteAtlas>(logos); });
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
    // Number 23 and the FigureDef colours remain when there is no league manager.
    look.number = 23;
    if (league) {
        const OpponentTeamData& team = league->CurrentTeamData();
        look.jerseyColor = team.jerseyColor;
        look.shortsColor = team.shortsColor;
        look.trimColor = team.trimColor;
        const OpponentVisual& visual = League().teams.GetOpponentVisual(league->GetCurrentOpponent().id);
        // NONE means no skin colour was chosen, so the figure's default stays. Hair has no such
        // case and is always converted.
        if (visual.skinColor != SkinColor::NONE) look.skinColor = ToColor(visual.skinColor);
        look.hairColor = ToColor(visual.hairColor);
        // Keeps the jersey number to two digits: id 123 wears 23.
        look.number = league->GetCurrentOpponent().id % 100;
    }
    engine::GameObject& figureRoot = BuildFigure(root.GetScene(), root, look);
    auto* figure = figureRoot.GetComponent<CharacterFigure>();
    // The figure may lack a CharacterFigure. The steps that need one are then skipped, but the
    // root still gets its components.
    if (figure) AddPlayerVisuals(root, *figure);
    auto* visuals = figureRoot.AddComponent<OpponentVisualController>();
    visuals->m_figure = figure;
    visuals->m_teamsData = &League().teams;

    root.AddComponent<OpponentAccuracyController>();
    auto* shooter = root.AddComponent<ShootController>();
    // Points the shooter at the ball the figure carries; with no ball, m_copyBall keeps its
    // default.
    if (figure && figure->ball) shooter->m_copyBall = &figure->ball->GetTransform();
    root.AddComponent<AIShootTimingController>();
    root.AddComponent<AIRestTimingController>();
    root.AddComponent<OpponentStatSetter>();
    auto* player = root.AddComponent<OpponentPlayer>();
    if (figure) player->m_characterMesh = figure->body;
}

// ---- screens (data/ui/versus.json, matchprogress.json)

constexpr int MATCH_PROGRESS_SLOTS = 5; // one per opponent of a team

// Both cards use the same child names, so the prefix alone tells them apart: "UserCard" gives
// UserCard/Category and UserCard/Name.
VersusUIPlayerInfo PlayerCard(const engine::BuiltScreen& screen, const std::string& card) {
    return {.m_levelText = screen.Text(card + "/Category"), .m_nameText = screen.Text(card + "/Name")};
}

VersusPropHolder StatRow(const engine::BuiltScreen& screen, const std::string& row) {
    return {.m_playerText = screen.Text(row + "/Player"), .m_opponentText = screen.Text(row + "/Opponent")};
}

void BuildVersusCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "versus");
    auto* controller = screen.Canvas().AddComponent<VersusCanvasController>();
    controller->m_teamLogo = &screen.ImageAt("Team/Logo");
    controller->m_teamName = screen.Text("Team/TeamName");
    controller->m_leagueName = screen.Text("LeagueName");
    controller->m_userInfo = PlayerCard(screen, "UserCard");
    controller->m_opponentInfo = PlayerCard(screen, "OpponentCard");
    controller->m_accuracyHolder = StatRow(screen, "Accuracy");
    controller->m_staminaHolder = StatRow(screen, "Stamina");
    controller->m_matchButton = &screen.ButtonAt("MatchButton");
    controller->m_keepTrainingButton = &screen.ButtonAt("KeepTrainingButton");
    controller->HideImmediate();
}

void BuildProgressCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "matchprogress");
    auto* controller = screen.Canvas().AddComponent<MatchProgressBarUiController>();
    for (int j = 1; j <= MATCH_PROGRESS_SLOTS; ++j) {
        const std::string slot = "Progress/Opponent" + std::to_string(j);
        MatchProgressComponent component;
        component.CompletedIcon = &screen.Object(slot + "/Beaten");
        component.CurrentPlayer = &screen.Object(slot + "/Current");
        // Bars join neighbouring opponents, so five slots need four bars. The last slot's
        // ProgressBar keeps its default.
        if (j < MATCH_PROGRESS_SLOTS) component.ProgressBar = &screen.Object(slot + "/Bar");
        controller->ProgressComponents.push_back(component);
    }
    controller->HideImmediate();
}

// The training screen's league box: the user's league and the beaten opponents of the team.
LeagueProgress CurrentLeagueProgress() {
    // Given to the training canvas as a function rather than a value, so each call reads the
    // league's present state. Without a manager, defeated keeps its default.
    LeagueProgress progress;
    progress.leagueName = GetLeagueName(static_cast<int>(LeaderboardData::Current().GetPlayerCategory()));
    if (OpponentTeamManager* league = OpponentTeamManager::Instance()) progress.defeated = league->CurrentTeamDefeats();
    return progress;
}

} // namespace

void RegisterMatchTemplates(engine::Runtime& runtime, const GameData& data) {
    League() = engine::LoadJsonAsset<LeagueAsset>(data.folder / "league.json", "data/league.json");
    Match() = engine::LoadJsonAsset<MatchAsset>(data.folder / "match.json", "data/match.json");
    // Has to follow the league's loading above. CurrentLeagueProgress gets the player's category
    // back through Current().
    LeaderboardData::SetCurrent(League().leaderboard);
    runtime.GetTemplates().Register({OPPONENT_PLAYER_TEMPLATE, [](engine::GameObject& root) { BuildOpponentPlayer(root); }});
}

void BuildMatchScene(engine::Runtime& runtime, const GameData& data, StateMachine& machine) {
    engine::Scene& scene = runtime.GetScene();
    const MatchAsset& match = Match();

    auto* league = scene.CreateGameObject("OpponentTeamManager").AddComponent<OpponentTeamManager>();
    // The manager gets the address of the shared teams, the same data the opponent's template
    // reads.
    league->m_opponentTeamsData = &League().teams;
    scene.CreateGameObject("DifficultyManager").AddComponent<DifficultyManager>();
    auto* clock = scene.CreateGameObject("MatchManager").AddComponent<MatchManager>();
    const RemoteKey length = RemoteKey::MATCH_LENGTH;
    // Remote config can override the match length, with the value from match.json as the default.
    clock->m_levelLength = RemoteConfigUtility::GetInstance().GetRemoteWithKey(length, match.levelLength,
                                                                              GetRemoteKeyInfo(length).versioned);
    // Written as a negated test so that NaN is caught as well. A remote 0 or -5 with 60 in the
    // file gives 60, which the asset's reader has already checked to be above zero.
    if (!(clock->m_levelLength > 0.0f)) clock->m_levelLength = match.levelLength; // a match must take some time

    machine.MatchIntroState->m_matchLevel = data.levels.matchLevel;
    machine.VersusState->m_versusCamSection = match.versusCamera;
    machine.VersusState->m_userDataHolder = match.versusUser;
    machine.VersusState->m_opponentDataHolder = match.versusOpponent;
    // Finds only a canvas that already exists, so the training screen must be built before this
    // step for its league box to be connected.
    if (auto* training = scene.FindFirstObjectOfType<TrainingCanvasController>())
        training->m_leagueProgress = CurrentLeagueProgress;

    BuildTeamsScene(runtime, data, League().teams);
    BuildLogoAtlas(runtime, League().teams);
    BuildVersusCanvas(scene, data.screens);
    BuildProgressCanvas(scene, data.screens);
}

} // namespace game
