// WAV decoding: good files of every shape we accept, broken ones of every kind we refuse (one
// error line naming the file, no clip), and the writer the sound generator uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds WAV files byte by byte in memory and checks what the decoder makes of them. Small writers
// append little-endian fields, which are stacked into chunks, a format body and a whole RIFF file,
// so a case can spoil one part and keep the rest consistent. Bytes in memory go through DecodeWav,
// and files in a temporary folder through SaveWav and LoadWav. A LogCapture made before a call
// collects the lines it logs, which tells a quiet success from a refusal with one error.
void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminating zero, so a shorter id has to be padded by the
// caller, as in "fmt " with its space.
void PutId(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// One chunk; `declared` overrides the size field (to lie about it). Odd bodies get a pad byte.
Bytes Chunk(const char* id, const Bytes& body, int64_t declared = -1) {
    Bytes b;
    PutId(b, id);
    // The size leaves out the pad byte: a 5-byte body is declared as 5 but takes up 6 bytes, and a
    // reader has to step over the extra one itself.
    Put32(b, declared >= 0 ? static_cast<uint32_t>(declared) : static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
    return b;
}

// The size field counts the form id and the chunks, but not the 8 bytes of id and size in front of
// them. For the 56-byte mono file it is 48.
Bytes Riff(const std::vector<Bytes>& chunks, const char* riff = "RIFF", const char* form = "WAVE") {
    Bytes body;
    PutId(body, form);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutId(b, riff);
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The defaults describe 16-bit mono PCM at 22050 Hz, so `FmtBody({})` is a valid format that cases
// can start from.
struct Fmt {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int blockAlign = -1;  // -1: channels × bits / 8
};

Bytes FmtBody(const Fmt& f) {
    Bytes b;
    // This is integer arithmetic: 16-bit stereo gives 2 × 16 / 8 = 4, but 4-bit mono gives 0, so a
    // format like that passes its block align itself.
    uint16_t align = f.blockAlign >= 0 ? static_cast<uint16_t>(f.blockAlign) : static_cast<uint16_t>(f.channels * f.bits / 8);
    Put16(b, f.tag);
    Put16(b, f.channels);
    Put32(b, f.rate);
    // Bytes per second, for example 44100 × 4 = 176400 for 16-bit stereo.
    Put32(b, f.rate * align);
    Put16(b, align);
    Put16(b, f.bits);
    return b;
}

// WAVE_FORMAT_EXTENSIBLE with the given subformat tag (1 PCM, 3 float).
Bytes ExtensibleBody(Fmt f, uint16_t subformat) {
    // `f` is a copy, so the caller's format keeps its own tag. This value says that the real
    // format stands in the subformat field further down.
    f.tag = 0xFFFE;
    Bytes b = FmtBody(f);
    // 22 counts what follows this field: 2 bytes of valid bits, 4 of mask, 2 of subformat and 14
    // of tail. The whole body comes to 16 + 2 + 22 = 40 bytes.
    Put16(b, 22);      // extension size
    Put16(b, f.bits);  // valid bits
    Put32(b, f.channels == 2 ? 3u : 4u);  // speaker mask
    Put16(b, subformat);
    // Together with the two-byte tag written just before, these 14 bytes fill the 16-byte
    // subformat id; the tag is the part that tells PCM from float.
    const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 14);
    return b;
}

Bytes Samples(const std::vector<int16_t>& s) {
    Bytes b;
    // The cast keeps the bit pattern: -1000 becomes 0xFC18 and is stored as 18 FC.
    for (int16_t v : s) Put16(b, static_cast<uint16_t>(v));
    return b;
}

// Six samples make 6 mono or 3 stereo frames. Both ends of the 16-bit range are included, so a
// slip in sign or scaling would show.
const std::vector<int16_t> Pcm = {0, 1000, -1000, 32767, -32768, 12345};

// 12 bytes of RIFF header, 24 of fmt chunk, 8 of data header and 12 of samples make 56. The cut
// positions used in the tests count on this layout.
Bytes GoodMono() { return Riff({Chunk("fmt ", FmtBody({})), Chunk("data", Samples(Pcm))}); }

}  // namespace

using WavDecoderTest = EngineTest;

TEST_F(WavDecoderTest, DecodesEveryShapeWeAccept) {
    struct Case {
        const char* name;
        Bytes bytes;
        int rate, channels;
        size_t frames;
    };
    Fmt stereo44{1, 2, 44100, 16, -1};
    Fmt mono8k{1, 1, 8000, 16, -1};
    Fmt mono96k{1, 1, 96000, 16, -1};
    Bytes fmt18 = FmtBody({});
    Put16(fmt18, 0);  // the 18-byte fmt many writers emit: an empty extension
    Bytes streamed = GoodMono();
    // Bytes 4 to 7 hold the RIFF size. With every bit set it is far beyond the end of the file, so
    // the decoder can neither refuse the file for it nor trust it as the place to stop.
    streamed[4] = streamed[5] = streamed[6] = streamed[7] = 0xFF;  // size unknown while recording
    Bytes trailing = GoodMono();
    trailing.push_back(0x7A);  // a stray byte after the last chunk

    // The LIST body has 5 bytes and the junk body 3, so a decoder that forgot the pad byte would
    // read the next id one byte too early. With data ahead of fmt, the samples can be interpreted
    // only after the later chunk has been found.
    const Case cases[] = {
        {"mono", GoodMono(), 22050, 1, 6},
        {"stereo", Riff({Chunk("fmt ", FmtBody(stereo44)), Chunk("data", Samples(Pcm))}), 44100, 2, 3},
        {"extensible", Riff({Chunk("fmt ", ExtensibleBody(stereo44, 1)), Chunk("data", Samples(Pcm))}), 44100, 2, 3},
        {"odd chunks skipped",
         Riff({Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'}), Chunk("fmt ", FmtBody({})), Chunk("junk", Bytes(3, 9)),
               Chunk("data", Samples(Pcm))}),
         22050, 1, 6},
        {"data before fmt", Riff({Chunk("data", Samples(Pcm)), Chunk("fmt ", FmtBody(mono8k))}), 8000, 1, 6},
        {"18-byte fmt", Riff({Chunk("fmt ", fmt18), Chunk("data", Samples(Pcm))}), 22050, 1, 6},
        {"96 kHz", Riff({Chunk("fmt ", FmtBody(mono96k)), Chunk("data", Samples(Pcm))}), 96000, 1, 6},
        {"streamed RIFF size", streamed, 22050, 1, 6},
        {"trailing byte", trailing, 22050, 1, 6},
        {"empty data", Riff({Chunk("fmt ", FmtBody({})), Chunk("data", {})}), 22050, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto clip = DecodeWav("clip", c.bytes);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(clip->Name(), "clip");
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frames(), c.frames);
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(c.frames) / static_cast<float>(c.rate));
        // An empty data chunk gives a valid clip of 0 frames, which has no samples to compare with
        // Pcm.
        if (c.frames == 0) continue;
        EXPECT_EQ(clip->Samples(), Pcm);
        // Interleaved: frame 1 of a stereo clip is samples 2 (left) and 3 (right).
        if (c.channels == 2) {
            EXPECT_EQ(clip->Sample(1, 0), -1000);
            EXPECT_EQ(clip->Sample(1, 1), 32767);
        } else {
            EXPECT_EQ(clip->Sample(4), -32768);
        }
    }
}

