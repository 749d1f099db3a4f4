/*
 * Defines nine text positions and a table pairing each with its name, which MembersOf hands out as
 * a span.
 */
#pragma once
// Where text sits inside its rectangle.
#include <span>

#include "engine/core/EnumNames.h"

namespace eng {

enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// A new enumerator needs its own entry here; nothing derives the table from the enum.
inline constexpr EnumMember<TextAlign> kTextAlignNames[] = {
    {"UpperLeft", TextAlign::UpperLeft},   {"UpperCenter", TextAlign::UpperCenter}, {"UpperRight", TextAlign::UpperRight},
    {"MiddleLeft", TextAlign::MiddleLeft}, {"MiddleCenter", TextAlign::MiddleCenter}, {"MiddleRight", TextAlign::MiddleRight},
    {"LowerLeft", TextAlign::LowerLeft},   {"LowerCenter", TextAlign::LowerCenter}, {"LowerRight", TextAlign::LowerRight}};
// The argument's value is unused; its type alone selects this overload.
constexpr auto MembersOf(TextAlign) { return std::span(kTextAlignNames); }

}  // namespace eng
