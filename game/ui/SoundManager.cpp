/*
 * Plays sounds by type, using a list of settings and a pool of audio sources. A play request looks
 * up the settings and checks the music or effects switch, then takes a source that already holds
 * the clip or loads the settings into another one, and starts it. Stop, pause and fade find their
 * source by its clip, whatever the switches say. Start reads both switches from the preferences;
 * the settings screen changes them later through SetMusicActive and SetSoundActive.
 */
#include "game/ui/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/Singleton.h"
#include "game/core/StateMachine.h"

#include <algorithm>

namespace game {

SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;

void SoundManager::Awake() {
    // The first manager stays; a later one destroys itself and leaves Instance alone.
    if (Instance && Instance != this) {
        GetGameObject().GetScene().Destroy(*this);
        return;
    }
    Instance = this;
}

void SoundManager::OnDestroy() {
    // A destroyed duplicate must not clear the pointer to the manager that is still in use.
    if (Instance == this) Instance = nullptr;
}

void SoundManager::Start() {
    // The settings screen's switches, 1 = on; a fresh install has both on.
    if (const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>()) {
        _isSoundOn = prefs->GetInt("Sound", 1) == 1;
        _isMusicOn = prefs->GetInt("Music", 1) == 1;
    }
}

const Sounds* SoundManager::FindSound(AudioType type, bool isPlay) const {
    for (const Sounds& sound : m_sounds) {
        if (sound.Type != type) continue;
        // Lookups that are not for playing ignore the switches, so a sound can still be found and
        // stopped after its switch went off.
        if (!isPlay) return &sound;
        // The first entry of a type decides. Null here means switched off and logs nothing, unlike
        // a type that is missing from the list.
        return (sound.IsMusic ? _isMusicOn : _isSoundOn) ? &sound : nullptr;
    }
    engine::Log::Error("There is no SO for this Type of Audio");
    return nullptr;
}

engine::AudioSource* SoundManager::FindExistAudioSource(AudioType type) const {
    const Sounds* sound = FindSound(type, false);
    if (!sound) return nullptr;
    for (engine::AudioSource* source : _audioSources) {
        if (!source || !source->Clip()) continue;
        if (source->Clip() != sound->Audio) continue;
        // For Play, a sound that may overlap itself passes over its busy sources, so the running
        // one is not restarted.
        if (sound->IsMultiple && source->IsPlaying()) continue;
        return source;
    }
    return nullptr;
}

engine::AudioSource* SoundManager::FindOrCreateAudioSource() {
    for (engine::AudioSource* source : _audioSources)
        if (source && !source->IsPlaying()) return source;

    engine::Runtime& runtime = GetRuntime();
    engine::GameObject* clone = nullptr;
    if (const auto* temp = runtime.GetTemplates().Find(AudioSourceTemp))
        clone = &GetGameObject().GetScene().Instantiate(*temp, &GetGameObject());
    else
        clone = &GetGameObject().GetScene().CreateGameObject(AudioSourceTemp, &GetGameObject());
    auto* source = clone->GetComponent<engine::AudioSource>();
    // The template may lack an audio source, and the plain object made without a template starts
    // with none.
    if (!source) source = clone->AddComponent<engine::AudioSource>();
    source->SetMute(_muted); // a sound started during a full-screen ad stays silent with the rest
    _audioSources.push_back(source);
    return source;
}

engine::AudioSource* SoundManager::Play(AudioType type) {
    const Sounds* sound = FindSound(type, true);
    if (!sound) return nullptr;
    // A source that already holds the clip is returned with its current volume, pitch and loop;
    // the settings are loaded only when a source takes on the clip.
    engine::AudioSource* source = FindExistAudioSource(type);
    if (!source) {
        source = FindOrCreateAudioSource();
        if (source) {
            source->SetClip(sound->Audio);
            source->SetVolume(sound->Volume);
            source->SetPitch(sound->Pitch);
            source->SetLoop(sound->IsLoop);
        }
    }
    if (!source) engine::Log::Error("Sound Manger PlaySound Audio Source NULL");
    return source;
}

void SoundManager::PlaySound(AudioType type) {
    if (engine::AudioSource* source = Play(type)) source->Play();
}

void SoundManager::PlaySound(AudioType type, float pitch) {
    if (engine::AudioSource* source = Play(type)) {
        source->SetPitch(pitch);
        source->Play();
    }
}

void SoundManager::PlaySoundWithVolume(AudioType type, float multiplier) {
    if (engine::AudioSource* source = Play(type)) {
        // Starts from the listed volume, not the source's current one, so multipliers do not pile
        // up: 0.8 with 0.5 gives 0.4 on each call. The lookup can't fail, since Play found the
        // same entry.
        source->SetVolume(FindSound(type, false)->Volume * multiplier);
        source->Play();
    }
}

void SoundManager::StopSound(AudioType type) {
    if (engine::AudioSource* source = FindExistAudioSource(type)) source->Stop();
}

void SoundManager::PauseSound(AudioType type) {
    if (engine::AudioSource* source = FindExistAudioSource(type)) source->Pause();
}

void SoundManager::DoFadeout(AudioType type, float to, float duration) {
    engine::AudioSource* source = FindExistAudioSource(type);
    if (!source) return;
    const float before = source->Volume();
    // The callbacks test this Ref instead of using the raw pointer, so a source destroyed during
    // the fade is not touched.
    engine::Ref<engine::AudioSource> ref(source);
    engine::TweenSystem::Of(GetRuntime())
        .To([ref] { return ref ? ref->Volume() : 0.0f; },
            [ref](float v) {
                if (ref) ref->SetVolume(v);
            },
            to, duration)
        .SetTarget(source)
        .SetLink(source->WeakSelf())
        .OnComplete([ref, before] {
            // Puts back the volume from before the fade, because Play does not set it again on a
            // source that keeps its clip.
            if (ref) ref->SetVolume(before);
        });
}

void SoundManager::SetMusicActive(bool isActive) {
    // Set before the music is started below, because Play checks this switch.
    _isMusicOn = isActive;
    if (!isActive) {
        StopIngameMusic();
        StopMatchMusic();
        return;
    }
    StateMachine* machine = StateMachine::Instance();
    // With no state machine or no current state, just the switch changes and no music starts.
    if (!machine || !machine->CurrentState()) return;
    if (machine->IsCurrentTrainingState())
        PlayIngameMusic();
    else if (machine->IsCurrentMatchState())
        PlayMatchMusic();
}

void SoundManager::SetSoundActive(bool isActive) {
    _isSoundOn = isActive;
    if (isActive) return;
    for (engine::AudioSource* source : _audioSources) {
        if (!source || !source->IsPlaying()) continue;
        // A source does not know its type, so its clip is compared with the listed effects; music
        // keeps playing.
        const auto isEffect = [source](const Sounds& s) { return !s.IsMusic && s.Audio == source->Clip(); };
        if (std::any_of(m_sounds.begin(), m_sounds.end(), isEffect)) source->Stop();
    }
}

void SoundManager::MuteAudios() {
    // Remembered as well as applied, because sources created later take their mute state from it.
    _muted = true;
    for (engine::AudioSource* source : _audioSources)
        if (source) source->SetMute(true);
}

void SoundManager::UnmuteAudios() {
    _muted = false;
    for (engine::AudioSource* source : _audioSources)
        if (source) source->SetMute(false);
}

void SoundManager::UpdateInGameMusic(AudioType audioType) {
    // Must run before the type changes, because it stops whatever _currentMusicType names. The new
    // music is not started here.
    StopIngameMusic();
    _currentMusicType = audioType;
}

} // namespace game
