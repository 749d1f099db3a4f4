#include "engine/audio/VorbisHeaders.h"

#include <cstring>

namespace eng {

namespace {

// A header packet starts with its type and the codec's name.
bool HasPrefix(std::span<const uint8_t> packet, uint8_t type) {
    return packet.size() >= 7 && packet[0] == type && std::memcmp(packet.data() + 1, "vorbis", 6) == 0;
}

// Bits in the order Vorbis packs them: from the lowest bit of each byte up, values least
// significant bit first. Reading past the end sets a flag and gives zeros.
class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint32_t Read(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++at_) {
            if (at_ >= bytes_.size() * 8) {
                past_ = true;
                return 0;
            }
            value |= static_cast<uint32_t>((bytes_[at_ / 8] >> (at_ % 8)) & 1u) << i;
        }
        return value;
    }
    // Moves over `count` bits without reading them.
    void Skip(uint64_t count) {
        if (count > Left()) {
            past_ = true;
            at_ = bytes_.size() * 8;
        } else {
            at_ += count;
        }
    }
    uint64_t Left() const { return bytes_.size() * 8 - at_; }
    bool Past() const { return past_; }

private:
    std::span<const uint8_t> bytes_;
    uint64_t at_ = 0;
    bool past_ = false;
};

// Bits needed to write `v`: 0 for 0.
int BitsFor(uint32_t v) {
    int n = 0;
    for (; v; v >>= 1) ++n;
    return n;
}

// The largest r with r^dimensions <= entries: how many values a lookup of type 1 lists.
uint64_t LookupOneValues(uint64_t entries, uint64_t dimensions) {
    auto fits = [&](uint64_t r) {
        uint64_t power = 1;
        for (uint64_t d = 0; d < dimensions; ++d) {
            if (power > entries / r) return false;
            power *= r;
        }
        return true;
    };
    if (entries == 0) return 0;
    uint64_t low = 1, high = entries;  // fits(1) always holds
    while (low < high) {
        const uint64_t mid = low + (high - low + 1) / 2;
        if (fits(mid)) low = mid; else high = mid - 1;
    }
    return low;
}

std::string Codebook(BitReader& in, uint32_t index) {
    const std::string which = "codebook " + std::to_string(index);
    if (in.Read(24) != 0x564342) return which + " does not start with its pattern";
    const uint32_t dimensions = in.Read(16);
    const uint32_t entries = in.Read(24);
    if (in.Past()) return which + " runs past the packet's end";
    if (dimensions == 0 && entries != 0) return which + " has entries of no values";
    if (static_cast<uint64_t>(entries) * dimensions > kMostCodebookValues)
        return which + " declares " + std::to_string(entries) + " entries of " + std::to_string(dimensions) +
               " values, more than a stream may hold";
    if (in.Read(1)) {  // ordered: runs of entries of one length each
        uint32_t length = in.Read(5) + 1;
        for (uint32_t entry = 0; entry < entries && !in.Past(); ++length) {
            const uint32_t run = in.Read(BitsFor(entries - entry));
            if (length > 32 || run > entries - entry) return which + " has codeword lengths past its entries";
            entry += run;
        }
    } else {
        const bool sparse = in.Read(1) != 0;
        // Each entry takes at least a bit: a count the packet cannot hold is told at once.
        if (entries > in.Left()) return which + " runs past the packet's end";
        for (uint32_t entry = 0; entry < entries && !in.Past(); ++entry)
            if (!sparse || in.Read(1)) in.Read(5);
    }
    const uint32_t lookup = in.Read(4);
    if (lookup > 2) return which + " has an unknown lookup type";
    if (lookup > 0) {
        in.Skip(64);  // the smallest value and the step, as floats
        const uint32_t valueBits = in.Read(4) + 1;
        in.Read(1);  // whether values add up along an entry
        const uint64_t values = lookup == 1 ? LookupOneValues(entries, dimensions) : uint64_t{entries} * dimensions;
        if (values == 0) return which + " has a lookup of no values";
        in.Skip(values * valueBits);
    }
    if (in.Past()) return which + " runs past the packet's end";
    return {};
}

}  // namespace

std::string CheckCommentHeader(std::span<const uint8_t> packet) {
    const std::string damaged = "its comment header is damaged: ";
    if (!HasPrefix(packet, 3)) return damaged + "it is not one";
    size_t at = 7;
    auto length = [&](uint32_t& out) {
        if (packet.size() - at < 4) return false;
        out = static_cast<uint32_t>(packet[at]) | (static_cast<uint32_t>(packet[at + 1]) << 8) |
              (static_cast<uint32_t>(packet[at + 2]) << 16) | (static_cast<uint32_t>(packet[at + 3]) << 24);
        at += 4;
        return true;
    };
    uint32_t vendor = 0, count = 0;
    if (!length(vendor) || vendor > packet.size() - at) return damaged + "the vendor's name runs past the packet's end";
    at += vendor;
    if (!length(count) || count > (packet.size() - at) / 4)
        return damaged + "it counts more comments than the packet can hold";
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        if (!length(size) || size > packet.size() - at)
            return damaged + "comment " + std::to_string(i + 1) + " runs past the packet's end";
        at += size;
    }
    if (at >= packet.size() || (packet[at] & 1) == 0) return damaged + "its closing bit is missing";
    return {};
}

std::string CheckSetupHeader(std::span<const uint8_t> packet) {
    const std::string damaged = "its setup header is damaged: ";
    if (!HasPrefix(packet, 5)) return damaged + "it is not one";
    BitReader in(packet.subspan(7));
    const uint32_t codebooks = in.Read(8) + 1;
    for (uint32_t i = 0; i < codebooks; ++i)
        if (std::string why = Codebook(in, i); !why.empty()) return damaged + why;
    return {};
}

}  // namespace eng
