/*
 * Loads libcurl lazily, resolves each listed function into the CurlLibrary member of the same name
 * and runs libcurl's global set-up. The first failure (opening, a missing symbol or the set-up)
 * becomes the error text, and the process keeps one result.
 */
#include "qevkit/foundation/core/curl_library.h"

#include "qevkit/foundation/core/lazy_library.h"

namespace qevkit {

std::expected<CurlLibrary, std::string> CurlLibrary::open(const std::string& soname) {
    const auto handle = openLazyLibrary(soname);
    if (!handle) return std::unexpected(handle.error());
    CurlLibrary curl;
    std::string problem;
// Each name resolves "curl_" plus that name into its member; the first miss returns its problem.
#define QEVKIT_CURL_RESOLVE(name) \
    if (!resolveLazyFunction(*handle, soname, "curl_" #name, curl.name, problem)) return std::unexpected(problem);
    QEVKIT_CURL_FUNCTIONS(QEVKIT_CURL_RESOLVE)
#undef QEVKIT_CURL_RESOLVE
    if (const CURLcode code = curl.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        return std::unexpected(soname + " did not start: " + curl.easy_strerror(code));
    return curl;
}

// The function-local static is made once, thread-safe; a failure is kept too, so later calls never
// retry.
const std::expected<CurlLibrary, std::string>& curlLibrary() {
    // The soname of the ABI this program was compiled against.
    static const std::expected<CurlLibrary, std::string> library = CurlLibrary::open("libcurl.so.4");
    return library;
}

}  // namespace qevkit
