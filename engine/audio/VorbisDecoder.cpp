/*
 * Lets Ogg Vorbis bytes reach stb_vorbis only after their pages and header packets pass the
 * checks, and ties the decoder to a fixed block of memory. Open runs the checks, allocates the
 * block and hands both to the constructor, which reads the channels and rate back from the
 * decoder.
 */
#include "engine/audio/VorbisDecoder.h"

#include <climits>
#include <vector>

#include "engine/audio/OggPages.h"
#include "engine/audio/VorbisHeaders.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace eng {

namespace {

// Why the bytes cannot go to the decoder, or empty.
std::string Check(std::span<const uint8_t> bytes) {
    // stb_vorbis_open_memory takes the length as an int, so a larger size would not survive the
    // cast in Open.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return "the file is too large";
    if (std::string why = CheckOggPages(bytes); !why.empty()) return why;
    std::vector<uint8_t> packets[3];
    if (std::string why = ReadHeaderPackets(bytes, packets); !why.empty()) return why;
    if (std::string why = CheckCommentHeader(packets[1]); !why.empty()) return why;
    return CheckSetupHeader(packets[2]);
}

}  // namespace

std::unique_ptr<VorbisDecoder> VorbisDecoder::Open(std::span<const uint8_t> bytes, std::string* why) {
    std::string problem = Check(bytes);
    if (problem.empty()) {
        std::unique_ptr<char[]> memory(new char[kDecoderMemory]);  // stb_vorbis writes before it reads
        const stb_vorbis_alloc area{memory.get(), kDecoderMemory};
        int error = 0;
        // On success the block's ownership moves into the object along with the decoder living in
        // it; on failure the block is freed when this scope ends.
        if (stb_vorbis* decoder = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &area))
            return std::unique_ptr<VorbisDecoder>(new VorbisDecoder(std::move(memory), decoder));
        problem = error == VORBIS_outofmem ? "its setup asks for more than a decoder's " +
                                                 std::to_string(kDecoderMemory >> 20) + " MiB"
                                           : "not a readable Ogg Vorbis stream";
    }
    if (why) *why = std::move(problem);
    return nullptr;
}

VorbisDecoder::VorbisDecoder(std::unique_ptr<char[]> memory, stb_vorbis* decoder)
    : memory_(std::move(memory)), decoder_(decoder) {
    const stb_vorbis_info info = stb_vorbis_get_info(decoder_);
    channels_ = info.channels;
    rate_ = static_cast<int>(info.sample_rate);
}

// The body runs before the members are destroyed, so the decoder is closed while memory_ still
// holds it.
VorbisDecoder::~VorbisDecoder() { stb_vorbis_close(decoder_); }  // frees nothing of the area: it goes next

}  // namespace eng
