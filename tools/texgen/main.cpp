// texgen: draws the game's sprite textures as PNG files.
//   texgen OUTPUT_FOLDER [NAME...]
// With names, only those are drawn (an unknown name is an error); without, every texture is.
// The drawings use no randomness beyond fixed hashes, so every run writes the same pictures.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/texgen/Catalog.h"
#include "tools/texgen/PngWriter.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: texgen OUTPUT_FOLDER [NAME...]\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::vector<const texgen::TextureRecipe*> wanted;
    for (int i = 2; i < argc; ++i) {
        std::string_view name = argv[i];
        const texgen::TextureRecipe* found = nullptr;
        for (const auto& r : texgen::Catalog())
            if (r.name == name) found = &r;
        if (!found) {
            std::fprintf(stderr, "texgen: no drawing for texture '%s'\n", argv[i]);
            return 2;
        }
        wanted.push_back(found);
    }
    if (wanted.empty())
        for (const auto& r : texgen::Catalog()) wanted.push_back(&r);

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "texgen: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }

    auto begin = std::chrono::steady_clock::now();
    // Each drawing has a picture of its own, so they are drawn and encoded side by side.
    std::vector<std::future<bool>> jobs;
    for (const texgen::TextureRecipe* r : wanted)
        jobs.push_back(std::async(std::launch::async, [r, &out] {
            texgen::Picture pic(r->width, r->height);
            r->draw(pic);
            std::string file = (out / (std::string(r->name) + ".png")).string();
            if (texgen::WritePng(file, pic.Width(), pic.Height(), pic.Bytes())) return true;
            std::fprintf(stderr, "texgen: cannot write %s\n", file.c_str());
            return false;
        }));
    bool ok = true;
    for (auto& j : jobs) ok = j.get() && ok;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    if (!ok) return 1;
    std::printf("texgen: %zu textures in %.0f ms\n", wanted.size(), ms);
    return 0;
}
