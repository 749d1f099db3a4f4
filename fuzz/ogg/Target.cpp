// Ogg Vorbis files: the bytes go to the file loader (which reads the first and last pages at once
// and decodes at first use) and to the whole decoder. A clip that loads is one the sound devices
// can play (mono or stereo, a rate in range, some frames); its first use gives exactly its
// announced length; a reader opened on it gives the same frames in pieces; and where nothing was
// wrong with its pages, it decodes to what the whole decoder gives.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "fuzz/FuzzCheck.h"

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
    std::vector<int16_t> streamed;
    if (std::unique_ptr<eng::AudioStream> reader = clip->OpenStream()) {
        std::vector<int16_t> piece(777 * channels);
        while (const size_t n = reader->Read(piece))
            streamed.insert(streamed.end(), piece.begin(), piece.begin() + static_cast<ptrdiff_t>(n * channels));
        fuzz::Expect(streamed.size() == clip->Frames() * channels, "a reader gives another length than the clip's");
    }
    const size_t linesBefore = log.Capture().Entries().size();
    const std::vector<int16_t>& samples = clip->Samples();
    fuzz::Expect(samples.size() == clip->Frames() * channels, "the first use gives another length than announced");
    if (!streamed.empty()) fuzz::Expect(streamed == samples, "a reader gives other frames than the first use");
    if (log.Capture().Entries().size() > linesBefore) return 0;  // damaged, or another length: told

    const std::shared_ptr<eng::AudioClip> whole = eng::DecodeOgg("Fuzz", std::span<const uint8_t>(data, size), "Fuzz.ogg");
    fuzz::Expect(whole != nullptr, "the whole decoder refuses a stream that decoded cleanly at first use");
    const size_t common = std::min(whole->Samples().size(), samples.size());
    fuzz::Expect(std::equal(samples.begin(), samples.begin() + static_cast<ptrdiff_t>(common), whole->Samples().begin()),
                 "the first use decodes other samples than the whole decoder");
    return 0;
}
