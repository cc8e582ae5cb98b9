#include "qevkit/foundation/redaction/psl_library.h"

#include "qevkit/foundation/core/lazy_library.h"

namespace qevkit {

std::expected<PslLibrary, std::string> PslLibrary::open(const std::string& soname) {
    const auto handle = openLazyLibrary(soname);
    if (!handle) return std::unexpected(handle.error());
    PslLibrary psl;
    std::string problem;
#define QEVKIT_PSL_RESOLVE(name) \
    if (!resolveLazyFunction(*handle, soname, #name, psl.name, problem)) return std::unexpected(problem);
    QEVKIT_PSL_FUNCTIONS(QEVKIT_PSL_RESOLVE)
#undef QEVKIT_PSL_RESOLVE
    return psl;
}

const std::expected<PslLibrary, std::string>& pslLibrary() {
    // The soname of the ABI this program was compiled against.
    static const std::expected<PslLibrary, std::string> library = PslLibrary::open("libpsl.so.5");
    return library;
}

}  // namespace qevkit
