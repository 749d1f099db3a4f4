#pragma once
// Content found by name for the scene files' content references: sprites, sound clips and
// materials. Each kind keeps what was added or loaded for the running engine (a second engine
// starts with empty lists); a loader set by the game finds what was not added yet (for example
// by reading a file).
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/fields/FieldValue.h"

namespace eng {

// Which content kind a C++ type is, and the name it is found by: each kind of content says it
// beside itself (Sprite.h, AudioClip.h, Material.h).
template <class T>
struct ContentTraits;

template <class T>
class ContentLibrary {
public:
    using Loader = std::function<std::shared_ptr<T>(std::string_view name)>;

    // Makes `item` the content of that name (replacing an earlier one).
    static void Add(std::string name, std::shared_ptr<T> item) { Lists().items[std::move(name)] = std::move(item); }
    // Called for a name not added yet; what it returns is kept. Null loader: nothing is loaded.
    static void SetLoader(Loader loader) { Lists().loader = std::move(loader); }
    // The content of that name, or null when there is none.
    static std::shared_ptr<T> Find(std::string_view name) {
        List& list = Lists();
        auto it = list.items.find(std::string(name));
        if (it != list.items.end()) return it->second;
        if (!list.loader) return nullptr;
        std::shared_ptr<T> loaded = list.loader(name);
        if (loaded) list.items.emplace(std::string(name), loaded);
        return loaded;
    }
    // The names of what was added or loaded so far, sorted (the editor's content list).
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& [name, item] : Lists().items)
            if (item) names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Forgets every item and the loader (holders keep theirs). Tests use it.
    static void Clear() {
        List& list = Lists();
        list.items.clear();
        list.loader = nullptr;
    }

private:
    // One kind's list, owned by the running engine.
    struct List : EngineService {
        std::unordered_map<std::string, std::shared_ptr<T>> items;
        Loader loader;
    };
    static List& Lists() { return OwnedState<List>(); }
};

}  // namespace eng
