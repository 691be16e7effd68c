#pragma once
// Every sound effect and both ambience loops, played by type from a growing pool of audio
// sources: a sound reuses the source that holds its clip, else any idle one, else a new one.
#include "game/core/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
}

namespace game {

// One sound's clip and playback settings (data/sounds.json).
struct Sounds;

class SoundManager : public engine::Behaviour {
public:
    enum class AudioType : int32_t {
        Button = 0,
        Buzzer = 1,
        PerfectNetSwish = 2,
        BounceSoft = 3,
        BounceMid = 4,
        BounceHeavy = 5,
        Board = 6,
        Buy = 7,
        SuccessNetSwish = 8,
        ThrowingBallBouncing = 9,
        ParkAmbiance = 10,
        MatchAmbiance = 11,
        None = 21,
    };

    static inline SceneInstance<SoundManager> Instance;

    // Object template cloned to grow the pool (an object with an AudioSource).
    std::string AudioSourceTemp = "AudioSourceTemp";
    std::vector<Sounds> m_sounds;

    SoundManager();
    ~SoundManager() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlaySound(AudioType type);
    void PlaySound(AudioType type, float pitch);
    void PlaySoundWithVolume(AudioType type, float multiplier);
    void StopSound(AudioType type);
    void PauseSound(AudioType type);
    void DoFadeout(AudioType type, float to, float duration);
    const Sounds* FindSound(AudioType type, bool isPlay) const;
    engine::AudioSource* FindOrCreateAudioSource();
    engine::AudioSource* FindExistAudioSource(AudioType type) const;

    void SetMusicActive(bool isActive);
    // Off also stops the sound effects already playing, so the switch silences at once.
    void SetSoundActive(bool isActive);
    void MuteAudios();
    void UnmuteAudios();
    void UpdateInGameMusic(AudioType audioType);
    void PlayIngameMusic() { PlaySound(_currentMusicType); }
    void PlayMatchMusic() { PlaySound(_matchMusicType); }
    void StopIngameMusic() { StopSound(_currentMusicType); }
    void StopMatchMusic() { StopSound(_matchMusicType); }
    void DoFadeoutMusic(float to, float delay) { DoFadeout(_currentMusicType, to, delay); }

    // The remote value, handed in by whoever builds the manager.
    void SetBounceCountWithSound(int count) { _bounceCountWithSound = count; }
    int BounceCountWithSound() const { return _bounceCountWithSound; }
    bool IsMusicOn() const { return _isMusicOn; }
    // The settings screen writes the sound switch directly.
    bool _isSoundOn = true;

    const std::vector<engine::AudioSource*>& AudioSources() const { return _audioSources; }

private:
    engine::AudioSource* Play(AudioType type);

    std::vector<engine::AudioSource*> _audioSources;
    AudioType _currentMusicType = AudioType::ParkAmbiance;
    AudioType _matchMusicType = AudioType::MatchAmbiance;
    bool _isMusicOn = true;
    bool _muted = false; // between MuteAudios and UnmuteAudios
    int _bounceCountWithSound = 2;
};

struct Sounds {
    SoundManager::AudioType Type = SoundManager::AudioType::None;
    engine::AudioClipPtr Audio;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    bool IsLoop = false;
    bool IsMusic = false;
    bool IsMultiple = false;
};

using AudioType = SoundManager::AudioType;

} // namespace game
