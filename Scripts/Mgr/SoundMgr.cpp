/*
 * Plays music and effects by clip name from a cache filled out of the resources. Each request goes
 * through GetClipByName, which refuses unknown names and names still cooling down; a played effect
 * then starts its name's cool-down. When clips are expected late, misses stay silent and the last
 * missing music request is kept until ClipsArrived reloads the cache and plays it.
 */
#include "Scripts/Mgr/SoundMgr.h"

#include <string>
#include <utility>

#include "Scripts/Core/GameEvents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/fields/DeclareFields.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

namespace {
// Whether the running engine's sounds are still on their way.
struct LateClips : eng::EngineService {
    bool expected = false;
};
}  // namespace

// The flag belongs to the running engine rather than to a manager, so it can be set before any
// manager exists.
bool& SoundManager::ClipsLater() { return eng::OwnedState<LateClips>().expected; }
void SoundManager::ExpectClipsLater() { ClipsLater() = true; }

// Adds to the cache without clearing it, so a second run keeps earlier clips and replaces those
// with equal names.
void SoundManager::LoadClips() {
    for (const std::shared_ptr<eng::AudioClip>& clip : eng::Resources::LoadAllClips("Sound")) {
        if (clip) soundCacheDic.insert_or_assign(clip->Name(), clip);  // a later clip of the same name wins
    }
}

void SoundManager::ClipsArrived() {
    // Cleared first, so that waiting music still not found is logged as an error instead of being
    // queued again.
    ClipsLater() = false;
    LoadClips();
    // The exchange empties the waiting name before PlayMusic runs, so the request is made once.
    if (!musicWaiting_.empty()) PlayMusic(std::exchange(musicWaiting_, std::string()));
}

void SoundManager::Initialize() {
    LoadClips();

    eng::Camera* camera = eng::Camera::Main();
    eng::AudioSource* source = camera ? camera->Owner().GetComponent<eng::AudioSource>() : nullptr;
    if (source) {
        musicAudioSource = source;
    } else if (!warnedNoMusicSource_) {
        // Music then stays on whatever source the scene set, if any.
        warnedNoMusicSource_ = true;
        eng::Log::Warning("The main camera has no audio source for music");
    }
}

// Null means an empty name, an unknown clip or a running cool-down; only an unknown clip is
// logged, and not while clips are still expected.
std::shared_ptr<eng::AudioClip> SoundManager::GetClipByName(std::string_view soundName) {
    if (soundName.empty()) return nullptr;
    auto clip = soundCacheDic.find(soundName);
    if (clip == soundCacheDic.end()) {
        if (ClipsLater()) return nullptr;  // its bytes are still on the way
        std::string line = "Sound not found: ";
        line += soundName;
        eng::Log::Error(line);
        return nullptr;
    }
    auto blocked = soundCooldownDic.find(soundName);
    // Strictly less, so a sound may play again at the very moment its cool-down ends.
    if (blocked != soundCooldownDic.end() && eng::Time::RealTime() < blocked->second) return nullptr;
    return clip->second;
}

void SoundManager::PlayMusic(std::string_view bgm) {
    std::shared_ptr<eng::AudioClip> clip = GetClipByName(bgm);
    // The cache check tells an absent clip from one that is merely cooling down; only the absent
    // one is worth waiting for. A newer request replaces the older.
    if (!clip && ClipsLater() && !soundCacheDic.contains(bgm)) musicWaiting_ = bgm;
    if (!clip) return;
    eng::AudioSource* source = musicAudioSource.Get();
    if (!source) return;  // reported once by Initialize
    source->clip = std::move(clip);
    source->Play();
    if (auto& notice = GameEvents::Current().musicStarted) notice(bgm);
}

// The clip is looked up first, so a sound that is blocked or unknown does not also report a
// missing source.
void SoundManager::PlayEffect(eng::AudioSource* audioSource, std::string_view soundName) {
    std::shared_ptr<eng::AudioClip> clip = GetClipByName(soundName);
    if (!clip || !PlayableOn(audioSource, soundName)) return;
    audioSource->PlayOneShot(std::move(clip));
    // Started only after a sound really played; a refused request does not extend the wait.
    RegisterCooldown(soundName);
}

void SoundManager::PlayEffectRandomPitch(eng::AudioSource* audioSource, std::string_view soundName, float randomPitch) {
    std::shared_ptr<eng::AudioClip> clip = GetClipByName(soundName);
    if (!clip || !PlayableOn(audioSource, soundName)) return;
    // A randomPitch of 0.1 gives 0.9 to 1.1. The pitch is not put back afterwards, so a later
    // PlayEffect on this source keeps it.
    audioSource->pitch = 1 + eng::Random::Range(-randomPitch, randomPitch);
    audioSource->PlayOneShot(std::move(clip));
    RegisterCooldown(soundName);
}

// Cool-downs are kept per name, not per source: one object playing a sound silences the same sound
// on others. With a cooldown of 0.1, a play at 5.0 blocks the name until 5.1; with 0 nothing is
// blocked.
void SoundManager::RegisterCooldown(std::string_view soundName) {
    const float until = eng::Time::RealTime() + cooldown;
    auto it = soundCooldownDic.find(soundName);
    if (it != soundCooldownDic.end())
        it->second = until;
    else
        soundCooldownDic.emplace(std::string(soundName), until);  // once per name ever played
}

// Lets the name play again at once; a name without an entry is ignored.
void SoundManager::ClearCooldown(std::string_view soundName) {
    auto it = soundCooldownDic.find(soundName);
    if (it != soundCooldownDic.end()) soundCooldownDic.erase(it);
}

bool SoundManager::PlayableOn(const eng::AudioSource* audioSource, std::string_view soundName) {
    if (audioSource) return true;
    // A caller without a source is a broken scene; say so instead of crashing.
    std::string line = "No audio source to play: ";
    line += soundName;
    eng::Log::Error(line);
    return false;
}

void SoundManager::DeclareFields(eng::FieldList<SoundManager>& f) {
    f.Add("cooldown", &SoundManager::cooldown).Range(0, 10);
    f.Add("musicAudioSource", &SoundManager::musicAudioSource);
}
