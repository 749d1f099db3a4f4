#pragma once
// Where a run's text goes: the trace, the commentary and the one-line errors. A C stream
// (standard output, standard error, the trace file) or, for the desktop's callers and the
// tests, a std::ostream (StreamTextOut.h). The browser's program writes through the C library
// only: a C++ stream would bring in the locales and all their facets, a tenth of its size.
#include <cstdio>
#include <string_view>

class TextOut {
public:
    virtual ~TextOut() = default;
    // Writes `text` and flushes it; false when that failed (a full disk, a closed pipe), with
    // errno saying why.
    virtual bool Write(std::string_view text) = 0;

    TextOut& operator<<(std::string_view text) {
        Write(text);
        return *this;
    }
    TextOut& operator<<(char c) { return *this << std::string_view(&c, 1); }
};

// Over a C stream. `owned` closes it with the writer.
class FileTextOut final : public TextOut {
public:
    explicit FileTextOut(std::FILE* file, bool owned = false) : file_(file), owned_(owned) {}
    ~FileTextOut() override;
    FileTextOut(const FileTextOut&) = delete;
    FileTextOut& operator=(const FileTextOut&) = delete;

    bool Write(std::string_view text) override;

private:
    std::FILE* file_;
    bool owned_;
};
