/*
 * Builds the key-to-text table from entries() once, on the first call; every later call returns
 * that same table.
 */
#include "qevkit/foundation/l10n/english_floor.h"

namespace qevkit::EnglishFloor {

const Table& table() {
    static const Table built = [] {
        Table t;
        t.reserve(entries().size());
        for (const Entry& e : entries()) t.emplace(e.key, e.text);
        return t;
    }();
    return built;
}

}  // namespace qevkit::EnglishFloor
