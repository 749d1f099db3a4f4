#pragma once
// Ogg Vorbis files in: the music, which as PCM would weigh megabytes, is kept encoded and
// decoded whole into a clip as it loads (stb_vorbis). Mono or stereo, 8000..96000 Hz. A file
// that is not Ogg Vorbis, is truncated or has other channel counts or rates is logged as one
// error line naming the file and the reason, and gives an empty pointer.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace eng {

// Reads and decodes an .ogg file; the clip is named after the file without its extension.
std::shared_ptr<AudioClip> LoadOgg(const std::filesystem::path& path);

// Decodes Ogg Vorbis bytes held in memory into a clip called `name`. `source` names the bytes
// in the error line (a path); when empty the name stands for it.
std::shared_ptr<AudioClip> DecodeOgg(std::string_view name, std::span<const uint8_t> bytes,
                                     std::string_view source = {});

}  // namespace eng
