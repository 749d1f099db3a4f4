#pragma once
// A 64-bit hash of bytes, for noticing that something changed (a picture on disk, what a frame
// would draw); not for security.
#include <cstdint>
#include <span>

namespace eng {

uint64_t ContentHash(std::span<const uint8_t> bytes);

}  // namespace eng
