// Ogg Vorbis clips: the music as the build encodes it decodes back to its master; a clip loaded
// from a file knows its shape before decoding and decodes at its first use (or piece by piece)
// to the same samples as a whole decode; broken files fail with one line, damaged bodies play as
// silence, and a content folder loads WAV and Ogg clips together.
#include "engine/audio/OggDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/OggPages.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

const fs::path kSound = fs::path(DUEL_BINARY_DIR) / "Resources" / "Sound";
const fs::path kMusic = kSound / "bgm_zhandou.ogg";
const fs::path kMaster = fs::path(DUEL_BINARY_DIR) / "SoundMasters" / "bgm_zhandou.wav";

std::vector<uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of its own for bytes a test made, removed at the end.
struct TempFile {
    fs::path path;
    TempFile(const std::string& name, const std::vector<uint8_t>& bytes)
        : path(fs::temp_directory_path() / ("duel_ogg_" + std::to_string(std::random_device{}()) + "_" + name)) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { fs::remove(path); }
};

// Where the last page of an Ogg stream starts.
size_t LastPage(const std::vector<uint8_t>& bytes) {
    for (size_t at = bytes.size() - 4; at > 0; --at)
        if (std::memcmp(bytes.data() + at, "OggS", 4) == 0) return at;
    return 0;
}

