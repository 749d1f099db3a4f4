#pragma once
// Writing a whole file and knowing that it arrived: every step (open, write, flush, close) is
// checked, so a full disk or a closed pipe is a failure with its reason, never a success.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace eng {

// Replaces `file` with `bytes`. False with the reason in `why` ("No space left on device").
bool WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string& why);

// The system's text for the last failed call (errno), or `fallback` when it left none.
std::string LastErrorText(const char* fallback = "write failed");

}  // namespace eng
