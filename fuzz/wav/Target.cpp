// WAV files: the bytes go to the decoder, and to the file loader (which reads the header at once
// and the samples at first use). Both take or refuse the same files and give the same samples; a
// clip that decodes is one the sound devices can play (mono or stereo, a rate in range, whole
// frames), and writing it out and reading it back gives the same clip.
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchRoot root;
    fuzz::CleanLog log;
    const std::shared_ptr<eng::AudioClip> clip = eng::DecodeWav("Fuzz", std::span<const uint8_t>(data, size), "Fuzz.wav");
    const std::shared_ptr<eng::AudioClip> loaded = eng::LoadWav(root.Write("Sound/Fuzz.wav", data, size));
    fuzz::Expect(!clip == !loaded, "the file loader and the decoder disagree on whether the file is good");
    if (!clip) return 0;
    fuzz::Expect(loaded->Channels() == clip->Channels() && loaded->SampleRate() == clip->SampleRate() &&
                     loaded->Frames() == clip->Frames() && loaded->Samples() == clip->Samples(),
                 "the file loader reads other samples than the decoder");
    fuzz::Expect(clip->Channels() == 1 || clip->Channels() == 2, "a clip with " + std::to_string(clip->Channels()) + " channels");
    fuzz::Expect(clip->SampleRate() >= eng::AudioClip::MinSampleRate && clip->SampleRate() <= eng::AudioClip::MaxSampleRate,
                 "a clip at " + std::to_string(clip->SampleRate()) + " Hz");
    fuzz::Expect(clip->Samples().size() == clip->Frames() * static_cast<size_t>(clip->Channels()),
                 "the samples are not whole frames");
    fuzz::Expect(clip->Samples().size() * 2 <= size, "more samples than the file had bytes");

    const std::vector<uint8_t> again = eng::EncodeWav(*clip);
    const std::shared_ptr<eng::AudioClip> back = eng::DecodeWav("Fuzz", again);
    fuzz::Expect(back && back->Channels() == clip->Channels() && back->SampleRate() == clip->SampleRate() &&
                     back->Samples() == clip->Samples(),
                 "the clip written out does not read back the same");
    return 0;
}