TEST_F(WavDecoderTest, RefusesBrokenFilesWithOneErrorNamingThem) {
    struct Case {
        const char* name;  // also the clip name the error must carry
        Bytes bytes;
        const char* reason;  // a part of the error line
    };
    Bytes good = GoodMono();
    Bytes data = Samples(Pcm);
    Fmt eightBit{1, 1, 22050, 8, -1};
    Fmt floats{3, 1, 22050, 32, -1};
    Fmt adpcm{2, 1, 22050, 4, 256};
    Fmt three{1, 3, 22050, 16, -1};
    Fmt none{1, 0, 22050, 16, 0};
    Fmt slow{1, 1, 4000, 16, -1};
    Fmt misaligned{1, 1, 22050, 16, 4};

    // The cuts follow the layout of the mono file: 8 bytes end inside the 12-byte RIFF header, and
    // 30 leave 10 of the 16 format bytes. The half frame has 3 bytes where a mono frame takes 2.
    // The declared size 0x7FFFFFF0 is close to the top of a signed 32-bit integer, where adding a
    // position to it could overflow.
    const Case cases[] = {
        {"empty_file", {}, "too short"},
        {"truncated_riff_header", Bytes(good.begin(), good.begin() + 8), "too short"},
        {"truncated_fmt", Bytes(good.begin(), good.begin() + 30), "fmt chunk is truncated"},
        {"truncated_data", Bytes(good.begin(), good.end() - 3), "data chunk is truncated"},
        {"wrong_riff_id", Riff({Chunk("fmt ", FmtBody({})), Chunk("data", data)}, "RIFX"), "not a RIFF file"},
        {"not_wave", Riff({Chunk("fmt ", FmtBody({})), Chunk("data", data)}, "RIFF", "AVI "), "is not WAVE"},
        {"eight_bit", Riff({Chunk("fmt ", FmtBody(eightBit)), Chunk("data", data)}), "8-bit"},
        {"float", Riff({Chunk("fmt ", FmtBody(floats)), Chunk("data", data)}), "floating-point"},
        {"extensible_float", Riff({Chunk("fmt ", ExtensibleBody(floats, 3)), Chunk("data", data)}), "floating-point"},
        {"compressed", Riff({Chunk("fmt ", FmtBody(adpcm)), Chunk("data", data)}), "not PCM"},
        {"three_channels", Riff({Chunk("fmt ", FmtBody(three)), Chunk("data", data)}), "3 channels"},
        {"zero_channels", Riff({Chunk("fmt ", FmtBody(none)), Chunk("data", data)}), "no channels"},
        {"rate_too_low", Riff({Chunk("fmt ", FmtBody(slow)), Chunk("data", data)}), "sample rate 4000"},
        {"block_align", Riff({Chunk("fmt ", FmtBody(misaligned)), Chunk("data", data)}), "block align"},
        {"short_fmt", Riff({Chunk("fmt ", Bytes(14, 1)), Chunk("data", data)}), "fmt chunk is too short"},
        {"missing_fmt", Riff({Chunk("LIST", Bytes(4, 'x')), Chunk("data", data)}), "no fmt chunk"},
        {"missing_data", Riff({Chunk("fmt ", FmtBody({})), Chunk("LIST", Bytes(4, 'x'))}), "no data chunk"},
        {"data_larger_than_file", Riff({Chunk("fmt ", FmtBody({})), Chunk("data", data, 100000)}),
         "data chunk is truncated"},
        {"chunk_larger_than_file", Riff({Chunk("fmt ", FmtBody({})), Chunk("LIST", Bytes(4, 'x'), 0x7FFFFFF0)}),
         "'LIST' is truncated"},
        {"half_frame", Riff({Chunk("fmt ", FmtBody({})), Chunk("data", Bytes(3, 1))}), "whole number of frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(DecodeWav(c.name, c.bytes));
        // Stops before the index below if nothing was logged, and also rules out a second line
        // about the same file.
        ASSERT_EQ(log.Entries().size(), 1u);
        const LogEntry& e = log.Entries()[0];
        EXPECT_EQ(e.level, LogLevel::Error);
        EXPECT_NE(e.text.find(c.name), std::string::npos) << e.text;
        EXPECT_NE(e.text.find(c.reason), std::string::npos) << e.text;
    }
}

TEST_F(WavDecoderTest, DamagedBytesNeverGiveMoreThanOneErrorOrAWrongClip) {
    // Every cut of a file with extra chunks, and a few thousand single-byte corruptions of its
    // headers: each either decodes to a consistent clip or is refused with exactly one error.
    // Under the address sanitizer this also proves the decoder stays inside the buffer.
    Bytes full = Riff({Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'z'}), Chunk("fmt ", ExtensibleBody({1, 2, 44100, 16, -1}, 1)),
                       Chunk("data", Samples(Pcm)), Chunk("id3 ", Bytes(7, 1))});
    // Holds the rule for damaged input and returns whether a clip came out, so a caller that knows
    // the right outcome can compare it.
    auto check = [](const Bytes& bytes) {
        LogCapture log;
        auto clip = DecodeWav("damaged", bytes);
        if (clip) {
            EXPECT_TRUE(log.Entries().empty());
            EXPECT_EQ(clip->Samples().size(), clip->Frames() * static_cast<size_t>(clip->Channels()));
            // A sample takes two bytes, so a clip with more samples than half the input would
            // contain data that was not in the file.
            EXPECT_LE(clip->Samples().size() * 2, bytes.size());
        } else {
            // One error and one entry in total, so a warning beside the error fails as well.
            EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
            EXPECT_EQ(log.Entries().size(), 1u);
        }
        return static_cast<bool>(clip);
    };
    // 8 bytes of header, 7 of body and 1 pad byte. The full file has 110 bytes, which puts
    // `dataEnd` at 94 and `headers` at 82.
    const size_t tag = 16;                              // the trailing "id3 " chunk
    const size_t dataEnd = full.size() - tag;            // end of the samples
    const size_t headers = dataEnd - Pcm.size() * 2;     // everything before the samples
    // The cuts run from an empty buffer to one byte short of the file. From 94 bytes on the file
    // must decode, although its RIFF size still says 102 and the last chunk may be incomplete.
    // Damage behind both needed chunks is tolerated, whereas an oversized LIST is refused above
    // while the data chunk is still missing.
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        // A cut into the trailing chunk still leaves whole fmt and data chunks.
        EXPECT_EQ(check(Bytes(full.begin(), full.begin() + static_cast<long>(n))), n >= dataEnd);
    }

    // The fixed seed gives the same sequence in every run, so a failure can be repeated. Unsigned
    // arithmetic wraps at 2^32, which the generator relies on.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 4000; ++i) {
        Bytes bytes = full;
        // The index stays below 82, so the samples are left alone. The new byte is the top 8 bits
        // of a draw and may equal the old one, which leaves the file good. The result of `check`
        // is not compared here because both outcomes are allowed.
        bytes[next() % headers] = static_cast<uint8_t>(next() >> 24);
        check(bytes);
    }
}

