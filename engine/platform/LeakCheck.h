#pragma once
// Support for the leak checker of sanitized builds.

namespace eng {

// Keeps every shared library loaded now mapped until the process ends. The GL driver holds some
// of its allocations only in globals of its own; when closing the window unloads it, those
// globals vanish and the leak check at exit reports the driver's memory with no module name to
// tell it from ours. Kept loaded, that memory stays reachable, and what the driver really leaks
// carries its library's name, which the test suppressions list. Does nothing in builds without
// AddressSanitizer.
void KeepSharedLibrariesLoaded();

}  // namespace eng
