#pragma once
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/decisions/board/drift_board.h"
#include "qevkit/decisions/registry/decision_registry.h"
#include "qevkit/foundation/core/clock.h"

namespace vantorel {

// The decisions as the hub last loaded or changed them: the registry, the
// last sweep's evaluations, the drift board's rows and the flags the board
// words (never read, unreadable file, a save that failed, a refresh under
// way), and the decision selected on the board. Written by the decisions
// service and the board; `changed` after each publish.
class DecisionsState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What the outcome of recording a decision by hand was.
    struct RecordOutcome {
        enum class Kind { recorded, refused, writeFailed };
        Kind kind = Kind::refused;
        std::optional<qevkit::DecisionRecord> record;                   // recorded
        std::vector<qevkit::DecisionRegistry::RecordProblem> problems;  // refused
        bool operator==(const RecordOutcome&) const = default;
    };

    const qevkit::DecisionRegistry& registry() const { return registry_; }
    const qevkit::DriftEvaluations& driftResults() const { return driftResults_; }
    const std::vector<qevkit::DriftRow>& driftRows() const { return driftRows_; }
    int repoCount() const { return repoCount_; }
    bool scanned() const { return scanned_; }
    bool unreadable() const { return unreadable_; }
    const std::optional<qevkit::TimePoint>& unreadableCheckedAt() const { return unreadableCheckedAt_; }
    // When a save of a changed registry last failed; none once one succeeds.
    const std::optional<qevkit::TimePoint>& saveFailedAt() const { return saveFailedAt_; }
    const std::optional<qevkit::TimePoint>& sweptAt() const { return sweptAt_; }
    bool scanInFlight() const { return scanInFlight_; }
    const std::optional<std::string>& selectedDecisionId() const { return selected_; }
    // The last re-scan of git history the user asked for: when its sweep
    // ended and how many decisions it added to the record.
    struct Rescan {
        qevkit::TimePoint at;
        int added = 0;
        bool operator==(const Rescan&) const = default;
    };
    const std::optional<Rescan>& lastRescan() const { return lastRescan_; }

    void setRegistry(qevkit::DecisionRegistry registry);
    void setDriftResults(qevkit::DriftEvaluations results);
    void setDriftRows(std::vector<qevkit::DriftRow> rows);
    void setRepoCount(int count);
    void setScanned(bool scanned);
    void setUnreadable(bool unreadable, std::optional<qevkit::TimePoint> checkedAt);
    void setSaveFailedAt(std::optional<qevkit::TimePoint> at);
    void setSweptAt(qevkit::TimePoint at);
    void setScanInFlight(bool inFlight);
    void setSelectedDecisionId(std::optional<std::string> id);
    void setLastRescan(Rescan rescan);

signals:
    void changed();
    void selectionChanged();

private:
    qevkit::DecisionRegistry registry_;
    qevkit::DriftEvaluations driftResults_;
    std::vector<qevkit::DriftRow> driftRows_;
    int repoCount_ = 0;
    bool scanned_ = false;
    bool unreadable_ = false;
    std::optional<qevkit::TimePoint> unreadableCheckedAt_;
    std::optional<qevkit::TimePoint> saveFailedAt_;
    std::optional<qevkit::TimePoint> sweptAt_;
    bool scanInFlight_ = false;
    std::optional<std::string> selected_;
    std::optional<Rescan> lastRescan_;
};

}  // namespace vantorel
