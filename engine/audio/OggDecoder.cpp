/*
 * Makes clips from Ogg Vorbis data in two ways. DecodeOgg decodes bytes from memory at once and
 * gives the clip its samples, while LoadOgg reads a file, checks its header and gives the clip a
 * VorbisSource that holds the encoded bytes until samples are wanted. Both run CheckShape before
 * creating a clip, and their failures go through Fail, which logs the reason and returns a null
 * clip.
 */
#include "engine/audio/OggDecoder.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/OggPages.h"
#include "engine/audio/VorbisDecoder.h"
#include "engine/audio/VorbisStream.h"
#include "engine/core/Log.h"
#include "engine/files/FileBytes.h"
#include "engine/text/SafeText.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace eng {

namespace {

// Returns the null clip itself, so a caller can log and give up in one statement.
std::shared_ptr<AudioClip> Fail(std::string_view source, std::string_view reason) {
    std::string line = "Cannot load sound ";
    line += OneLine(source, 400);
    line += ": ";
    line.append(reason);
    Log::Error(line);
    return {};
}

// Why a stream of this shape cannot be a clip, or empty.
std::string CheckShape(int channels, int rate, uint64_t frames) {
    if (channels < 1 || channels > 2) return std::to_string(channels) + " channels (only mono and stereo are played)";
    if (rate < AudioClip::MinSampleRate || rate > AudioClip::MaxSampleRate)
        return "sample rate " + std::to_string(rate) + " Hz is outside 8000..96000";
    if (frames == 0) return "no samples";
    // At 44100 Hz this limit is about 27 hours.
    if (frames > UINT_MAX) return "too long (" + std::to_string(frames) + " frames)";
    return {};
}

// The encoded bytes of a clip loaded from a file, decoded at the clip's first use or streamed.
class VorbisSource final : public AudioClipSource {
public:
    // The bytes are moved, not copied, into a shared constant vector, so a stream can go on
    // reading them after this source is gone.
    VorbisSource(std::vector<uint8_t> bytes, size_t frames, int channels, std::string path)
        : bytes_(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))),
          frames_(frames),
          channels_(channels),
          path_(std::move(path)) {}

    // The clip already exists with its announced length, so a failure here cannot be returned. It
    // is logged and the buffer is filled with silence; the null clip from Fail is ignored.
    void Read(std::span<int16_t> out) const override {
        std::string why;
        std::unique_ptr<VorbisStream> stream = VorbisStream::Open(bytes_, frames_, channels_, path_, &why);
        if (!stream) {
            Fail(path_, why + "; it plays as silence");
            std::fill(out.begin(), out.end(), int16_t{0});
            return;
        }
        stream->Read(out);  // all of it: the stream pads or cuts to the announced length
    }

    // Every call opens a separate stream over the same bytes. No reason is asked for, so a failure
    // shows only as a null pointer.
    std::unique_ptr<AudioStream> OpenStream() const override {
        return VorbisStream::Open(bytes_, frames_, channels_, path_, nullptr);
    }

private:
    std::shared_ptr<const std::vector<uint8_t>> bytes_;  // shared with the streams opened on them
    size_t frames_;
    int channels_;
    std::string path_;
};

}  // namespace

std::shared_ptr<AudioClip> DecodeOgg(std::string_view name, std::span<const uint8_t> bytes, std::string_view source) {
    // source is used only in error messages, and name stands in when it is empty.
    if (source.empty()) source = name;
    std::string why;
    const std::unique_ptr<VorbisDecoder> decoder = VorbisDecoder::Open(bytes, &why);
    if (!decoder) return Fail(source, why);
    const int channels = decoder->Channels();
    AudioClipDef def;
    def.name = std::string(name);
    def.sampleRate = decoder->SampleRate();
    def.channels = channels;
    // In pieces to the end, as long as the clip can be: what comes after a packet it cannot
    // decode is left out.
    constexpr size_t kPiece = 4096;
    for (size_t frames = 0;;) {
        // Tested on every pass, so an overlong stream stops here instead of growing the buffer to
        // its end.
        if (frames > UINT_MAX) return Fail(source, "too long (more than " + std::to_string(UINT_MAX) + " frames)");
        def.samples.resize((frames + kPiece) * static_cast<size_t>(channels));
        // The last argument counts single samples, the result counts frames: a stereo piece offers
        // room for 8192 samples and returns at most 4096.
        const int n = stb_vorbis_get_samples_short_interleaved(decoder->Handle(), channels,
                                                               def.samples.data() + frames * static_cast<size_t>(channels),
                                                               static_cast<int>(kPiece) * channels);
        // Cuts off the unused room, since the frame count below is taken from the buffer's size.
        // After 10000 frames the buffer has room for 14096 and shrinks back to 10000.
        if (n <= 0) {
            def.samples.resize(frames * static_cast<size_t>(channels));
            break;
        }
        frames += static_cast<size_t>(n);
    }
    if (std::string shape = CheckShape(channels, def.sampleRate, def.samples.size() / static_cast<size_t>(channels));
        !shape.empty())
        return Fail(source, shape);
    return AudioClip::Create(std::move(def));
}

std::shared_ptr<AudioClip> LoadOgg(const std::filesystem::path& path) {
    FileError error = FileError::CannotRead;
    std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, AudioClip::MostFileBytes, &error);
    if (!bytes) return Fail(path.string(), Describe(error, AudioClip::MostFileBytes));
    // stb_vorbis takes the length of data in memory as an int, so larger files are refused here.
    if (bytes->size() > static_cast<size_t>(INT_MAX)) return Fail(path.string(), "the file is too large");
    VorbisHeader header;
    std::string why = ReadVorbisHeader(*bytes, header);
    // The shape is looked at only when the header could be read; an empty why means no objection
    // so far.
    if (why.empty()) why = CheckShape(header.channels, header.sampleRate, header.frames);
    if (!why.empty()) return Fail(path.string(), why);
    AudioClipDef def;
    // The clip is named after the file without folder or extension: sounds/door.ogg becomes door.
    def.name = path.stem().string();
    def.sampleRate = header.sampleRate;
    def.channels = header.channels;
    // CheckShape has already limited the count to UINT_MAX, so the cast loses nothing.
    const auto frames = static_cast<size_t>(header.frames);
    // The clip and its source get the same frame count, so what is decoded later fills the length
    // announced now. The bytes are moved away here and must not be used afterwards.
    return AudioClip::Create(std::move(def), frames,
                             std::make_unique<VorbisSource>(std::move(*bytes), frames, header.channels, path.string()));
}

}  // namespace eng
