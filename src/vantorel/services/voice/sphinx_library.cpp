/*
 * Loads pocketsphinx by soname, resolves every function listed in VANTOREL_SPHINX_FUNCTIONS into a
 * SphinxLibrary, and keeps one process-wide result in a function-local static: the library, or the
 * reason it could not be loaded.
 */
#include "vantorel/services/voice/sphinx_library.h"

#include "qevkit/foundation/core/lazy_library.h"
#include "qevkit/foundation/core/log.h"

namespace vantorel {

std::expected<SphinxLibrary, std::string> SphinxLibrary::open(const std::string& soname) {
    const auto handle = qevkit::openLazyLibrary(soname);
    if (!handle) return std::unexpected(handle.error());
    SphinxLibrary library;
    std::string problem;
// Each listed name expands to one resolve step, and the first that fails returns its problem, so a
// library missing any one symbol is rejected whole.
#define VANTOREL_SPHINX_RESOLVE(name) \
    if (!qevkit::resolveLazyFunction(*handle, soname, #name, library.name, problem)) return std::unexpected(problem);
    VANTOREL_SPHINX_FUNCTIONS(VANTOREL_SPHINX_RESOLVE)
#undef VANTOREL_SPHINX_RESOLVE
    library.err_set_logfp(nullptr);
    return library;
}

const std::expected<SphinxLibrary, std::string>& sphinxLibrary() {
    static const std::expected<SphinxLibrary, std::string> library = [] {
        // The soname of the ABI this program was compiled against.
        auto opened = SphinxLibrary::open("libpocketsphinx.so.3");
        if (!opened) qevkit::Log::application("listening").error("no on-device recognition: " + opened.error());
        return opened;
    }();
    return library;
}

}  // namespace vantorel
