#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/directives/issuer/directive_issuer.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

class ProjectDiscovery;
struct QevReaderLexicon;

// Directs every new review exactly once: after each scan, the reviews made
// since direction began and not yet directed are composed into directives,
// issued, and recorded in <bus>/.autonomous/directed.json. Reviews older
// than the record's start are never directed.
class AutonomousDirector {
public:
    struct Report {
        std::optional<std::int64_t> skippedAtStart;  // only on the run that starts a record
        std::vector<std::string> directedReviews;
        std::vector<std::string> issued;  // per review: its new ids, then its re-issued ones
        bool operator==(const Report&) const = default;
    };
    using Outcome = std::expected<Report, DirectiveRefusal>;
    using PlainLoader = std::function<QevPlainExplanation::Loaded(const QevReview&)>;

    static constexpr std::size_t kRecordLimit = 5000;
    static constexpr std::size_t kRecordCap = 4 * 1024 * 1024;

    // `lexicon` (may be null) holds plain explanations to the reader's floor.
    explicit AutonomousDirector(DirectiveIssuer issuer, std::shared_ptr<const QevReaderLexicon> lexicon = nullptr);

    // Never throws. A record that cannot be read is set aside beside itself
    // (directed.json.unreadable-<stamp>) before a new one is started.
    Outcome direct(const std::vector<QevReview>& reviews, const PlainLoader& plain, TimePoint now) const;

    static std::string recordPath(const std::string& busRoot) { return busRoot + "/.autonomous/directed.json"; }

private:
    DirectiveIssuer issuer_;
    std::shared_ptr<const QevReaderLexicon> lexicon_;
};

// The hub's entry after every review scan: runs the director and keeps the
// latest outcome for the board, which reads it from other threads.
class AutonomousAfterScan {
public:
    AutonomousDirector::Outcome run(const std::vector<QevReview>& reviews, const AutonomousDirector::PlainLoader& plain,
                                    TimePoint now, const DirectiveIssuer& issuer,
                                    std::shared_ptr<const QevReaderLexicon> lexicon = nullptr);
    std::optional<AutonomousDirector::Outcome> lastOutcome() const;

    // The plain-language sidecar of the review's findings record: the root is
    // the record path before its last "/.qev/findings/"; without one, missing.
    static QevPlainExplanation::Loaded plainFromRecordPath(const QevReview& review, const ProjectDiscovery& discovery);

private:
    std::mutex runLock_;  // two runs over one bus root must not overlap
    mutable std::mutex lock_;
    std::optional<AutonomousDirector::Outcome> last_;
};

}  // namespace qevkit
