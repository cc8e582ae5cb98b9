/*
 * Derives what screens show from a QevReview: seat state, severity counts and the headline
 * severity through QevSeverityLadder, and localised titles and coverage lines through the shared
 * L10n service. The published severity and high count turn into UNKNOWN or absent when no seat
 * ran. displayTitle combines targetLabel, per-level finding counts, panel state and coverageLabel
 * into one line.
 */
#include "qevkit/review/records/qev_review.h"

#include <map>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_severity_ladder.h"

namespace qevkit {

namespace {

std::string decimal(std::int64_t n) { return std::to_string(n); }

L10n& l10n() { return L10n::shared(); }

}  // namespace

const std::vector<std::string>& QevReview::failReasons() const {
    // A function-local empty list keeps the returned reference valid when no reasons are boxed.
    static const std::vector<std::string> none;
    return panelFailReasons ? *panelFailReasons : none;
}

bool QevReview::anySeatRan() const {
    for (const auto& m : members)
        if (m.ran) return true;
    return false;
}

bool QevReview::reviewComplete() const {
    if (!panelComplete) return false;
    // A review without a target has nothing that could have been cut, so the panel's completion
    // alone decides it.
    return !target || (!target->filesTruncated && !target->diffTruncated);
}

std::vector<std::string> QevReview::severities() const {
    std::vector<std::string> out;
    for (const auto& m : members)
        for (const auto& f : m.findings) out.push_back(f.severity);
    return out;
}

// Findings of seats that did not run still count here. With no findings at all, the ladder gives
// nothing and the result falls back to INFO.
std::string QevReview::maxSeverity() const { return QevSeverityLadder::headline(severities()).value_or("INFO"); }

std::string QevReview::publishedSeverity() const {
    return anySeatRan() ? maxSeverity() : std::string(severityUnmeasured);
}

namespace {

// "HIGH" or "CRITICAL" once upper-cased. A severity of ASCII alone (the
// worker's own words) is compared without making its upper case.
bool isHighSeverity(std::string_view severity) {
    // Folds only a to z, byte by byte, and a length mismatch fails at once: "High" matches HIGH,
    // while "highs" is rejected before any byte is compared.
    auto caseless = [severity](std::string_view word) {
        if (severity.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = severity[i];
            if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != word[i]) return false;
        }
        return true;
    };
    // Text outside ASCII takes full Unicode upper-casing, whose length may differ from the
    // input's.
    if (UnicodeText::isAscii(severity)) return caseless("HIGH") || caseless("CRITICAL");
    const std::string upper = UnicodeText::uppercased(severity);
    return upper == "HIGH" || upper == "CRITICAL";
}

}  // namespace

std::int64_t QevReview::highCount() const {
    std::int64_t n = 0;
    for (const auto& m : members)
        for (const auto& f : m.findings)
            if (isHighSeverity(f.severity)) ++n;
    return n;
}

std::optional<std::int64_t> QevReview::publishedHighCount() const {
    if (!anySeatRan()) return std::nullopt;
    return highCount();
}

bool QevReview::isSeed() const {
    // A review is a seed when its trigger source or model reads seed in any case, or when either
    // marker appears anywhere in the id.
    if (UnicodeText::lowercased(triggerSource) == "seed") return true;
    if (UnicodeText::lowercased(model) == "seed") return true;
    return id.find("vlseed") != std::string::npos || id.find("_seed") != std::string::npos;
}

const std::string& QevReview::displayHeadline(std::string_view localeId) const {
    // The comparison is exact, so a localeId of de-DE does not pick up a readerHeadline whose
    // language is de.
    if (readerHeadline && readerLanguage && *readerLanguage == localeId) return *readerHeadline;
    return headline;
}

std::string QevReview::strippingProductToken(std::string_view headline) {
    std::string_view t = UnicodeText::trimmed(headline);
    // Two characters or fewer cannot hold the three-letter token, so the text is returned trimmed.
    if (UnicodeText::characterCount(t) <= 2) return std::string(t);
    // No character outside ASCII lower-cases to q, e or v.
    std::string_view head = t.substr(0, 3);
    if (UnicodeText::lowercased(head) != "qev") return std::string(t);
    std::string_view r = t.substr(3);
    // A bare QEV becomes empty, which displayTitle turns into the scope wording.
    if (r.empty()) return {};
    std::size_t i = 0;
    while (i < r.size() && r[i] == ' ') ++i;
    constexpr std::string_view kMiddleDot = "\xC2\xB7";
    // Spaces and then a middle dot must follow the token: "QEV · 2 HIGH" leaves r as " · 2 HIGH",
    // i stops at 1, and the result is "2 HIGH". "QEVERY" keeps the whole trimmed text.
    if (r.substr(i, kMiddleDot.size()) != kMiddleDot) return std::string(t);
    return std::string(UnicodeText::trimmed(r.substr(i + kMiddleDot.size())));
}

