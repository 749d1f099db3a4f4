#pragma once
// Writing a file so that it is either the old file or the whole new text, never half of one:
// the text goes to a file beside it, is flushed to disk, then renamed over the target.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// Replaces `path` with `text`. On failure returns false with one line in `why` naming the file
// and the reason; the old file is untouched and no temporary file is left behind.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* why);

}  // namespace eng
