#pragma once
// Content on disk: a list of resource roots (folders searched in the order added), the clips
// of a folder, and configuration records read from JSON files. Everything loaded is owned here
// for the run and handed out as shared pointers; loading the same file again gives the same
// objects. A file that cannot be read is reported in the log with its path and the reason, and
// skipped. Each engine owns its roots and what it loaded (a new engine starts with none); the
// readers registered for record types serve every engine.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class AudioClip;

// Builds a record from one JSON object. May throw (a nlohmann error, or any std::exception
// whose text says what is wrong) or return null; either way the file is skipped.
template <class T>
using RecordReader = std::function<std::unique_ptr<T>(const nlohmann::json&)>;

class Resources {
public:
    // --- roots ---
    // Adds a folder to search (ignored when already listed).
    static void AddRoot(const std::filesystem::path& root);
    static void RemoveRoot(const std::filesystem::path& root);
    static void ClearRoots();
    static const std::vector<std::filesystem::path>& Roots();

    // --- files ---
    // The first root holding `relative` (a file or folder), or an empty path. Logs nothing.
    static std::filesystem::path FindFile(std::string_view relative);
    // Whole text of a file: an absolute path, or one relative to the roots. Logs an error and
    // returns nothing when it cannot be read.
    static std::optional<std::string> ReadText(const std::filesystem::path& path);
    // The largest text file ReadText takes (records, animations, descriptions).
    static constexpr size_t MostTextBytes = size_t{16} << 20;
    // Files directly in `<root>/<folder>` for every root, whose extension is `extension`
    // (".wav"; any case), sorted by file name (ties in root order).
    static std::vector<std::filesystem::path> ListFiles(std::string_view folder, std::string_view extension);

    // --- clips ---
    // Every .wav and .ogg in the folder, in file-name order; broken files are logged and skipped.
    static std::vector<std::shared_ptr<AudioClip>> LoadAllClips(std::string_view folder);

    // --- records ---
    // Registers how to build a T (a file with no registered reader falls back to from_json).
    template <class T>
    static void RegisterRecord(RecordReader<T> reader) {
        RegisterErased(typeid(T), [r = std::move(reader)](const nlohmann::json& j) -> std::shared_ptr<void> {
            return std::shared_ptr<T>(r(j));
        });
    }
    // Every record of type T in the folder's .json files (each holds one record object or an
    // array of them), files in name order, records in file order.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAllRecords(std::string_view folder) {
        return Cast<T>(LoadErased(typeid(T), folder, ReaderFor<T>()));
    }
    // The same with a reader given here.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAllRecords(std::string_view folder, const RecordReader<T>& reader) {
        return Cast<T>(LoadErased(typeid(T), folder, Erase<T>(reader)));
    }
    // The records of one file (absolute, or relative to the roots).
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadRecordFile(const std::filesystem::path& file) {
        return Cast<T>(LoadFileErased(typeid(T), file, ReaderFor<T>()));
    }

    // Parses JSON text; logs "<what>: <reason>" and returns nothing when malformed. Comments
    // are allowed.
    static std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view what);

    // Drops every cached clip and record (holders of shared pointers keep theirs). Tests use it.
    static void UnloadAll();

    using ErasedReader = std::function<std::shared_ptr<void>(const nlohmann::json&)>;

private:
    template <class T>
    static ErasedReader Erase(const RecordReader<T>& reader) {
        return [reader](const nlohmann::json& j) -> std::shared_ptr<void> { return std::shared_ptr<T>(reader(j)); };
    }
    template <class T>
    static ErasedReader ReaderFor() {
        if (const ErasedReader* r = RegisteredReader(typeid(T))) return *r;
        if constexpr (requires(const nlohmann::json& j, T& t) { from_json(j, t); }) {
            return [](const nlohmann::json& j) -> std::shared_ptr<void> {
                auto t = std::make_shared<T>();
                from_json(j, *t);
                return t;
            };
        } else {
            return {};  // reported by the loader: no way to build this type
        }
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> Cast(const std::vector<std::shared_ptr<void>>& in) {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(in.size());
        for (auto& p : in) out.push_back(std::static_pointer_cast<T>(p));
        return out;
    }
    static void RegisterErased(std::type_index type, ErasedReader reader);
    static const ErasedReader* RegisteredReader(std::type_index type);
    static std::vector<std::shared_ptr<void>> LoadErased(std::type_index type, std::string_view folder,
                                                         const ErasedReader& reader);
    static std::vector<std::shared_ptr<void>> LoadFileErased(std::type_index type, const std::filesystem::path& file,
                                                             const ErasedReader& reader);
};

}  // namespace eng
