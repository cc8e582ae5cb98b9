#include "qevkit/directives/record/lane_name.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::LaneName {

namespace {
constexpr std::size_t kSlugMax = 60;

bool asciiAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }
}  // namespace

std::string slug(std::string_view text) {
    const std::string lower = UnicodeText::lowercased(text);
    std::string out;
    bool pendingSeparator = false;
    // Every byte of a multi-byte sequence is >= 0x80, so walking bytes
    // treats each non-ASCII scalar as a separator, as it should.
    for (const char ch : lower) {
        const auto c = static_cast<unsigned char>(ch);
        if (asciiAlnum(c)) {
            if (pendingSeparator && !out.empty()) out.push_back('-');
            pendingSeparator = false;
            out.push_back(static_cast<char>(c));
        } else {
            pendingSeparator = true;
        }
    }
    if (out.size() > kSlugMax) out.resize(kSlugMax);
    return out;
}

std::string forRepoRoot(std::string_view repoRoot) {
    if (repoRoot.ends_with('/')) repoRoot.remove_suffix(1);
    const std::size_t slash = repoRoot.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? repoRoot : repoRoot.substr(slash + 1);
    for (const Alias& alias : aliases())
        if (alias.folder == folder) return std::string(alias.lane);
    const std::string s = slug(folder);
    if (s.empty()) return std::string(unscoped);
    return "repo-" + s;
}

}  // namespace qevkit::LaneName
