#pragma once
#include <libpsl.h>

#include <expected>
#include <string>

namespace qevkit {

// The libpsl functions the link finder calls.
#define QEVKIT_PSL_FUNCTIONS(X) X(psl_builtin) X(psl_latest) X(psl_is_public_suffix2)

struct PslLibrary {
#define QEVKIT_PSL_MEMBER(name) decltype(&::name) name = nullptr;
    QEVKIT_PSL_FUNCTIONS(QEVKIT_PSL_MEMBER)
#undef QEVKIT_PSL_MEMBER

    // The library under `soname`, its functions resolved; or why it could
    // not be loaded.
    static std::expected<PslLibrary, std::string> open(const std::string& soname);
};

// libpsl for the process, opened when links are first looked for rather
// than at start (it brings libidn2 and libunistring). Opened once;
// thread-safe.
const std::expected<PslLibrary, std::string>& pslLibrary();

}  // namespace qevkit
