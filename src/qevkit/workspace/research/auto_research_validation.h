#pragma once
#include <string>
#include <string_view>

#include "qevkit/workspace/research/auto_research_error.h"

namespace qevkit {

// The checks applied wherever bounded-research input is accepted.
namespace AutoResearchValidation {

// Trimmed of white space and line breaks; refused (invalidValue(field)) when
// empty, longer than `maxLength` user-perceived characters, or holding a
// control or format character anywhere.
AutoResearchResult<std::string> token(std::string_view value, const std::string& field, std::size_t maxLength);
// A token of at most 200 characters that is neither "." nor ".." and holds
// no "/" and no "\".
AutoResearchResult<std::string> pathSafeIdentifier(std::string_view value, const std::string& field);
// 64 characters, each 0-9, a-f or A-F.
bool isSHA256Hex(std::string_view value);
// Whether the text holds a scalar of the general categories Cc or Cf.
bool hasForbiddenCharacter(std::string_view value);
// Trims Unicode separators, tab, U+000A to U+000D and U+0085 at both ends.
std::string_view trimmedText(std::string_view value);

}  // namespace AutoResearchValidation

namespace AutoResearchCodec {
// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
}  // namespace AutoResearchCodec

}  // namespace qevkit
