#include "tools/pngpack/PngEncoder.h"

#include <zlib.h>
#include <zopfli/zopfli.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

namespace pngpack {
namespace {

// The pixels as one PNG colour type stores them: `bytesPerPixel` bytes each, and for a palette
// (colour type 3) the colours as RGB triplets with their alphas.
struct Layout {
    uint8_t colourType = 6;
    int bytesPerPixel = 4;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette, alphas;
};

// The fewest channels that hold every pixel: 1 grey, 2 grey and alpha, 3 RGB or 4 RGBA.
Layout Narrowed(const Image& img) {
    bool grey = true, opaque = true;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        grey = grey && img.rgba[i] == img.rgba[i + 1] && img.rgba[i] == img.rgba[i + 2];
        opaque = opaque && img.rgba[i + 3] == 255;
    }
    Layout out;
    out.bytesPerPixel = (grey ? 1 : 3) + (opaque ? 0 : 1);
    out.colourType = grey ? (opaque ? 0 : 4) : (opaque ? 2 : 6);
    out.pixels.reserve(img.rgba.size() / 4 * out.bytesPerPixel);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        out.pixels.insert(out.pixels.end(), &img.rgba[i], &img.rgba[i] + (grey ? 1 : 3));
        if (!opaque) out.pixels.push_back(img.rgba[i + 3]);
    }
    return out;
}

uint32_t Pack(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// One byte a pixel into a palette, when the picture has at most 256 colours. The translucent
// colours come first, so that the alpha chunk stops where they do; each group runs from dark
// to light (by alpha first among the translucent), so that near colours get near indices and
// the row filters still find something to predict.
bool Paletted(const Image& img, Layout& out) {
    std::map<uint32_t, int> index;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        index.emplace(Pack(&img.rgba[i]), 0);
        if (index.size() > 256) return false;
    }
    std::vector<uint32_t> colours;
    for (const auto& entry : index) colours.push_back(entry.first);
    const auto key = [](uint32_t c) {
        const int alpha = static_cast<int>(c & 0xFF);
        const int luma = 299 * static_cast<int>(c >> 24) + 587 * static_cast<int>(c >> 16 & 0xFF) + 114 * static_cast<int>(c >> 8 & 0xFF);
        return std::make_tuple(alpha == 255, alpha, luma, c);
    };
    std::sort(colours.begin(), colours.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    out.colourType = 3;
    out.bytesPerPixel = 1;
    for (size_t i = 0; i < colours.size(); ++i) {
        index[colours[i]] = static_cast<int>(i);
        for (int s = 24; s >= 8; s -= 8) out.palette.push_back(static_cast<uint8_t>(colours[i] >> s));
        if ((colours[i] & 0xFF) != 255) out.alphas.push_back(static_cast<uint8_t>(colours[i] & 0xFF));
    }
    out.pixels.reserve(img.rgba.size() / 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) out.pixels.push_back(static_cast<uint8_t>(index[Pack(&img.rgba[i])]));
    return true;
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

constexpr int kFilterTypes = 5;      // none, sub, up, average, Paeth
constexpr int kAdaptive = kFilterTypes;  // each row its own type

// Row `y` filtered with `type` into `out` (without the type byte); the sum of the magnitudes
// left, the usual guess at what compresses best.
long FilterRow(const Layout& layout, int width, int y, int type, uint8_t* out) {
    const size_t bpp = static_cast<size_t>(layout.bytesPerPixel), stride = static_cast<size_t>(width) * bpp;
    const uint8_t* row = &layout.pixels[y * stride];
    const uint8_t* up = y > 0 ? row - stride : nullptr;
    long cost = 0;
    for (size_t i = 0; i < stride; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
        const int predicted = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : Paeth(a, b, c);
        out[i] = static_cast<uint8_t>(row[i] - predicted);
        cost += std::abs(static_cast<int8_t>(out[i]));
    }
    return cost;
}

// The filtered rows, each led by its filter type: every row `mode` (a type), or with kAdaptive
// each row the type that leaves the least.
std::vector<uint8_t> FilterRows(const Layout& layout, int width, int height, int mode) {
    const size_t stride = static_cast<size_t>(width) * layout.bytesPerPixel;
    std::vector<uint8_t> out((stride + 1) * height);
    std::vector<uint8_t> candidate(stride);
    for (int y = 0; y < height; ++y) {
        uint8_t* line = &out[y * (stride + 1)];
        if (mode != kAdaptive) {
            line[0] = static_cast<uint8_t>(mode);
            FilterRow(layout, width, y, mode, line + 1);
            continue;
        }
        long best = -1;
        for (int type = 0; type < kFilterTypes; ++type) {
            const long cost = FilterRow(layout, width, y, type, candidate.data());
            if (best < 0 || cost < best) {
                best = cost;
                line[0] = static_cast<uint8_t>(type);
                std::copy(candidate.begin(), candidate.end(), line + 1);
            }
        }
    }
    return out;
}

// zlib at its best level and largest memory, with the strategy given; empty on failure.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, int strategy) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, strategy) != Z_OK) return {};
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return status == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

// zopfli's zlib stream: a few percent under zlib's best, at a hundred times its time.
std::vector<uint8_t> Zopfli(const std::vector<uint8_t>& data) {
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    unsigned char* out = nullptr;
    size_t size = 0;
    ZopfliCompress(&options, ZOPFLI_FORMAT_ZLIB, data.data(), data.size(), &out, &size);
    std::vector<uint8_t> result(out, out + size);
    std::free(out);
    return result;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    PutU32(out, static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutU32(out, static_cast<uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
}

std::vector<uint8_t> File(const Image& img, const Layout& layout, const std::vector<uint8_t>& packed) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(img.width));
    PutU32(header, static_cast<uint32_t>(img.height));
    header.insert(header.end(), {8, layout.colourType, 0, 0, 0});  // 8 bits, deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", header);
    if (layout.colourType == 3) Chunk(png, "PLTE", layout.palette);
    if (!layout.alphas.empty()) Chunk(png, "tRNS", layout.alphas);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace

std::vector<uint8_t> EncodeSmallest(const Image& img) {
    std::vector<Layout> layouts = {Narrowed(img)};
    Layout palette;
    if (layouts[0].bytesPerPixel > 1 && Paletted(img, palette)) layouts.push_back(std::move(palette));
    // zlib, quick, picks the layout and the filtering; zopfli, slow, packs the winner tighter.
    std::vector<uint8_t> best, bestRows;
    const Layout* bestLayout = nullptr;
    for (const Layout& layout : layouts)
        for (int mode = 0; mode <= kAdaptive; ++mode) {
            std::vector<uint8_t> rows = FilterRows(layout, img.width, img.height, mode);
            for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
                const std::vector<uint8_t> packed = Deflate(rows, strategy);
                if (packed.empty() || (!best.empty() && packed.size() >= best.size())) continue;
                best = packed;
                bestRows = rows;
                bestLayout = &layout;
            }
        }
    if (!bestLayout) return {};
    const std::vector<uint8_t> tighter = Zopfli(bestRows);
    return File(img, *bestLayout, !tighter.empty() && tighter.size() < best.size() ? tighter : best);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace pngpack
