// The league: current opponent from the saved defeats, the remote league and its fallback,
// keeping the user's team out, categories and the three-step difficulty.
#include "engine/log/Log.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/JsonAsset.h"
#include "game/core/MatchManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/players/DifficultyManager.h"
#include "game/players/LeaderboardData.h"
#include "game/players/OpponentTeamManager.h"
#include "game/players/PlayerCategory.h"
#include "tests/game/core/GameFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace game;

// Two teams of three, ids 1 … 6, and identities 1, 2 (the league's), 3 and 4 spare, 100 default.
OpponentTeamsData SmallLeague() {
    OpponentTeamsData data;
    // Drops whatever teams a default-made object holds, so that the ids below are the only ones.
    data.OpponentTeams._opponentTeams.clear();
    int id = 1;
    for (int team = 1; team <= 2; ++team) {
        OpponentTeam t{.teamId = team};
        // The id runs on across the teams: team 1 gets 1 to 3, team 2 gets 4 to 6. Stats follow
        // from it, so player 4 has accuracy 34 and stamina 24, and each player is stronger than
        // the one before.
        for (int k = 0; k < 3; ++k, ++id) t.players.push_back({.id = id, .stats = {.accuracy = 30 + id, .stamina = 20 + id}});
        data.OpponentTeams._opponentTeams.push_back(t);
    }
    data._defaultTeamData = {.teamId = 100, .name = "Default"};
    // The default identity is also the first in the list, so choosing a replacement has to pass
    // over it. Of the four added next, only team 4 is a legend.
    data._opponentTeamDatas = {data._defaultTeamData};
    for (int team = 1; team <= 4; ++team)
        data._opponentTeamDatas.push_back({.teamId = team, .name = "Team " + std::to_string(team), .isLegendTeam = team == 4});
    return data;
}

// A headless runtime with the remote values given and the league's two managers.
struct LeagueRun : gametest::GameHeadless {
    engine::RemoteConfig remote;
    OpponentTeamsData data = SmallLeague();
    OpponentTeamManager* league = nullptr;
    DifficultyManager* difficulty = nullptr;

    using Values = std::map<std::string, std::string>;
    // The order matters: remote values and saved defeats are in place before the managers are
    // created, because those read them when they start.
    explicit LeagueRun(Values values = {}, std::vector<int> defeated = {}) {
        remote.SetValues(std::move(values));
        RemoteConfigUtility::Install(remote, "1.0");
        // A temporary opponent with nothing but an id is enough, since a defeat is saved in the
        // preferences under that id.
        for (int id : defeated) Opponent{.id = id}.SetDefeated();
        engine::Scene::BuildScope scope(scene);
        league = scene.CreateGameObject("League").AddComponent<OpponentTeamManager>();
        // The manager points at this run's own copy, so changes to the league do not reach the
        // next test.
        league->m_opponentTeamsData = &data;
        difficulty = scene.CreateGameObject("Difficulty").AddComponent<DifficultyManager>();
    }
    ~LeagueRun() {
        // Static, because the installed config has to outlive the run: its own remote member is
        // destroyed right after this body, and nothing may go on reading it.
        static engine::RemoteConfig empty;
        RemoteConfigUtility::Install(empty, "1.0");
    }
    // A new manager on the same store, as the next run of the game would have.
    int RestartedDifficulty() {
        DifficultyManager* fresh = scene.CreateGameObject("Again").AddComponent<DifficultyManager>();
        return static_cast<int>(fresh->CurrentDifficulty());
    }
};

