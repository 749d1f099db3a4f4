// Ogg Vorbis clips: the music as the build encodes it decodes back to its master, broken files
// fail with one line, and a content folder loads WAV and Ogg clips together.
#include "engine/audio/OggDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

const fs::path kMusic = fs::path(DUEL_BINARY_DIR) / "Resources" / "Sound" / "bgm_zhandou.ogg";
const fs::path kMaster = fs::path(DUEL_BINARY_DIR) / "SoundMasters" / "bgm_zhandou.wav";

std::vector<uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Signal to error in decibels over the whole clip.
double SignalToError(const AudioClip& decoded, const AudioClip& master) {
    double signal = 0, error = 0;
    for (size_t i = 0; i < master.Frames(); ++i) {
        const double m = master.Sample(i), d = decoded.Sample(i);
        signal += m * m;
        error += (m - d) * (m - d);
    }
    return 10 * std::log10(signal / std::max(error, 1.0));
}

// Vorbis keeps the exact length, so the loop still closes without a gap or a jump.
TEST(OggDecoder, EncodedMusicDecodesToItsMaster) {
    if (!fs::exists(kMusic)) GTEST_SKIP() << "the build encoded no music (no oggenc)";
    auto master = LoadWav(kMaster);
    auto decoded = LoadOgg(kMusic);
    ASSERT_TRUE(master && decoded);
    EXPECT_EQ(decoded->Name(), "bgm_zhandou");
    EXPECT_EQ(decoded->SampleRate(), master->SampleRate());
    EXPECT_EQ(decoded->Channels(), 1);
    ASSERT_EQ(decoded->Frames(), master->Frames());
    EXPECT_GT(SignalToError(*decoded, *master), 12.0);
    const double seam = std::abs(decoded->Sample(decoded->Frames() - 1) - decoded->Sample(0)) / 32768.0;
    EXPECT_LT(seam, 0.05);
    EXPECT_LT(fs::file_size(kMusic) * 4, fs::file_size(kMaster));
}

TEST(OggDecoder, BrokenStreamsFailWithOneLineNamingTheFile) {
    std::vector<uint8_t> music = fs::exists(kMusic) ? Bytes(kMusic) : std::vector<uint8_t>{};
    std::vector<uint8_t> noise(4096);
    std::mt19937 rng(3);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {{"empty", {}}, {"noise", noise}, {"a WAV", EncodeWav(AudioClip({"x", 8000, 1, {0, 1}}))}};
    if (!music.empty()) cases.push_back({"the first page only", std::vector<uint8_t>(music.begin(), music.begin() + 64)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_FALSE(DecodeOgg("Broken", c.bytes, "Sound/Broken.ogg"));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
        EXPECT_NE(log.Entries()[0].text.find("Sound/Broken.ogg"), std::string::npos) << log.Entries()[0].text;
    }
    LogCapture log;
    EXPECT_FALSE(LoadOgg(fs::path(DUEL_BINARY_DIR) / "no_such.ogg"));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("no_such.ogg"), std::string::npos);
}

TEST(OggDecoder, ContentFolderLoadsWavAndOggClipsInNameOrder) {
    if (!fs::exists(kMusic)) GTEST_SKIP() << "the build encoded no music (no oggenc)";
    const fs::path root = fs::temp_directory_path() / ("duel_ogg_" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "Sound");
    fs::copy_file(kMusic, root / "Sound" / "b_music.ogg");
    ASSERT_TRUE(SaveWav(root / "Sound" / "a_hit.wav", AudioClip({"a_hit", 8000, 1, {0, 100, 0}})));
    ASSERT_TRUE(SaveWav(root / "Sound" / "c_step.wav", AudioClip({"c_step", 8000, 1, {0, -100, 0}})));
    const std::vector<fs::path> saved = Resources::Roots();
    Resources::ClearRoots();
    Resources::UnloadAll();
    Resources::AddRoot(root);
    auto clips = Resources::LoadAllClips("Sound");
    Resources::ClearRoots();
    Resources::UnloadAll();
    for (const fs::path& r : saved) Resources::AddRoot(r);
    fs::remove_all(root);
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0]->Name(), "a_hit");
    EXPECT_EQ(clips[1]->Name(), "b_music");
    EXPECT_EQ(clips[2]->Name(), "c_step");
}

}  // namespace
