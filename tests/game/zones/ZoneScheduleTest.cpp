/*
 * Plays the training-zone schedule through a headless ZonesRun and checks what lands in the
 * preference store, on the court and on the progress bar. A test scores with Basket, which raises
 * the stored count, lets the manager judge it against the current zone's target and then redraws
 * the bar. The zone, loop and count read back from the store, while the targets are read from the
 * manager's own zones. Saved values are written either before the run is built, to test what
 * start-up makes of them, or after it, followed by an explicit recount or redraw.
 */
#include "ZonesFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"

#include <gtest/gtest.h>

namespace {

using engine::LogCapture;
using gametest::TempFolder;
using zonestest::RunOptions;
using zonestest::SpotOf;
using zonestest::ZonesRun;

// The counts expected when no remote schedule is set and when a bad one is refused; one full loop
// is 30 + 60 + 20 + 5 = 115 baskets.
const std::vector<int> DEFAULT_TARGETS{30, 60, 20, 5};

// An empty folder holds no saved progress, so the indices, the targets and the bar all have to
// come from defaults.
TEST(ZoneSchedule, FreshInstallStartsAtZoneZeroAndTheBarSaysSo) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    EXPECT_EQ(run.manager->GetCurrentShootZoneIndex(), 0);
    EXPECT_EQ(run.manager->GetCurrentZoneLoopIndex(), 0);
    EXPECT_EQ(run.Targets(), DEFAULT_TARGETS);
    run.bar->Show();
    run.Settle(0.5f);
    EXPECT_EQ(run.bar->ProgressText->Text(), "0/30");
    EXPECT_EQ(run.bar->CurrentZoneText->Text(), "Paint");
    EXPECT_EQ(run.bar->TargetZoneText->Text(), "Mid Range");
    EXPECT_FLOAT_EQ(run.bar->FillBar->SizeDelta().x, run.bar->Min.x);
}

// Plays one whole loop without resetting between zones, so each pass of the loop starts from the
// state the previous one left.
TEST(ZoneSchedule, BasketsPassEachZoneAtItsTargetAndTheLastWrapsIntoTheNextLoop) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    int changes = 0;
    // The signal is static and not owned by the run, so the probe counts changes from this point
    // on and is destroyed before the run is.
    engine::Connection probe = game::ShootZoneManager::ZoneChanged.Connect([&] { ++changes; });
    int levelStarts = 0;
    engine::Connection started = game::ZentoGameManager::OnLevelStart.Connect([&] { ++levelStarts; });

    struct Step {
        int zoneAfter, loopAfter, levelAfter;
    };
    // After the fourth zone the index goes back to 0 and the loop becomes 1, but the level keeps
    // climbing to 4.
    const Step steps[] = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {0, 1, 4}};
    for (int zone = 0; zone < 4; ++zone) {
        SCOPED_TRACE("zone " + std::to_string(zone));
        // Stopping one short pins the boundary: 29 baskets in the first zone must change nothing,
        // and the 30th must pass it and clear the count.
        run.Baskets(DEFAULT_TARGETS[zone] - 1);
        EXPECT_EQ(run.ZoneIndex(), zone) << "one basket short still trains here";
        EXPECT_EQ(run.Count(), DEFAULT_TARGETS[zone] - 1);
        run.Basket();
        const Step& step = steps[zone];
        EXPECT_EQ(run.ZoneIndex(), step.zoneAfter);
        EXPECT_EQ(run.LoopIndex(), step.loopAfter);
        EXPECT_EQ(run.Level(), step.levelAfter);
        EXPECT_EQ(run.Count(), 0);
        EXPECT_EQ(changes, zone + 1);
        EXPECT_EQ(levelStarts, zone + 1);
        // The user, the meter and (once the move ends) the camera are at a spot of the new zone.
        const game::ShootZone& next = run.manager->m_shootZones[static_cast<size_t>(step.zoneAfter)];
        // The spot inside the new zone may be any of its spots, so it is looked up from where the
        // user stands rather than assumed.
        const int spot = SpotOf(next, run.user->GetTransform());
        // SpotOf returns -1 for no match, which the cast below would turn into a huge index, so
        // the test has to stop here.
        ASSERT_GE(spot, 0);
        const game::ShootSubZone& subZone = next.m_subZones[static_cast<size_t>(spot)];
        EXPECT_TRUE(zonestest::Near(run.meter->Position(), subZone.m_shootBarDataHolder.position));
        // The default 1.5 seconds are 90 frames, time for the camera to arrive; the user and the
        // meter were checked before it because they move at once.
        run.Settle();
        EXPECT_TRUE(zonestest::CameraAt(*run.camera, subZone.m_zoneCam));
        EXPECT_EQ(run.bar->ProgressText->Text(), "0/" + std::to_string(next.m_shootCountToPassZone));
    }
}