TEST(League, CurrentOpponentIsTheFirstNotYetBeatenAndTheFinalBossStaysForEver) {
    struct Case {
        const char* name;
        std::vector<int> defeated;
        // The team and opponent are ids, counted from 1 here; the two indices are positions,
        // counted from 0. With 1 and 3 beaten, opponent 2 is next at index 1 of team index 0.
        int team, opponent, teamIndex, opponentIndex;
    } const cases[] = {
        {"fresh league", {}, 1, 1, 0, 0},
        {"first team beaten", {1, 2, 3}, 2, 4, 1, 0},
        {"a gap is played first", {1, 3}, 1, 2, 0, 1},
        {"everybody beaten", {1, 2, 3, 4, 5, 6}, 2, 6, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeagueRun run({}, c.defeated);
        EXPECT_EQ(run.league->GetCurrentOpponentTeam().teamId, c.team);
        EXPECT_EQ(run.league->GetCurrentOpponent().id, c.opponent);
        EXPECT_EQ(run.league->CurrentTeamIndex(), c.teamIndex);
        EXPECT_EQ(run.league->CurrentOpponentIndex(), c.opponentIndex);
        // Counts every defeat, also those that lie behind a gap.
        EXPECT_EQ(run.league->GetDefeatedPlayerCount(), static_cast<int>(c.defeated.size()));
    }
}

TEST(League, AWinMovesTheLeagueOnOnlyOnceTheDefeatIsSetAndTheBossEndsTheTeam) {
    // With 1 and 2 beaten, opponent 3, the last and so the boss of team 1, is the current one.
    LeagueRun run({}, {1, 2});
    EXPECT_FALSE(run.league->GetCurrentOpponentTeam().bossDefeated());
    run.league->GetCurrentOpponent().SetDefeated();
    EXPECT_EQ(run.league->GetCurrentOpponent().id, 3) << "nothing moves before SetCurrentTeam";
    EXPECT_TRUE(run.league->GetCurrentOpponentTeam().bossDefeated());
    // Only this call searches for the first unbeaten opponent again, which is now 4, the first of
    // team 2.
    run.league->SetCurrentTeam();
    EXPECT_EQ(run.league->GetCurrentOpponent().id, 4);
    // The defeat is saved as 1 under a key that ends in the opponent's id, which lets a later run
    // find it.
    EXPECT_EQ(run.preferences.GetInt("Defeated_OpponentId_3"), 1);
}

TEST(League, RemoteTeamDataReplacesTheLeagueOnlyWhenItIsWholeWithOneLineOtherwise) {
    // A valid league of one team whose ids appear nowhere in the built-in one, so the first id
    // alone tells which league is in use.
    const std::string good = R"({"_opponentTeams":[{"teamId":3,"players":[{"id":70,"stats":{"accuracy":60,"stamina":40}},
                                                                          {"id":71,"stats":{"accuracy":65,"stamina":44}}]}]})";
    struct Case {
        const char* name;
        std::string text;
        int expectedFirstId;
        int lines; // warnings naming TEAM_DATA
    } const cases[] = {
        {"valid", good, 70, 0},
        {"absent", "", 1, 0},
        {"not JSON", "{\"_opponentTeams\":[", 1, 1},
        {"a team without players", R"({"_opponentTeams":[{"teamId":3,"players":[]}]})", 1, 1},
        {"no team", R"({"_opponentTeams":[]})", 1, 1},
        {"a player without stats", R"({"_opponentTeams":[{"teamId":3,"players":[{"id":70}]}]})", 1, 1},
        {"accuracy as text", R"({"_opponentTeams":[{"teamId":3,"players":[{"id":70,"stats":{"accuracy":"hi","stamina":1}}]}]})", 1, 1},
        {"no stamina", R"({"_opponentTeams":[{"teamId":3,"players":[{"id":70,"stats":{"accuracy":50,"stamina":0}}]}]})", 1, 1},
        {"negative accuracy", R"({"_opponentTeams":[{"teamId":3,"players":[{"id":70,"stats":{"accuracy":-5,"stamina":9}}]}]})", 1, 1},
        {"an id twice", R"({"_opponentTeams":[{"teamId":3,"players":[{"id":7,"stats":{"accuracy":1,"stamina":1}},{"id":7,"stats":{"accuracy":1,"stamina":1}}]}]})", 1, 1},
        {"wrong shape", "[1,2,3]", 1, 1},
        {"a number beyond a double", R"({"_opponentTeams":[{"teamId":3e999,"players":[]}]})", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must exist before the run is made, since the warnings come while the managers start.
        engine::LogCapture log;
        std::map<std::string, std::string> values;
        // The key ends in the version given to Install. The empty text stands for a key that is
        // not there at all, which falls back silently; data that is there but unusable costs
        // exactly one line.
        if (!c.text.empty()) values["team_data_v1.0"] = c.text;
        LeagueRun run(values);
        EXPECT_EQ(run.league->GetCurrentOpponent().id, c.expectedFirstId);
        EXPECT_EQ(static_cast<int>(log.Count("TEAM_DATA")), c.lines);
        const size_t teams = run.league->OpponentTeams().size();
        // One team when the remote data was taken, two for the built-in league. Any other count
        // would mean that parts of both were mixed.
        EXPECT_EQ(teams, c.expectedFirstId == 70 ? 1u : 2u) << "never a half-built league";
    }
}

