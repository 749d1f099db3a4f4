#pragma once
// Plays every sound of the game by clip name: effects on a caller's audio source, with a
// per-name cool-down on real time, and music on the main camera's source.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Scripts/Tool/Singleton.h"

namespace eng {
template <class T>
class FieldList;
}

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

// Text-keyed maps that take a string_view without building a string.
struct SoundNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class SoundManager : public Singleton<SoundManager> {
public:
    // The scene settings (see engine/fields/DeclareFields.h).
    static void DeclareFields(eng::FieldList<SoundManager>& f);
    float cooldown = 0.5f;  // seconds a name stays blocked after it played as an effect
    // Per name, the real time until which it is blocked.
    std::unordered_map<std::string, float, SoundNameHash, std::equal_to<>> soundCooldownDic;
    // Every loaded clip under its name.
    std::unordered_map<std::string, std::shared_ptr<eng::AudioClip>, SoundNameHash, std::equal_to<>> soundCacheDic;

    // Loads every clip of "Sound" and takes the main camera's audio source for music.
    void Initialize();
    // Switches the music to that clip, from its start.
    void PlayMusic(std::string_view bgm);
    // Plays the clip once on `audioSource`, then blocks the name for `cooldown` seconds.
    void PlayEffect(eng::AudioSource* audioSource, std::string_view soundName);
    // The same at a pitch of 1 ± randomPitch (left on the source).
    void PlayEffectRandomPitch(eng::AudioSource* audioSource, std::string_view soundName, float randomPitch = 0.1f);
    // Unblocks the name at once.
    void ClearCooldown(std::string_view soundName);

    // The web page fetches the sounds after its first frame: from ExpectClipsLater until
    // ClipsArrived, a name not loaded yet is not played, with no error line. Holds for the
    // running engine.
    static void ExpectClipsLater();
    // Loads the clips that have arrived; the music asked for meanwhile starts then.
    void ClipsArrived();

    // The music source (a scene setting; Initialize replaces it by the main camera's source).
    eng::Ref<eng::AudioSource> musicAudioSource;

private:
    void LoadClips();
    std::shared_ptr<eng::AudioClip> GetClipByName(std::string_view soundName);
    void RegisterCooldown(std::string_view soundName);
    // False (with an error line) when there is no source to play on.
    static bool PlayableOn(const eng::AudioSource* audioSource, std::string_view soundName);

    bool warnedNoMusicSource_ = false;  // the missing camera source is reported once
    static bool& ClipsLater();
    std::string musicWaiting_;  // asked for before the clips arrived
};
