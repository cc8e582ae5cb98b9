#include "vantorel/shell/routes/url_parts.h"

#include <cctype>

namespace vantorel {

namespace {

bool isSchemeChar(char c, bool first) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) return true;
    return !first && (std::isdigit(u) || c == '+' || c == '-' || c == '.');
}

}  // namespace

std::optional<UrlParts> UrlParts::split(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i)
        if (!isSchemeChar(url[i], i == 0)) return std::nullopt;
    UrlParts parts;
    parts.scheme = std::string(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t end = rest.find('/');
        std::string_view authority = rest.substr(0, end);
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        if (const std::size_t port = authority.find(':'); port != std::string_view::npos)
            authority = authority.substr(0, port);
        parts.host = std::string(authority);
        parts.path = end == std::string_view::npos ? std::string() : std::string(rest.substr(end));
    } else {
        parts.path = std::string(rest);
    }
    return parts;
}

}  // namespace vantorel