TEST(League, TheUsersTeamGivesItsPlaceInTheLeagueToTheFirstUnusedIdentity) {
    struct Case {
        const char* name;
        // The identity the user plays as. If the league holds it, that place goes to the first
        // identity that is neither in the league nor the default: choosing 2 turns {1, 2} into {1,
        // 3}. The other team keeps its place, so choosing 1 gives {3, 2}.
        int selected;
        std::vector<int> leagueIds;
    } const cases[] = {
        {"no team chosen", 100, {1, 2}},
        {"the second league team", 2, {1, 3}},
        {"the first league team", 1, {3, 2}},
        {"a team outside the league", 4, {1, 2}},
        {"an id no identity has", 55, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeagueRun run;
        // Written after the manager has started, so the call below has to read the choice afresh.
        run.preferences.SetInt(OpponentTeamManager::SelectedTeamPrefKey, c.selected);
        int repaints = 0;
        auto connection = OpponentTeamManager::TeamIdentitiesChanged.Connect([&] { ++repaints; });
        run.league->FindUnselectedAndChangeTeamList();
        std::vector<int> ids;
        for (const OpponentTeam& team : run.league->OpponentTeams()) ids.push_back(team.teamId);
        EXPECT_EQ(ids, c.leagueIds);
        // The current team must follow the exchange too and not keep the old identity.
        EXPECT_EQ(run.league->GetCurrentOpponentTeam().teamId, c.leagueIds.front());
        // The signal is raised once when an identity was exchanged and not at all when the league
        // stayed as it was. It is checked before the second call, so it covers the first alone.
        EXPECT_EQ(repaints, (ids == std::vector<int>{1, 2}) ? 0 : 1);
        // Redone at every training intro: doing it again changes nothing more.
        run.league->FindUnselectedAndChangeTeamList();
        std::vector<int> again;
        for (const OpponentTeam& team : run.league->OpponentTeams()) again.push_back(team.teamId);
        EXPECT_EQ(again, c.leagueIds);
    }
}

TEST(League, TransferCandidatesLeaveOutTheDefaultAndTheCurrentTeam) {
    LeagueRun run;
    std::set<int> normal, legend;
    for (int i = 0; i < 200; ++i) {
        // Both sets collect the results of repeated random picks, and 200 draws make it
        // practically certain that every candidate turns up. The result is used without a null
        // check, so each call needs at least one candidate.
        normal.insert(run.league->GetNormalTeam(2)->teamId);
        legend.insert(run.league->GetLegendTeam(2)->teamId);
    }
    // Of 100, 1, 2, 3 and 4, the default, the user's 2 and the legend 4 drop out.
    EXPECT_EQ(normal, (std::set<int>{1, 3}));
    EXPECT_EQ(legend, (std::set<int>{4}));
    EXPECT_EQ(run.league->GetLegendTeam(4), nullptr) << "the only legend team is the user's";
}

TEST(League, CategoryNamesCountDownWithinEachTier) {
    // Four tiers of five: (category - 1) / 5 picks the tier, and the numeral counts down from V.
    // For 13 that is 12 / 5 = 2, Pro, with remainder 2, two steps down from V to III. Numbers
    // outside 1 to 20 give the lowest name.
    const std::pair<int, const char*> cases[] = {
        {1, "Rookie V"},  {2, "Rookie IV"}, {5, "Rookie I"},  {6, "Regular V"}, {10, "Regular I"},
        {11, "Pro V"},    {13, "Pro III"},  {16, "Legend V"}, {19, "Legend II"}, {20, "Legend I"},
        {0, "Rookie V"},  {21, "Rookie V"}, {-3, "Rookie V"},
    };
    for (const auto& [category, name] : cases) EXPECT_EQ(GetLeagueName(category), name) << category;
    EXPECT_EQ(CategoryName(1), "Rookie1");
    // This form counts upwards within the tier: 17 is the second of the Legend tier and gives 2,
    // where the displayed name would be Legend IV.
    EXPECT_EQ(CategoryName(17), "Legend2");
}

TEST(League, WonMatchesMoveTheUserUpTheLeaderboardBands) {
    LeaderboardData bands;
    // The numbers are widths in wins, listed from the top band down, and the user climbs from the
    // end. Rookie1 takes the first 20 wins, 0 to 19, Regular1 the next 10, 20 to 29, and Pro1
    // begins at 30. The top band has no end, so 1000 wins stay in it.
    bands.LeaderboardCategories = {{5, PlayerCategory::Pro1}, {10, PlayerCategory::Regular1}, {20, PlayerCategory::Rookie1}};
    const std::pair<int, PlayerCategory> cases[] = {
        {0, PlayerCategory::Rookie1}, {20, PlayerCategory::Regular1}, {29, PlayerCategory::Regular1},
        {30, PlayerCategory::Pro1},   {40, PlayerCategory::Pro1},     {1000, PlayerCategory::Pro1},
    };
    for (const auto& [wins, category] : cases) EXPECT_EQ(bands.GetPlayerCategory(wins), category) << wins;
    EXPECT_EQ(LeaderboardData{}.GetPlayerCategory(7), PlayerCategory::Rookie1) << "no bands";
}

TEST(Difficulty, MultipliersParseAsPlainDecimalsAndDropTheRest) {
    struct Case {
        const char* text;
        // What remains after unusable pieces are dropped; later values move up. "0,8;1;1;1.2"
        // loses its first piece because of the comma and gives 1, 1, 1.2. Spaces, a leading plus
        // and exponents are accepted, while infinity, NaN and anything not above zero are not.
        std::vector<float> values;
    } const cases[] = {
        {"0.8;1;1.2", {0.8f, 1.0f, 1.2f}},
        {"0,8;1;1;1.2", {1.0f, 1.0f, 1.2f}},
        {" +1.5 ; 2e-1 ;3E0", {1.5f, 0.2f, 3.0f}},
        {"-0.5;0;1.1", {1.1f}}, // an opponent without stamina is no opponent
        {"1,000;abc;;.5;inf;nan;1.2.3", {0.5f}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(DifficultyManager::ParseMultipliers(c.text), c.values) << c.text;
}

TEST(Difficulty, StepsUpAfterEveryMatchNotLostAndDownAfterALossAndIsSaved) {
    LeagueRun run(LeagueRun::Values{{"difficulty_multiplier_v1.0", "0.8;1;1.2"}});
    // With nothing saved, play begins at the first and lowest of the three levels.
    EXPECT_FLOAT_EQ(DifficultyManager::CurrentMultiplier(), 0.8f);
    // Wins raise the level by one and losses lower it by one, held at both ends: the third win
    // stays at 1.2 and the third loss at 0.8.
    const std::pair<bool, float> steps[] = {{true, 1.0f}, {true, 1.2f}, {true, 1.2f}, {false, 1.0f}, {false, 0.8f}, {false, 0.8f}};
    for (const auto& [won, multiplier] : steps) {
        run.difficulty->LevelEnd(won);
        EXPECT_FLOAT_EQ(DifficultyManager::CurrentMultiplier(), multiplier);
    }
    run.difficulty->LevelEnd(true);
    // The saved number is the level's index, not its multiplier: one win from level 0 stores 1,
    // and a new manager begins there.
    EXPECT_EQ(run.preferences.GetInt(DifficultyManager::DifficultyPrefKey), 1);
    EXPECT_EQ(run.RestartedDifficulty(), 1);
}

TEST(Difficulty, TheBuzzerDecidesTheStepATieRaisesIt) {
    LeagueRun run;
    // Without players in the scene both have 0 points: a tie.
    MatchManager::MatchFinished.Invoke();
    // The manager hears the static signal by itself. A tie is not a loss, so the level rises one
    // step from the lowest.
    EXPECT_EQ(run.difficulty->CurrentDifficulty(), Difficulties::Medium);
    // The user's points come first, the opponent's second, and only fewer points count as a loss.
    EXPECT_TRUE(MatchManager::IsPlayerLoseTheGame(10, 12));
    EXPECT_FALSE(MatchManager::IsPlayerLoseTheGame(12, 12));
}

TEST(Difficulty, MissingLevelsPlayAtOneAndABadSavedLevelIsClamped) {
    LeagueRun run(LeagueRun::Values{{"difficulty_multiplier_v1.0", "0.5"}});
    // One value given, three needed: the levels left over are filled with 1.
    EXPECT_EQ(run.difficulty->Multipliers(), (std::vector<float>{0.5f, 1.0f, 1.0f}));
    run.preferences.SetInt(DifficultyManager::DifficultyPrefKey, 9);
    // The manager made in the constructor had started before 9 was saved, so a fresh one has to
    // read it. It holds the value to 2, the highest of the three levels.
    EXPECT_EQ(run.RestartedDifficulty(), 2);
}

TEST(LeagueData, TheBuiltInLeagueClimbsAndEveryTeamHasItsLooks) {
    // Reads the league file from the source tree, so this test checks the data itself and fails
    // when an edit to it breaks one of the rules below.
    const auto data = engine::LoadJsonAsset<OpponentTeamsData>(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data/league.json");
    const auto& teams = data.OpponentTeams.opponentTeams();
    ASSERT_GE(teams.size(), 8u);
    std::set<int> ids, teamIds;
    // Start below any real value, so that the first team passes the comparisons with a team before
    // it.
    OpponentStats lastFirst{-1, -1}, lastBoss{-1, -1};
    for (const OpponentTeam& team : teams) {
        EXPECT_TRUE(teamIds.insert(team.teamId).second) << "team id " << team.teamId << " twice";
        // An assertion that ends the test, because the code below takes the first and last player
        // and would fail on an empty team.
        ASSERT_EQ(team.players.size(), 5u) << "team " << team.teamId;
        for (size_t k = 0; k < team.players.size(); ++k) {
            const Opponent& opponent = team.players[k];
            EXPECT_TRUE(ids.insert(opponent.id).second);
            // The first player has no predecessor to compare with. Neighbours may be equal, but
            // the strict check further down makes the boss more accurate than the first.
            if (k == 0) continue;
            EXPECT_GE(opponent.stats.accuracy, team.players[k - 1].stats.accuracy) << "accuracy rises within a team";
            EXPECT_GE(opponent.stats.stamina, team.players[k - 1].stats.stamina) << "stamina rises within a team";
        }
        // Along the league each team starts and ends stronger than the one before.
        const OpponentStats first = team.players.front().stats, boss = team.GetLastOpponent().stats;
        // Strictly greater, unlike within a team: no two teams in a row may start or end equally
        // strong.
        EXPECT_GT(first.accuracy, lastFirst.accuracy);
        EXPECT_GT(first.stamina, lastFirst.stamina);
        EXPECT_GT(boss.accuracy, lastBoss.accuracy);
        EXPECT_GT(boss.stamina, lastBoss.stamina);
        lastFirst = first;
        lastBoss = boss;
        EXPECT_GT(team.GetLastOpponent().stats.accuracy, team.players.front().stats.accuracy) << "the boss is the hardest";
        // Null when no identity has this team's id, which would leave the team without name, logo
        // and uniform.
        const OpponentTeamData* looks = data.GetMyTeamData(team.teamId);
        ASSERT_NE(looks, nullptr) << "team " << team.teamId << " has no identity";
        EXPECT_FALSE(looks->name.empty());
        EXPECT_FALSE(looks->logo.empty());
        EXPECT_NE(looks->uniformName, UniformName::NoTeam);
    }
    // One check covers every accuracy: values never fall within a team and bosses rise from team
    // to team, so the last boss has the highest of all.
    EXPECT_LE(lastBoss.accuracy, 100);
    EXPECT_NE(data.GetMyTeamData(data.DefaultTeamData().teamId), nullptr) << "the default identity is one of the list";
}

} // namespace
