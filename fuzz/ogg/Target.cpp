// Ogg Vorbis files: the bytes go to the file loader (which reads the first and last pages at once
// and decodes at first use) and to the whole decoder. A clip that loads is one the sound devices
// can play (mono or stereo, a rate in range, some frames); its first use gives exactly its
// announced length; a reader opened on it gives the same frames in pieces, and from wherever it
// is moved to, the frames left to the end; and where nothing was wrong with its pages, it decodes
// to what the whole decoder gives.
//
// A mutation almost never keeps a page's checksum right, and a page that fails it never reaches
// the decoder: the fuzzer's mutations are followed by making every page's checksum good again,
// so damaged headers and packets are what the decoder sees.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/OggPages.h"
#include "fuzz/FuzzCheck.h"

// libFuzzer's own mutation, there when the fuzzer is linked (not in the replay program).
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize) __attribute__((weak));

namespace {

// Sets the checksum of every whole page found in the bytes to the page's own.
void RepairChecksums(uint8_t* data, size_t size) {
    for (size_t at = 0; at + 27 <= size; ++at) {
        if (std::memcmp(data + at, "OggS", 4) != 0) continue;
        const size_t segments = data[at + 26];
        if (at + 27 + segments > size) return;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += data[at + 27 + i];
        const size_t page = 27 + segments + body;
        if (at + page > size) return;
        const uint32_t crc = eng::OggChecksum(std::span<const uint8_t>(data + at, page));
        for (int i = 0; i < 4; ++i) data[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        at += page - 1;
    }
}

// Reads from `reader` until `frames` frames came or it ends, in pieces of changing size; returns
// how many came.
size_t ReadFrames(eng::AudioStream& reader, size_t channels, size_t frames, uint64_t& seed,
                  std::vector<int16_t>* into = nullptr) {
    std::vector<int16_t> piece(1500 * channels);
    size_t got = 0;
    while (got < frames) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const size_t want = std::min<size_t>(1 + (seed >> 33) % 1500, frames - got);
        const size_t n = reader.Read(std::span(piece).first(want * channels));
        fuzz::Expect(n <= want, "a reader gives more frames than asked for");
        if (n == 0) break;
        if (into) into->insert(into->end(), piece.begin(), piece.begin() + static_cast<ptrdiff_t>(n * channels));
        got += n;
    }
    return got;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    RepairChecksums(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchRoot root;
    fuzz::CleanLog log;
    const std::shared_ptr<eng::AudioClip> clip = eng::LoadOgg(root.Write("Sound/Fuzz.ogg", data, size));
    if (!clip) return 0;
    fuzz::Expect(clip->Channels() == 1 || clip->Channels() == 2, "a clip with " + std::to_string(clip->Channels()) + " channels");
    fuzz::Expect(clip->SampleRate() >= eng::AudioClip::MinSampleRate && clip->SampleRate() <= eng::AudioClip::MaxSampleRate,
                 "a clip at " + std::to_string(clip->SampleRate()) + " Hz");
    fuzz::Expect(clip->Frames() > 0, "a clip without frames");
    fuzz::Expect(!clip->SamplesInMemory(), "loading decoded the samples");
    // Vorbis may well hold hours of silence in a few kilobytes: longer clips are only streamed here.
    if (clip->Frames() > 4'000'000) return 0;

    const auto channels = static_cast<size_t>(clip->Channels());
    const size_t frames = clip->Frames();
    uint64_t seed = size;
    for (size_t i = 0; i < std::min<size_t>(size, 64); ++i) seed = seed * 131 + data[size - 1 - i];
    std::vector<int16_t> streamed;
    if (std::unique_ptr<eng::AudioStream> reader = clip->OpenStream()) {
        fuzz::Expect(ReadFrames(*reader, channels, frames + 1, seed, &streamed) == frames,
                     "a reader gives another length than the clip's");
        // Moved about (the start, the last frame, places the input picks), a reader gives the
        // frames from there to the end, however damaged what it reads.
        const size_t places[] = {0, frames - 1, static_cast<size_t>(seed % frames), static_cast<size_t>((seed >> 24) % frames),
                                 frames / 2};
        for (const size_t at : places) {
            reader->Seek(at);
            const size_t most = std::min<size_t>(frames - at, 20000);
            fuzz::Expect(ReadFrames(*reader, channels, most, seed) == most, "a reader moved ends before the clip's end");
        }
        reader->Seek(static_cast<size_t>((seed >> 40) % frames));
        const size_t from = static_cast<size_t>((seed >> 40) % frames);
        fuzz::Expect(ReadFrames(*reader, channels, frames, seed) == frames - from,
                     "a reader moved gives another count than the frames to the end");
    }
    const size_t linesBefore = log.Capture().Entries().size();
    const std::vector<int16_t>& samples = clip->Samples();
    fuzz::Expect(samples.size() == frames * channels, "the first use gives another length than announced");
    if (!streamed.empty()) fuzz::Expect(streamed == samples, "a reader gives other frames than the first use");
    if (log.Capture().Entries().size() > linesBefore) return 0;  // damaged, or another length: told

    const std::shared_ptr<eng::AudioClip> whole = eng::DecodeOgg("Fuzz", std::span<const uint8_t>(data, size), "Fuzz.ogg");
    fuzz::Expect(whole != nullptr, "the whole decoder refuses a stream that decoded cleanly at first use");
    const size_t common = std::min(whole->Samples().size(), samples.size());
    fuzz::Expect(std::equal(samples.begin(), samples.begin() + static_cast<ptrdiff_t>(common), whole->Samples().begin()),
                 "the first use decodes other samples than the whole decoder");
    return 0;
}
