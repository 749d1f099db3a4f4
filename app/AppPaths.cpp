/*
 * Finds the Resources directory by asking the file system anew on each call, and registers the
 * first match with the engine.
 */
#include "app/AppPaths.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    // Linux links this path to the running binary; if reading it fails, the working folder stands
    // in.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path ContentFolder() {
    for (const auto& dir : {ExecutableDir() / "Resources", std::filesystem::current_path() / "Resources"}) {
        std::error_code ec;
        // With an error code, a missing path counts as no directory instead of throwing.
        if (std::filesystem::is_directory(dir, ec)) return dir;
    }
    return {};
}

bool AddContentRoots() {
    // One folder only: two copies of the same content would load every record twice.
    const std::filesystem::path dir = ContentFolder();
    if (dir.empty()) {
        eng::Log::Error("content folder 'Resources' not found beside the executable or here");
        return false;
    }
    eng::Resources::AddRoot(dir);
    return true;
}