// In the schedule text ';' separates loops and ',' separates the zones of one loop. Past the last
// entry the list repeats and is multiplied by zone_multiplier to the power of the loop index, with
// fractions cut off.
TEST(ZoneSchedule, RemoteScheduleGivesTheCountsOfEachLoop) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> remote;
        int loop;
        std::vector<int> expected;
    };
    // These differ from the default targets, so a result shows whether a count came from the
    // schedule or was left as the zone data had it.
    const std::vector<int> data{7, 8, 9, 10};
    // With two entries, loop 2 uses entry 2 % 2 = 0 and 1.5^2 = 2.25, so 30 gives 67.5, stored as
    // 67. Loop 3 uses entry 1 and 3.375, so 30 gives 101.25, stored as 101, and 10 gives 33.
    const Case cases[] = {
        {"default, first loop", {}, 0, DEFAULT_TARGETS},
        {"default, any loop (multiplier 1)", {}, 5, DEFAULT_TARGETS},
        {"two entries, loop 0", {{"coach_schedule", "30,60,20,5;40,80,30,10"}, {"zone_multiplier", "1.5"}}, 0,
         {30, 60, 20, 5}},
        {"two entries, loop 1", {{"coach_schedule", "30,60,20,5;40,80,30,10"}, {"zone_multiplier", "1.5"}}, 1,
         {40, 80, 30, 10}},
        {"beyond the list grows by 1.5^2", {{"coach_schedule", "30,60,20,5;40,80,30,10"}, {"zone_multiplier", "1.5"}},
         2, {67, 135, 45, 11}},
        {"beyond the list grows by 1.5^3", {{"coach_schedule", "30,60,20,5;40,80,30,10"}, {"zone_multiplier", "1.5"}},
         3, {135, 270, 101, 33}},
        {"a fifth item is ignored", {{"coach_schedule", "12,24,6,3,99"}}, 0, {12, 24, 6, 3}},
        {"missing items keep the editor counts", {{"coach_schedule", "11,22"}}, 0, {11, 22, 9, 10}},
        {"blanks around items and a trailing ';'", {{"coach_schedule", " 4 , 5 ,6,7 ;"}}, 3, {4, 5, 6, 7}},
        {"empty keeps the editor counts", {{"coach_schedule", ""}}, 2, data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ZonesRun run(folder.Path(), RunOptions{.remote = c.remote, .dataCounts = data});
        // The manager already worked out its counts for loop 0 when it was created, so the new
        // loop index takes effect only through the recount on the next line.
        run.preferences->SetInt(game::ShootZoneManager::ZONE_LOOP_INDEX_PREF, c.loop);
        run.manager->SetZoneShootCountFromRemote();
        EXPECT_EQ(run.Targets(), c.expected);
    }
}

