#pragma once
// Base of the configuration records: the record's id. Records are data loaded as resources,
// not components.
#include <cstdint>

class BaseData {
public:
    virtual ~BaseData() = default;
    int32_t id = 0;  // 0 means no record to the lookups
};
