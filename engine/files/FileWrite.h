#pragma once
// The system's words for a failed call, for one-line error messages.
#include <string>

namespace eng {

// The system's text for the last failed call (errno), or `fallback` when it left none.
std::string LastErrorText(const char* fallback = "write failed");

}  // namespace eng
