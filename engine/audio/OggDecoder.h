#pragma once
// Ogg Vorbis files in: the music, which as PCM would weigh megabytes, is kept encoded. Loading
// reads the file and its first and last pages only (channels, rate, exact length); the samples
// are decoded at their first use (stb_vorbis), or streamed by a device that plays the clip as it
// goes (AudioClip::OpenStream). Mono or stereo, 8000..96000 Hz. A file that is not Ogg Vorbis or
// has other channel counts or rates is logged as one error line naming the file and the reason,
// and gives an empty pointer; one whose pages turn out damaged or cut short when it is decoded
// plays as silence of its announced length, told in one error line.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace eng {

// Reads an .ogg file; the clip is named after the file without its extension.
std::shared_ptr<AudioClip> LoadOgg(const std::filesystem::path& path);

// Decodes Ogg Vorbis bytes held in memory into a clip called `name`, whole and at once. `source`
// names the bytes in the error line (a path); when empty the name stands for it.
std::shared_ptr<AudioClip> DecodeOgg(std::string_view name, std::span<const uint8_t> bytes,
                                     std::string_view source = {});

}  // namespace eng
