#include "qevkit/export/rows/export_scrub.h"

#include <array>
#include <memory>

#include "qevkit/foundation/core/icu_pattern.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace qevkit::ExportScrub {

namespace {

// In order; a pattern that does not compile replaces nothing and the text
// goes on through the others. After "bearer" comes a secret, unless it is
// one of the words that name one: a finding that speaks of "the bearer
// token" keeps its words.
constexpr std::array<std::string_view, 8> kShapes = {
    "vld_[A-Za-z0-9_\\-]{8,}",
    "vli_[A-Za-z0-9_\\-]{8,}",
    "vlb_[A-Za-z0-9_\\-]{8,}",
    "sk_live_[A-Za-z0-9]{8,}",
    "sk_test_[A-Za-z0-9]{8,}",
    "(?i)bearer\\s+(?!(?:tokens?|auth\\w*|credentials?|headers?|schemes?|strings?|values?|secrets?|keys?)\\b)"
    "[A-Za-z0-9\\-._~+/]+=*",
    "(?i)authorization:\\s*\\S+",
    // Google's API keys, which no other shape here or in the foundation's
    // redaction would take whole.
    "AIza[A-Za-z0-9_\\-]{35}",
};

// Cheap byte checks that rule a pattern out before ICU runs: most export
// texts hold none of these and pass untouched.
bool mayMatch(std::size_t index, std::string_view text) {
    auto containsCaseless = [&](std::string_view word) {
        if (text.size() < word.size()) return false;
        for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
            std::size_t k = 0;
            while (k < word.size()) {
                char c = text[i + k];
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                if (c != word[k]) break;
                ++k;
            }
            if (k == word.size()) return true;
        }
        return false;
    };
    switch (index) {
        case 0: return text.find("vld_") != std::string_view::npos;
        case 1: return text.find("vli_") != std::string_view::npos;
        case 2: return text.find("vlb_") != std::string_view::npos;
        case 3: return text.find("sk_live_") != std::string_view::npos;
        case 4: return text.find("sk_test_") != std::string_view::npos;
        case 5: return containsCaseless("bearer");
        case 6: return containsCaseless("authorization:");
        case 7: return text.find("AIza") != std::string_view::npos;
    }
    return true;
}

const std::array<std::unique_ptr<IcuPattern>, kShapes.size()>& patterns() {
    static const auto compiled = [] {
        std::array<std::unique_ptr<IcuPattern>, kShapes.size()> list;
        for (std::size_t i = 0; i < kShapes.size(); ++i) list[i] = std::make_unique<IcuPattern>(kShapes[i]);
        return list;
    }();
    return compiled;
}

}  // namespace

std::string scrubTokenShapes(std::string_view text) {
    std::string out(text);
    const auto& list = patterns();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->valid() || !mayMatch(i, out)) continue;
        out = list[i]->replaceAll(out, marker);
    }
    return out;
}

std::string scrubText(std::string_view text) { return IvuRedaction::redactSecrets(scrubTokenShapes(text)); }

}  // namespace qevkit::ExportScrub
