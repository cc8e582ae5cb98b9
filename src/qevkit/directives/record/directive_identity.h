#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

// Directive ids: "vld-" and 16 hex digits of SHA-256 over the repository
// root and the issue key, so a finding raised again is the same directive.
namespace DirectiveIdentity {

std::string id(std::string_view repoRoot, std::string_view key);

// The text back when it can name a file or folder: 1 to 128 ASCII letters,
// digits and hyphens. Session ids pass the same test before they name folders.
std::optional<std::string> pathSafeId(const std::optional<std::string>& text);
bool isPathSafe(std::string_view text);

}  // namespace DirectiveIdentity

}  // namespace qevkit
