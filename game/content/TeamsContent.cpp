/*
 * Builds the transfer offer and leaderboard canvases and hands their widgets to the controllers.
 * BuildTeamsScene creates the selection manager first; then each canvas is built from its screen
 * definition, its parts are looked up by path and its controller is hidden at once. The paths used
 * here must match the names in the screen data. Leaderboard rows are different: they are made
 * later, through a template function stored in the scroller.
 */
#include "game/content/TeamsContent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ScreenBuilder.h"
#include "engine/ui/RecyclingListView.h"
#include "game/players/LeaderboardCanvasController.h"
#include "game/players/ScrollerController.h"
#include "game/players/TeamSelectionManager.h"
#include "game/players/TeamSelectionUiController.h"

#include <string>

namespace game {
namespace {

// Finds one card's widgets by path prefix, so "LeftCard" reads "LeftCard/TeamName",
// "LeftCard/Cash" and so on. Both cards must therefore share the same inner layout.
TeamCardComponent Card(const engine::BuiltScreen& screen, const std::string& card) {
    TeamCardComponent c;
    c.TeamName = screen.Text(card + "/TeamName");
    c.CashAmount = screen.Text(card + "/Cash");
    c.AdButtonText = screen.Text(card + "/TakeButton/AdText");
    c.Background = &screen.ImageAt(card + "/Background");
    c.TeamLogo = &screen.ImageAt(card + "/Logo");
    c.TeamJersey = &screen.ImageAt(card + "/Jersey");
    c.SelectedFrame = &screen.Object(card + "/Selected");
    c.SetSelected(false);
    return c;
}

void BuildTeamSelectionCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "teamselection");
    auto* controller = screen.Canvas().AddComponent<TeamSelectionUiController>();
    controller->LeftTeam = Card(screen, "LeftCard");
    controller->RightTeam = Card(screen, "RightCard");
    controller->LeftButton = &screen.ButtonAt("LeftCard/TakeButton");
    controller->RightButton = &screen.ButtonAt("RightCard/TakeButton");
    controller->SkipButton = &screen.ButtonAt("SkipButton");
    controller->CanvasShine = &screen.ImageAt("Shine");
    controller->HideImmediate();
}

// withCell decides whether the "/Cell" path is looked up at all, so a row that has no such part
// must pass false.
LeaderboardItem& AddItem(const engine::BuiltScreen& parts, const std::string& row, bool withCell) {
    auto* item = parts.Object(row).AddComponent<LeaderboardItem>();
    item->Index = parts.Text(row + "/Index");
    item->Name = parts.Text(row + "/Name");
    if (withCell) item->CellImage = &parts.ImageAt(row + "/Cell");
    return *item;
}

void BuildLeaderboardCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "leaderboard");
    auto* controller = screen.Canvas().AddComponent<LeaderboardCanvasController>();
    // The floating row keeps its own highlight instead of a band colour.
    controller->PlayerCell = &AddItem(screen, "Panel/PlayerCell", false);
    auto* list = screen.Object("Panel/List").AddComponent<engine::RecyclingListView>();
    auto* scroller = screen.Canvas().AddComponent<ScrollerController>();
    scroller->vScroller = list;
    scroller->PlayerCell = controller->PlayerCell;
    // Copies: the row views are built long after the loaded screens are gone.
    scroller->m_rowTemplate = [&scene, rowDef = screens.Get("leaderboardrow"),
                               style = screens.style](engine::GameObject& parent) -> LeaderboardItem& {
        return AddItem(engine::BuildScreenInto(scene, parent, rowDef, style), "Row", true);
    };
    // Connected last, when the scroller already has its list, player cell and row template, so
    // rows can be built as soon as the list asks for them.
    list->SetDataSource(scroller);
    controller->HideImmediate();
}

} // namespace

void BuildTeamsScene(engine::Runtime& runtime, const GameData& data, const OpponentTeamsData& teams) {
    engine::Scene& scene = runtime.GetScene();
    auto* manager = scene.CreateGameObject("TeamSelectionManager").AddComponent<TeamSelectionManager>();
    // Only the address is kept, so the caller's team data must outlive the manager.
    manager->TeamInfoList = &teams;
    BuildTeamSelectionCanvas(scene, data.screens);
    BuildLeaderboardCanvas(scene, data.screens);
}

} // namespace game