// The bytes with the last page's granule position moved by `by` frames, its checksum made good
// again (positions are little-endian, as on this machine).
std::vector<uint8_t> Announcing(std::vector<uint8_t> b, int64_t by) {
    const size_t last = LastPage(b);
    uint64_t granule = 0;
    std::memcpy(&granule, b.data() + last + 6, 8);
    granule = static_cast<uint64_t>(static_cast<int64_t>(granule) + by);
    std::memcpy(b.data() + last + 6, &granule, 8);
    const uint32_t crc = OggChecksum(std::span(b).subspan(last));
    std::memcpy(b.data() + last + 22, &crc, 4);
    return b;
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

// Loading reads the shape from the pages alone; the first use decodes, to exactly what a whole
// decode of the same bytes gives; a reader opened on the clip gives the same frames from any
// position, in pieces of any size, and outlives the clip.
TEST(OggDecoder, LoadedClipsKnowTheirShapeAndDecodeAtFirstUseToTheWholeDecode) {
    bool any = false;
    for (const char* name : {"bgm_zhandou", "bgm_zhandou_1", "bgm_zhandou_2"}) {
        const fs::path file = kSound / (std::string(name) + ".ogg");
        if (!fs::exists(file)) continue;
        any = true;
        SCOPED_TRACE(name);
        auto whole = DecodeOgg(name, Bytes(file));
        auto lazy = LoadOgg(file);
        ASSERT_TRUE(whole && lazy);
        EXPECT_EQ(lazy->Name(), name);
        EXPECT_EQ(lazy->SampleRate(), whole->SampleRate());
        EXPECT_EQ(lazy->Channels(), whole->Channels());
        EXPECT_EQ(lazy->Frames(), whole->Frames());
        EXPECT_FLOAT_EQ(lazy->Length(), whole->Length());
        EXPECT_FALSE(lazy->SamplesInMemory()) << "asking for the shape decodes nothing";

        std::unique_ptr<AudioStream> reader = LoadOgg(file)->OpenStream();  // its clip is gone at once
        ASSERT_TRUE(reader);
        const size_t channels = static_cast<size_t>(whole->Channels());
        // From the start to the end, from the middle for a while, and the last frames.
        const std::pair<size_t, size_t> spans[] = {
            {0, whole->Frames()}, {whole->Frames() / 2 + 1, 30000}, {whole->Frames() - 700, 700}};
        for (auto [from, frames] : spans) {
            SCOPED_TRACE("from frame " + std::to_string(from));
            reader->Seek(from);
            std::vector<int16_t> read, piece(1000 * channels);
            while (read.size() < frames * channels) {
                const size_t n = reader->Read(std::span(piece).first((37 + read.size() % 900) * channels));
                if (n == 0) break;
                read.insert(read.end(), piece.begin(), piece.begin() + static_cast<ptrdiff_t>(n * channels));
            }
            read.resize(std::min(read.size(), frames * channels));
            ASSERT_EQ(read.size(), frames * channels);
            EXPECT_TRUE(std::equal(read.begin(), read.end(), whole->Samples().begin() + static_cast<ptrdiff_t>(from * channels)));
        }
        int16_t more[16];
        EXPECT_EQ(reader->Read(more), 0u) << "nothing after the end";

        LogCapture log;
        EXPECT_EQ(lazy->Samples(), whole->Samples());
        EXPECT_TRUE(lazy->SamplesInMemory());
        EXPECT_FALSE(lazy->OpenStream()) << "decoded clips are read from memory";
        EXPECT_TRUE(log.Entries().empty());
    }
    if (!any) GTEST_SKIP() << "the build encoded no music (no oggenc)";
}

// A body that is cut short or fails its checksums loads (its pages say its shape) and plays as
// silence of the length it announced, told in one error line at the first use; a last page that
// announces more or fewer frames than the stream decodes to is padded or cut to it, with one line.
TEST(OggDecoder, DamagedBodiesPlayAsSilenceAndWrongLengthsAreKept) {
    if (!fs::exists(kMusic)) GTEST_SKIP() << "the build encoded no music (no oggenc)";
    const std::vector<uint8_t> music = Bytes(kMusic);
    auto whole = DecodeOgg("music", music);
    ASSERT_TRUE(whole);
    auto announcing = [&](int64_t by) { return Announcing(music, by); };
    std::vector<uint8_t> flipped = music;
    for (size_t i = flipped.size() / 2; i < flipped.size() / 2 + 16; ++i) flipped[i] ^= 0x5A;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t frames;      // announced; 0: whatever the last whole page says
        bool silent;        // else the whole decode, padded or cut
        LogLevel level;
        const char* says;
    };
    const size_t n = whole->Frames();
    const Case cases[] = {
        {"cut short", std::vector<uint8_t>(music.begin(), music.begin() + static_cast<ptrdiff_t>(music.size() / 2)), 0,
         true, LogLevel::Error, "cut short"},
        {"flipped bytes", flipped, n, true, LogLevel::Error, "checksum"},
        {"announces more", announcing(+5000), n + 5000, false, LogLevel::Warning, "fewer frames"},
        {"announces fewer", announcing(-5000), n - 5000, false, LogLevel::Warning, "goes on past"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFile file(std::string(c.what) + ".ogg", c.bytes);
        LogCapture log;
        auto clip = LoadOgg(file.path);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(log.Entries().empty()) << "the pages that say the shape are whole";
        if (c.frames) {
            EXPECT_EQ(clip->Frames(), c.frames);
        }
        EXPECT_GT(clip->Frames(), 0u);
        EXPECT_EQ(c.silent, !clip->OpenStream()) << "a damaged clip is not streamed";
        const std::vector<int16_t>& samples = clip->Samples();
        ASSERT_EQ(samples.size(), clip->Frames() * static_cast<size_t>(clip->Channels()));
        auto silent = [](auto from, auto to) { return std::all_of(from, to, [](int16_t v) { return v == 0; }); };
        if (c.silent) {
            EXPECT_TRUE(silent(samples.begin(), samples.end()));
        } else {
            // The decoder ends with its last block whole where the last page no longer trims
            // it; what it cannot give is silence.
            const auto kept = static_cast<ptrdiff_t>(std::min(n, clip->Frames()));
            EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + kept, whole->Samples().begin()));
            if (clip->Frames() > n) {
                EXPECT_TRUE(silent(samples.end() - 1000, samples.end()));
            }
        }
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, c.level);
        EXPECT_NE(log.Entries()[0].text.find(file.path.string()), std::string::npos) << log.Entries()[0].text;
        EXPECT_NE(log.Entries()[0].text.find(c.says), std::string::npos) << log.Entries()[0].text;
    }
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
    if (music.empty()) return;
    // A length its packets cannot hold would have its first use ask for gigabytes.
    log.Clear();
    TempFile huge("huge.ogg", Announcing(music, 2'000'000'000));
    EXPECT_FALSE(LoadOgg(huge.path));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find(huge.path.string() + ": its last page announces"), std::string::npos)
        << log.Entries()[0].text;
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
