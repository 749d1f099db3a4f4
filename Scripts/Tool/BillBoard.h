#pragma once
#include <cstdint>

// How a billboard turns towards the camera.
enum class BillBoardType : int32_t { LookAt = 0, Horizontal = 1, VerticalBill = 2 };
