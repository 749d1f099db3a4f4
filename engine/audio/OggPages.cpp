#include "engine/audio/OggPages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace eng {

namespace {

constexpr size_t kPageHeader = 27;  // capture pattern to segment count, before the lacing values

// The container's checksum: CRC-32 with the polynomial 0x04C11DB7, most significant bit first,
// starting from 0, with no final inversion.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t ReadU64(const uint8_t* p) { return ReadU32(p) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32); }

enum class PageState { Whole, NotAPage, CutShort, BadChecksum };

struct Page {
    uint8_t flags = 0;
    uint64_t granule = 0;
    uint32_t serial = 0;
    size_t size = 0;                  // header, lacing values and body
    std::span<const uint8_t> lacing;  // one value a segment
    std::span<const uint8_t> body;
};

PageState ReadPage(std::span<const uint8_t> bytes, size_t at, Page& page) {
    const size_t left = bytes.size() - at;
    const uint8_t* p = bytes.data() + at;
    if (left < 4 || std::memcmp(p, "OggS", 4) != 0) return PageState::NotAPage;
    if (left < kPageHeader) return PageState::CutShort;
    if (p[4] != 0) return PageState::NotAPage;  // the only version there is
    const size_t segments = p[26];
    if (left < kPageHeader + segments) return PageState::CutShort;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += p[kPageHeader + i];
    const size_t size = kPageHeader + segments + body;
    if (left < size) return PageState::CutShort;
    if (OggChecksum({p, size}) != ReadU32(p + 22)) return PageState::BadChecksum;
    page.flags = p[5];
    page.granule = ReadU64(p + 6);
    page.serial = ReadU32(p + 14);
    page.size = size;
    page.lacing = {p + kPageHeader, segments};
    page.body = {p + kPageHeader + segments, body};
    return PageState::Whole;
}

// Packets ended on every page header found in the bytes, whole or not (a lacing value below 255
// ends one): an upper bound that needs no checksums and passes over damage.
uint64_t CountPackets(std::span<const uint8_t> bytes) {
    uint64_t packets = 0;
    for (size_t at = 0; at + kPageHeader <= bytes.size(); ++at) {
        const uint8_t* p = bytes.data() + at;
        if (p[0] != 'O' || std::memcmp(p, "OggS", 4) != 0) continue;
        const size_t segments = std::min<size_t>(p[26], bytes.size() - at - kPageHeader);
        for (size_t i = 0; i < segments; ++i) packets += p[kPageHeader + i] < 255 ? 1 : 0;
    }
    return packets;
}

}  // namespace

uint32_t OggChecksum(std::span<const uint8_t> page) {
    const std::array<uint32_t, 256>& table = CrcTable();
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const uint8_t b = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
    }
    return crc;
}

std::string ReadVorbisHeader(std::span<const uint8_t> bytes, VorbisHeader& out) {
    const std::string unreadable = "not a readable Ogg Vorbis stream";
    Page first;
    if (ReadPage(bytes, 0, first) != PageState::Whole) return unreadable;
    // The identification header is the first page's only packet: type 1, "vorbis", version 0,
    // channels, rate.
    constexpr size_t kIdentification = 30;
    const std::span<const uint8_t> id = first.body;
    if (first.lacing.size() != 1 || id.size() != kIdentification || id[0] != 1 ||
        std::memcmp(id.data() + 1, "vorbis", 6) != 0 || ReadU32(id.data() + 7) != 0)
        return unreadable;
    out.channels = id[11];
    out.sampleRate = static_cast<int>(std::min<uint32_t>(ReadU32(id.data() + 12), INT32_MAX));
    const uint64_t longBlock = uint64_t{1} << std::min(id[28] >> 4, 13);  // frames, 64..8192

    // The last whole page of the stream, found from the end: its granule position counts every
    // frame (a page that ends no packet has none, and is passed over).
    constexpr uint64_t kNoPosition = ~0ull;
    for (size_t at = bytes.size() >= 4 ? bytes.size() - 4 : 0; at > 0; --at) {
        if (bytes[at] != 'O' || std::memcmp(bytes.data() + at, "OggS", 4) != 0) continue;
        Page last;
        if (ReadPage(bytes, at, last) != PageState::Whole || last.serial != first.serial ||
            last.granule == kNoPosition)
            continue;
        out.frames = last.granule;
        // The clip's samples are made as long as the last page says. Its packets bound that
        // (each gives at most half a long block), so a damaged or made-up position cannot ask
        // for more memory than the stream could decode to.
        const uint64_t packets = CountPackets(bytes);
        if (out.frames > packets * (longBlock / 2))
            return "its last page announces " + std::to_string(out.frames) + " frames, more than its " +
                   std::to_string(packets) + " packets can hold";
        return {};
    }
    out.frames = 0;  // the headers alone
    return {};
}

std::string ReadHeaderPackets(std::span<const uint8_t> bytes, std::vector<uint8_t> (&packets)[3]) {
    for (std::vector<uint8_t>& p : packets) p.clear();
    size_t packet = 0;
    uint32_t serial = 0;
    for (size_t at = 0; at < bytes.size();) {
        Page page;
        if (ReadPage(bytes, at, page) != PageState::Whole)
            return "the page at byte " + std::to_string(at) + " that holds its headers is damaged";
        at += page.size;
        if (at == page.size) serial = page.serial;
        if (page.serial != serial) continue;  // another stream's page between ours
        size_t from = 0;
        for (const uint8_t lace : page.lacing) {
            packets[packet].insert(packets[packet].end(), page.body.begin() + static_cast<ptrdiff_t>(from),
                                   page.body.begin() + static_cast<ptrdiff_t>(from + lace));
            from += lace;
            if (lace < 255 && ++packet == 3) return {};
        }
    }
    return "its headers end before their third packet";
}

std::string CheckOggPages(std::span<const uint8_t> bytes) {
    for (size_t at = 0; at < bytes.size();) {
        Page page;
        switch (ReadPage(bytes, at, page)) {
            case PageState::Whole: at += page.size; break;
            case PageState::NotAPage: return "byte " + std::to_string(at) + " does not start a page";
            case PageState::CutShort: return "the stream is cut short at byte " + std::to_string(at);
            case PageState::BadChecksum: return "the page at byte " + std::to_string(at) + " fails its checksum";
        }
    }
    return {};
}

}  // namespace eng
