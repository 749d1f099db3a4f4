// pngpack: a PNG written again as small as plain deflate makes it, for the web page's budget.
//   pngpack IN.png OUT.png [--half]
// Every row takes the PNG filter that leaves the least to compress (the smallest sum of
// magnitudes), and the rows go through zlib at its best level; the drawing tools' own writer
// favours speed. The picture keeps only the channels it needs (grey when every pixel is, no
// alpha when every pixel is opaque): the same pixels, read back as RGBA. --half keeps every other pixel's worth, averaging each 2x2 block with its
// alpha (for soft pictures shown large, where the difference does not show). The sprite's
// texture coordinates are fractions of the picture, so a halved picture fills the same quad.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <stb/stb_image.h>

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Image Halve(const Image& in) {
    Image out;
    out.width = (in.width + 1) / 2;
    out.height = (in.height + 1) / 2;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(2 * x + dx, in.width - 1), sy = std::min(2 * y + dy, in.height - 1);
                    const uint8_t* p = &in.rgba[(static_cast<size_t>(sy) * in.width + sx) * 4];
                    const double a = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;  // colours weighed by their alpha
                    sum[3] += a;
                    ++n;
                }
            uint8_t* q = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(sum[3] > 0 ? sum[c] / sum[3] + 0.5 : 0);
            q[3] = static_cast<uint8_t>(sum[3] / n * 255.0 + 0.5);
        }
    return out;
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The pixels in the fewest PNG channels that hold them all: 1 grey, 2 grey and alpha, 3 RGB or
// 4 RGBA; `colourType` is the PNG header's.
struct Channels {
    int count = 4;
    uint8_t colourType = 6;
    std::vector<uint8_t> bytes;
};

Channels Narrow(const Image& img) {
    bool grey = true, opaque = true;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        grey = grey && img.rgba[i] == img.rgba[i + 1] && img.rgba[i] == img.rgba[i + 2];
        opaque = opaque && img.rgba[i + 3] == 255;
    }
    Channels out;
    out.count = (grey ? 1 : 3) + (opaque ? 0 : 1);
    out.colourType = grey ? (opaque ? 0 : 4) : (opaque ? 2 : 6);
    out.bytes.reserve(img.rgba.size() / 4 * out.count);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        out.bytes.insert(out.bytes.end(), &img.rgba[i], &img.rgba[i] + (grey ? 1 : 3));
        if (!opaque) out.bytes.push_back(img.rgba[i + 3]);
    }
    return out;
}

// The filtered rows, each led by its filter type.
std::vector<uint8_t> Filter(const Channels& pixels, int width, int height) {
    const size_t bpp = static_cast<size_t>(pixels.count);
    const size_t stride = static_cast<size_t>(width) * bpp;
    std::vector<uint8_t> out;
    out.reserve((stride + 1) * height);
    std::vector<uint8_t> zero(stride, 0), candidate(stride), best(stride);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &pixels.bytes[y * stride];
        const uint8_t* up = y > 0 ? &pixels.bytes[(y - 1) * stride] : zero.data();
        long bestCost = -1;
        int bestType = 0;
        for (int type = 0; type < 5; ++type) {
            long cost = 0;
            for (size_t i = 0; i < stride; ++i) {
                const int a = i >= bpp ? row[i - bpp] : 0, b = up[i], c = i >= bpp ? up[i - bpp] : 0;
                const int predicted = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : Paeth(a, b, c);
                candidate[i] = static_cast<uint8_t>(row[i] - predicted);
                cost += std::abs(static_cast<int8_t>(candidate[i]));
            }
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestType = type;
                best.swap(candidate);
            }
        }
        out.push_back(static_cast<uint8_t>(bestType));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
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

bool Write(const Image& img, const char* path) {
    const Channels pixels = Narrow(img);
    const std::vector<uint8_t> rows = Filter(pixels, img.width, img.height);
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(img.width));
    PutU32(header, static_cast<uint32_t>(img.height));
    header.insert(header.end(), {8, pixels.colourType, 0, 0, 0});  // 8 bits, deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (argc == 4 && std::strcmp(argv[3], "--half") != 0) || argc > 4) {
        std::fprintf(stderr, "usage: pngpack IN.png OUT.png [--half]\n");
        return 2;
    }
    Image img;
    int channels = 0;
    uint8_t* pixels = stbi_load(argv[1], &img.width, &img.height, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "pngpack: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    img.rgba.assign(pixels, pixels + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(pixels);
    if (argc == 4) img = Halve(img);
    if (!Write(img, argv[2])) {
        std::fprintf(stderr, "pngpack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
