#include "qevkit/foundation/net/url_escape.h"

#include <curl/curl.h>

#include <cctype>

namespace qevkit::UrlEscape {

std::string encoded(std::string_view text) {
    if (text.empty()) return {};
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

std::string lenientlyDecoded(std::string_view text) {
    if (text.empty()) return {};
    int length = 0;
    char* bytes = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!bytes) return std::string(text);
    std::string out(bytes, static_cast<std::size_t>(length));
    curl_free(bytes);
    return out;
}

std::optional<std::string> decoded(std::string_view text) {
    // libcurl keeps a broken escape as it stands; a strict reader refuses it.
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 1)) {
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return std::nullopt;
    }
    return lenientlyDecoded(text);
}

}  // namespace qevkit::UrlEscape
