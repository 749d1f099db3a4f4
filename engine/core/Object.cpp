/*
 * Gives each object a slot and a generation in one table shared by the whole process, and takes
 * them back when the object ends. Handles are checked against that table, not against the object's
 * memory.
 */
#include "engine/core/Object.h"

#include <vector>

namespace eng {

namespace {
// Slot 0 is never used, so a zeroed handle is always empty.
struct SlotTable {
    std::vector<uint32_t> generations{1};
    std::vector<uint8_t> live{0};
    std::vector<uint32_t> freeSlots;
};
SlotTable& Table() {
    static SlotTable t;
    return t;
}
}  // namespace

Object::Object(std::string name) : name_(std::move(name)) { Register(); }

Object::Object(const Object& other) : name_(other.name_) { Register(); }

Object::~Object() { Retire(); }

void Object::Register() {
    SlotTable& t = Table();
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.generations.size());
        t.generations.push_back(1);
        t.live.push_back(0);
    }
    gen_ = t.generations[slot_];
    t.live[slot_] = 1;
}

void Object::Retire() {
    // After an early Retire the destructor calls this again; freeing the slot twice would hand it
    // to two objects.
    if (retired_) return;
    retired_ = true;
    SlotTable& t = Table();
    t.live[slot_] = 0;
    // An object at slot 5, generation 1 leaves generation 2 behind, so old handles (5, 1) fail
    // even once slot 5 is reused.
    ++t.generations[slot_];
    t.freeSlots.push_back(slot_);
}

bool Object::IsAlive(uint32_t slot, uint32_t gen) {
    const SlotTable& t = Table();
    return slot != 0 && slot < t.generations.size() && t.live[slot] && t.generations[slot] == gen;
}

}  // namespace eng
