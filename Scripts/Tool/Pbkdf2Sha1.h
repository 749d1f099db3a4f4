#pragma once
// PBKDF2 (RFC 2898) with HMAC-SHA1, written here so that every build of the game hashes the
// same way without a crypto library (the browser has none to link). SHA-1 is FIPS 180-4.
#include <array>
#include <cstdint>
#include <span>

namespace Pbkdf2Sha1 {

// The 20-byte SHA-1 digest of `bytes`.
std::array<uint8_t, 20> Sha1(std::span<const uint8_t> bytes);

// Fills `derived` (any length) from the password and salt with `iterations` rounds (1 or more).
void Derive(std::span<const uint8_t> password, std::span<const uint8_t> salt, int iterations,
            std::span<uint8_t> derived);

}  // namespace Pbkdf2Sha1
