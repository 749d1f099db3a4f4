#pragma once
// Where the game finds its content: the Resources folder beside the executable (the build
// copies and generates it there), else one in the working folder.
#include <filesystem>

std::filesystem::path ExecutableDir();
// The content folder, or an empty path when there is none.
std::filesystem::path ContentFolder();
// Adds the content folder to the current engine's resource roots; false when there is none.
bool AddContentRoots();
