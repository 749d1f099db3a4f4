/*
 * Turns WAV bytes into an AudioClip and a clip back into WAV bytes. Both loading paths run
 * FindChunks to locate the fmt and data chunks, then ReadFormat to accept or refuse what fmt
 * describes; a non-empty reason string ends the load through Fail. DecodeWav copies the samples
 * out of memory at once. LoadWav tries the first 4096 bytes and, for a longer file, hands the clip
 * a PcmFileSource that knows only where the samples lie. Layout carries the findings between these
 * steps and borrows its pointers from the buffer searched.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/files/FileBytes.h"
#include "engine/text/SafeText.h"

namespace eng {

namespace {

constexpr uint16_t FormatPcm = 0x0001;
constexpr uint16_t FormatFloat = 0x0003;
constexpr uint16_t FormatExtensible = 0xFFFE;
// The tail of the KSDATAFORMAT_SUBTYPE GUIDs; the first two bytes carry the format tag.
constexpr uint8_t SubformatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Assembles the value from bytes, so the host's byte order and the pointer's alignment do not
// matter: 0x44 0xAC gives 0xAC44, 44100.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would shift into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutId(std::vector<uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

bool IdIs(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// A chunk id for a log line; bytes that are not printable show as '?'.
std::string IdText(const uint8_t* p) {
    std::string s(4, '?');
    for (int i = 0; i < 4; ++i)
        if (p[i] >= 0x20 && p[i] < 0x7F) s[static_cast<size_t>(i)] = static_cast<char>(p[i]);
    return "'" + s + "'";
}

std::string Num(uint64_t v) { return std::to_string(v); }

std::string Hex16(unsigned v) {
    char buf[8];
    // "0x", four digits and the terminator take 7 of the 8 bytes; the mask keeps the number to
    // four digits.
    std::snprintf(buf, sizeof buf, "0x%04X", v & 0xFFFFu);
    return buf;
}

// fmt and data point into the buffer given to FindChunks, so they are valid only while that buffer
// lives. dataOffset and dataSize hold without it, which is what lets samples be read later.
struct Layout {
    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    const uint8_t* data = nullptr;  // null when the data chunk lies beyond the bytes at hand
    uint64_t dataOffset = 0;
    uint32_t dataSize = 0;
    bool found = false;             // the data chunk's header was seen
};

// Finds the fmt and data chunks in the first bytes `b` of a file of `total` bytes (the data
// chunk's samples may lie beyond them). Returns the reason the file is broken, or empty; sets
// `more` when the bytes at hand end before the chunks were found.
std::string FindChunks(std::span<const uint8_t> b, uint64_t total, Layout& out, bool& more) {
    more = false;
    // The file's own size is tested before the buffer's: a file under 12 bytes is broken, while a
    // short buffer only asks for more.
    if (total < 12) return "too short for a RIFF header (" + Num(total) + " bytes)";
    if (b.size() < 12) {
        more = true;
        return {};
    }
    if (!IdIs(b.data(), "RIFF")) return "not a RIFF file (starts with " + IdText(b.data()) + ")";
    if (!IdIs(b.data() + 8, "WAVE")) return "RIFF form " + IdText(b.data() + 8) + " is not WAVE";

    // Writers that stream often leave the RIFF size wrong; trust it only when it fits the bytes.
    uint64_t declared = static_cast<uint64_t>(ReadU32(b.data() + 4)) + 8;
    // The RIFF size leaves out its own first 8 bytes, so a field of 36 means a 44-byte file. A sum
    // below 12 or beyond the file falls back to the real size; 64-bit arithmetic keeps a field of
    // 0xFFFFFFFF from wrapping.
    uint64_t end = (declared >= 12 && declared <= total) ? declared : total;

    uint64_t pos = 12;
    // Stops once both chunks are known, in either order, so chunks after them are not checked.
    // Fewer than 8 bytes left at the end cannot form a header and are ignored.
    while (pos + 8 <= end && !(out.fmt && out.found)) {
        if (pos + 8 > b.size()) {
            more = true;
            return {};
        }
        const uint8_t* head = b.data() + pos;
        uint32_t size = ReadU32(head + 4);
        uint64_t body = pos + 8;
        // Cannot wrap below zero, because the loop condition guarantees pos + 8 <= end.
        uint64_t left = end - body;
        if (IdIs(head, "fmt ")) {
            // Sizes are measured against the end of the file, not of the buffer: past the file is
            // an error, past the buffer only means `more`.
            if (size > left) return "fmt chunk is truncated (" + Num(size) + " bytes declared, " + Num(left) + " left)";
            // The first fmt chunk wins; a later one is stepped over, as is a second data chunk
            // below.
            if (!out.fmt) {
                if (body + size > b.size()) {
                    more = true;
                    return {};
                }
                out.fmt = b.data() + body;
                out.fmtSize = size;
            }
        } else if (IdIs(head, "data")) {
            if (size > left)
                return "data chunk is truncated (" + Num(size) + " bytes declared, " + Num(left) + " left)";
            if (!out.found) {
                out.found = true;
                out.dataOffset = body;
                out.dataSize = size;
                // Samples beyond the buffer are no reason to ask for more: offset and size are
                // enough for a reader of the file.
                if (body + size <= b.size()) out.data = b.data() + body;
            }
        } else if (size > left) {
            return "chunk " + IdText(head) + " is truncated (" + Num(size) + " bytes declared, " + Num(left) +
                   " left)";
        }
        // A 5-byte chunk whose body starts at 44 puts the next header at 50. pos grows by at least
        // 8 each round, even for empty chunks, so the loop ends.
        pos = body + size + (size & 1u);  // chunks of odd size carry a pad byte
    }
    if (!out.fmt) return "no fmt chunk";
    if (!out.found) return "no data chunk";
    return {};
}

struct Format {
    int channels = 0;
    int sampleRate = 0;
};

// Checks that the fmt chunk describes 16-bit PCM we can play. Returns the reason, or empty.
std::string ReadFormat(const Layout& l, Format& out) {
    if (l.fmtSize < 16) return "fmt chunk is too short (" + Num(l.fmtSize) + " bytes)";
    const uint8_t* f = l.fmt;
    unsigned tag = ReadU16(f);
    unsigned channels = ReadU16(f + 2);
    uint32_t rate = ReadU32(f + 4);
    unsigned blockAlign = ReadU16(f + 12);
    unsigned bits = ReadU16(f + 14);

    if (tag == FormatExtensible) {
        // The 16 common bytes, a 2-byte extension size and the 22-byte extension make 40. Both
        // sizes are tested before the GUID at offset 24 is read.
        if (l.fmtSize < 40 || ReadU16(f + 16) < 22) return "extensible fmt chunk is too short";
        const uint8_t* guid = f + 24;
        if (std::memcmp(guid + 2, SubformatTail, sizeof SubformatTail) != 0) return "unknown extensible subformat";
        // The GUID's tag replaces the outer one, so the checks below serve plain and extensible
        // files alike.
        tag = ReadU16(guid);
        unsigned validBits = ReadU16(f + 18);
        // Fewer valid bits than the container are accepted: 12 in 16 passes, and the samples are
        // then taken as ordinary 16-bit values.
        if (tag == FormatPcm && validBits > bits) return "extensible fmt has more valid bits than its container";
    }
    if (tag == FormatFloat) return "floating-point samples are not supported (16-bit PCM only)";
    if (tag != FormatPcm) return "format " + Hex16(tag) + " is not PCM (compressed formats are not supported)";
    if (channels == 0) return "no channels";
    if (channels > 2) return Num(channels) + " channels (mono or stereo only)";
    if (bits != 16) return Num(bits) + "-bit samples are not supported (16-bit PCM only)";
    if (rate < static_cast<uint32_t>(AudioClip::MinSampleRate) || rate > static_cast<uint32_t>(AudioClip::MaxSampleRate))
        return "sample rate " + Num(rate) + " Hz is out of range (8000-96000)";
    // With channels already held to 1 or 2, this leaves a block align of 2 or 4, so the remainder
    // below never divides by zero.
    if (blockAlign != channels * 2)
        return "block align " + Num(blockAlign) + " does not match " + Num(channels) + " channels of 16 bits";
    // Stereo data of 10 bytes leaves 2 over and is refused; a size of 0 passes.
    if (l.dataSize % blockAlign != 0) return "data size " + Num(l.dataSize) + " is not a whole number of frames";
    // Written only after every check has passed, so a refused format leaves `out` as it was.
    out.channels = static_cast<int>(channels);
    out.sampleRate = static_cast<int>(rate);
    return {};
}

void Fail(std::string_view source, const std::string& reason) {
    std::string line = "Cannot load sound ";
    line += OneLine(source, 400);
    line += ": ";
    line += reason;
    Log::Error(line);
}

// The samples of a clip loaded from a WAV file: bytes [offset, offset + bytes) of the file,
// 16-bit little-endian, interleaved, read in one block at their first use.
class PcmFileSource final : public AudioClipSource {
public:
    PcmFileSource(std::filesystem::path path, uint64_t offset, size_t bytes)
        : path_(std::move(path)), offset_(offset), bytes_(bytes) {}

    // Opens and closes the file on each call, keeping no handle. The path must therefore still
    // lead to the same bytes when the samples are first wanted, perhaps long after loading.
    void Read(std::span<int16_t> out) const override {
        assert(out.size() * 2 == bytes_ && "the clip's length is the data chunk's");
        std::FILE* f = std::fopen(path_.c_str(), "rb");
        // A short read counts as failure too, and then the whole block is zeroed, so half-read
        // samples are never left in `out`.
        const bool read = f && std::fseek(f, static_cast<long>(offset_), SEEK_SET) == 0 &&
                          std::fread(out.data(), 1, bytes_, f) == bytes_;
        if (f) std::fclose(f);
        if (!read) {
            Log::Error("Cannot load sound " + path_.string() + ": the file cannot be read any more; it plays as silence");
            std::fill(out.begin(), out.end(), int16_t{0});
            return;
        }
        // The file's little-endian bytes went straight into the samples, so a big-endian host must
        // swap each pair.
        if constexpr (std::endian::native == std::endian::big)
            for (int16_t& v : out) {
                const auto u = static_cast<uint16_t>(v);
                v = static_cast<int16_t>(static_cast<uint16_t>((u >> 8) | (u << 8)));
            }
    }

private:
    std::filesystem::path path_;
    uint64_t offset_;
    size_t bytes_;
};

}  // namespace

std::shared_ptr<AudioClip> DecodeWav(std::string_view name, std::span<const uint8_t> bytes, std::string_view source) {
    if (source.empty()) source = name;
    Layout layout;
    Format format;
    bool more = false;
    // The buffer is the whole file here, so `more` stays false, and success means layout.data is
    // set.
    std::string reason = FindChunks(bytes, bytes.size(), layout, more);
    if (reason.empty()) reason = ReadFormat(layout, format);
    if (!reason.empty()) {
        Fail(source, reason);
        return {};
    }
    AudioClipDef def;
    def.name = std::string(name);
    def.sampleRate = format.sampleRate;
    def.channels = format.channels;
    // Counts single samples, not frames: 8 stereo bytes give 4 values, which are 2 frames.
    def.samples.resize(layout.dataSize / 2);
    if constexpr (std::endian::native == std::endian::little) {
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!def.samples.empty()) std::memcpy(def.samples.data(), layout.data, def.samples.size() * 2);
    } else {
        for (size_t i = 0; i < def.samples.size(); ++i)
            def.samples[i] = static_cast<int16_t>(ReadU16(layout.data + 2 * i));
    }
    return AudioClip::Create(std::move(def));
}

std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path) {
    // The header only: the samples stay in the file until a device first reads them. A file
    // whose chunks before the samples do not fit in the first bytes is read whole.
    constexpr size_t kHead = 4096;
    FileError error = FileError::CannotRead;
    std::optional<std::vector<uint8_t>> head = ReadFileHead(path, kHead, AudioClip::MostFileBytes, &error);
    std::error_code ec;
    // FindChunks needs the true size, or samples beyond the head would look truncated. The
    // error_code form reports failure in `ec` instead of throwing.
    const uint64_t total = std::filesystem::file_size(path, ec);
    if (head && ec) {
        // A pipe or a device has no size to find the samples by: it is read whole, up to the limit.
        head = ReadFileBytes(path, AudioClip::MostFileBytes, &error);
        if (head) return DecodeWav(path.stem().string(), *head, path.string());
    }
    if (!head) {
        Fail(path.string(), Describe(error, AudioClip::MostFileBytes));
        return {};
    }
    Layout layout;
    Format format;
    bool more = false;
    std::string reason = FindChunks(*head, total, layout, more);
    // The head ended before the chunks were found. Assigning the whole file replaces the buffer
    // that `layout` may point into, so the full-size case below decodes afresh.
    if (more) head = ReadFileBytes(path, AudioClip::MostFileBytes, &error);
    if (!head) {
        Fail(path.string(), Describe(error, AudioClip::MostFileBytes));
        return {};
    }
    // Small files and those just read whole end here. DecodeWav repeats the chunk search, so a
    // `reason` already found is logged there, once.
    if (head->size() == total) return DecodeWav(path.stem().string(), *head, path.string());
    // From here `head` is only the start of the file, yet it holds the complete fmt chunk that
    // ReadFormat reads.
    if (reason.empty()) reason = ReadFormat(layout, format);
    if (!reason.empty()) {
        Fail(path.string(), reason);
        return {};
    }
    AudioClipDef def;
    def.name = path.stem().string();
    def.sampleRate = format.sampleRate;
    def.channels = format.channels;
    // 400000 bytes of stereo are 200000 samples, so 100000 frames. ReadFormat has ruled out zero
    // channels and partial frames, so the division is exact.
    const size_t frames = layout.dataSize / 2 / static_cast<size_t>(format.channels);
    return AudioClip::Create(std::move(def), frames,
                             std::make_unique<PcmFileSource>(path, layout.dataOffset, layout.dataSize));
}

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
    const auto& samples = clip.Samples();
    uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    auto channels = static_cast<uint16_t>(clip.Channels());
    auto rate = static_cast<uint32_t>(clip.SampleRate());
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize);
    PutId(out, "RIFF");
    // The header is 44 bytes, and the RIFF size leaves out the first 8 of them: 36 plus the
    // samples.
    PutU32(out, 36 + dataSize);
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, FormatPcm);
    PutU16(out, channels);
    PutU32(out, rate);
    // Bytes per second: 48000 Hz in stereo gives 192000.
    PutU32(out, rate * channels * 2);
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    PutId(out, "data");
    PutU32(out, dataSize);
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

bool SaveWav(const std::filesystem::path& path, const AudioClip& clip) {
    std::vector<uint8_t> bytes = EncodeWav(clip);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this one test covers both the open and
    // the write.
    if (!out) {
        std::string line = "Cannot write sound " + path.string();
        Log::Error(line);
        return false;
    }
    return true;
}

}  // namespace eng
