// The content list of the duel in the editor: each content kind lists what its fields can name,
// narrowed by a search; the scene files are listed without the templates; a sound plays to be
// heard, and an unknown one says so.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/EditorModel.h"
#include "support/GameContent.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace {

// Compares whole names with case, by a linear scan, so it needs no sorted input and also serves
// the scene list, whose order is not checked.
bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST(ContentListTest, EachKindListsWhatItsFieldsCanNameAndASearchNarrowsIt) {
    editor::EditorModel model(editor::SceneFilesFormat(), GameContentHooks());
    std::string why;
    ASSERT_TRUE(model.Open(DUEL_SOURCE_DIR "/Resources/Scenes/Duel.scene.json", &why)) << why;
    using eng::ContentKind;
    // One name per kind that the duel's content must hold; renaming or removing that content fails
    // the test for its kind.
    const struct {
        ContentKind kind;
        const char* present;
    } kinds[] = {
        {ContentKind::Sprite, "hero"},
        {ContentKind::Material, "SpriteShadow"},
        {ContentKind::AudioClip, "Hero_1_Arrow"},
        {ContentKind::AnimationController, "Monster"},
        {ContentKind::Template, "DamageText_101"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.present);
        const std::vector<std::string> all = model.ContentNames(k.kind);
        EXPECT_TRUE(Has(all, k.present));
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
        // adjacent_find sees only equal neighbours, so it rules out every duplicate only because
        // the list is also expected to be sorted.
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "each name once";
    }
    // The upper-case search has to find lower-case names, so case is ignored. The whole list is
    // compared: another template with "arrow" in its name would have to be added here.
    const std::vector<std::string> found = model.ContentNames(ContentKind::Template, "ARROW");
    EXPECT_EQ(found, (std::vector<std::string>{"arrow_1", "arrow_1_hit"}));
    EXPECT_TRUE(model.ContentNames(ContentKind::Sprite, "no such sprite").empty());

    std::vector<std::string> scenes;
    for (const auto& p : model.SceneFiles()) scenes.push_back(p.filename().string());
    EXPECT_TRUE(Has(scenes, "Duel.scene.json"));
    EXPECT_TRUE(Has(scenes, "TileLevel.scene.json"));
    // Looks for the word anywhere in the file name, so a scene called "my_template.scene.json"
    // would fail this too.
    EXPECT_EQ(std::count_if(scenes.begin(), scenes.end(), [](const std::string& s) { return s.find("template") != std::string::npos; }), 0);
}

TEST(ContentListTest, ASoundPlaysToBeHeardAndAnUnknownOneIsNamed) {
    editor::EditorModel model(editor::SceneFilesFormat(), GameContentHooks());
    std::string why;
    ASSERT_TRUE(model.Open(DUEL_SOURCE_DIR "/Resources/Scenes/Duel.scene.json", &why)) << why;
    eng::NullAudioDevice* device = model.GetEngine().Get<eng::Audio>().NullDevice();
    ASSERT_NE(device, nullptr);
    // Forgets whatever played while the scene opened, so the single play counted below is the
    // preview's.
    device->ClearPlays();
    ASSERT_TRUE(model.PreviewSound("Monster_1_Dodge"));
    // Stops the test here on a wrong count, because the next lines index the first play.
    ASSERT_EQ(device->Plays().size(), 1u);
    EXPECT_EQ(device->Plays()[0].clip, "Monster_1_Dodge");
    EXPECT_EQ(device->Plays()[0].source, "Editor Preview");
    // Starts capturing just before the unknown name is tried, after the preview that succeeds.
    eng::LogCapture log;
    EXPECT_FALSE(model.PreviewSound("Nothing_Here"));
    EXPECT_TRUE(log.Has(eng::LogLevel::Warning, "editor: no sound named Nothing_Here"));
}
