#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// A text between a language's quotation marks, as ICU's locale data gives
// them; “ and ” stand in for a mark the language lacks.
namespace IvuQuotes {

struct Delimiters {
    std::optional<std::string> open;
    std::optional<std::string> close;
    bool operator==(const Delimiters&) const = default;
};

// The quotation delimiters of an ICU locale identifier or language tag
// ("de", "zh-Hans"); none where the locale data has none.
Delimiters of(std::string_view localeId);
// The text between the delimiters; nothing in it escaped or trimmed.
std::string between(std::string_view text, const Delimiters& delimiters);
// The text between the active language's quotation marks.
std::string quoted(std::string_view text, const qevkit::L10n& l10n = qevkit::L10n::shared());

}  // namespace IvuQuotes

}  // namespace ivukit
