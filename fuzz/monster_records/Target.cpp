// Monster records: the bytes are the one file of the records folder, read by the game's own
// loader. Whatever loads must carry exactly the numbers its file wrote: nothing wrapped, rounded,
// clamped or taken from a value of another kind. And a good record is never lost, even beside
// bad ones in an array.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Scripts/Config/MonsterData.h"
#include "fuzz/FuzzCheck.h"

namespace {

// `j` is a number equal to `want` (true, "1" or 13.9 are not 1 or 13).
bool SameWhole(const nlohmann::json& j, int64_t want) {
    if (j.is_number_integer()) return j.is_number_unsigned() ? want >= 0 && j.get<uint64_t>() == static_cast<uint64_t>(want)
                                                            : j.get<int64_t>() == want;
    return j.is_number_float() && j.get<double>() == static_cast<double>(want);
}

bool SameRecord(const nlohmann::json& j, const MonsterData& record) {
    if (!j.is_object()) return false;
    const auto id = j.find("id");
    if (id == j.end() ? record.id != 0 : !SameWhole(*id, record.id)) return false;
    const auto behavior = j.find("behavior");
    if (behavior == j.end()) {
        if (!record.behavior.empty()) return false;
    } else {
        if (!behavior->is_array() || behavior->size() != record.behavior.size()) return false;
        for (size_t i = 0; i < record.behavior.size(); ++i)
            if (!SameWhole((*behavior)[i], record.behavior[i])) return false;
    }
    const auto interval = j.find("interval");
    if (interval == j.end()) return record.interval == 0;
    if (!interval->is_number() || !std::isfinite(record.interval)) return false;
    const double given = interval->get<double>();
    return std::abs(given - record.interval) <= 1e-6 * std::max(1.0, std::abs(given));
}

// A whole number (3.0 counts) that an int32_t holds.
bool IsWholeInt32(const nlohmann::json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= INT32_MAX;
    if (j.is_number_integer()) return j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
    return std::trunc(d) == d && d >= INT32_MIN && d <= INT32_MAX;
}

// Every field it has is of the right kind and in range.
bool IsGoodRecord(const nlohmann::json& j) {
    if (!j.is_object()) return false;
    if (auto id = j.find("id"); id != j.end() && !IsWholeInt32(*id)) return false;
    if (auto behavior = j.find("behavior"); behavior != j.end()) {
        if (!behavior->is_array()) return false;
        for (const nlohmann::json& b : *behavior)
            if (!IsWholeInt32(b)) return false;
    }
    if (auto interval = j.find("interval"); interval != j.end())
        return interval->is_number() && std::abs(interval->get<double>()) <= FLT_MAX;
    return true;
}

int32_t IdOf(const nlohmann::json& record) {
    const auto id = record.find("id");
    return id == record.end() ? 0 : static_cast<int32_t>(id->get<double>());
}

bool FileHolds(const nlohmann::json& doc, const MonsterData& record) {
    if (!doc.is_array()) return SameRecord(doc, record);
    for (const nlohmann::json& j : doc)
        if (SameRecord(j, record)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchRoot root;
    fuzz::CleanLog log;
    root.Write("Config/MonsterData/Monster.json", data, size);
    MonsterData::ResetCacheForTests();
    MonsterData::Table table;
    try {
        table = MonsterData::LoadCfg();
    } catch (const std::invalid_argument&) {
        return 0;  // two records share an id: the game's own error
    }
    const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false, true);
    if (doc.is_discarded()) {
        fuzz::Expect(table.empty(), "records came from a file that is not JSON");
        return 0;
    }
    for (const nlohmann::json& j : doc.is_array() ? doc : nlohmann::json::array({doc}))
        if (IsGoodRecord(j))
            fuzz::Expect(table.contains(IdOf(j)), "good record " + std::to_string(IdOf(j)) + " was lost");
    for (const auto& [id, record] : table) {
        fuzz::Expect(record && record->id == id, "a record is filed under another id");
        fuzz::Expect(FileHolds(doc, *record), "record " + std::to_string(id) + " does not hold the numbers of its file");
    }
    return 0;
}
