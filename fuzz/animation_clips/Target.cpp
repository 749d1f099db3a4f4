// Animation clips: the bytes are the one file of the animations folder (a clip or an array of
// clips), read by the clip loader. A clip that loads has curves that can be sampled anywhere:
// at least one key each, sorted by time, none before the start, every number finite.
#include <cmath>
#include <cstdint>

#include "engine/anim/AnimationClip.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchRoot root;
    fuzz::CleanLog log;
    root.Write("Animations/Clip.json", data, size);
    for (const auto& clip : eng::AnimationClip::LoadAll()) {
        fuzz::Expect(clip != nullptr, "the loader handed out a null clip");
        fuzz::Expect(std::isfinite(clip->length) && clip->length >= 0, "clip '" + clip->name + "' has no usable length");
        for (const eng::AnimCurve& curve : clip->curves) {
            fuzz::Expect(!curve.keys.empty(), "a curve of '" + clip->name + "' has no key");
            for (size_t k = 0; k < curve.keys.size(); ++k) {
                const eng::AnimKey& key = curve.keys[k];
                fuzz::Expect(std::isfinite(key.time) && key.time >= 0, "a key of '" + clip->name + "' lies at no time");
                for (int i = 0; i < eng::AnimPropertyWidth(curve.property); ++i)
                    fuzz::Expect(std::isfinite(key.value[i]), "a key of '" + clip->name + "' has a value past a float");
                fuzz::Expect(k == 0 || curve.keys[k - 1].time <= curve.keys[k].time,
                             "the keys of '" + clip->name + "' are not in time order");
            }
            float value[4];
            for (float t : {-1.0f, 0.0f, clip->length * 0.5f, clip->length, clip->length + 1})
                curve.Sample(t, value);
        }
    }
    return 0;
}
