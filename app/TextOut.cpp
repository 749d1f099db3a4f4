#include "app/TextOut.h"

FileTextOut::~FileTextOut() {
    if (owned_) std::fclose(file_);
}

bool FileTextOut::Write(std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
    // The flush is what meets a full disk: the C library keeps a buffer until then.
    return std::fflush(file_) == 0 && written;
}
