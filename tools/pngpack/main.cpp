// pngpack: a PNG written again as small as lossless PNG makes it, for the web page's budget.
//   pngpack IN.png OUT.png [--half]
// The drawing tools' own writer favours speed; this one tries every layout and row filter and
// keeps the smallest file (PngEncoder.h), the same pixels read back as RGBA. --half keeps every
// other pixel's worth, averaging each 2x2 block with its alpha (for soft pictures shown large,
// where the difference does not show). The sprite's texture coordinates are fractions of the
// picture, so a halved picture fills the same quad.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "tools/pngpack/PngEncoder.h"

namespace {

using pngpack::Image;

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
    const std::vector<uint8_t> png = pngpack::EncodeSmallest(img);
    if (png.empty() || !pngpack::WriteFile(argv[2], png)) {
        std::fprintf(stderr, "pngpack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
