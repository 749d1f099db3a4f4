/*
 * Finds content files under a list of root folders and keeps the clips and records built from
 * them, so that a repeated load shares the same objects. A record load goes from a folder listing
 * to one file at a time, then through text and JSON to a reader that builds each record. Records
 * are stored without their type and cast back by the templates in the header. Roots and caches
 * belong to one engine, while readers are shared by the whole program.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/files/FileBytes.h"
#include "engine/text/SafeText.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// The type is part of the key because one file may be loaded as two record types. Without it the
// second load would get the first type's objects and cast them to the wrong type.
struct RecordKey {
    std::type_index type;
    std::string path;
    bool operator<(const RecordKey& o) const {
        if (type != o.type) return type < o.type;
        return path < o.path;
    }
};

// One engine's roots and what it loaded from them.
struct ResourceStore : EngineService {
    std::vector<fs::path> roots;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;  // by file path
    std::map<RecordKey, std::vector<std::shared_ptr<void>>> records;   // by type and file path
};

ResourceStore& TheStore() { return OwnedState<ResourceStore>(); }

// How to build each record type: a property of the program, shared by every engine.
std::unordered_map<std::type_index, Resources::ErasedReader>& Readers() {
    // Built on the first call, so a reader can be registered even while other static objects are
    // still being set up.
    static std::unordered_map<std::type_index, Resources::ErasedReader> readers;
    return readers;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower takes only unsigned char values or EOF, so a negative char from a non-ASCII name
    // must be converted first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// --- roots ---

void Resources::AddRoot(const fs::path& root) {
    // Normalised as text only, without touching the disk, so "data/./a" and "data/a" count as one
    // root. RemoveRoot does the same to find its match.
    fs::path p = root.lexically_normal();
    auto& roots = TheStore().roots;
    if (std::find(roots.begin(), roots.end(), p) == roots.end()) roots.push_back(std::move(p));
}

void Resources::RemoveRoot(const fs::path& root) {
    fs::path p = root.lexically_normal();
    auto& roots = TheStore().roots;
    roots.erase(std::remove(roots.begin(), roots.end(), p), roots.end());
}

void Resources::ClearRoots() { TheStore().roots.clear(); }

const std::vector<fs::path>& Resources::Roots() { return TheStore().roots; }

// --- files ---

fs::path Resources::FindFile(std::string_view relative) {
    fs::path rel(relative);
    std::error_code ec;
    // An absolute path skips the roots. The error code overload makes a failed check count as not
    // found instead of throwing.
    if (rel.is_absolute()) return fs::exists(rel, ec) ? rel : fs::path();
    for (const fs::path& root : TheStore().roots) {
        fs::path p = root / rel;
        if (fs::exists(p, ec)) return p;
    }
    return {};
}

std::optional<std::string> Resources::ReadText(const fs::path& path) {
    fs::path file = path.is_absolute() ? path : FindFile(path.generic_string());
    if (file.empty()) {
        Log::Error("File not found in the resource folders: " + OneLine(path.generic_string(), 400));
        return std::nullopt;
    }
    FileError error = FileError::CannotRead;
    std::optional<std::string> text = ReadFileText(file, MostTextBytes, &error);
    // The size limit is 16 << 20, or 16777216 bytes. This failure gets its own message because the
    // file itself may be perfectly readable.
    if (error == FileError::TooLarge)
        Log::Error("Cannot read file: " + OneLine(file.generic_string(), 400) + ": " + Describe(error, MostTextBytes));
    else if (!text)
        Log::Error((error == FileError::CannotOpen ? "Cannot open file: " : "Cannot read file: ") +
                   OneLine(file.generic_string(), 400));
    return text;
}

// Unlike FindFile, which stops at the first root with a match, this keeps files of the same name
// from every root. With a.json in roots 0 and 1 and b.json in root 0, the order is a.json (0),
// a.json (1), b.json (0).
std::vector<fs::path> Resources::ListFiles(std::string_view folder, std::string_view extension) {
    struct Found {
        std::string name;
        size_t root;
        fs::path path;
    };
    std::vector<Found> found;
    const std::string ext = Lower(extension);
    const auto& roots = TheStore().roots;
    for (size_t r = 0; r < roots.size(); ++r) {
        fs::path dir = roots[r] / fs::path(folder);
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        // An error while stepping ends this folder's listing but keeps the files already found,
        // and the next root is still searched.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc)) continue;
            const fs::path& p = it->path();
            if (Lower(p.extension().string()) != ext) continue;
            found.push_back({p.filename().string(), r, p});
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.name != b.name ? a.name < b.name : a.root < b.root;
    });
    std::vector<fs::path> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.path));
    return out;
}

// --- clips ---

std::vector<std::shared_ptr<AudioClip>> Resources::LoadAllClips(std::string_view folder) {
    // WAV and Ogg Vorbis files together, in file-name order.
    std::vector<fs::path> files = ListFiles(folder, ".wav");
    std::vector<fs::path> oggs = ListFiles(folder, ".ogg");
    files.insert(files.end(), oggs.begin(), oggs.end());
    // The two lists are each sorted, but must be merged by name. The extension takes part, so
    // hit.ogg comes before hit.wav; being stable, the sort leaves files of equal name in root
    // order.
    std::stable_sort(files.begin(), files.end(),
                     [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    std::vector<std::shared_ptr<AudioClip>> out;
    auto& cache = TheStore().clips;
    for (const fs::path& file : files) {
        std::string key = file.generic_string();
        auto it = cache.find(key);
        if (it == cache.end()) {
            const bool ogg = Lower(file.extension().string()) == ".ogg";
            std::shared_ptr<AudioClip> clip = ogg ? LoadOgg(key) : LoadWav(key);
            // A failed clip is not cached, so the next call tries the file again.
            if (!clip) continue;  // the decoder said why
            it = cache.emplace(key, std::move(clip)).first;
        }
        out.push_back(it->second);
    }
    return out;
}

// --- records ---

std::optional<nlohmann::json> Resources::ParseJson(std::string_view text, std::string_view what) {
    try {
        // The arguments after the text are no callback, throw on malformed input (caught below),
        // and skip comments.
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const std::exception& e) {
        // The parser quotes the bytes it stopped at, which may be anything the file held.
        Log::Error(std::string(what) + ": " + OneLine(e.what(), 300));
        return std::nullopt;
    }
}

void Resources::RegisterErased(std::type_index type, ErasedReader reader) {
    // Registering a type again replaces its reader, but records already cached stay as the old
    // reader built them until UnloadAll.
    Readers()[type] = std::move(reader);
}

const Resources::ErasedReader* Resources::RegisteredReader(std::type_index type) {
    auto& readers = Readers();
    auto it = readers.find(type);
    // The pointer survives later registrations of other types, since an unordered_map does not
    // move its elements when it grows.
    return it == readers.end() ? nullptr : &it->second;
}

std::vector<std::shared_ptr<void>> Resources::LoadFileErased(std::type_index type, const fs::path& file,
                                                             const ErasedReader& reader) {
    fs::path resolved = file.is_absolute() ? file : FindFile(file.generic_string());
    // When no root holds the file, the path as given is kept, so that the messages can name it and
    // ReadText reports it missing.
    const std::string path = (resolved.empty() ? file : resolved).generic_string();
    const std::string shown = OneLine(path, 400);
    if (!reader) {
        Log::Error("Cannot load " + shown + ": no reader for record type " + type.name());
        return {};
    }
    auto& cache = TheStore().records;
    RecordKey key{type, path};
    // The reader is not part of the key: a file already loaded for this type gives the records the
    // first reader built.
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::optional<std::string> text = ReadText(resolved.empty() ? file : resolved);
    if (!text) return {};
    std::optional<nlohmann::json> doc = ParseJson(*text, "Cannot load " + shown);
    if (!doc) return {};
    if (!doc->is_object() && !doc->is_array()) {
        Log::Error("Cannot load " + shown + ": expected a record object or an array of records");
        return {};
    }

    std::vector<std::shared_ptr<void>> records;
    const bool many = doc->is_array();
    // A lone object is treated as a list of one, so both layouts share the loop below.
    const size_t n = many ? doc->size() : 1;
    for (size_t i = 0; i < n; ++i) {
        const nlohmann::json& j = many ? (*doc)[i] : *doc;
        // Records are counted from 1 in messages: the element at index 2 is "record 3".
        std::string where = many ? "Cannot load " + shown + ": record " + std::to_string(i + 1) : "Cannot load " + shown;
        std::shared_ptr<void> record;
        // A bad record is told and skipped; the good ones of the same file stay.
        try {
            if (!j.is_object()) throw std::runtime_error("a record must be a JSON object");
            record = reader(j);
        } catch (const std::exception& e) {
            Log::Error(where + ": " + e.what());
            continue;
        }
        if (!record) {
            Log::Error(where + ": the record could not be built");
            continue;
        }
        records.push_back(std::move(record));
    }
    // Reached even if some records were skipped, so their errors are logged once and not on each
    // load. A file that could not be read or parsed returned earlier, uncached, and is tried again
    // next time.
    cache.emplace(std::move(key), records);
    return records;
}

std::vector<std::shared_ptr<void>> Resources::LoadErased(std::type_index type, std::string_view folder,
                                                         const ErasedReader& reader) {
    std::vector<std::shared_ptr<void>> out;
    if (!reader) {
        Log::Error("Cannot load records from " + std::string(folder) + ": no reader for record type " + type.name());
        return out;
    }
    for (const fs::path& file : ListFiles(folder, ".json")) {
        std::vector<std::shared_ptr<void>> some = LoadFileErased(type, file, reader);
        out.insert(out.end(), some.begin(), some.end());
    }
    return out;
}

// Roots and registered readers stay. Loading a file again afterwards builds new objects, distinct
// from those that callers still hold.
void Resources::UnloadAll() {
    TheStore().clips.clear();
    TheStore().records.clear();
}

}  // namespace eng