// A schedule is taken whole or not at all: "30,-5" does not keep its good 30, and a bad second
// loop discards a good first one.
TEST(ZoneSchedule, BadRemoteValuesFallBackToTheirDefaultsWithOneErrorLine) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> remote;
        int loop;
        std::vector<int> expected;
        const char* logged;
    };
    // In the multiplier cases the schedule "10" is valid and must survive, leaving 60, 20 and 5
    // from the zone data. Used as given, -2 in loop 3 would make the first target 10 * -8 = -80.
    const Case cases[] = {
        {"a word in the schedule", {{"coach_schedule", "30,abc,20,5"}}, 0, DEFAULT_TARGETS, "coach schedule"},
        {"a negative count", {{"coach_schedule", "30,-5"}}, 0, DEFAULT_TARGETS, "coach schedule"},
        {"a zero count", {{"coach_schedule", "0,60,20,5"}}, 0, DEFAULT_TARGETS, "coach schedule"},
        {"an empty item", {{"coach_schedule", "30,,20,5"}}, 0, DEFAULT_TARGETS, "coach schedule"},
        {"a decimal", {{"coach_schedule", "30.5,60"}}, 0, DEFAULT_TARGETS, "coach schedule"},
        {"only separators", {{"coach_schedule", ";;"}}, 0, DEFAULT_TARGETS, "coach schedule"},
        {"beyond int", {{"coach_schedule", "99999999999"}}, 0, DEFAULT_TARGETS, "coach schedule"},
        {"a bad later entry", {{"coach_schedule", "10,10,10,10;x"}}, 0, DEFAULT_TARGETS, "coach schedule"},
        // 1.5 (the value before the read) would give 22 in loop 2; the default 1 gives 10.
        {"a multiplier that is no number", {{"coach_schedule", "10"}, {"zone_multiplier", "fast"}}, 2,
         {10, 60, 20, 5}, "Parsing remote key zone_multiplier_v1.0 failed using default value 1."},
        {"a multiplier below zero", {{"coach_schedule", "10"}, {"zone_multiplier", "-2"}}, 3, {10, 60, 20, 5},
         "multiplier"},
        {"a switch that is no bool", {{"enable_zone_system", "maybe"}}, 0, DEFAULT_TARGETS,
         "Parsing remote key enable_zone_system_v1.0 failed using default value false."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Has to exist before the run, because the error is logged while the run's constructor
        // creates the manager.
        LogCapture log;
        ZonesRun run(folder.Path(), RunOptions{.remote = c.remote});
        // Counted before the recount below, so only the lines written during construction are
        // included.
        EXPECT_EQ(log.Count(c.logged), 1u) << "once, when the manager is created";
        run.preferences->SetInt(game::ShootZoneManager::ZONE_LOOP_INDEX_PREF, c.loop);
        run.manager->SetZoneShootCountFromRemote();
        EXPECT_EQ(run.Targets(), c.expected);
        EXPECT_FALSE(run.manager->IsActiveBasedOnRemote());
    }
}

TEST(ZoneSchedule, BadSavedValuesStartAgainCleanlyWithOneLogLine) {
    TempFolder folder;
    {
        // This store is closed at the end of the block, before the run opens its own on the same
        // folder and finds the three bad values.
        engine::Preferences store(folder.Path());
        store.SetInt(game::ShootZoneManager::ZONE_INDEX_PREF, 9);
        store.SetInt(game::ShootZoneManager::ZONE_LOOP_INDEX_PREF, -3);
        store.SetInt(game::ShootZone::SUB_ZONE_INDEX_PREF, 5);
    }
    LogCapture log;
    ZonesRun run(folder.Path(), RunOptions{.remote = {{"coach_schedule", "1,2,3,4;5,6,7,8"}}});
    EXPECT_EQ(run.Targets(), (std::vector<int>{1, 2, 3, 4})) << "a negative loop counts as the first";
    EXPECT_EQ(run.manager->GetCurrentShootZone(), &run.manager->m_shootZones[0]);
    EXPECT_EQ(run.manager->GetCurrentShootZoneIndex(), 0);
    // The current zone has been asked for more than once by now, so a single line means the bad
    // index was not reported again on each read.
    EXPECT_EQ(log.Count("saved zone index 9"), 1u);
    // Read from the store, so the 9 itself is gone and the next start will not meet it.
    EXPECT_EQ(run.ZoneIndex(), 0);
    run.manager->LoadLastZone(false);
    EXPECT_EQ(SpotOf(run.manager->m_shootZones[0], run.user->GetTransform()), 0) << "unknown sub-zone: the first";
}

