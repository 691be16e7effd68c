/*
 * Plays the settings screen as a player would, with pointer clicks on the real buttons, and checks
 * three results of a switch: the look of its button, the number in the preferences, and the effect
 * on sound, music or vibration. The fixture adds the services scene to the screens that its base
 * has already built. Tests open the screen first, then toggle, then read. The restart test stands
 * apart: it writes the store, builds a new runtime on it and looks at what the managers start
 * with.
 */
#include "ScreensFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/content/ScreenFiles.h"
#include "game/content/ServicesContent.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/ui/SettingsUIController.h"
#include "game/ui/SoundManager.h"
#include "game/ui/ZentoTMP.h"

namespace screenstest {
namespace {

using game::SettingsType;
using game::SettingsUIController;

class SettingsTest : public ScreensTest {
protected:
    SettingsTest() {
        {
            // The scope closes before the frames below run, so the new objects are built as one
            // batch and then get two frames before the controller is fetched.
            engine::Scene::BuildScope scope(runtime.GetScene());
            game::GameData data;
            data.screens = game::LoadScreens(SourceData());
            game::BuildServicesScene(runtime, data);
        }
        Frames(2);
        settings = SettingsUIController::Instance();
    }
    // The flag is static and outlives the runtime, so a test that ends with vibration off would
    // silence the ones after it.
    ~SettingsTest() override { game::TapticZento::SetPluginEnabled(true); }

    // Opens the screen the way a player does: the money bar's settings button.
    void Open() {
        auto* currency = game::CurrencyCanvasController::Instance();
        currency->Show();
        // The click goes to where the button is at that moment, so the bar gets 0.4 s to come into
        // place first; the second wait does the same for the settings screen.
        Seconds(0.4f);
        Click(currency->SettingsButton->GetGameObject());
        Seconds(0.4f);
    }
    void Click(engine::GameObject& object) {
        // The point is taken once, so press and release land on the same pixel even if the button
        // moves or scales when pressed. A click costs two frames.
        const glm::vec2 at = CentreOf(object);
        Press(at);
        Release(at);
    }
    // Needs the screen open, because the switch is reached through the pointer and not by calling
    // its handler.
    void Toggle(SettingsType type) {
        Click(settings->GetSettingsComponent(type)->GetGameObject());
        Frames(1);
    }
    // What a toggle shows, read from its widgets and not from the stored value, so a switch that
    // changes without redrawing is caught.
    struct Look {
        std::string background, icon, label;
        glm::vec4 colour;
    };
    Look LookOf(SettingsType type) {
        const game::SettingsButtonComponent* t = settings->GetSettingsComponent(type);
        return {t->m_buttonImage->SpriteName(), t->m_icon->SpriteName(), t->m_text->Text(), t->m_text->Color()};
    }

