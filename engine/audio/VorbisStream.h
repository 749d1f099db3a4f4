#pragma once
// Ogg Vorbis bytes decoded piece by piece (stb_vorbis), for a clip's first use and for a device
// that streams the music. A pass from any position to the end yields exactly the frames the
// clip announced: a stream that decodes to fewer is padded with silence, one that goes on is
// cut there, and a packet that cannot be decoded turns the rest of the pass into silence; each
// of these is told once in the log, naming the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.h"

struct stb_vorbis;

namespace eng {

class VorbisDecoder;

class VorbisStream final : public AudioStream {
public:
    // Opens the bytes (the stream holds them) for a clip of `frames` frames and `channels`
    // channels, named `source` in log lines. Null, with `why` set and nothing logged, when the
    // decoder cannot be opened on them (VorbisDecoder::Open) or its channels are others.
    static std::unique_ptr<VorbisStream> Open(std::shared_ptr<const std::vector<uint8_t>> bytes, size_t frames,
                                              int channels, std::string source, std::string* why);
    ~VorbisStream() override;
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    size_t Read(std::span<int16_t> out) override;
    void Seek(size_t frame) override;

    // Whether a packet could not be decoded (its pass is silent from there on).
    bool Damaged() const { return damaged_; }

private:
    VorbisStream(std::shared_ptr<const std::vector<uint8_t>> bytes, std::unique_ptr<VorbisDecoder> decoder,
                 size_t frames, int channels, std::string source);
    // Logs `what` about the stream once per kind (a flag of its own).
    void Tell(bool& told, bool error, const std::string& what);

    std::shared_ptr<const std::vector<uint8_t>> bytes_;  // read by the decoder: declared first, gone last
    std::unique_ptr<VorbisDecoder> decoder_;
    stb_vorbis* vorbis_;  // the decoder's handle
    size_t frames_;
    int channels_;
    std::string source_;
    size_t position_ = 0;
    bool drained_ = false;  // the decoder has nothing more until the next seek
    bool damaged_ = false;
    bool toldDamage_ = false, toldShort_ = false, toldLong_ = false, checkedLong_ = false;
};

}  // namespace eng
