#pragma once
// The Ogg container around a Vorbis stream, read without decoding: what a clip must know before
// its first play (channels, rate and exact length, from the first and the last page), and a
// check that every page is whole and matches its checksum, made before a decoder sees the bytes
// (the decoder itself trusts them, and turns damage into noise).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

struct VorbisHeader {
    int channels = 0;
    int sampleRate = 0;  // Hz
    uint64_t frames = 0; // the last page's granule position: the stream's length in frames
};

// The container's checksum of one whole page, its own checksum field (bytes 22..25) taken as
// zero.
uint32_t OggChecksum(std::span<const uint8_t> page);

// Reads the identification header on the first page and the position of the last page of the
// same stream. Returns why the bytes are not an Ogg Vorbis stream, or empty.
std::string ReadVorbisHeader(std::span<const uint8_t> bytes, VorbisHeader& out);

// The stream's first three packets (the identification, comment and setup headers), joined
// from the pages of the first page's stream, however they are laid over pages. Returns why they
// cannot be had (a page damaged, the bytes ending first), or empty.
std::string ReadHeaderPackets(std::span<const uint8_t> bytes, std::vector<uint8_t> (&packets)[3]);

// Walks every page from the first to the end of the bytes. Returns what is wrong ("the page at
// byte 3424 fails its checksum", "the stream is cut short at byte 51200"), or empty.
std::string CheckOggPages(std::span<const uint8_t> bytes);

}  // namespace eng
