#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qevkit {

// Named arguments of a localised text: placeholder name -> text.
using L10nArgs = std::map<std::string, std::string>;

// Turns a localisation key into the text the user reads, in the active
// language and tone. One shared instance serves the process; tests may
// install their own.
class L10n {
public:
    // The process-wide instance (English floor, bundled catalogs).
    static L10n& shared();

    // The text of `key` in the active language and tone.
    std::string t(std::string_view key, const L10nArgs& args = {}) const;
    // The plural form of `key` for `count`.
    std::string plural(std::string_view key, std::int64_t count, const L10nArgs& args = {}) const;

    // (the rest of the interface is declared by the localisation service)
};

}  // namespace qevkit
