/*
 * Tests the sound manager on a silent mixer: which clip a type plays, how audio sources are pooled
 * and reused, and what switches, muting and fades do to them. Plays go through the manager, and
 * the results are read from the sources themselves, so clip, loop, pitch, volume and playing state
 * are checked where they take effect. Frames must run for a clip to end or a fade to move. The
 * last test builds its own runtime to feed the loader broken sound tables.
 */
#include "ScreensFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/storage/JsonAsset.h"
#include "game/ui/SoundManager.h"

#include <fstream>

namespace screenstest {
namespace {

using game::AudioType;
using game::SoundManager;

class SoundTest : public ScreensTest {
protected:
    // Set after the base constructor has built the scene and stepped it once, so the manager
    // already exists.
    SoundManager* sound = SoundManager::Instance;

    // Null when no source holds the type, for example after a play that the sound switch refused.
    engine::AudioSource* Holding(AudioType type) { return sound->FindExistAudioSource(type); }
    int Playing() const {
        int n = 0;
        for (auto* s : sound->AudioSources()) n += s->IsPlaying() ? 1 : 0;
        return n;
    }
};

TEST_F(SoundTest, EveryTypePlaysItsClipOnTheSilentDevice) {
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(mixer->IsSilent());
    struct Case {
        AudioType type;
        const char* clip;
        bool loop;
    };
    const Case cases[] = {
        {AudioType::Button, "ButtonClick", false},          {AudioType::Buzzer, "Buzzer", false},
        {AudioType::PerfectNetSwish, "NetSwishPerfect", false}, {AudioType::SuccessNetSwish, "NetSwish", false},
        {AudioType::BounceSoft, "BounceSoft", false},       {AudioType::BounceMid, "BounceMid", false},
        {AudioType::BounceHeavy, "BounceHeavy", false},     {AudioType::Board, "BoardHit", false},
        {AudioType::Buy, "CashRegister", false},            {AudioType::ThrowingBallBouncing, "Dribble", false},
        {AudioType::ParkAmbiance, "ParkAmbience", true},    {AudioType::MatchAmbiance, "ArenaAmbience", true},
    };
    for (const Case& c : cases) {
        sound->PlaySound(c.type);
        // A multiple sound that is playing is not "held"; look for its clip in the pool.
        engine::AudioSource* source = nullptr;
        // Clips are compared by pointer with the one the mixer finds under that name, so a wrong
        // entry in the sound table shows up even if something plays.
        for (auto* s : sound->AudioSources())
            if (s->Clip() == mixer->Clips().Find(c.clip)) source = s;
        ASSERT_NE(source, nullptr) << c.clip;
        EXPECT_TRUE(source->IsPlaying()) << c.clip;
        EXPECT_EQ(source->Loop(), c.loop) << c.clip;
    }
    // Five seconds outlast the click, while an ambience must still be playing because it loops.
    Seconds(5.0f);
    EXPECT_TRUE(Holding(AudioType::ParkAmbiance)->IsPlaying()) << "ambience loops";
    EXPECT_FALSE(Holding(AudioType::Button)->IsPlaying()) << "a click ends";
}

TEST_F(SoundTest, ReplayReusesTheSourceAndKeepsItsVolume) {
    sound->PlaySoundWithVolume(AudioType::SuccessNetSwish, 0.5f);
    engine::AudioSource* first = Holding(AudioType::SuccessNetSwish);
    const float entryVolume = sound->FindSound(AudioType::SuccessNetSwish, false)->Volume;
    EXPECT_FLOAT_EQ(first->Volume(), entryVolume * 0.5f);
    const size_t pool = sound->AudioSources().size();
    // The second argument is the pitch. It changes on the reused source, while the volume stays at
    // half the entry's, as the first play set it.
    sound->PlaySound(AudioType::SuccessNetSwish, 1.4f);
    EXPECT_EQ(Holding(AudioType::SuccessNetSwish), first);
    EXPECT_EQ(sound->AudioSources().size(), pool);
    EXPECT_FLOAT_EQ(first->Pitch(), 1.4f);
    EXPECT_FLOAT_EQ(first->Volume(), entryVolume * 0.5f) << "a reused source keeps its volume";
}

TEST_F(SoundTest, MultipleSoundsTakeAnotherSourceWhileOnePlays) {
    sound->PlaySound(AudioType::BounceMid);
    sound->PlaySound(AudioType::BounceMid);
    sound->PlaySound(AudioType::BounceMid);
    // Three plays in the same frame find no free source, so the pool grows to three. After the
    // wait, two more plays fit into it, and one of them is even another type.
    EXPECT_EQ(Playing(), 3);
    EXPECT_EQ(sound->AudioSources().size(), 3u);
    Seconds(3.0f); // all ended: the next plays reuse the pool
    sound->PlaySound(AudioType::BounceMid);
    sound->PlaySound(AudioType::Button);
    EXPECT_EQ(sound->AudioSources().size(), 3u);
}

TEST_F(SoundTest, SwitchesSilenceNewSoundsAndMuteAllSources) {
    sound->PlaySound(AudioType::ParkAmbiance);
    sound->SetSoundActive(false);
    sound->PlaySound(AudioType::Buy);
    // The refused play must not even take a source from the pool.
    EXPECT_EQ(Holding(AudioType::Buy), nullptr);
    EXPECT_TRUE(Holding(AudioType::ParkAmbiance)->IsPlaying()) << "music obeys its own switch";
    sound->SetSoundActive(true);

    sound->SetMusicActive(false);
    EXPECT_FALSE(Holding(AudioType::ParkAmbiance)->IsPlaying());
    // With music off, asking for the in-game music must not bring the ambience back.
    sound->PlayIngameMusic();
    EXPECT_FALSE(Holding(AudioType::ParkAmbiance)->IsPlaying());
    sound->SetMusicActive(true); // no state machine here: plays nothing
    EXPECT_FALSE(Holding(AudioType::ParkAmbiance)->IsPlaying());

    sound->PlaySound(AudioType::Buy);
    sound->MuteAudios();
    // Muting is a flag on the source, apart from the two switches, and it must reach idle sources
    // as well as playing ones.
    for (auto* s : sound->AudioSources()) EXPECT_TRUE(s->Mute());
    sound->UnmuteAudios();
    for (auto* s : sound->AudioSources()) EXPECT_FALSE(s->Mute());
}

TEST_F(SoundTest, SavedSwitchesAreReadAtStart) {
    headless.preferences.SetInt("Sound", 0);
    headless.preferences.SetInt("Music", 1);
    // A handle, not a raw pointer: the refused manager is freed at the end of the frame.
    engine::Ref<SoundManager> second = runtime.GetScene().CreateGameObject("Another").AddComponent<SoundManager>();
    // The second manager needs this frame to find the first one in place and remove itself; the
    // handle then reads false.
    Frames(1);
    EXPECT_EQ(SoundManager::Instance, sound) << "the first manager stays the one";
    EXPECT_FALSE(second) << "the second manager destroyed itself";
    // The running manager read the defaults when it started; a new start reads the store.
    sound->Start();
    EXPECT_FALSE(sound->_isSoundOn);
    EXPECT_TRUE(sound->IsMusicOn());
    EXPECT_EQ(sound->BounceCountWithSound(), 2);
}

TEST_F(SoundTest, FadeEndsBackAtTheOldVolume) {
    sound->PlaySound(AudioType::MatchAmbiance);
    engine::AudioSource* source = Holding(AudioType::MatchAmbiance);
    const float before = source->Volume();
    // The fade lasts 0.5 s: at 0.25 s the volume is on its way down, and at 0.65 s the fade is
    // over. The old volume has to come back because a reused source keeps its volume, so one left
    // at 0 would play silently the next time.
    sound->DoFadeout(AudioType::MatchAmbiance, 0.0f, 0.5f);
    Seconds(0.25f);
    EXPECT_LT(source->Volume(), before);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(source->Volume(), before);
}

TEST_F(SoundTest, UnknownTypeLogsAndPlaysNothing) {
    // The capture must exist before the call, or the message is missed.
    engine::LogCapture log;
    const size_t pool = sound->AudioSources().size();
    sound->PlaySound(AudioType::None);
    EXPECT_TRUE(log.Contains("There is no SO for this Type of Audio"));
    EXPECT_EQ(sound->AudioSources().size(), pool);
}

TEST(SoundTable, MalformedEntriesAreRefused) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "dribblon-sounds-test";
    std::filesystem::create_directories(folder);
    // In turn: an unknown type, an entry without a clip, a volume of 4, and JSON that breaks off
    // in the middle.
    for (const char* text : {R"({"sounds": [{"type": "Whistle", "clip": "Whistle"}]})",
                             R"({"sounds": [{"type": "Button"}]})",
                             R"({"sounds": [{"type": "Button", "clip": "ButtonClick", "volume": 4}]})",
                             R"({"sounds": [)"}) {
        // The temporary stream closes here, so the file is complete, and replaced, before the
        // templates are registered.
        std::ofstream(folder / "sounds.json") << text;
        gametest::GameHeadless headless;
        game::GameData data;
        data.folder = folder;
        EXPECT_THROW(game::RegisterScreensTemplates(*headless.runtime, data), engine::DataError) << text;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace screenstest
