/*
 * Decides when two receipts, artifact receipts or provenance records count as the same. Every text
 * field goes through receiptTextsEqual. It accepts byte-identical texts at once and otherwise
 * needs UnicodeText::canonicalCompare to return zero, so an id spelled with a precomposed accent
 * can match one spelled with a combining mark. Text lists compare position by position, and metric
 * maps compare by looking names up under the same text rule. Numbers and instants use plain ==.
 */
#include "qevkit/workspace/research/auto_research_receipt.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

namespace {

// The byte comparison runs first and skips the Unicode comparison whenever the texts are
// identical.
bool receiptTextsEqual(std::string_view a, std::string_view b) {
    return a == b || UnicodeText::canonicalCompare(a, b) == 0;
}

// Order matters: {"x","y"} and {"y","x"} are unequal even though they hold the same texts.
bool receiptTextListsEqual(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!receiptTextsEqual(a[i], b[i])) return false;
    return true;
}

// Map keys are unique only byte-wise, so each name in `a` is searched linearly through `b` by
// canonical equality. The first match decides, and a name with no match fails. With equal sizes,
// {"é" precomposed: 1} equals {"é" decomposed: 1}.
bool receiptMetricsEqual(const std::map<std::string, double>& a, const std::map<std::string, double>& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [name, value] : a) {
        bool found = false;
        for (const auto& [otherName, otherValue] : b)
            if (receiptTextsEqual(name, otherName)) {
                found = value == otherValue;
                break;
            }
        if (!found) return false;
    }
    return true;
}

}  // namespace

bool AutoResearchArtifactReceipt::operator==(const AutoResearchArtifactReceipt& other) const {
    return receiptTextsEqual(relativePath, other.relativePath) && byteCount == other.byteCount &&
           receiptTextsEqual(digest, other.digest);
}

// Copies each source's id and digest in the snapshot's stored order, so index i of both lists
// describes the same source.
AutoResearchProvenance AutoResearchProvenance::of(const AutoResearchInputSnapshot& snapshot) {
    AutoResearchProvenance out;
    for (const auto& source : snapshot.sources()) {
        out.sourceIDs.push_back(source.sourceID());
        out.sourceDigests.push_back(source.digest());
    }
    return out;
}

bool AutoResearchProvenance::operator==(const AutoResearchProvenance& other) const {
    return receiptTextListsEqual(sourceIDs, other.sourceIDs) &&
           receiptTextListsEqual(sourceDigests, other.sourceDigests);
}

bool AutoResearchReceipt::operator==(const AutoResearchReceipt& other) const {
    return receiptTextsEqual(experimentID, other.experimentID) && receiptTextsEqual(snapshotID, other.snapshotID) &&
           receiptTextsEqual(evaluatorVersion, other.evaluatorVersion) && status == other.status &&
           score.has_value() == other.score.has_value() && (!score || *score == *other.score) &&
           receiptMetricsEqual(metrics, other.metrics) && startedAt == other.startedAt &&
           finishedAt == other.finishedAt && budget == other.budget && resources == other.resources &&
           artifactReceipts == other.artifactReceipts && provenance == other.provenance && failure == other.failure;
}

}  // namespace qevkit
