#pragma once
#include <string>
#include <string_view>

namespace qevkit::JsonQuote {

// Whether the solidus is written "\/": the governance digests escape it,
// every other writer keeps it as it is.
enum class Solidus { kept, escaped };

// `text` between quotation marks with the fixed escapes the digests and the
// settings writers share: the quotation mark, the reverse solidus, \b \f \n
// \r \t, the other controls below U+0020 as \u00xx in lower-case hex, and
// the solidus when asked; every other byte as it is.
void append(std::string& out, std::string_view text, Solidus solidus = Solidus::kept);

}  // namespace qevkit::JsonQuote
