#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ivukit/wording/spoken/ivu_unavailable.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// The assistant's fixed spoken words, English only: every persona's lines,
// the voices' language and gender words and the lane message (178 lines),
// the reason words and a few fixed phrases.
namespace VoiceCopy {

const std::unordered_map<std::string, std::string>& catalog();
// The line with "{{assistant}}" filled from the localisation service; none
// for a key the catalogue lacks. Single-brace slots stay for the caller.
std::optional<std::string> text(std::string_view key, const qevkit::L10n& l10n = qevkit::L10n::shared());

// The reason in the user's language, and in English.
std::string reasonWords(const IvuUnavailable& reason, const qevkit::L10n& l10n = qevkit::L10n::shared());
std::string reason(const IvuUnavailable& reason);

inline constexpr std::string_view notMeasured = "not measured";
inline constexpr std::string_view detailsInVantorel = "Details are in Vantorel.";
inline constexpr std::string_view moreInVantorel = "More in Vantorel.";
inline constexpr std::string_view wouldBeGuessing = "I'd be guessing there \u2014 not measured.";
inline constexpr std::string_view generalKnowledgePrefix = "From general knowledge, not from your projects:";

std::string englishOnlyVoice(const qevkit::L10n& l10n = qevkit::L10n::shared());
std::string plainStale(const qevkit::L10n& l10n = qevkit::L10n::shared());
std::string explainedByIvu(const qevkit::L10n& l10n = qevkit::L10n::shared());
std::string inEnglish(const qevkit::L10n& l10n = qevkit::L10n::shared());

}  // namespace VoiceCopy

}  // namespace ivukit
