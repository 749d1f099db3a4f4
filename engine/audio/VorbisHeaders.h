#pragma once
// The comment and setup headers of a Vorbis stream, checked against their own packets before
// the decoder reads them. The decoder (stb_vorbis) sizes its tables by the counts and lengths it
// finds there without asking whether the packet holds them: a comment length past the packet
// has it ask for gigabytes, a count past it leaves pointers unset that it frees later, and a
// codebook's sizes multiply past int. This walk reads the counts and lengths the same way and
// refuses a header whose numbers its packet cannot hold.
#include <cstdint>
#include <span>
#include <string>

namespace eng {

// The largest codebook a stream may declare, in entries times values per entry: far above what
// an encoder makes (a few thousand), and small enough that no table built from it passes int.
inline constexpr uint64_t kMostCodebookValues = uint64_t{1} << 20;

// Why the comment packet is not one: its type and name, the vendor string and each comment
// inside the packet, the closing bit. Empty when it is whole.
std::string CheckCommentHeader(std::span<const uint8_t> packet);

// Why the setup packet's codebooks do not fit it: each begins with its pattern, its codeword
// lengths and lookup values lie inside the packet, its size stays within kMostCodebookValues.
// Empty when they do. What follows the codebooks (floors, residues, mappings, modes) has only
// small counts, which the decoder checks itself.
std::string CheckSetupHeader(std::span<const uint8_t> packet);

}  // namespace eng