    SettingsUIController* settings = nullptr;
};

TEST_F(SettingsTest, AFreshInstallShowsEveryToggleOnWithTheVersion) {
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->IsShown());
    Open();
    ASSERT_TRUE(settings->IsShown());
    EXPECT_EQ(settings->m_version->Text(), std::string("v") + DRIBBLON_VERSION);
    struct Case {
        SettingsType type;
        const char* icon;
        const char* label;
    };
    // Nothing has been written to the preferences yet, so these looks come from the defaults.
    for (const Case& c : {Case{SettingsType::Sound, "ic_sound_on", "sound"}, Case{SettingsType::Music, "ic_music_on", "music"},
                          Case{SettingsType::Haptic, "ic_vibro_on", "vibration"}}) {
        const Look look = LookOf(c.type);
        EXPECT_EQ(look.background, "btn_med_green_30px");
        EXPECT_EQ(look.icon, c.icon);
        EXPECT_EQ(look.label, c.label);
        EXPECT_EQ(look.colour, game::SettingsButtonComponent::_onColor);
    }
    Click(settings->m_closeButton->GetGameObject());
    Seconds(0.4f);
    EXPECT_FALSE(settings->IsShown());
}

TEST_F(SettingsTest, SoundOffSilencesPlayingEffectsAtOnceAndIsStored) {
    game::SoundManager* sound = game::SoundManager::Instance;
    sound->PlaySound(game::AudioType::Buzzer);
    engine::AudioSource* playing = nullptr;
    // The assertion below stops the test if no source is playing; without it the later check would
    // have nothing to prove and would use a null pointer.
    for (engine::AudioSource* s : sound->AudioSources())
        if (s->IsPlaying()) playing = s;
    ASSERT_NE(playing, nullptr);

    Open();
    Toggle(SettingsType::Sound);
    EXPECT_FALSE(playing->IsPlaying()) << "the effect already playing stops";
    EXPECT_FALSE(sound->_isSoundOn);
    EXPECT_EQ(headless.preferences.GetInt("Sound"), 0);
    const Look off = LookOf(SettingsType::Sound);
    EXPECT_EQ(off.background, "btn_med_gray_30px");
    EXPECT_EQ(off.icon, "ic_sound_off");
    EXPECT_EQ(off.colour, game::SettingsButtonComponent::_offColor);
    // The look over the whole pool also covers a sound the toggle's own click might have started.
    sound->PlaySound(game::AudioType::Buzzer);
    for (engine::AudioSource* s : sound->AudioSources()) EXPECT_FALSE(s->IsPlaying()) << "no new effect starts";
}

TEST_F(SettingsTest, MusicTwiceIsOnAgainAndEveryClickWritesTheStore) {
    Open();
    Toggle(SettingsType::Music);
    EXPECT_EQ(headless.preferences.GetInt("Music"), 0);
    EXPECT_FALSE(game::SoundManager::Instance->IsMusicOn());
    // The store goes from 0 back to 1, so it is written on both clicks and not just on the first.
    Toggle(SettingsType::Music);
    EXPECT_EQ(headless.preferences.GetInt("Music"), 1);
    EXPECT_TRUE(game::SoundManager::Instance->IsMusicOn());
}

// If every opening added another click handler, the second opening would make one click flip
// twice, from 1 to 0 and back to 1. The expected 0 rules that out.
TEST_F(SettingsTest, OpeningTwiceThenTogglingOnceFlipsOnce) {
    Open();
    Click(settings->m_closeButton->GetGameObject());
    Seconds(0.4f);
    Open();
    Toggle(SettingsType::Haptic);
    EXPECT_EQ(headless.preferences.GetInt("Haptic"), 0);
    EXPECT_EQ(LookOf(SettingsType::Haptic).icon, "ic_vibro_off");
}

TEST_F(SettingsTest, VibrationOffStopsEveryHapticCall) {
    Open();
    taps.clear();
    Toggle(SettingsType::Haptic);
    // The click that switches vibration off may itself tap before the switch takes effect, so what
    // it left is dropped before counting.
    taps.clear();
    game::TapticZento::Light();
    game::TapticZento::Medium();
    game::TapticZento::Heavy();
    Toggle(SettingsType::Sound); // a game button click taps too
    EXPECT_TRUE(taps.empty());
    Toggle(SettingsType::Haptic);
    game::TapticZento::Heavy();
    EXPECT_FALSE(taps.empty());
}

// The stored switches are what a restarted game starts with; 2 is not 1, so it reads off.
TEST(SettingsRestart, StoredSwitchesApplyAtTheNextStart) {
    gametest::TempFolder folder;
    {
        // The inner scope destroys this store before the next one opens the same folder, so the
        // values must come back from disk.
        engine::Preferences prefs(folder.Path());
        prefs.SetInt("Sound", 0);
        prefs.SetInt("Music", 2);
        prefs.SetInt("Haptic", 0);
    }
    engine::Preferences prefs(folder.Path());
    engine::Runtime runtime;
    // The store has to be in place before the scene is built and stepped, since the managers take
    // their switches from it when they start. It is declared before the runtime and so outlives
    // it.
    runtime.SetService<engine::Preferences>(&prefs);
    runtime.AddSystem<engine::UiSystem>(runtime);
    game::GameData data;
    data.folder = SourceData();
    data.screens = game::LoadScreens(data.folder);
    game::RegisterScreensTemplates(runtime, data);
    {
        engine::Scene::BuildScope scope(runtime.GetScene());
        game::BuildScreensScene(runtime, data);
        game::BuildServicesScene(runtime, data);
    }
    engine::HeadlessDriver(runtime).Step();
    EXPECT_FALSE(game::SoundManager::Instance->_isSoundOn);
    EXPECT_FALSE(game::SoundManager::Instance->IsMusicOn());
    EXPECT_FALSE(game::TapticZento::PluginEnabled());
    EXPECT_FALSE(SettingsUIController::Instance()->GetPref(SettingsType::Music));
    // This test has no fixture to put the static flag back.
    game::TapticZento::SetPluginEnabled(true);
}

} // namespace
} // namespace screenstest
