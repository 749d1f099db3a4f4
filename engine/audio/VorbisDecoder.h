#pragma once
// One stb_vorbis decoder over Ogg Vorbis bytes, opened only on bytes it can be trusted with:
// every page whole and matching its checksum, the comment and setup headers holding what they
// count (VorbisHeaders.h). Its memory is an area of its own of kDecoderMemory bytes, handed to
// stb_vorbis: whatever its tables ask for beyond the area fails as a damaged stream, and when
// the decoder closes the area goes with it whole, so nothing it kept can leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct stb_vorbis;

namespace eng {

class VorbisDecoder {
public:
    // The decoder's whole memory: the game's music needs about 170 KB.
    static constexpr int kDecoderMemory = 2 << 20;

    // Opens `bytes`, which must outlive the decoder. Null, with `why` set, when a page is missing,
    // damaged or cut short, a header does not hold what it counts, or stb_vorbis refuses them.
    static std::unique_ptr<VorbisDecoder> Open(std::span<const uint8_t> bytes, std::string* why);
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    int Channels() const { return channels_; }
    int SampleRate() const { return rate_; }
    // The decoder itself, for reading and seeking; good while this object lives.
    stb_vorbis* Handle() const { return decoder_; }

private:
    VorbisDecoder(std::unique_ptr<char[]> memory, stb_vorbis* decoder);

    std::unique_ptr<char[]> memory_;
    stb_vorbis* decoder_;
    int channels_ = 0;
    int rate_ = 0;
};

}  // namespace eng
