/*
 * Wraps libcurl's escape and unescape calls: each copies libcurl's buffer into a std::string and
 * frees it with libcurl's own free. The strict decoder only checks every "%" and then hands the
 * text to the lenient one.
 */
#include "qevkit/foundation/net/url_escape.h"

#include <curl/curl.h>

#include "qevkit/foundation/core/curl_library.h"

#include <cctype>

namespace qevkit::UrlEscape {

namespace {

// libcurl once `curlLibrary()` has been checked to hold it.
const CurlLibrary& lib() { return *curlLibrary(); }

}  // namespace

std::string encoded(std::string_view text) {
    // Empty text or no libcurl both give an empty string.
    if (text.empty() || !curlLibrary()) return {};
    char* escaped = lib().easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string out(escaped);
    lib().free(escaped);
    return out;
}

std::string lenientlyDecoded(std::string_view text) {
    if (text.empty() || !curlLibrary()) return std::string(text);
    int length = 0;
    char* bytes = lib().easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!bytes) return std::string(text);
    std::string out(bytes, static_cast<std::size_t>(length));
    lib().free(bytes);
    return out;
}

std::optional<std::string> decoded(std::string_view text) {
    // libcurl keeps a broken escape as it stands; a strict reader refuses it.
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 1)) {
        // With "ab%4" the "%" is at index 2 and 2 + 2 >= 4, so the text is refused before any
        // digit is read; every "%" must have two bytes after it.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return std::nullopt;
    }
    return lenientlyDecoded(text);
}

}  // namespace qevkit::UrlEscape
