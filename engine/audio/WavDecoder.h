#pragma once
// WAV files in and out. The loader reads RIFF/WAVE with 16-bit PCM samples (format tag 1, or
// WAVE_FORMAT_EXTENSIBLE with the PCM subformat), mono or stereo, 8000..96000 Hz, and skips
// every chunk it does not need. Anything else (8-bit, float, compressed, more than two
// channels, a truncated or malformed file) is logged as one error line naming the file and the
// reason, and gives an empty pointer. The decoder never reads outside the bytes it was given.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

// Reads and decodes a .wav file; the clip is named after the file without its extension.
std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path);

// Decodes WAV bytes held in memory into a clip called `name`. `source` says where the bytes came
// from in the error line (a path); when empty the name stands for it.
std::shared_ptr<AudioClip> DecodeWav(std::string_view name, std::span<const uint8_t> bytes,
                                     std::string_view source = {});

// The clip as a plain PCM WAV: RIFF header, a 16-byte fmt chunk, the data chunk.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

// Writes EncodeWav's bytes to `path`. Logs one error and returns false when it cannot.
bool SaveWav(const std::filesystem::path& path, const AudioClip& clip);

}  // namespace eng