std::optional<std::string> QevReview::targetLabel() const {
    if (!target) return std::nullopt;
    const auto& t = *target;
    // A wave needs its short commit. A missing or non-positive count uses the wording without a
    // number, while a count of 3 takes the plural form with n = 3.
    if (t.kind == "wave") {
        if (!t.commitShort) return std::nullopt;
        std::int64_t n = t.commitCount.value_or(0);
        if (n <= 0) return l10n().t("qev.review.commitsTo", {{"short", *t.commitShort}});
        return l10n().plural("qev.review.nCommitsTo", n, {{"short", *t.commitShort}});
    }
    if (t.kind == "working-tree") {
        if (!t.fileCount) return l10n().t("qev.review.uncommittedWork");
        return l10n().plural("qev.review.uncommittedWorkFiles", *t.fileCount);
    }
    // Any other kind falls back to a single-commit label when a short commit is known.
    if (t.commitShort) return l10n().t("qev.review.commit", {{"sha", *t.commitShort}});
    return std::nullopt;
}

std::optional<std::string> QevReview::coverageLabel() const {
    // Only a target with truncated files gets a coverage label. The branches choose wording by
    // which of fileCount and filesShown are known: both give a shown-of-total line such as 12 of
    // 40.
    if (!target || !target->filesTruncated) return std::nullopt;
    const auto& t = *target;
    if (!t.fileCount && !t.filesShown) return l10n().t("qev.review.partOfTheChange");
    if (!t.fileCount) return l10n().plural("qev.review.filesOfALargerChange", *t.filesShown);
    if (!t.filesShown) return l10n().t("qev.review.partOfFiles", {{"total", decimal(*t.fileCount)}});
    return l10n().t("qev.review.ofFiles", {{"shown", decimal(*t.filesShown)}, {"total", decimal(*t.fileCount)}});
}

std::optional<std::string> QevReview::partialTargetCoverage() const {
    // File truncation takes precedence. Diff truncation alone is worded only when no coverage
    // label exists.
    if (auto c = coverageLabel()) return c;
    if (!target || !target->diffTruncated) return std::nullopt;
    if (!target->fileCount) return l10n().t("qev.review.aTruncatedDiff");
    return l10n().plural("qev.review.truncatedDiffAcrossAll", *target->fileCount);
}

std::optional<std::string> QevReview::partialTargetLine() const {
    if (auto c = coverageLabel()) return l10n().t("qev.review.partialTargetThisVerdictCovers", {{"coverage", *c}});
    if (!target || !target->diffTruncated) return std::nullopt;
    if (!target->fileCount) return l10n().t("qev.review.partialTargetTruncatedDiff");
    return l10n().plural("qev.review.partialTargetTruncatedDiffAcross", *target->fileCount);
}

std::string QevReview::displayTitle() const {
    auto label = targetLabel();
    // Without a target label, the stripped headline becomes the title, or the scope wording when
    // stripping leaves nothing.
    if (!label) {
        std::string stripped = strippingProductToken(headline);
        if (!stripped.empty()) return stripped;
        return l10n().t("qev.review.scopeReview", {{"scope", scope}});
    }

    std::vector<std::string> parts;
    // Counts are keyed by titled severity but emitted in the ladder's level order, not the map's.
    // Levels with no findings, and titled forms absent from titledLevels, add no part.
    std::map<std::string, std::int64_t> counts;
    for (const auto& m : members)
        for (const auto& f : m.findings) ++counts[QevSeverityLadder::titled(f.severity)];
    for (std::string_view level : QevSeverityLadder::titledLevels()) {
        auto it = counts.find(std::string(level));
        if (it != counts.end() && it->second > 0) parts.push_back(decimal(it->second) + " " + std::string(level));
    }

    // Not-reviewed wins over panel-incomplete, so at most one of the two notes is added.
    if (!anySeatRan())
        parts.push_back(l10n().t("qev.review.title.notReviewed"));
    else if (!panelComplete)
        parts.push_back(l10n().t("qev.review.title.panelIncomplete"));

    if (auto c = coverageLabel())
        parts.push_back(l10n().t("qev.review.title.reviewedCoverage", {{"coverage", *c}}));
    else if (target && target->diffTruncated)
        parts.push_back(l10n().t("qev.review.title.truncatedDiff"));

    // The label is followed by an em dash, and the parts are joined by middle dots; two parts read
    // as "label — first · second".
    std::string title = *label + " \xE2\x80\x94 ";
    // With no counts and no notes, the title says that nothing was found above info.
    if (parts.empty()) return title + l10n().t("qev.review.title.nothingAboveInfo");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) title += " \xC2\xB7 ";
        title += parts[i];
    }
    return title;
}

}  // namespace qevkit