// With the switch on, the current zone is index 1 whatever is saved, while passing a zone still
// writes to the saved index.
TEST(ZoneSchedule, RemoteSwitchPinsTheSecondZoneAndItsFirstSpot) {
    TempFolder folder;
    {
        engine::Preferences store(folder.Path());
        store.SetInt(game::ShootZoneManager::ZONE_INDEX_PREF, 3);
    }
    ZonesRun run(folder.Path(), RunOptions{.remote = {{"enable_zone_system", "true"}}});
    ASSERT_TRUE(run.manager->IsActiveBasedOnRemote());
    EXPECT_EQ(run.manager->GetCurrentShootZoneIndex(), 1);
    const game::ShootZone& second = run.manager->m_shootZones[1];
    // Repeated because one draw could hit the first spot by luck; between two spots, eight such
    // hits in a row would happen once in 256.
    for (int i = 0; i < 8; ++i) {
        run.manager->LoadZoneRandomly(false);
        EXPECT_EQ(SpotOf(second, run.user->GetTransform()), 0);
    }
    run.Baskets(second.m_shootCountToPassZone);
    EXPECT_EQ(run.Level(), 1);
    EXPECT_EQ(run.Count(), 0);
    // The stored index moves on from the pinned zone, 1 + 1 = 2, and not from the 3 that was saved
    // before the run.
    EXPECT_EQ(run.ZoneIndex(), 2) << "stored as passed";
    EXPECT_EQ(run.manager->GetCurrentShootZoneIndex(), 1) << "but training stays in the second zone";
    run.manager->IncreaseZoneLoopIndex();
    EXPECT_EQ(run.LoopIndex(), 1);
    // The second call is the telling one: plain counting would reach 2 here.
    run.manager->IncreaseZoneLoopIndex();
    EXPECT_EQ(run.LoopIndex(), 1) << "a wrap under the switch stores the default index";
}

TEST(ZoneSchedule, SwitchOffDrawsSpotsAtRandom) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    const game::ShootZone& paint = run.manager->m_shootZones[0];
    std::set<int> seen;
    // Sixty draws make a missed spot very unlikely: with three equally likely spots, one given
    // spot stays unseen with a chance of (2/3)^60, about 3 in 100 billion.
    for (int i = 0; i < 60; ++i) {
        run.manager->LoadZoneRandomly(false);
        seen.insert(SpotOf(paint, run.user->GetTransform()));
    }
    EXPECT_EQ(seen.size(), paint.m_subZones.size());
    // A user standing on no spot would add -1 to the set and could make up for a missing spot in
    // the size check, so it is ruled out separately.
    EXPECT_EQ(seen.count(-1), 0u);
}

TEST(ZoneProgress, SavedProgressIsRestoredOnTheNextRun) {
    TempFolder folder;
    {
        ZonesRun first(folder.Path());
        // 30 baskets pass the first zone and the other 5 count toward the second, so both a zone
        // change and a partial count have to be restored.
        first.Baskets(35);
        ASSERT_EQ(first.ZoneIndex(), 1);
        ASSERT_EQ(first.Count(), 5);
    }
    ZonesRun next(folder.Path());
    EXPECT_EQ(next.manager->GetCurrentShootZoneIndex(), 1);
    EXPECT_EQ(next.Count(), 5);
    EXPECT_EQ(next.Level(), 1);
    next.manager->LoadLastZone(false);
    const game::ShootZone& mid = next.manager->m_shootZones[1];
    EXPECT_EQ(SpotOf(mid, next.user->GetTransform()), 0);
    next.Settle();
    EXPECT_TRUE(zonestest::CameraAt(*next.camera, mid.m_subZones[0].m_zoneCam));
    next.bar->Show();
    EXPECT_EQ(next.bar->ProgressText->Text(), "5/60");
    EXPECT_EQ(next.bar->CurrentZoneText->Text(), "Mid Range");
    // 5 restored plus 55 new baskets make exactly the 60 the second zone needs, so a lost count
    // would leave the zone unpassed.
    next.Baskets(55);
    EXPECT_EQ(next.ZoneIndex(), 2);
    EXPECT_EQ(next.Level(), 2);
}

TEST(ZoneProgress, MatchZoneLeavesTrainingProgressAlone) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    // Seven is above zero and below the target of 30, so either a reset or a zone change caused by
    // the match would show.
    run.Baskets(7);
    int changes = 0;
    engine::Connection probe = game::ShootZoneManager::ZoneChanged.Connect([&] { ++changes; });
    run.manager->LoadUnlockedRandomZone(true);
    EXPECT_GE(SpotOf(run.manager->m_shootZones[1], run.user->GetTransform()), 0);
    EXPECT_EQ(run.ZoneIndex(), 0);
    EXPECT_EQ(run.Count(), 7);
    EXPECT_EQ(run.Level(), 0);
    EXPECT_EQ(changes, 0);
}

