#include "appupdate/updater/trust/update_url.h"

#include <algorithm>
#include <cctype>

namespace appupdate {

namespace {

std::string lowerAsciiOfUrl(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isSchemeChar(char c, bool first) {
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

}  // namespace

std::string UpdateUrl::pathExtension() const {
    const auto slash = path.rfind('/');
    const std::string_view last =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos) return {};
    return lowerAsciiOfUrl(last.substr(dot + 1));
}

std::optional<UpdateUrl> UpdateUrl::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return std::nullopt;
    }
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(text[i], i == 0)) return std::nullopt;
    }
    UpdateUrl url;
    url.text = std::string(text);
    url.scheme = lowerAsciiOfUrl(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        std::string_view host = authority;
        if (authority.starts_with('[')) {
            const auto close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            host = authority.substr(1, close - 1);
            const auto after = authority.substr(close + 1);
            if (!after.empty() && !after.starts_with(':')) return std::nullopt;
        } else if (const auto port = authority.find(':'); port != std::string_view::npos) {
            host = authority.substr(0, port);
            for (const char c : authority.substr(port + 1)) {
                if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            }
        }
        url.host = lowerAsciiOfUrl(host);
    }
    const auto pathEnd = rest.find_first_of("?#");
    url.path = std::string(rest.substr(0, pathEnd));
    return url;
}

}  // namespace appupdate
