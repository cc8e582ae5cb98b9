#include "qevkit/foundation/core/lazy_library.h"

#include <dlfcn.h>

namespace qevkit {

std::expected<void*, std::string> openLazyLibrary(const std::string& soname) {
    // RTLD_LOCAL: its names stay out of the program's scope, so nothing
    // loaded later binds to them by accident.
    void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) return handle;
    const char* why = ::dlerror();
    return std::unexpected(soname + " could not be loaded: " + (why ? why : "the loader gave no reason"));
}

namespace lazylibrary_detail {

void* symbol(void* library, const char* name) { return ::dlsym(library, name); }

std::string missing(const std::string& soname, const char* name) {
    return soname + " has no " + name + ": the installed version is too old";
}

}  // namespace lazylibrary_detail

}  // namespace qevkit
