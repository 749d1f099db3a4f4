#include "Scripts/Config/MonsterData.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/JsonNumbers.h"
#include "engine/resources/Resources.h"

namespace {

constexpr const char* kFolder = "Config/MonsterData";

// A record carries exactly id, behavior and interval; a missing field keeps its default. A
// number of the wrong kind or out of range refuses the record (the loader names the field).
std::unique_ptr<MonsterData> ReadRecord(const nlohmann::json& j) {
    auto record = std::make_unique<MonsterData>();
    record->id = eng::WholeField<int32_t>(j, "id", 0);
    if (auto it = j.find("behavior"); it != j.end()) {
        if (!it->is_array()) throw std::runtime_error("\"behavior\" must be an array of whole numbers");
        record->behavior.reserve(it->size());
        for (size_t i = 0; i < it->size(); ++i)
            record->behavior.push_back(eng::WholeNumber<int32_t>((*it)[i], "behavior[" + std::to_string(i) + "]"));
    }
    record->interval = eng::FloatField(j, "interval", 0.0f);
    return record;
}

}  // namespace

namespace {
// The table belongs to the engine that loaded it: a new engine, with its own resource roots,
// loads its own.
struct MonsterTable : eng::EngineService {
    std::optional<MonsterData::Table> table;
};
}  // namespace

std::optional<MonsterData::Table>& MonsterData::_cache() { return eng::OwnedState<MonsterTable>().table; }

const MonsterData::Table& MonsterData::GetAllCfg() {
    std::optional<Table>& cache = _cache();
    if (!cache) cache = LoadCfg();
    return *cache;
}

MonsterData::Table MonsterData::LoadCfg() {
    const eng::RecordReader<MonsterData> reader = ReadRecord;
    Table table;
    for (auto& record : eng::Resources::LoadAllRecords<MonsterData>(kFolder, reader)) {
        const int32_t key = record->id;
        if (!table.emplace(key, std::move(record)).second)
            throw std::invalid_argument("MonsterData: an item with the same id has already been added: " +
                                        std::to_string(key));
    }
    return table;
}

std::shared_ptr<MonsterData> MonsterData::GetCfg(int32_t id) {
    if (id == 0) return nullptr;
    const Table& all = GetAllCfg();
    if (auto it = all.find(id); it != all.end()) return it->second;
    eng::Log::Warning("MonsterData ID:" + std::to_string(id) + " not found");
    return nullptr;
}

void MonsterData::ResetCacheForTests() { _cache().reset(); }