TEST(ZoneProgress, ChallengeSpotResetsTheCountAndAnnouncesTheChange) {
    TempFolder folder;
    ZonesRun run(folder.Path());
    run.Baskets(4);
    int changes = 0;
    engine::Connection probe = game::ShootZoneManager::ZoneChanged.Connect([&] { ++changes; });
    // Needs at least two spots in the fourth zone of the shipped data.
    const game::ShootSubZone& spot = run.manager->m_shootZones[3].m_subZones[1];
    run.manager->LoadZone(spot, false);
    EXPECT_EQ(run.Count(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(zonestest::Near(run.user->GetTransform().Position(), spot.m_playerDataHolder.position));
    EXPECT_EQ(run.ZoneIndex(), 0) << "the challenge does not move the schedule";
}

TEST(ZoneChanged, ListenersRunInSubscriptionOrderWithTheRecountFirst) {
    TempFolder folder;
    // Loop 0 needs 2 baskets a zone, loop 1 needs 6: the wrap's recount must land before the bar reads.
    ZonesRun run(folder.Path(), RunOptions{.remote = {{"coach_schedule", "2,2,2,2;6,6,6,6"}}});
    run.bar->Show();
    std::vector<std::string> order;
    engine::Connection a = game::ShootZoneManager::ZoneChanged.Connect([&] {
        // Records the target and the bar text at the moment of the call, which shows whether the
        // manager and the bar had already handled the same change.
        order.push_back("a saw " + std::to_string(run.manager->GetCurrentShootZone()->m_shootCountToPassZone) +
                        " and the bar at " + run.bar->ProgressText->Text());
    });
    engine::Connection b = game::ShootZoneManager::ZoneChanged.Connect([&] { order.push_back("b"); });
    // Six baskets at 2 a zone pass three zones, and each pass adds one entry per listener, hence 6
    // entries.
    run.Baskets(6);
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], "a saw 2 and the bar at 0/2");
    EXPECT_EQ(order[1], "b");
    // Passes the fourth zone and wraps, so entries 6 and 7 come from the first change whose
    // targets belong to loop 1.
    run.Baskets(2);
    ASSERT_EQ(order.size(), 8u);
    EXPECT_EQ(run.LoopIndex(), 1);
    EXPECT_EQ(order[6], "a saw 6 and the bar at 0/6") << "manager, then bar, then later listeners";
    EXPECT_EQ(run.bar->ProgressText->Text(), "0/6");
}

TEST(ZoneProgressBar, FillFollowsTheCountAndTheBarNeverEatsATouch) {
    TempFolder folder;
    // The UI system is off by default in a run, and the raycast further down needs it.
    ZonesRun run(folder.Path(), RunOptions{.withUi = true});
    run.bar->Show();
    run.Settle(0.5f);
    // A hidden bar would let the touch checks pass for the wrong reason, so the test goes on only
    // once it is shown.
    ASSERT_TRUE(run.bar->IsShown());
    EXPECT_FALSE(run.bar->GetCanvasGroup()->BlocksRaycasts());
    const glm::vec2 min = run.bar->Min, max = run.bar->Max;
    run.Baskets(15);
    EXPECT_EQ(run.bar->ProgressText->Text(), "15/30");
    EXPECT_NEAR(run.bar->FillBar->SizeDelta().x, (min.x + max.x) / 2.0f, 1e-3f);
    // Fractions outside 0 to 1 are clamped, so the fill stays between Min and Max.
    run.bar->SetProgressBar(3.0f);
    EXPECT_EQ(run.bar->FillBar->SizeDelta(), max);
    run.bar->SetProgressBar(-1.0f);
    EXPECT_EQ(run.bar->FillBar->SizeDelta(), min);

    // A press in the middle of the bar reaches the game, not the bar.
    const auto corners = run.bar->FillBar->ParentRect()->WorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the rectangle.
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) / 2.0f;
    EXPECT_TRUE(run.runtime->GetUiRaycaster()->RaycastAll(centre).empty());

    // In the last zone the target names the first one.
    run.preferences->SetInt(game::ShootZoneManager::ZONE_INDEX_PREF, 3);
    // The index was written straight to the store, with no change announced, so the bar has to be
    // told to read it again.
    run.bar->UpdateState();
    EXPECT_EQ(run.bar->CurrentZoneText->Text(), "Deep Three");
    EXPECT_EQ(run.bar->TargetZoneText->Text(), "Paint");
}

} // namespace
