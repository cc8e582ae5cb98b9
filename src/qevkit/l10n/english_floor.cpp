/*
 * Builds a key-to-English-text map from the compiled entries on first use; emplace keeps a
 * repeated key's first text.
 */
#include "qevkit/l10n/english_floor.h"

namespace qevkit::EnglishFloor {

const std::unordered_map<std::string, std::string>& table() {
    // A function-local static, so the map is built once, on the first call, even with several
    // threads calling.
    static const std::unordered_map<std::string, std::string> built = [] {
        std::unordered_map<std::string, std::string> t;
        for (const Entry& e : entries()) t.emplace(e.key, e.text);
        return t;
    }();
    return built;
}

}  // namespace qevkit::EnglishFloor
