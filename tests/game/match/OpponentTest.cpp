// The AI opponent: statistics from the league and the difficulty, decisions made in advance,
// and in the real scene a shooter that keeps its own clock, rests when exhausted and shoots
// only while the match runs.
#include "game/shooting/AIRestTimingController.h"
#include "game/shooting/AIShootTimingController.h"
#include "game/shooting/OpponentAccuracyController.h"
#include "game/shooting/OpponentStatSetter.h"
#include "tests/game/match/MatchFixture.h"

#include <cmath>
#include <vector>

namespace {

using namespace matchtest;

// The expected values pin three rules. Stamina is a quarter of the scaled league value, so 60 at
// 1.1 gives 16.5. Accuracy is scaled and cut to a whole number. The interval falls in a straight
// line from 1.75 at accuracy 0 to 0.4 at 100, so 88 gives 1.75 - 88 * 0.0135 = 0.562.
TEST(OpponentStats, AccuracyStaminaAndRhythmFollowTheLeagueAndTheMultiplier) {
    struct Case {
        int accuracy, stamina;
        float multiplier;
        int shootAccuracy;
        float staminaStat, interval;
    } const cases[] = {
        {80, 60, 1.1f, 88, 16.5f, 0.562f},
        {55, 60, 0.9f, 49, 13.5f, 1.0885f}, // 49.4999… truncated
        {60, 60, 1.0f, 60, 15.0f, 0.94f},
        {0, 20, 1.0f, 0, 5.0f, 1.75f},
        {95, 40, 1.2f, 114, 12.0f, 0.4f},   // beyond 100 the rhythm stays at its fastest
        {50, 40, 1.0f, 50, 10.0f, 1.075f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accuracy);
        EXPECT_EQ(OpponentStatSetter::ScaledAccuracy(c.accuracy, c.multiplier), c.shootAccuracy);
        EXPECT_FLOAT_EQ(OpponentStatSetter::ScaledStamina(c.stamina, c.multiplier), c.staminaStat);
        // The interval takes the accuracy after scaling, not the league's base value.
        EXPECT_NEAR(OpponentStatSetter::ShotInterval(c.shootAccuracy), c.interval, 1e-4f);
    }
}

TEST(OpponentStats, TheMatchIntroSetsTheCurrentOpponentAtTheCurrentDifficulty) {
    // The first multiplier is the one in force in a fresh game. The other two are 1, so picking
    // either of them would leave the statistics unscaled and fail below.
    MatchGame game({.remote = {{"match_length_v1.0", "20"}, {"difficulty_multiplier_v1.0", "1.5;1;1"}}});
    game.EnterMatch();
    const Opponent& league = game.Opponent().Opponent;
    EXPECT_EQ(league.id, 11) << "the first opponent of the first team";
    PlayerStats& stats = game.OpponentStats();
    EXPECT_EQ(game.Opponent().OpponentStatSetter->DefaultAccuracy(), league.stats.accuracy);
    EXPECT_EQ(stats.ShootAccuracy, OpponentStatSetter::ScaledAccuracy(league.stats.accuracy, 1.5f));
    EXPECT_FLOAT_EQ(stats.Stamina, league.stats.stamina * 1.5f * 0.25f);
    EXPECT_FLOAT_EQ(stats.GetPlayerExhaustStats().MaxExhaustionTime, stats.Stamina);
    EXPECT_EQ(stats.PointPerShoot, game.UserStats().PointPerShoot) << "both shoot from the second zone";
    EXPECT_FALSE(stats.PlayerName.empty());
    EXPECT_NE(stats.PlayerName, game.UserStats().PlayerName);
    auto* accuracy = dynamic_cast<OpponentAccuracyController*>(game.Opponent().AccuracyController);
    ASSERT_NE(accuracy, nullptr);
    // One entry per hit in a hundred shots, so a scaled accuracy above 100 still fills only 100.
    EXPECT_EQ(static_cast<int>(accuracy->SuccessNumbers().size()), std::min(stats.ShootAccuracy, 100));
}

TEST(OpponentDecisions, ExactlyTheAccuracyOfEveryHundredShotsHitsAndAPerfectIsAThirdOrSo) {
    MatchGame game;
    game.EnterMatch();
    auto* accuracy = dynamic_cast<OpponentAccuracyController*>(game.Opponent().AccuracyController);
    // Values outside 0 to 100 act as the nearest end: 130 never misses and -5 never hits.
    for (int shootAccuracy : {88, 0, 100, 130, -5}) {
        SCOPED_TRACE(shootAccuracy);
        game.OpponentStats().ShootAccuracy = shootAccuracy;
        // The hits are drawn ahead from ShootAccuracy, so the list is made again after the
        // statistic changes.
        accuracy->UpdateSuccessList();
        // The windows start off the hundreds on purpose: the share must hold over any hundred
        // shots in a row, such as 250 to 349.
        for (int start : {1, 37, 250}) {
            int hits = 0;
            for (int shot = start; shot < start + 100; ++shot) hits += accuracy->IsNextShootFail(shot) ? 0 : 1;
            EXPECT_EQ(hits, std::clamp(shootAccuracy, 0, 100));
        }
        // The draw repeats with a period of 100, which is why the starting shot of a window does
        // not matter.
        for (int shot = 0; shot < 100; ++shot) EXPECT_EQ(accuracy->IsNextShootFail(shot + 100), accuracy->IsNextShootFail(shot));
    }
    int perfect = 0;
    for (int i = 0; i < 20000; ++i) perfect += accuracy->IsNextShootPerfect() ? 1 : 0;
    // With 20000 independent draws the standard deviation is about 0.0034, so the tolerance is
    // over four of them and chance alone hardly ever fails this.
    EXPECT_NEAR(perfect / 20000.0, 0.35, 0.015);
}

// Per frame: the state, the opponent's shots so far and whether it rests.
struct Sample {
    State* state;
    // A running total, so a shot shows as a rise from one sample to the next.
    int shots;
    bool resting;
};

// Events go in before the frame runs and the sample is taken after it, so sample i holds the state
// at the end of frame i.
std::vector<Sample> Record(MatchGame& game, float seconds, const std::function<void(int, engine::Input&)>& events = {}) {
    std::vector<Sample> samples;
    for (long long frame = 0; frame < game.Frames(seconds); ++frame) {
        game.StepWith([&](engine::Input& input) {
            if (events) events(static_cast<int>(frame), input);
        });
        samples.push_back({game.machine->CurrentState(), game.OpponentShots(),
                           game.Opponent().AIRestTimingController->IsResting()});
    }
    return samples;
}

TEST(OpponentPlay, ItShootsOnItsOwnClockWhateverTheUserDoes) {
    // Halftime comes after 60 real seconds, so the 12 recorded ones stay within the first half.
    MatchGame game({.remote = {{"match_length_v1.0", "120"}}});
    game.EnterMatch();
    const float interval = game.OpponentStats().ShootDuration();
    // The user presses and lets go every few frames for the whole stretch.
    const auto samples = Record(game, 12.0f, [&](int frame, engine::Input& input) {
        // Down on frames 0, 6, 12 and up on 3, 9, 15: each press lasts three frames.
        if (frame % 6 == 0) input.OnPointerDown(MatchGame::COURT);
        if (frame % 6 == 3) input.OnPointerUp(MatchGame::COURT);
    });
    std::vector<float> shotTimes;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i].shots > samples[i - 1].shots) shotTimes.push_back(static_cast<float>(i) * game.driver.FrameSeconds());
    // Three shots give at least two gaps; with fewer the loop below would prove little.
    ASSERT_GE(shotTimes.size(), 3u);
    // Only a lower bound, since a rest may stretch a gap but nothing may shorten it.
    for (size_t i = 1; i < shotTimes.size(); ++i)
        EXPECT_GE(shotTimes[i] - shotTimes[i - 1], interval - 1e-3f) << "shot " << i << " came early";
    // The extra one is for a shot at the very start: an interval of 1 second allows 13 shots in 12
    // seconds.
    EXPECT_LE(static_cast<float>(shotTimes.size()), 12.0f / interval + 1.0f);
}

