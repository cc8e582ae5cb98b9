#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/review/records/finding_lifecycle.h"
#include "qevkit/review/records/obsidian_panel_status.h"
#include "qevkit/review/records/qev_member_result.h"
#include "qevkit/review/records/qev_one_word_optional.h"
#include "qevkit/review/records/qev_optional_text.h"
#include "qevkit/review/records/qev_record_stamp.h"
#include "qevkit/review/records/qev_review_target.h"
#include "qevkit/review/records/qev_shared_box.h"
#include "qevkit/review/records/qev_shared_text.h"

namespace qevkit {

// One review record of one watch root: the result of one run of the review
// worker over one repository, with its seats' results. id to path are fixed
// once built; status onwards may be changed by their holder. The computed
// members give the honest wording the screens use: a value that was not
// measured stays absent, never 0 or clean.
struct QevReview {
    std::string id;  // identity; key of acknowledgements, claims and verdicts
    TimePoint createdAt;
    QevSharedText projectId;
    QevSharedText projectName;
    QevSharedText repoRoot;  // the root the record was read from
    QevSharedText scope;     // "last-work", "last-commit", "last-wave", ...
    QevSharedText headline;  // repeats across records of one kind of run
    QevSharedText triggerEvent;
    QevSharedText triggerSource;  // "seed" marks a sample record
    QevSharedText model;
    QevOneWordOptional<double> costUSD;  // one word: not a number is "no cost"
    bool panelComplete = false;
    std::vector<QevMemberResult> members;  // ascending by name when read
    std::string path;                      // the record file
    QevSharedText status;                  // "read" or "unread"
    std::optional<FindingLifecycle> lifecycle;
    QevOneWordOptional<std::int64_t> panelExpected;
    QevOptionalText claimedRepoRoot;
    // Rarely written: one pointer each while absent.
    QevSharedBox<std::vector<std::string>> panelFailReasons;  // never an empty list
    QevSharedBox<std::vector<std::string>> panelRan;
    QevSharedBox<std::vector<std::string>> panelFailed;
    QevSharedBox<ObsidianPanelStatus> obsidianPanel;
    QevSharedBox<QevReviewTarget> target;
    QevOptionalText readerLanguage;  // never "en"
    QevOptionalText readerHeadline;
    QevOptionalText triggerSessionId;
    QevOptionalText triggerAgentId;
    QevOptionalText triggerSessionCwd;
    QevOptionalText targetCommit;
    QevOptionalText projectBranch;
    // Set when the findings' long texts (detail, evidence, disproof, fix)
    // were left out after reading, to be read again from `path` when a
    // screen or an export needs them: the record's stamp when it was read.
    QevSharedBox<QevRecordStamp> bodiesLeftOut;

    static constexpr std::string_view severityUnmeasured = "UNKNOWN";
    static constexpr std::string_view severityUnverified = "UNVERIFIED";

    bool operator==(const QevReview&) const = default;

    bool isUnread() const { return status != "read"; }
    // The panel's "seat: reason" lines, none when it gave none.
    const std::vector<std::string>& failReasons() const;

    // Seat state.
    bool anySeatRan() const;
    // The panel completed and nothing handed to it was cut.
    bool reviewComplete() const;
    bool targetTruncated() const { return target && target->filesTruncated; }
    bool targetDiffTruncated() const { return target && target->diffTruncated; }

    // Severity. maxSeverity is the ladder's headline over every finding of
    // every member (ran or not), "INFO" without findings; the published
    // forms say "UNKNOWN" / absent when no seat ran.
    std::vector<std::string> severities() const;
    std::string maxSeverity() const;
    std::string publishedSeverity() const;
    std::int64_t highCount() const;
    std::optional<std::int64_t> publishedHighCount() const;

    FindingLifecycle effectiveLifecycle() const { return lifecycle.value_or(FindingLifecycle::created); }
    bool isSeed() const;

    // Wording, through the localisation service.
    // readerHeadline when it is written in exactly this language, else headline.
    const std::string& displayHeadline(std::string_view localeId) const;
    const std::string& displayHeadline(AppLocale locale) const { return displayHeadline(rawValue(locale)); }
    // "QEV · 2 HIGH in parser" -> "2 HIGH in parser"; other texts trimmed or kept.
    static std::string strippingProductToken(std::string_view headline);
    std::optional<std::string> targetLabel() const;
    std::optional<std::string> coverageLabel() const;
    std::optional<std::string> partialTargetCoverage() const;
    std::optional<std::string> partialTargetLine() const;
    std::string displayTitle() const;
};

}  // namespace qevkit
