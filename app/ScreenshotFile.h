#pragma once
// The frame just drawn saved as the screenshot the command line asked for (the game's window
// and the editor's), or one line saying why it could not be.
#include <filesystem>

#include "engine/math/Vec.h"

class TextOut;

// `size`: the framebuffer's pixels to read, from its bottom-left corner. False after one line
// on `err`.
bool SaveScreenshotFile(const std::filesystem::path& file, eng::Vec2 size, TextOut& err);