TEST(OpponentPlay, ItRestsWhenExhaustedAndShootsOnlyWhileTheMatchRuns) {
    MatchGame game({.remote = {{"match_length_v1.0", "40"}}});
    ASSERT_TRUE(game.Until([&] { return game.In(game.machine->TrainingIntroState.get()); }));
    game.Seconds(0.3f);
    game.Hold();
    ASSERT_TRUE(game.Until([&] { return game.In(game.machine->TrainingState.get()); }));
    game.Let();
    // Training: the opponent stands by the court and never shoots.
    for (int i = 0; i < 10; ++i) {
        game.Hold();
        game.Seconds(0.6f);
        game.Let();
        game.Seconds(0.6f);
    }
    ASSERT_NE(game.machine->OpponentPlayer, nullptr);
    EXPECT_EQ(game.OpponentShots(), 0);

    // Training is already running, so this goes straight on to the versus screen.
    game.EnterMatch();
    // Long enough for both halves of 20 seconds, the halftime between them and the time after the
    // buzzer.
    const auto samples = Record(game, 60.0f);
    int rests = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const Sample& now = samples[i];
        const bool shot = now.shots > samples[i - 1].shots;
        // Counts the start of a rest, not each frame spent in it.
        if (now.resting && !samples[i - 1].resting) ++rests;
        if (!shot) continue;
        EXPECT_EQ(now.state, game.machine->MatchState.get()) << "a shot outside the match, frame " << i;
        // Looks at the frame before, so a shot that itself brings on the rest is allowed.
        EXPECT_FALSE(samples[i - 1].resting) << "a shot during a rest, frame " << i;
    }
    EXPECT_GE(rests, 2) << "the opponent never tired";
    EXPECT_TRUE(game.In(game.machine->TrainingIntroState.get()) || game.In(game.machine->MatchFinishState.get()));
}

