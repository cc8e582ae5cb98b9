#pragma once
#include <string>

#include "qevkit/review/records/qev_finding_item.h"

namespace qevkit::QevPlainExplanation {

// The finding's canonical source: severity, title, detail, evidence,
// disproof, file and line joined by U+001F; absent fields are empty.
std::string canonicalSource(const QevFindingItem& item);

// The identity of a finding that carries no fingerprint: the lowercase hex
// SHA-256 of its canonical source.
std::string sourceSHA256(const QevFindingItem& item);

}  // namespace qevkit::QevPlainExplanation
