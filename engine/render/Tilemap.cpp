#include "engine/render/Tilemap.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/WorldBox.h"
#include "engine/fields/DeclareFields.h"

namespace eng {

bool Tilemap::SetTile(Vec3i cell, std::string tileName, std::shared_ptr<const Sprite> sprite) {
    if (!InRange(cell)) return false;
    if (tileName.empty()) {
        ClearTile(cell);
        return true;
    }
    bool first = tiles_.empty();
    tiles_[Key(cell)] = Tile{std::move(tileName), std::move(sprite)};
    if (boundsDirty_) return true;  // recomputed on the next read
    if (first) {
        bounds_ = {cell, {1, 1, 1}};
        return true;
    }
    // Grow the cached box to hold the new cell.
    Vec3i mn = bounds_.position;
    Vec3i mx{mn.x + bounds_.size.x, mn.y + bounds_.size.y, mn.z + bounds_.size.z};
    mn = {std::min(mn.x, cell.x), std::min(mn.y, cell.y), std::min(mn.z, cell.z)};
    mx = {std::max(mx.x, cell.x + 1), std::max(mx.y, cell.y + 1), std::max(mx.z, cell.z + 1)};
    bounds_ = {mn, {mx.x - mn.x, mx.y - mn.y, mx.z - mn.z}};
    return true;
}

void Tilemap::ClearTile(Vec3i cell) {
    if (tiles_.erase(Key(cell))) boundsDirty_ = true;
}

void Tilemap::ClearAllTiles() {
    tiles_.clear();
    bounds_ = {};
    boundsDirty_ = false;
}

const Tile* Tilemap::GetTile(Vec3i cell) const {
    auto it = tiles_.find(Key(cell));
    return it == tiles_.end() ? nullptr : &it->second;
}

BoundsInt Tilemap::CellBounds() const {
    if (tiles_.empty()) return {};
    if (boundsDirty_) {
        boundsDirty_ = false;
        bool first = true;
        Vec3i mn, mx;
        ForEachTile([&](Vec3i c, const Tile&) {
            if (first) {
                mn = mx = c;
                first = false;
                return;
            }
            mn = {std::min(mn.x, c.x), std::min(mn.y, c.y), std::min(mn.z, c.z)};
            mx = {std::max(mx.x, c.x), std::max(mx.y, c.y), std::max(mx.z, c.z)};
        });
        bounds_ = {mn, {mx.x - mn.x + 1, mx.y - mn.y + 1, mx.z - mn.z + 1}};
    }
    return bounds_;
}

Vec3 Tilemap::CellAxesToLocal(Vec3 u) const {
    return orientation == Orientation::XZ ? Vec3{u.x, u.z, u.y} : u;
}

Vec3 Tilemap::CellToLocal(Vec3i c) const {
    return CellAxesToLocal({static_cast<float>(c.x) * cellSize.x, static_cast<float>(c.y) * cellSize.y,
                            static_cast<float>(c.z) * cellSize.z});
}

Vec3 Tilemap::CellToWorld(Vec3i cell) const { return GetTransform().TransformPoint(CellToLocal(cell)); }

Vec3 Tilemap::GetCellCenterLocal(Vec3i c) const {
    // Tiles lie in their layer's plane, so the centre stays at the layer's height.
    return CellAxesToLocal({(static_cast<float>(c.x) + 0.5f) * cellSize.x, (static_cast<float>(c.y) + 0.5f) * cellSize.y,
                            static_cast<float>(c.z) * cellSize.z});
}

Vec3 Tilemap::GetCellCenterWorld(Vec3i cell) const { return GetTransform().TransformPoint(GetCellCenterLocal(cell)); }

Vec3i Tilemap::WorldToCell(Vec3 world) const {
    Vec3 local = GetTransform().InverseTransformPoint(world);
    Vec3 u = orientation == Orientation::XZ ? Vec3{local.x, local.z, local.y} : local;
    auto axis = [](float v, float size) {
        if (size == 0) return 0;
        // A hair of tolerance so a point on a cell's corner lands in that cell. Far points
        // (and a size so small the quotient is infinite) stop one cell past the range; the
        // clamp is in double, where every int and the limit are exact.
        const double cell = std::floor(static_cast<double>(v / size + 1e-5f));
        if (std::isnan(cell)) return 0;
        constexpr double past = static_cast<double>(kCellLimit) + 1;
        return static_cast<int>(std::clamp(cell, -past, past));
    };
    return {axis(u.x, cellSize.x), axis(u.y, cellSize.y), axis(u.z, cellSize.z)};
}

Bounds Tilemap::WorldBounds() const {
    if (tiles_.empty()) return {GetTransform().Position(), {}};
    BoundsInt b = CellBounds();
    Vec3i far{b.position.x + b.size.x, b.position.y + b.size.y, b.position.z + b.size.z};
    return WorldBoxBounds(GetTransform(), CellToLocal(b.position), CellToLocal(far));
}

// One line a row of cells (the same y and z), its cells as runs of one tile from left to right:
//   "y 1 z 0: 0..2 wall ground; 13 wall ground"
// so painting a cell rewrites the line of its row only.
std::vector<std::string> Tilemap::TileLines() const {
    std::vector<std::string> lines;
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        const int z = std::get<0>(it->first), y = std::get<1>(it->first);
        std::string line = "y " + std::to_string(y) + " z " + std::to_string(z) + ":";
        const char* separator = " ";
        while (it != tiles_.end() && std::get<0>(it->first) == z && std::get<1>(it->first) == y) {
            const int first = std::get<2>(it->first);
            const Tile& tile = it->second;
            int last = first;
            auto next = std::next(it);
            while (next != tiles_.end() && next->first == CellKey{z, y, last + 1} && next->second.name == tile.name &&
                   next->second.sprite == tile.sprite) {
                ++last;
                ++next;
            }
            line += separator + std::to_string(first);
            if (last > first) line += ".." + std::to_string(last);
            line += " " + tile.name;
            if (tile.sprite) line += " " + tile.sprite->Name();
            separator = "; ";
            it = next;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

bool ParseInt(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A line read a word at a time, the words parted by white space. Numbers are read as a stream
// reads them: a sign, then digits up to the first other character ("0:" is 0, then ':').
class Words {
public:
    explicit Words(std::string_view text) : text_(text) {}
    // The next word, or an empty one at the end.
    std::string_view Next() {
        SkipSpace();
        size_t end = at_;
        while (end < text_.size() && !IsSpace(text_[end])) ++end;
        const std::string_view word = text_.substr(at_, end - at_);
        at_ = end;
        return word;
    }
    bool Int(int& value) {
        SkipSpace();
        const char* from = text_.data() + at_;
        const char* end = text_.data() + text_.size();
        if (from != end && *from == '+' && (from + 1 == end || from[1] != '-')) ++from;
        const auto [stop, error] = std::from_chars(from, end, value);
        if (error != std::errc()) return false;
        at_ = static_cast<size_t>(stop - text_.data());
        return true;
    }
    // The next character that is not white space, or 0 at the end.
    char Char() {
        SkipSpace();
        return at_ < text_.size() ? text_[at_++] : '\0';
    }
    // What is left of the line.
    std::string_view Rest() const { return text_.substr(at_, text_.find('\n', at_) - at_); }

private:
    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    }
    std::string_view text_;
    size_t at_ = 0;
};

// "x" or "first..last" (inclusive, first <= last).
bool ParseCells(std::string_view text, int& first, int& last) {
    const size_t dots = text.find("..");
    if (dots == std::string_view::npos) return ParseInt(text, first) && ParseInt(text, last = first);
    return ParseInt(text.substr(0, dots), first) && ParseInt(text.substr(dots + 2), last) && first <= last;
}

}  // namespace

bool Tilemap::SetTileLines(std::vector<std::string> lines) {
    // A file cannot make the map grow without bound: a run of a billion cells is refused.
    constexpr size_t kMostCells = 1 << 20;
    struct Run {
        Vec3i cell;
        int last = 0;
        std::string name;
        std::shared_ptr<const Sprite> sprite;
    };
    std::vector<Run> runs;
    size_t cells = 0;
    for (const std::string& line : lines) {
        Words in(line);
        int y = 0, z = 0;
        if (in.Next() != "y" || !in.Int(y) || in.Next() != "z" || !in.Int(z) || in.Char() != ':') return false;
        const std::string_view rest = in.Rest();
        for (size_t from = 0; from <= rest.size();) {
            const size_t end = std::min(rest.find(';', from), rest.size());
            Words runText(rest.substr(from, end - from));
            from = end + 1;
            Run run;
            const std::string_view cellText = runText.Next();
            run.name = runText.Next();
            if (run.name.empty() || !ParseCells(cellText, run.cell.x, run.last)) return false;
            if (const std::string_view sprite = runText.Next(); !sprite.empty()) {
                run.sprite = ContentLibrary<Sprite>::Find(sprite);
                if (!run.sprite || !runText.Next().empty()) return false;
            }
            cells += static_cast<size_t>(static_cast<int64_t>(run.last) - run.cell.x) + 1;
            if (cells > kMostCells) return false;
            run.cell.y = y;
            run.cell.z = z;
            if (!InRange(run.cell) || !InRange({run.last, y, z})) return false;
            runs.push_back(std::move(run));
        }
    }
    ClearAllTiles();
    for (const Run& r : runs)
        for (int x = r.cell.x;; ++x) {
            SetTile({x, r.cell.y, r.cell.z}, r.name, r.sprite);
            if (x == r.last) break;
        }
    return true;
}

void Tilemap::DeclareFields(FieldList<Tilemap>& f) {
    f.Add("cellSize", &Tilemap::cellSize);
    f.Add("orientation", &Tilemap::orientation);
    f.Add("color", &Tilemap::color);
    f.Add("tiles", &Tilemap::TileLines, &Tilemap::SetTileLines);
}

}  // namespace eng
