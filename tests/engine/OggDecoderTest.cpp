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
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/OggPages.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "support/EngineTest.h"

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

using OggDecoder = EngineTest;

// Vorbis keeps the exact length, so the loop still closes without a gap or a jump.
TEST_F(OggDecoder, EncodedMusicDecodesToItsMaster) {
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
TEST_F(OggDecoder, LoadedClipsKnowTheirShapeAndDecodeAtFirstUseToTheWholeDecode) {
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
TEST_F(OggDecoder, DamagedBodiesPlayAsSilenceAndWrongLengthsAreKept) {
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

// A small tone encoded by the build's encoder, kept beside the Ogg fuzz target: one page for
// the identification header, one for the comment and setup headers, one of sound.
const fs::path kTone = fs::path(DUEL_SOURCE_DIR) / "fuzz" / "ogg" / "seeds" / "tone_mono.ogg";

// The header packets of an Ogg Vorbis stream and the pages after them.
struct OggHeaders {
    std::vector<uint8_t> firstPage, comment, setup, rest;
};

// Splits a stream whose second page holds exactly its comment and setup packets.
OggHeaders SplitHeaders(const std::vector<uint8_t>& b) {
    OggHeaders h;
    const size_t second = 28 + b[27];  // the first page: its header, one lacing value, the packet
    h.firstPage.assign(b.begin(), b.begin() + static_cast<ptrdiff_t>(second));
    const size_t segments = b[second + 26];
    size_t at = second + 27 + segments;
    std::vector<uint8_t>* packet = &h.comment;
    for (size_t i = 0; i < segments; ++i) {
        const uint8_t lace = b[second + 27 + i];
        packet->insert(packet->end(), b.begin() + static_cast<ptrdiff_t>(at), b.begin() + static_cast<ptrdiff_t>(at + lace));
        at += lace;
        if (lace < 255) packet = &h.setup;
    }
    h.rest.assign(b.begin() + static_cast<ptrdiff_t>(at), b.end());
    return h;
}

// The stream again, its comment and setup packets laid on one page with a good checksum: what a
// damaged header looks like to a reader that trusts the container.
std::vector<uint8_t> JoinHeaders(const OggHeaders& h) {
    std::vector<uint8_t> page(h.firstPage.begin(), h.firstPage.begin() + 27);
    page[5] = 0;                                       // neither first nor last
    std::fill(page.begin() + 6, page.begin() + 14, 0);  // no position: headers only
    page[18] = 1;                                       // the second page
    std::vector<uint8_t> lacing;
    for (const std::vector<uint8_t>* packet : {&h.comment, &h.setup}) {
        lacing.insert(lacing.end(), packet->size() / 255, 255);
        lacing.push_back(static_cast<uint8_t>(packet->size() % 255));
    }
    page[26] = static_cast<uint8_t>(lacing.size());
    page.insert(page.end(), lacing.begin(), lacing.end());
    page.insert(page.end(), h.comment.begin(), h.comment.end());
    page.insert(page.end(), h.setup.begin(), h.setup.end());
    const uint32_t crc = OggChecksum(page);
    std::memcpy(page.data() + 22, &crc, 4);
    std::vector<uint8_t> out = h.firstPage;
    out.insert(out.end(), page.begin(), page.end());
    out.insert(out.end(), h.rest.begin(), h.rest.end());
    return out;
}

// A comment packet as an encoder writes one: vendor, count, each comment, the closing bit.
// `count` may say more comments than there are, `lengths` other lengths than the texts'.
std::vector<uint8_t> CommentPacket(uint32_t vendorLength, const std::vector<std::string>& comments,
                                   std::optional<uint32_t> count = {}, std::vector<uint32_t> lengths = {}) {
    std::vector<uint8_t> p{3, 'v', 'o', 'r', 'b', 'i', 's'};
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(vendorLength);
    for (char c : std::string("duel")) p.push_back(static_cast<uint8_t>(c));
    put(count.value_or(static_cast<uint32_t>(comments.size())));
    for (size_t i = 0; i < comments.size(); ++i) {
        put(i < lengths.size() ? lengths[i] : static_cast<uint32_t>(comments[i].size()));
        for (char c : comments[i]) p.push_back(static_cast<uint8_t>(c));
    }
    p.push_back(1);
    return p;
}

// A setup packet of one codebook of `entries` entries, each a value of its own, with codewords
// of one length (ordered); the rest of the packet is left out, as the decoder stops before it.
std::vector<uint8_t> OneCodebookSetup(uint32_t entries, uint32_t length) {
    std::vector<uint8_t> p{5, 'v', 'o', 'r', 'b', 'i', 's'};
    size_t bit = 0;
    auto put = [&](uint32_t value, int bits) {  // least significant bit first, from each byte's lowest
        for (int i = 0; i < bits; ++i, ++bit) {
            if (bit % 8 == 0) p.push_back(0);
            p.back() |= static_cast<uint8_t>(((value >> i) & 1u) << (bit % 8));
        }
    };
    put(0, 8);                             // one codebook
    put(0x564342, 24);                     // its pattern
    put(1, 16);                            // one value an entry
    put(entries, 24);
    put(1, 1);                             // ordered
    put(length - 1, 5);
    put(entries, 1 + static_cast<int>(std::log2(entries)));  // every entry of that length
    put(0, 4);                             // no lookup
    put(0, 32);
    return p;
}

// Headers that stb_vorbis, trusting them, turned into memory faults: a comment count past its
// packet (it freed the unset pointers of the comments it never read), a vendor length that
// asked for 0xfffffffffefeff00 bytes, a codebook whose entries run past the setup packet (its
// codeword lengths were left allocated). Each is refused before the decoder reads it: the clip
// loads (its first and last pages say its shape) and plays as silence of that length, told in
// one line; the whole decoder refuses it in one line. The sanitized build and valgrind run these.
TEST_F(OggDecoder, DamagedHeadersAreRefusedBeforeTheDecoderReadsThem) {
    const std::vector<uint8_t> tone = Bytes(kTone);
    ASSERT_FALSE(tone.empty());
    const OggHeaders clean = SplitHeaders(tone);
    ASSERT_EQ(JoinHeaders(clean), tone) << "the helper lays the headers out as the encoder did";
    auto with = [&](std::vector<uint8_t> comment, std::optional<size_t> flipSetupByte = {}) {
        OggHeaders h = clean;
        if (!comment.empty()) h.comment = std::move(comment);
        if (flipSetupByte) h.setup[*flipSetupByte] ^= 0x20;
        return JoinHeaders(h);
    };
    auto withSetup = [&](std::vector<uint8_t> setup) {
        OggHeaders h = clean;
        h.setup = std::move(setup);
        return JoinHeaders(h);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        {"a comment count past its packet", with(CommentPacket(4, {"A=1", "B=2"}, 3, {3, 0xFFFFFFFFu})),
         "its comment header is damaged: comment 2 runs past the packet's end"},
        {"more comments counted than bytes", with(CommentPacket(4, {}, 0x20000001u)),
         "its comment header is damaged: it counts more comments than the packet can hold"},
        {"a vendor length of nearly 4 GiB", with(CommentPacket(0xFEFEFEFFu, {})),
         "its comment header is damaged: the vendor's name runs past the packet's end"},
        {"a codebook's entries past the setup packet", with({}, 194 - 7), "its setup header is damaged: codebook"},
        {"a codebook of 16,777,215 entries", withSetup(OneCodebookSetup(0xFFFFFF, 24)),
         "its setup header is damaged: codebook 0 declares 16777215 entries of 1 values, more than a stream may hold"},
        // A million entries fit in a few bytes, and their tables in more than a decoder's memory.
        {"a codebook whose tables outgrow the decoder's memory", withSetup(OneCodebookSetup(1 << 20, 20)),
         "its setup asks for more than a decoder's 2 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFile file("damaged.ogg", c.bytes);
        LogCapture log;
        auto clip = LoadOgg(file.path);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(clip->Frames(), 480u);
        EXPECT_FALSE(clip->OpenStream()) << "a damaged clip is not streamed";
        const std::vector<int16_t>& samples = clip->Samples();
        ASSERT_EQ(samples.size(), 480u);
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t v) { return v == 0; }));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
        const std::string& line = log.Entries()[0].text;
        EXPECT_NE(line.find(file.path.string() + ": " + c.says), std::string::npos) << line;
        EXPECT_NE(line.find("it plays as silence"), std::string::npos) << line;

        log.Clear();
        EXPECT_FALSE(DecodeOgg("damaged", c.bytes, "Sound/damaged.ogg"));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].text.find("Sound/damaged.ogg: " + std::string(c.says)), std::string::npos)
            << log.Entries()[0].text;
    }
    // The same helper with the headers left whole: the tone plays.
    LogCapture log;
    auto whole = DecodeOgg("tone", with(CommentPacket(4, {"TITLE=tone"})));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Frames(), 480u);
    EXPECT_TRUE(std::any_of(whole->Samples().begin(), whole->Samples().end(), [](int16_t v) { return v != 0; }));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(OggDecoder, BrokenStreamsFailWithOneLineNamingTheFile) {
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

TEST_F(OggDecoder, ContentFolderLoadsWavAndOggClipsInNameOrder) {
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
