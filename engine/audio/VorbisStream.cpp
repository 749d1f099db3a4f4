/*
 * Plays a Vorbis stream as a pass of exactly the announced number of frames. Read decodes into the
 * caller's buffer from position_, and Seek moves both position_ and the decoder. Once drained_ is
 * set, Read stops asking the decoder and writes silence until a Seek succeeds, while position_
 * keeps advancing.
 */
#include "engine/audio/VorbisStream.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdio>
#include <utility>

#include "engine/audio/VorbisDecoder.h"
#include "engine/core/Log.h"
#include "engine/text/SafeText.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace eng {

std::unique_ptr<VorbisStream> VorbisStream::Open(std::shared_ptr<const std::vector<uint8_t>> bytes, size_t frames,
                                                 int channels, std::string source, std::string* why) {
    std::string problem;
    std::unique_ptr<VorbisDecoder> decoder = VorbisDecoder::Open(*bytes, &problem);
    // Read divides the caller's buffer by this channel count, so the decoder must agree with it.
    if (decoder && decoder->Channels() != channels) problem = "its setup does not match its first page";
    if (!problem.empty()) {
        if (why) *why = std::move(problem);
        return nullptr;
    }
    // Moving the shared pointer does not move the vector, so the span the decoder reads from stays
    // valid.
    return std::unique_ptr<VorbisStream>(
        new VorbisStream(std::move(bytes), std::move(decoder), frames, channels, std::move(source)));
}

// vorbis_ is taken from the member decoder_, since the parameter is already empty by then; this
// relies on decoder_ being declared before vorbis_.
VorbisStream::VorbisStream(std::shared_ptr<const std::vector<uint8_t>> bytes, std::unique_ptr<VorbisDecoder> decoder,
                           size_t frames, int channels, std::string source)
    : bytes_(std::move(bytes)),
      decoder_(std::move(decoder)),
      vorbis_(decoder_->Handle()),
      frames_(frames),
      channels_(channels),
      source_(std::move(source)) {}

VorbisStream::~VorbisStream() = default;

size_t VorbisStream::Read(std::span<int16_t> out) {
    const auto channels = static_cast<size_t>(channels_);
    // Whole frames only, and never past the announced end: a stereo buffer of 4096 values holds
    // 2048 frames, but with 500 left want is 500.
    const size_t want = std::min(out.size() / channels, frames_ - position_);
    size_t got = 0;
    while (got < want && !drained_) {
        const int n = stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, out.data() + got * channels,
                                                               static_cast<int>((want - got) * channels));
        // No frames means either the end of the stream or a failed decode; only the error code
        // tells them apart.
        if (n <= 0) {
            drained_ = true;
            if (stb_vorbis_get_error(vorbis_) != VORBIS__no_error) damaged_ = true;
            break;
        }
        got += static_cast<size_t>(n);
    }
    if (got < want) {
        // Silence goes up to want, not to the end of out: values past the returned frames are left
        // untouched.
        std::fill(out.begin() + static_cast<ptrdiff_t>(got * channels),
                  out.begin() + static_cast<ptrdiff_t>(want * channels), int16_t{0});
        if (damaged_) {
            char at[32];
            // position_ has not advanced yet, so adding got gives the first missing frame: 44100
            // at 44100 Hz is told as 1.00 s.
            const double seconds = static_cast<double>(position_ + got) / decoder_->SampleRate();
            std::snprintf(at, sizeof at, "%.2f s", seconds);
            Tell(toldDamage_, true, std::string("the stream is damaged at ") + at + "; silence from there");
        } else {
            Tell(toldShort_, false, "decodes to fewer frames than the " + std::to_string(frames_) +
                                        " its last page announces; the rest is silence");
        }
    }
    position_ += want;
    // The first time a pass ends, a stream that still decodes is longer than it says.
    if (position_ == frames_ && !drained_ && !checkedLong_) {
        // The probe takes a frame out of the decoder, so it is made once, and only when the pass
        // is already complete.
        checkedLong_ = true;
        short probe[2];
        if (stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, probe, channels_) > 0)
            Tell(toldLong_, false, "goes on past the " + std::to_string(frames_) +
                                       " frames its last page announces; cut there");
        drained_ = true;
    }
    return want;
}

void VorbisStream::Seek(size_t frame) {
    assert(frame < frames_ && "seeking past the clip's end");
    // Set even if the decoder fails to seek, so that Read still counts the right number of frames
    // to the end.
    position_ = frame;
    const int found = frame == 0 ? stb_vorbis_seek_start(vorbis_) : stb_vorbis_seek(vorbis_, static_cast<unsigned>(frame));
    stb_vorbis_get_error(vorbis_);  // a failed seek leaves its code behind; the next decode is judged on its own
    drained_ = !found;                // a frame beyond what decodes: silence to the end, told by Read
}

void VorbisStream::Tell(bool& told, bool error, const std::string& what) {
    if (told) return;
    told = true;
    if (error)
        Log::Error("Cannot load sound " + OneLine(source_, 400) + ": " + what);
    else
        Log::Warning("Sound " + OneLine(source_, 400) + " " + what);
}

}  // namespace eng