// Baskets over shots in one long match at the given difficulty multiplier.
double BasketShare(const char* multipliers, int* accuracy) {
    MatchGame game({.remote = {{"match_length_v1.0", "600"}, {"difficulty_multiplier_v1.0", multipliers}}});
    game.EnterMatch();
    *accuracy = game.OpponentStats().ShootAccuracy;
    // Half of 600 seconds is 300, so the limit leaves room to spare.
    game.Until([&] { return game.In(game.machine->HalfTimeState.get()); }, 400.0f);
    game.Seconds(1.5f); // the last balls land
    const int shots = game.OpponentShots();
    // Holds because every basket of the half is worth the same number of points.
    const int baskets = game.OpponentStats().MatchPoint / game.OpponentStats().PointPerShoot;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_GE(shots, 50);
    return shots > 0 ? static_cast<double>(baskets) / shots : 0.0;
}

// Perfect shots score whatever the draw says, so accuracy 40 should give 0.35 + 0.65 * 0.4 = 0.61,
// and 100 or more gives 1.
TEST(OpponentPlay, ItsShareOfBasketsFollowsItsAccuracyAndTheDifficulty) {
    for (const char* multipliers : {"0.5;1;1", "1.8;1;1"}) {
        SCOPED_TRACE(multipliers);
        int accuracy = 0;
        const double share = BasketShare(multipliers, &accuracy);
        // A third of the shots are perfect and always go in; the rest score as drawn.
        const double expected = 0.35 + 0.65 * std::clamp(accuracy, 0, 100) / 100.0;
        EXPECT_NEAR(share, expected, 0.12) << "accuracy " << accuracy;
    }
}

} // namespace