TEST_F(WavDecoderTest, EncodedClipsDecodeToTheSameSamples) {
    const struct {
        int rate, channels;
    } shapes[] = {{22050, 1}, {44100, 2}, {8000, 1}};
    for (const auto& s : shapes) {
        AudioClipDef def;
        def.name = "round_trip";
        def.sampleRate = s.rate;
        def.channels = s.channels;
        def.samples = Pcm;
        AudioClip clip(def);
        Bytes bytes = EncodeWav(clip);
        // The 44 bytes ahead of the samples are 12 of RIFF header, 24 of fmt chunk and 8 of data
        // header; the six samples add 12.
        EXPECT_EQ(bytes.size(), 44 + Pcm.size() * 2);
        auto back = DecodeWav("round_trip", bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->SampleRate(), s.rate);
        EXPECT_EQ(back->Channels(), s.channels);
        EXPECT_EQ(back->Samples(), Pcm);
    }
}

TEST_F(WavDecoderTest, LoadsFilesNamedAfterThemAndReportsMissingOnes) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "duel_wav_decoder_test";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "Monster_9_Roar.wav";

    AudioClipDef def;
    // Differs from the file's name on purpose: the loaded clip must be called after the file, not
    // after the clip that was saved.
    def.name = "ignored";
    def.sampleRate = 44100;
    def.samples = Pcm;
    {
        LogCapture log;
        ASSERT_TRUE(SaveWav(file, AudioClip(def)));
        auto clip = LoadWav(file);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), "Monster_9_Roar");
        EXPECT_EQ(clip->Samples(), Pcm);
        EXPECT_TRUE(log.Entries().empty());
    }
    {
        // A broken file on disk: the error names its path.
        Bytes noFmt = Riff({Chunk("data", Samples(Pcm))});
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before LoadWav opens the file. Truncating replaces the good file saved above.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(noFmt.data()), static_cast<std::streamsize>(noFmt.size()));
        LogCapture log;
        EXPECT_FALSE(LoadWav(file));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].text.find(file.string()), std::string::npos) << log.Entries()[0].text;
        EXPECT_NE(log.Entries()[0].text.find("no fmt chunk"), std::string::npos) << log.Entries()[0].text;
    }
    {
        std::filesystem::path missing = dir / "nothing_here.wav";
        LogCapture log;
        EXPECT_FALSE(LoadWav(missing));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
        EXPECT_NE(log.Entries()[0].text.find(missing.string()), std::string::npos) << log.Entries()[0].text;
    }
    {
        LogCapture log;
        // The folder does not exist, and SaveWav is expected to report that instead of creating
        // it.
        EXPECT_FALSE(SaveWav(dir / "no_such_folder" / "x.wav", AudioClip(def)));
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    }
    std::filesystem::remove_all(dir);
}

