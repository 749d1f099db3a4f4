#include "engine/audio/OggDecoder.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace eng {

namespace {

std::shared_ptr<AudioClip> Fail(std::string_view source, std::string_view reason) {
    std::string line = "Cannot load sound ";
    line.append(source);
    line += ": ";
    line.append(reason);
    Log::Error(line);
    return {};
}

}  // namespace

std::shared_ptr<AudioClip> DecodeOgg(std::string_view name, std::span<const uint8_t> bytes, std::string_view source) {
    if (source.empty()) source = name;
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Fail(source, "the file is too large");
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    if (frames < 0 || !decoded) {
        std::free(decoded);
        return Fail(source, "not a readable Ogg Vorbis stream");
    }
    // The decoder's buffer is freed on every path below.
    std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
    if (channels < 1 || channels > 2)
        return Fail(source, std::to_string(channels) + " channels (only mono and stereo are played)");
    if (rate < AudioClip::MinSampleRate || rate > AudioClip::MaxSampleRate)
        return Fail(source, "sample rate " + std::to_string(rate) + " Hz is outside 8000..96000");
    if (frames == 0) return Fail(source, "no samples");
    AudioClipDef def;
    def.name = std::string(name);
    def.sampleRate = rate;
    def.channels = channels;
    def.samples.assign(decoded, decoded + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    return AudioClip::Create(std::move(def));
}

std::shared_ptr<AudioClip> LoadOgg(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path.string(), "the file cannot be opened");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(path.string(), "the file cannot be read");
    return DecodeOgg(path.stem().string(), bytes, path.string());
}

}  // namespace eng
