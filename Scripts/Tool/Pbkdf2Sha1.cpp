/*
 * Stretches a password into key bytes by chaining HMAC-SHA1. Derive builds one Hmac from the
 * password and asks it for a digest per round; Hmac copies its two prepared Sha1State values for
 * each message; Sha1State gathers bytes into 64-byte blocks that Compress folds into five words.
 * Finish pads through Add and so alters the state, which is why a state yields one digest and Hmac
 * works on copies.
 */
#include "Scripts/Tool/Pbkdf2Sha1.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Pbkdf2Sha1 {

namespace {

constexpr size_t kBlock = 64;
constexpr size_t kDigest = 20;

// n must lie in 1 to 31: with 0 the right shift would be by 32, which is undefined.
uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The running state of one SHA-1 computation.
struct Sha1State {
    uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    uint8_t buffer[kBlock] = {};
    // Stays below kBlock between calls, because Add compresses a block as soon as it is full.
    size_t buffered = 0;
    uint64_t length = 0;  // bytes hashed so far

    void Compress(const uint8_t* block) {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
                   uint32_t(block[4 * i + 3]);
        for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999u;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1u;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDCu;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6u;
            }
            const uint32_t t = Rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = Rotl(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }

    void Add(std::span<const uint8_t> bytes) {
        length += bytes.size();
        size_t at = 0;
        while (at < bytes.size()) {
            const size_t take = std::min(kBlock - buffered, bytes.size() - at);
            std::memcpy(buffer + buffered, bytes.data() + at, take);
            buffered += take;
            at += take;
            if (buffered == kBlock) {
                Compress(buffer);
                buffered = 0;
            }
        }
    }

    std::array<uint8_t, kDigest> Finish() {
        // Taken before the padding, since Add counts padding bytes in length too.
        const uint64_t bits = length * 8;
        const uint8_t one = 0x80;
        Add({&one, 1});
        // Zeros run until 56 bytes are buffered, leaving 8 for the bit count. After a 60-byte
        // message the 0x80 makes 61, so 3 zeros complete that block and 56 more start another.
        const uint8_t zero = 0;
        while (buffered != kBlock - 8) Add({&zero, 1});
        uint8_t tail[8];
        for (int i = 0; i < 8; ++i) tail[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        // These 8 bytes fill the block exactly, so Add compresses it and h is final.
        Add(tail);
        std::array<uint8_t, kDigest> out;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<uint8_t>(h[i] >> (24 - 8 * j));
        return out;
    }
};

// HMAC-SHA1 with the key's two padded blocks hashed once: each of the many rounds then costs
// two short messages.
class Hmac {
public:
    explicit Hmac(std::span<const uint8_t> key) {
        uint8_t block[kBlock] = {};
        // A key of exactly 64 bytes is used as it is; shorter keys and digests keep the zeros
        // behind them.
        if (key.size() > kBlock) {
            const auto digest = Sha1(key);
            std::memcpy(block, digest.data(), digest.size());
        } else if (!key.empty()) {
            std::memcpy(block, key.data(), key.size());
        }
        uint8_t pad[kBlock];
        for (size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x36;
        inner_.Add(pad);
        for (size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x5C;
        outer_.Add(pad);
    }

    std::array<uint8_t, kDigest> Of(std::span<const uint8_t> a, std::span<const uint8_t> b = {}) const {
        // Copying keeps the keyed states untouched, so Of can be const and run once per round.
        Sha1State in = inner_;
        in.Add(a);
        in.Add(b);
        const auto innerDigest = in.Finish();
        Sha1State out = outer_;
        out.Add(innerDigest);
        return out.Finish();
    }

private:
    Sha1State inner_, outer_;
};

}  // namespace

std::array<uint8_t, 20> Sha1(std::span<const uint8_t> bytes) {
    Sha1State s;
    s.Add(bytes);
    return s.Finish();
}

void Derive(std::span<const uint8_t> password, std::span<const uint8_t> salt, int iterations,
            std::span<uint8_t> derived) {
    assert(iterations >= 1);
    const Hmac hmac(password);
    // Block numbers start at 1 and go into the salt message big-endian. For 50 derived bytes,
    // three blocks supply 20, 20 and 10.
    for (uint32_t block = 1, done = 0; done < derived.size(); ++block) {
        const uint8_t index[4] = {static_cast<uint8_t>(block >> 24), static_cast<uint8_t>(block >> 16),
                                  static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block)};
        std::array<uint8_t, kDigest> u = hmac.Of(salt, index);
        std::array<uint8_t, kDigest> t = u;
        // The first round is already in t, so iterations = 1 skips this loop.
        for (int i = 1; i < iterations; ++i) {
            u = hmac.Of(u);
            for (size_t j = 0; j < kDigest; ++j) t[j] ^= u[j];
        }
        const size_t take = std::min(kDigest, derived.size() - done);
        std::memcpy(derived.data() + done, t.data(), take);
        done += static_cast<uint32_t>(take);
    }
}

}  // namespace Pbkdf2Sha1
