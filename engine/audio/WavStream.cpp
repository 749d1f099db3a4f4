#include "engine/audio/WavStream.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/files/FileWrite.h"

namespace eng {

namespace {

constexpr uint64_t kHeaderBytes = 44;
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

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

}  // namespace

WavStream::~WavStream() {
    if (file_.is_open() && !Close()) Log::Error("Cannot write sound " + path_.string() + ": " + failure_);
}

bool WavStream::Open(const std::filesystem::path& path, int sampleRate) {
    path_ = path;
    samples_ = 0;
    failed_ = false;
    failure_.clear();
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) return Fail(LastErrorText("cannot be created"));
    rate_ = sampleRate;
    const std::string h = Header(sampleRate, 0);
    file_.write(h.data(), static_cast<std::streamsize>(h.size()));
    return file_ ? true : Fail(LastErrorText());
}

bool WavStream::Write(std::span<const float> samples) {
    if (failed_ || !file_.is_open()) return false;
    if ((samples_ + samples.size()) * 2 > kMaxDataBytes) return Fail("the mix is longer than a WAV file can hold");
    buffer_.clear();
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutU16(buffer_, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    file_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    samples_ += samples.size();
    return file_ ? true : Fail(LastErrorText());
}

bool WavStream::Close() {
    if (!file_.is_open()) return !failed_;
    if (!failed_) {
        const std::string h = Header(rate_, static_cast<uint32_t>(samples_ * 2));
        file_.seekp(0);
        file_.write(h.data(), static_cast<std::streamsize>(h.size()));
        file_.flush();
        if (!file_) Fail(LastErrorText());
    }
    file_.close();
    if (file_.fail() && !failed_) Fail(LastErrorText());
    return !failed_;
}

bool WavStream::Fail(std::string why) {
    if (!failed_) failure_ = std::move(why);
    failed_ = true;
    return false;
}

}  // namespace eng
