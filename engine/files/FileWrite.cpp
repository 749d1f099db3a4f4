#include "engine/files/FileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

std::string LastErrorText(const char* fallback) { return errno != 0 ? std::strerror(errno) : fallback; }

bool WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string& why) {
    errno = 0;
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    if (!f) {
        why = LastErrorText("cannot open");
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    if (!ok) why = LastErrorText();
    // A close can be the first call to see the failure (a file system that writes late).
    errno = 0;
    if (std::fclose(f) != 0 && ok) {
        why = LastErrorText();
        ok = false;
    }
    return ok;
}

}  // namespace eng
