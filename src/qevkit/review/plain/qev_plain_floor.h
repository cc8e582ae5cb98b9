#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/plain/plain_explanation.h"

// The floor every plain explanation must meet before a reader sees it: no
// part empty, no invisible format characters, only the reader's scripts,
// the finding's severity named, and nothing that plays the finding down,
// reassures, or names a lower severity. Pure functions; the tables are
// built once and only read.
namespace qevkit::QevPlainExplanation {

const std::vector<std::string>& reassurancePhrases();
const std::vector<std::string>& downgradeShared();
// Their own phrases followed by all of downgradeShared.
const std::vector<std::string>& downgradeHigh();
const std::vector<std::string>& downgradeMed();
// English severity label -> rank (the English floor).
const std::map<std::string, int>& severityRank();
// Severity key -> rank, without MEDIUM (the reader floor).
const std::map<std::string, int>& labelRank();
const std::vector<std::string>& englishSeverityLabels();
// Letters that pass for plain Latin ones (U+0131 -> i, ...).
const std::vector<std::pair<char32_t, char32_t>>& latinLookAlikes();

// Whole-word search of an English phrase whose spaces and hyphens may be
// any run of spaces and hyphens. A pattern that does not compile counts as
// found.
bool containsWord(std::string_view text, std::string_view phrase, bool caseSensitive);
// Compatibility decomposition with every combining mark removed.
std::string fold(std::string_view text);
// Search for a native phrase in text the caller has prepared.
bool hasNative(std::string_view text, std::string_view phrase, const QevReaderLexicon::Language& language);

bool passesFloor(const Explanation& explanation, std::string_view severity);
// `source` is the finding's canonical source.
bool passesReaderFloor(const Explanation& explanation, std::string_view severity,
                       const QevReaderLexicon::Language& language, std::string_view source);

}  // namespace qevkit::QevPlainExplanation
