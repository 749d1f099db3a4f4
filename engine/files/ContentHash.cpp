#include "engine/files/ContentHash.h"

#include <cstring>

namespace eng {

uint64_t ContentHash(std::span<const uint8_t> bytes) {
    // Eight bytes at a time, each word mixed in by multiplying (FNV's prime) and folding the
    // high half down; the length goes in last, so trailing zero bytes count.
    constexpr uint64_t kPrime = 0x100000001b3ull;
    uint64_t h = 0xcbf29ce484222325ull;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * kPrime;
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * kPrime;
    h = (h ^ bytes.size()) * kPrime;
    return h ^ (h >> 32);
}

}  // namespace eng
