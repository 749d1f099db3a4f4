// The content list: what a content field can name, the templates to place, the scene files to
// open, and a sound played to hear it.
#include <algorithm>
#include <cctype>

#include "editor/EditorModel.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/fields/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace editor {

namespace {

// The file names in a content folder that end in `suffix`, without it, sorted and once each.
std::vector<std::string> FileNames(std::string_view folder, std::string_view extension, std::string_view suffix) {
    std::vector<std::string> names;
    for (const std::filesystem::path& p : eng::Resources::ListFiles(folder, extension)) {
        const std::string name = p.filename().string();
        // The size test drops a name that is nothing but the suffix and keeps the subtraction from
        // wrapping below zero. With the suffix ".template.json", "Door.template.json" gives "Door"
        // and a plain "Door.json" is skipped.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    std::sort(names.begin(), names.end());
    // std::unique only joins equal neighbours, so the sort has to come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A search without regard to case, anywhere in the name: "door" finds "FrontDoor". An empty search
// holds for every name.
bool Holds(const std::string& name, std::string_view search) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        // std::tolower is undefined for negative values, which a plain char may have for bytes
        // above 127; hence the cast to unsigned char first.
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    return search.empty() || lower(name).find(lower(search)) != std::string::npos;
}

}  // namespace

// Each kind fills the list from its own source, and the search is applied once at the end for all
// of them. None leaves the list empty.
std::vector<std::string> EditorModel::ContentNames(eng::ContentKind kind, std::string_view search) const {
    std::vector<std::string> names;
    switch (kind) {
        case eng::ContentKind::None: break;
        case eng::ContentKind::Sprite: names = eng::ContentLibrary<eng::Sprite>::Names(); break;
        case eng::ContentKind::Material: names = eng::ContentLibrary<eng::Material>::Names(); break;
        case eng::ContentKind::AudioClip: {
            // A sound may be in either format and is named without its extension, so "Hit.wav" and
            // "Hit.ogg" are one name. Each FileNames call sorts and thins out only its own list,
            // so the joined list needs both steps again.
            names = FileNames("Sound", ".wav", ".wav");
            for (std::string& n : FileNames("Sound", ".ogg", ".ogg")) names.push_back(std::move(n));
            std::sort(names.begin(), names.end());
            names.erase(std::unique(names.begin(), names.end()), names.end());
            break;
        }
        case eng::ContentKind::AnimationController: names = FileNames("Animations/Controllers", ".json", ".json"); break;
        // The longer suffix does the choosing here: a .json file in the folder that is not named
        // as a template is left out.
        case eng::ContentKind::Template: names = FileNames("Scenes/Templates", ".json", ".template.json"); break;
    }
    names.erase(std::remove_if(names.begin(), names.end(), [&](const std::string& n) { return !Holds(n, search); }),
                names.end());
    return names;
}

std::vector<std::filesystem::path> EditorModel::SceneFiles() const {
    std::vector<std::filesystem::path> files;
    // Template files are JSON as well, so they are taken out by IsTemplateFile. The order is the
    // one ListFiles gives.
    for (const std::filesystem::path& p : eng::Resources::ListFiles("Scenes", ".json"))
        if (!IsTemplateFile(p)) files.push_back(p);
    return files;
}

bool EditorModel::PreviewSound(std::string_view clipName) {
    const std::shared_ptr<eng::AudioClip> clip = eng::ContentLibrary<eng::AudioClip>::Find(clipName);
    if (!clip) {
        eng::Log::Warning("editor: no sound named " + std::string(clipName));
        return false;
    }
    // A hook, when set, takes the place of the engine's audio: its answer is returned as it is,
    // and no scene has to be open for it.
    if (hooks_.previewSound) return hooks_.previewSound(*clip);
    // From here the sound goes through the engine's own Audio, which is asked for only when there
    // is a scene.
    if (!HasScene()) return false;
    eng::VoiceStart start;
    start.clip = clip.get();
    start.clipName = clip->Name();
    start.sourceName = "Editor Preview";
    start.oneShot = true;
    engine_->Get<eng::Audio>().BeginVoice(start);
    return true;
}

}  // namespace editor
