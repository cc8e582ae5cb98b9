#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qevkit::UrlEscape {

// Every byte but ASCII letters, digits and "-._~" as "%" and two upper-case
// hexadecimal digits: one path segment, one query name or value, one form field.
std::string encoded(std::string_view text);
// The bytes behind the escapes; none when a "%" is not followed by two
// hexadecimal digits. A "+" stays a "+".
std::optional<std::string> decoded(std::string_view text);
// The bytes behind the escapes, a "%" without two hexadecimal digits kept as
// it stands.
std::string lenientlyDecoded(std::string_view text);

}  // namespace qevkit::UrlEscape
