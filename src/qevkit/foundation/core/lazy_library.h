#pragma once
#include <expected>
#include <string>

namespace qevkit {

// A shared library opened by its soname when a feature first needs it, so
// the program does not load it, and everything it loads, at start. Opened
// once per process and never closed; the handle is shared by every caller.
// The error names the library and what the loader said, for a feature to
// show why it cannot work.
std::expected<void*, std::string> openLazyLibrary(const std::string& soname);

// One function of an opened library; false when it lacks the name, with the
// reason in `problem`.
template <class Function>
bool resolveLazyFunction(void* library, const std::string& soname, const char* name, Function& slot,
                         std::string& problem);

namespace lazylibrary_detail {
void* symbol(void* library, const char* name);
std::string missing(const std::string& soname, const char* name);
}  // namespace lazylibrary_detail

template <class Function>
bool resolveLazyFunction(void* library, const std::string& soname, const char* name, Function& slot,
                         std::string& problem) {
    void* found = lazylibrary_detail::symbol(library, name);
    if (!found) {
        problem = lazylibrary_detail::missing(soname, name);
        return false;
    }
    slot = reinterpret_cast<Function>(found);
    return true;
}

}  // namespace qevkit
