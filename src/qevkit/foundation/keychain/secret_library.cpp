/*
 * Loads libsecret at run time and resolves every listed function into a SecretLibrary, stopping at
 * the first one missing. secretLibrary() does this once per process.
 */
#include "qevkit/foundation/keychain/secret_library.h"

#include "qevkit/foundation/core/lazy_library.h"

namespace qevkit {

std::expected<SecretLibrary, std::string> SecretLibrary::open(const std::string& soname) {
    const auto handle = openLazyLibrary(soname);
    if (!handle) return std::unexpected(handle.error());
    SecretLibrary library;
    std::string problem;
#define QEVKIT_SECRET_RESOLVE(name) \
    if (!resolveLazyFunction(*handle, soname, #name, library.name, problem)) return std::unexpected(problem);
    QEVKIT_SECRET_FUNCTIONS(QEVKIT_SECRET_RESOLVE)
#undef QEVKIT_SECRET_RESOLVE
    return library;
}

const std::expected<SecretLibrary, std::string>& secretLibrary() {
    // The soname of the ABI this program was compiled against.
    static const std::expected<SecretLibrary, std::string> library = SecretLibrary::open("libsecret-1.so.0");
    return library;
}

}  // namespace qevkit
