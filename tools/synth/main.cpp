// soundgen: writes the game's sounds as 16-bit mono WAV files.
//   soundgen OUTPUT_FOLDER [NAME...]
// With names, only those are made (an unknown name is an error); without, every sound is.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "tools/synth/Catalog.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soundgen OUTPUT_FOLDER [NAME...]\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::vector<const synth::SoundRecipe*> wanted;
    for (int i = 2; i < argc; ++i) {
        std::string_view name = argv[i];
        const synth::SoundRecipe* found = nullptr;
        for (const auto& r : synth::Catalog())
            if (r.name == name) found = &r;
        if (!found) {
            std::fprintf(stderr, "soundgen: no recipe for sound '%s'\n", argv[i]);
            return 2;
        }
        wanted.push_back(found);
    }
    if (wanted.empty())
        for (const auto& r : synth::Catalog()) wanted.push_back(&r);

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }

    auto begin = std::chrono::steady_clock::now();
    // Every recipe has its own seeds and state, so they render side by side and the result is
    // the same as one after another.
    std::vector<std::future<synth::Buffer>> renders;
    for (const synth::SoundRecipe* r : wanted) renders.push_back(std::async(std::launch::async, r->make, r->sampleRate));
    size_t bytes = 0;
    for (size_t k = 0; k < wanted.size(); ++k) {
        const synth::SoundRecipe* r = wanted[k];
        eng::AudioClipDef def;
        def.name = std::string(r->name);
        def.sampleRate = r->sampleRate;
        def.channels = 1;
        def.samples = synth::ToPcm16(renders[k].get());
        eng::AudioClip clip(std::move(def));
        std::filesystem::path file = out / (clip.Name() + ".wav");
        if (!eng::SaveWav(file, clip)) return 1;
        bytes += 44 + clip.Samples().size() * 2;
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("soundgen: %zu sounds, %.1f MB, in %.0f ms\n", wanted.size(), bytes / 1048576.0, ms);
    return 0;
}
