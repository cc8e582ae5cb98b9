#include "qevkit/directives/record/directive_identity.h"

#include "qevkit/foundation/core/sha256_hex.h"

namespace qevkit::DirectiveIdentity {

std::string id(std::string_view repoRoot, std::string_view key) {
    std::string joined;
    joined.reserve(repoRoot.size() + 1 + key.size());
    joined += repoRoot;
    joined += '\n';
    joined += key;
    return "vld-" + sha256Hex(joined).substr(0, 16);
}

bool isPathSafe(std::string_view text) {
    if (text.empty() || text.size() > 128) return false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> pathSafeId(const std::optional<std::string>& text) {
    if (!text || !isPathSafe(*text)) return std::nullopt;
    return text;
}

}  // namespace qevkit::DirectiveIdentity
