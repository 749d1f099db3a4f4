/*
 * Plain comparable pairs of an enum and a number, usable as values without further setup.
 */
#pragma once
// Small value records of the game's data that pair an identifier with an amount.
#include <cstdint>

#include "Scripts/Enum.h"

enum class ItemId : int32_t { 金币 = 1, 钻石 = 2, 经验 = 3 };

struct ItemAmount {
    // Defaults to 0, which no ItemId names, so an unset record matches no listed item.
    ItemId itemId{};
    int32_t amount = 0;

    ItemAmount() = default;
    ItemAmount(ItemId id, int amount) : itemId(id), amount(amount) {}
    bool operator==(const ItemAmount&) const = default;
};

struct SkillValue {
    SkillPlusType type{};
    float value = 0.0f;

    SkillValue() = default;
    SkillValue(SkillPlusType type, float value) : type(type), value(value) {}
    // Compares numeric values: 投射物数量 and 霰弹效应 are both 102, so they count as equal.
    bool operator==(const SkillValue&) const = default;
};

struct AttrValue {
    AttrType type{};
    float value = 0.0f;

    AttrValue() = default;
    AttrValue(AttrType type, float value) : type(type), value(value) {}
    bool operator==(const AttrValue&) const = default;
};
