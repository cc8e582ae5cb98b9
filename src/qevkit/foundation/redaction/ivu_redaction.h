#pragma once
#include <string>
#include <string_view>

namespace qevkit {

// Takes secrets out of texts the application shows, indexes, speaks, sends to
// an AI provider or writes into another program's files: anything shaped like
// a key, token, password value, connection string, JSON Web Token or long
// encoded secret becomes "[REDACTED:<kind>]". Pure and safe on any thread;
// the patterns are compiled once per process.
namespace IvuRedaction {

inline constexpr std::string_view redactionMarker = "[REDACTED";

// Applies the fixed, ordered table of secret patterns. Text is UTF-8; a text
// in which nothing is found comes back byte for byte.
std::string redactSecrets(std::string_view text);

// False when redactSecrets() certainly gives `text` back as it is (no
// pattern has a place to start in it): most texts, told by one pass.
bool mayHoldSecrets(std::string_view text);

// The same result, with every expression run over the whole text instead of
// only the stretches where its match can lie: the reference for checks.
std::string redactSecretsScanningWholeText(std::string_view text);

// Standardises a path (leading "~" expanded to `home`, "." and empty
// components dropped, ".." of absolute paths resolved, trailing "/" dropped)
// and writes a path in `home`, or in any /home/<user> or /Users/<user>
// folder, in the tilde form.
std::string redactHomePrefix(std::string_view text, std::string_view home);

}  // namespace IvuRedaction

}  // namespace qevkit
