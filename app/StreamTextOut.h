#pragma once
// A run's text into a C++ stream: the desktop's standard streams, a test's string stream.
#include <ostream>

#include "app/TextOut.h"

class StreamTextOut final : public TextOut {
public:
    // The stream must outlive the writer.
    explicit StreamTextOut(std::ostream& out) : out_(out) {}

    bool Write(std::string_view text) override {
        out_ << text;
        out_.flush();
        return static_cast<bool>(out_);
    }

private:
    std::ostream& out_;
};
