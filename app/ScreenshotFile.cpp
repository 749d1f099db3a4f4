/*
 * Saves the framebuffer through eng::Screenshot and turns a failure into one line, with the path
 * passed through OneLine.
 */
#include "app/ScreenshotFile.h"

#ifdef DUEL_HAS_WINDOW

#include <string>

#include "app/TextOut.h"

#include "engine/platform/Screenshot.h"
#include "engine/text/SafeText.h"

bool SaveScreenshotFile(const std::filesystem::path& file, eng::Vec2 size, TextOut& err) {
    std::string why;
    // Fractions of a pixel are cut off: 800.9 becomes 800.
    if (eng::Screenshot::Save(file, static_cast<int>(size.x), static_cast<int>(size.y), &why)) return true;
    err << "duel: cannot save the screenshot " << eng::OneLine(file.string()) << ": " << why << "\n";
    return false;
}

#endif
