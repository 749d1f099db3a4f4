#pragma once
// Where the game finds its content: the Resources folder beside the executable (the build
// copies and generates it there), else one in the working folder.
#include <filesystem>

std::filesystem::path ExecutableDir();
// Adds the content folder to the engine's resource roots; false when there is none.
bool AddContentRoots();
