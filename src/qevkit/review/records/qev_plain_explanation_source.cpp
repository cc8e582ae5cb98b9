/*
 * Builds a finding's canonical source text and its SHA-256. The hash stands as the identity of a
 * finding that has no fingerprint.
 */
#include "qevkit/review/records/qev_plain_explanation_source.h"

#include "qevkit/foundation/core/sha256_hex.h"

namespace qevkit::QevPlainExplanation {

std::string canonicalSource(const QevFindingItem& item) {
    // With six separators present every time, an absent field still keeps its slot, so a missing
    // file and a missing line are told apart.
    const std::string separator = "\x1F";
    return item.severity + separator + item.title + separator + item.detail + separator + item.evidence.value_or("") +
           separator + item.disproof.value_or("") + separator + item.file.value_or("") + separator +
           (item.line ? std::to_string(*item.line) : std::string());
}

std::string sourceSHA256(const QevFindingItem& item) { return sha256Hex(canonicalSource(item)); }

}  // namespace qevkit::QevPlainExplanation
