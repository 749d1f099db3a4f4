#pragma once
// A monster's configuration record, and the table of all records loaded once from
// "Config/MonsterData" and found by id.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Scripts/BaseData.h"

class MonsterData : public BaseData {
public:
    using Table = std::unordered_map<int32_t, std::shared_ptr<MonsterData>>;

    std::vector<int32_t> behavior;
    float interval = 0;

    // Every record by id, loaded on first access and kept as long as the engine.
    static const Table& GetAllCfg();
    // Loads the folder into a new table without touching the cache; throws
    // std::invalid_argument on a duplicate id.
    static Table LoadCfg();
    // The record with that id; null for id 0 (silently, without loading) and for an unknown
    // id (with the warning "MonsterData ID:{id} not found").
    static std::shared_ptr<MonsterData> GetCfg(int32_t id);

    // Forgets the cache so a test can load again.
    static void ResetCacheForTests();

private:
    // The engine's table, made on first access.
    static std::optional<Table>& _cache();
};
