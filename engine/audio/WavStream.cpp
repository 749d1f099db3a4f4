/*
 * Converts float blocks to 16-bit samples and appends them to a WAV file whose sizes are filled in
 * last. Open writes a header with zero sizes, Write counts the samples that reached the file, and
 * Close rewrites the header from that count before committing. A failure blocks further writes and
 * makes Close abandon the file, whereas a full stream can still be completed.
 */
#include "engine/audio/WavStream.h"

#include <algorithm>
#include <cmath>


namespace eng {

namespace {

void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string Header(int sampleRate, uint32_t dataBytes) {
    std::string h;
    h += "RIFF";
    PutU32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    PutU32(h, 16);
    PutU16(h, 1);  // PCM
    PutU16(h, 1);  // mono
    PutU32(h, static_cast<uint32_t>(sampleRate));
    PutU32(h, static_cast<uint32_t>(sampleRate) * 2);
    PutU16(h, 2);
    PutU16(h, 16);
    h += "data";
    PutU32(h, dataBytes);
    return h;
}

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

}  // namespace

bool WavStream::Open(const std::filesystem::path& path, int sampleRate, uint64_t mostDataBytes) {
    path_ = path;
    samples_ = 0;
    // Halving rounds down to whole samples: a limit of 5 bytes allows 2.
    mostSamples_ = std::min(mostDataBytes, kMostDataBytes) / 2;
    failed_ = full_ = false;
    failure_.clear();
    rate_ = sampleRate;
    if (!file_.Open(path)) return Fail(file_.Failure());
    return file_.Write(Bytes(Header(sampleRate, 0))) ? true : Fail(file_.Failure());
}

bool WavStream::Write(std::span<const float> samples) {
    if (failed_ || full_ || !file_.IsOpen()) return false;
    const size_t room = static_cast<size_t>(std::min<uint64_t>(samples.size(), mostSamples_ - samples_));
    buffer_.clear();
    for (float s : samples.first(room)) {
        // Scaling by 32767 keeps both ends in range: -1 gives -32767, and 0.5 gives 16383.5,
        // rounded to 16384.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutU16(buffer_, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    if (!file_.Write(Bytes(buffer_))) return Fail(file_.Failure());
    samples_ += room;
    // Filling the file exactly is still success; full_ is set only when a sample had to be
    // dropped.
    if (room < samples.size()) {
        full_ = true;
        return false;
    }
    return true;
}

bool WavStream::Close() {
    if (!file_.IsOpen()) return !failed_;
    if (failed_) {
        file_.Abandon();
        return false;
    }
    const std::string h = Header(rate_, static_cast<uint32_t>(samples_ * 2));
    // The sizes must be in place before Commit, or the finished file would declare no samples.
    if (!file_.WriteAt(0, Bytes(h)) || !file_.Commit()) return Fail(file_.Failure());
    return true;
}

bool WavStream::Fail(std::string why) {
    if (!failed_) failure_ = std::move(why);
    failed_ = true;
    return false;
}

}  // namespace eng
