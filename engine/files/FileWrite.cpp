/*
 * Puts errno into words, so call it before another call changes errno.
 */
#include "engine/files/FileWrite.h"

#include <cerrno>
#include <cstring>

namespace eng {

std::string LastErrorText(const char* fallback) { return errno != 0 ? std::strerror(errno) : fallback; }

}  // namespace eng
