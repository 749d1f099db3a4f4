#include "engine/platform/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define DUEL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUEL_LEAK_CHECKED 1
#endif
#endif

#ifdef DUEL_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

namespace eng {

void KeepSharedLibrariesLoaded() {
#ifdef DUEL_LEAK_CHECKED
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // Opening a loaded library again with NODELETE pins it; the handle is never closed.
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace eng
