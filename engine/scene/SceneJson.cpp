/*
 * Reads a scene or template file into a string, and parses such text into an ordered JSON tree.
 * Each refusal becomes a short reason that leaves out the file name. Reading checks what the path
 * is and how large it is before any byte is taken. Parsing checks the size again, because its text
 * need not come from a file. It then feeds a builder that counts open brackets, passes each event
 * on to the library's tree builder, and keeps the details of a failure for the reason worded at
 * the end.
 */
#include "engine/scene/SceneJson.h"

#include <algorithm>
#include <system_error>

#include "engine/files/FileBytes.h"

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

std::string Where(std::string_view text, size_t position) {
    position = std::min(position, text.size());
    const std::string_view before = text.substr(0, position);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lastBreak = before.rfind('\n');
    const size_t column = lastBreak == std::string_view::npos ? position + 1 : position - lastBreak;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's own tree builder, with the depth checked at every opening bracket: parsing
// stops there, before anything deeper is made. Errors keep their place in the text.
class DepthLimitedBuilder {
public:
    // The `false` asks the library's builder not to throw, so errors come back as return values.
    // The builder writes straight into `out`, which must outlive it.
    explicit DepthLimitedBuilder(Json& out) : dom_(out, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    // Returning false ends the parse; the details are only kept here. The library numbers its
    // parse errors from 101 up, while a number overflow is an out_of_range error, so the id tells
    // the two apart.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        position_ = position;
        message_ = e.what();
        isParseError_ = e.id >= 100 && e.id < 200;
        return false;
    }

    bool TooDeep() const { return tooDeep_; }
    size_t Position() const { return position_; }
    const std::string& Message() const { return message_; }
    bool IsParseError() const { return isParseError_; }

private:
    // Counts the bracket before it is passed on: at a limit of 32 the 33rd open one fails, and the
    // `&&` in the callers keeps it from the inner builder. The library reports no parse error for
    // a stop asked for here, so the flag is the only trace of it.
    bool Enter() {
        if (++depth_ <= kMaxSceneJsonDepth) return true;
        tooDeep_ = true;
        return false;
    }
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int depth_ = 0;
    bool tooDeep_ = false;
    size_t position_ = 0;
    std::string message_;
    bool isParseError_ = false;
};

std::string TooLarge() {
    return "larger than " + std::to_string(kMaxSceneFileBytes >> 20) + " MiB, more than a scene file holds";
}

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string WithoutTag(const std::string& what) {
    const size_t p = what.find("] ");
    return p == std::string::npos ? what : what.substr(p + 2);
}

}  // namespace

bool ParseSceneJson(std::string_view text, Json& out, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (text.size() > kMaxSceneFileBytes)
        return fail(TooLarge());
    // The parser takes a NUL for the end of the text: whatever followed would be ignored.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        return fail("not valid JSON: a NUL byte at " + Where(text, nul));
    // The tree grows in a local value, so a parse that stops halfway leaves `out` as it was.
    Json parsed;
    DepthLimitedBuilder builder(parsed);
    // The library's parse is strict by default: text left over after the top value is an error
    // too.
    if (Json::sax_parse(text.begin(), text.end(), &builder)) {
        out = std::move(parsed);
        return true;
    }
    if (builder.TooDeep())
        return fail("nested deeper than " + std::to_string(kMaxSceneJsonDepth) + " levels (no scene file needs that)");
    // Parse errors name their line and column; others (a number too large) get them here.
    if (builder.IsParseError()) return fail("not valid JSON: " + WithoutTag(builder.Message()));
    return fail("not valid JSON: " + WithoutTag(builder.Message()) + " at " + Where(text, builder.Position()));
}

bool ReadSceneFileText(const std::filesystem::path& path, std::string* text, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    std::error_code ec;
    // The status is that of a link's target, so a link to a folder is refused as a folder.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return fail("cannot read the file: it does not exist");
    if (std::filesystem::is_directory(status)) return fail("is a folder, not a scene file");
    if (!std::filesystem::is_regular_file(status)) return fail("is not a regular file (a pipe or a device?)");
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // A size that cannot be measured is no refusal yet: the read below is given the same limit.
    if (!ec && size > kMaxSceneFileBytes)
        return fail(TooLarge());
    FileError error{};
    std::optional<std::string> bytes = ReadFileText(path, kMaxSceneFileBytes, &error);
    if (!bytes && error == FileError::TooLarge) return fail(TooLarge());  // it grew since it was measured
    if (!bytes) return fail(std::string("cannot read the file: ") + Describe(error));
    *text = std::move(*bytes);
    return true;
}

}  // namespace eng