namespace {

// Replaces the whole file and closes it before returning, so it can be loaded right away. Binary
// mode matters on Windows, where text mode would put an extra byte in front of each byte of value
// 10.
void WriteFile(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A ramp long enough that its samples do not fit in the first read of a file.
std::vector<int16_t> LongRamp(size_t n) {
    std::vector<int16_t> s(n);
    // Climbs by 37 and wraps within the 16-bit range: -32768, -32731 and so on up to 32759 at i =
    // 1771, then -32740. Because 37 is odd, no value repeats within 65536 samples, so reading from
    // a wrong offset cannot give the same data.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(static_cast<int>(i * 37 % 65536) - 32768);
    return s;
}

}  // namespace

TEST_F(WavDecoderTest, LongFilesAreReadFromDiskOnlyWhenTheirSamplesAreFirstUsed) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "duel_wav_lazy_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "long.wav";
    // 20000 samples are 40000 bytes, and the even count makes 10000 whole frames in stereo.
    const std::vector<int16_t> ramp = LongRamp(20000);
    const Fmt stereo{1, 2, 44100, 16, -1};

    struct Case {
        const char* name;
        Bytes bytes;
        int channels;
    };
    // The layouts put the samples at different offsets, so their place has to be found by walking
    // the chunks. In the third case the channel count stands behind 40000 bytes of samples.
    const Case cases[] = {
        {"samples after a short header", Riff({Chunk("fmt ", FmtBody({})), Chunk("data", Samples(ramp))}), 1},
        {"a long chunk before the header", Riff({Chunk("LIST", Bytes(9000, 7)), Chunk("fmt ", FmtBody({})), Chunk("data", Samples(ramp))}), 1},
        {"samples before the format", Riff({Chunk("data", Samples(ramp)), Chunk("fmt ", FmtBody(stereo))}), 2},
        {"stereo after an odd chunk", Riff({Chunk("fmt ", FmtBody(stereo)), Chunk("junk", Bytes(3, 9)), Chunk("data", Samples(ramp))}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(file, c.bytes);
        LogCapture log;
        auto clip = LoadWav(file);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Channels(), c.channels);
        // Asked before the samples are touched, so the count has to come from the chunk headers:
        // 20000 frames in mono, 10000 in stereo.
        EXPECT_EQ(clip->Frames(), ramp.size() / static_cast<size_t>(c.channels));
        EXPECT_EQ(clip->Samples(), ramp);
        // The last channel of the last frame; in stereo that is frame 9999, channel 1, which is
        // sample 19999.
        EXPECT_EQ(clip->Sample(clip->Frames() - 1, c.channels - 1), ramp.back());
        EXPECT_TRUE(log.Entries().empty());
    }

    {
        // Gone before the first use: silence of the same length, and one line saying so.
        WriteFile(file, Riff({Chunk("fmt ", FmtBody({})), Chunk("data", Samples(ramp))}));
        auto clip = LoadWav(file);
        ASSERT_TRUE(clip);
        // The file goes after loading but before Samples is first called, so the length is known
        // and the data is not.
        std::filesystem::remove(file);
        LogCapture log;
        EXPECT_EQ(clip->Samples(), std::vector<int16_t>(ramp.size(), 0));
        // A second use must not try the file again and log again: the count below covers both
        // calls and has to be 1.
        EXPECT_EQ(clip->Samples().size(), ramp.size());
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    }
    {
        // The sizes are still checked against the whole file.
        Bytes cut = Riff({Chunk("fmt ", FmtBody({})), Chunk("data", Samples(ramp))});
        // Drops the last 50 samples while the header still declares 40000 bytes. Loading itself
        // has to notice this, even though it puts off reading the samples.
        cut.resize(cut.size() - 100);
        WriteFile(file, cut);
        LogCapture log;
        EXPECT_FALSE(LoadWav(file));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].text.find("data chunk is truncated"), std::string::npos) << log.Entries()[0].text;
    }
    std::filesystem::remove_all(dir);
}
