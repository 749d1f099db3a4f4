/*
 * Writes an atlas description as JSON, reads it back with strict checks, and tells whether the
 * source files still match it. Parse goes through small field readers that throw on the first
 * problem, and turns whatever they throw into an empty result with a one-line reason. It accepts
 * image positions only if packing the images again, in their listed order, gives the same places,
 * so Parse and whatever made the atlas must agree on ShelfPacker's behaviour. Outdated compares
 * the stored source records with fresh ones, such as those DescribeSource makes.
 */
#include "engine/draw/PackedAtlas.h"

#include <cstdio>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/draw/ShelfPacker.h"
#include "engine/files/ContentHash.h"
#include "engine/resources/JsonNumbers.h"
#include "engine/text/SafeText.h"

namespace eng {

namespace {

using nlohmann::json;

// Padded with zeros to the 16 digits FromHex insists on, so 255 becomes 00000000000000ff; the 17th
// char is the terminator.
std::string Hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Takes exactly what Hex writes: capitals, a prefix or a shorter text give no value. Each digit
// shifts the rest up by four bits, so a final 2a adds 2 * 16 + 10 = 42.
std::optional<uint64_t> FromHex(const std::string& text) {
    if (text.size() != 16) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return std::nullopt;
        v = v << 4 | static_cast<uint64_t>(d);
    }
    return v;
}

// The result refers into the parsed document and is valid only while that lives. The exceptions
// thrown here and in the readers built on it are caught in Parse.
const json& Field(const json& object, const char* key) {
    if (!object.is_object()) throw std::runtime_error("an entry is not an object");
    auto it = object.find(key);
    if (it == object.end()) throw std::runtime_error(std::string("\"") + key + "\" is missing");
    return *it;
}

const json& List(const json& object, const char* key) {
    const json& v = Field(object, key);
    if (!v.is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
    return v;
}

std::string StringField(const json& object, const char* key) {
    const json& v = Field(object, key);
    if (!v.is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a string");
    return v.get<std::string>();
}

int Whole(const json& object, const char* key, int lo, int hi) { return WholeNumber<int>(Field(object, key), key, lo, hi); }

// Boxes inside the image, side by side from the left, none empty.
std::vector<InkBox> InkList(const json& list, int width, int height) {
    std::vector<InkBox> boxes;
    for (const json& b : list) {
        if (!b.is_array() || b.size() != 4) throw std::runtime_error("an ink box is not four numbers");
        const InkBox box{WholeNumber<int>(b[0], "ink", 0, width), WholeNumber<int>(b[1], "ink", 0, width),
                         WholeNumber<int>(b[2], "ink", 0, height), WholeNumber<int>(b[3], "ink", 0, height)};
        // The right and upper edges are exclusive, so a box may start where the last one ended: x
        // ranges 0-4 and 4-8 pass, 0-4 and 3-8 do not. Only x is compared with the previous box,
        // so two boxes stacked in the same columns are refused.
        if (box.x0 >= box.x1 || box.y0 >= box.y1 || (!boxes.empty() && box.x0 < boxes.back().x1))
            throw std::runtime_error("the ink boxes are empty or not side by side");
        boxes.push_back(box);
    }
    return boxes;
}

// A page file's name: a plain file beside the description, never a path out of its folder.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

PackedAtlas::Source DescribeSource(std::string file, std::span<const uint8_t> bytes) {
    return {std::move(file), bytes.size(), ContentHash(bytes)};
}

std::string PackedAtlas::Text() const {
    json j = {{"format", kFormat}, {"pageSize", pageSize}, {"padding", padding}};
    json& p = j["pages"] = json::array();
    for (const Page& page : pages) p.push_back({{"file", page.file}, {"rows", page.rows}});
    json& s = j["sources"] = json::array();
    for (const Source& src : sources) s.push_back({{"file", src.file}, {"bytes", src.bytes}, {"hash", Hex(src.hash)}});
    json& i = j["images"] = json::array();
    for (const Image& img : images) {
        i.push_back({{"name", img.name},
                     {"page", img.page},
                     {"x", img.x},
                     {"y", img.y},
                     {"width", img.width},
                     {"height", img.height},
                     {"opaqueRows", img.opaqueRows}});
        // Left out when there is none; Parse treats a missing list as no ink boxes.
        if (img.ink.empty()) continue;
        json& ink = i.back()["ink"] = json::array();
        for (const InkBox& b : img.ink) ink.push_back({b.x0, b.x1, b.y0, b.y1});
    }
    return j.dump(1) + "\n";
}

std::optional<PackedAtlas> PackedAtlas::Parse(std::string_view text, std::string* why) {
    try {
        const json j = json::parse(text.begin(), text.end());
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        // Checked before the other fields, so a description in another format is refused for its
        // format and not for some field it lacks. The full int range is let through so that any
        // such number reaches this message.
        if (Whole(j, "format", INT32_MIN, INT32_MAX) != kFormat)
            throw std::runtime_error("format " + Field(j, "format").dump() + " (this build reads format 1)");
        PackedAtlas atlas;
        // Read before the lists because it bounds the page rows and the image positions and sizes,
        // and sets up the packer.
        atlas.pageSize = Whole(j, "pageSize", 1, 16384);
        atlas.padding = Whole(j, "padding", 0, 64);
        for (const json& p : List(j, "pages")) {
            Page page{StringField(p, "file"), Whole(p, "rows", 1, atlas.pageSize)};
            if (!PlainFileName(page.file)) throw std::runtime_error("page file \"" + OneLine(page.file) + "\" is not a plain file name");
            atlas.pages.push_back(std::move(page));
        }
        for (const json& s : List(j, "sources")) {
            Source src{StringField(s, "file"), WholeNumber<uint32_t>(Field(s, "bytes"), "bytes"), 0};
            const auto hash = FromHex(StringField(s, "hash"));
            if (!hash) throw std::runtime_error("the hash of " + OneLine(src.file) + " is not 16 hex digits");
            src.hash = *hash;
            atlas.sources.push_back(std::move(src));
        }
        std::set<std::string> names;
        // Replays the packing as the images are read. Each placement depends on those before it,
        // so reordering the images in the file makes a valid atlas fail.
        ShelfPacker packer(atlas.pageSize);
        for (const json& i : List(j, "images")) {
            Image img{StringField(i, "name"),
                      Whole(i, "page", 0, INT32_MAX),
                      Whole(i, "x", 0, atlas.pageSize),
                      Whole(i, "y", 0, atlas.pageSize),
                      Whole(i, "width", 1, atlas.pageSize),
                      Whole(i, "height", 1, atlas.pageSize)};
            // Optional: without it no row counts as opaque, which draws right, only blended.
            if (i.contains("opaqueRows")) img.opaqueRows = Whole(i, "opaqueRows", 0, img.height);
            if (i.contains("ink")) img.ink = InkList(List(i, "ink"), img.width, img.height);
            const std::string what = "image " + OneLine(img.name);
            if (!names.insert(img.name).second) throw std::runtime_error(what + " is there twice");
            // The packer places each picture with its padding on both sides: width 30 with padding
            // 2 takes 34. An image's x and y are compared with the corner of this padded box.
            const int w = img.width + 2 * atlas.padding, h = img.height + 2 * atlas.padding;
            const auto spot = packer.Place(w, h);
            if (!spot || spot->page != img.page || spot->x != img.x || spot->y != img.y)
                throw std::runtime_error(what + " is not where the packer puts it");
            // The page number is tested before it is used as an index. The padding counts too: a
            // padded box 34 high at y = 100 needs a page of at least 134 rows.
            if (img.page >= static_cast<int>(atlas.pages.size()) ||
                img.y + h > atlas.pages[static_cast<size_t>(img.page)].rows)
                throw std::runtime_error(what + " lies outside its page's rows");
            atlas.images.push_back(std::move(img));
        }
        return atlas;
    } catch (const std::exception& e) {
        // The reason is written only on failure; on success the caller's string is left as it was.
        if (why) *why = OneLine(e.what(), 200);
        return std::nullopt;
    }
}

// Walks both lists side by side and reports the first difference; an empty string means there is
// none. Both must be sorted by file name: with a, c stored and a, b, c current, a matches, then b
// sorts before c and is reported as new. An unsorted list would make files that are in both look
// new or gone.
std::string PackedAtlas::Outdated(const std::vector<Source>& current) const {
    size_t a = 0, b = 0;
    while (a < sources.size() || b < current.size()) {
        if (b == current.size() || (a < sources.size() && sources[a].file < current[b].file))
            return OneLine(sources[a].file) + " is gone";
        if (a == sources.size() || current[b].file < sources[a].file) return OneLine(current[b].file) + " is new";
        if (!(sources[a] == current[b])) return OneLine(current[b].file) + " has changed";
        ++a;
        ++b;
    }
    return {};
}

}  // namespace eng
