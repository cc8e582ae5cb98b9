#pragma once
#include <QObject>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/judgement/seat_judgement.h"
#include "qevkit/review/verdicts/qev_seat_verdict_store.h"

namespace qevkit {
class Defaults;
}

namespace vantorel {

class AlertsState;
class ConfigurationState;
class ReviewsState;
class WorkerPool;
struct HubNeighbours;

// How the user acts on findings: acknowledging records (the acknowledgement
// list, the published records and unread count, the agents' inbox, the
// alert rows) and giving operator verdicts on seat findings through the
// verdict store, whose current contents and failure text are republished.
// A large record is marked read on the worker pool, from the published
// list, and the finished list handed back: until then the acknowledged ids
// wait, and an answer made from a list a refresh has since replaced is made
// again from the newer one.
class SeatVerdictService : public QObject {
    Q_OBJECT
public:
    struct Parts {
        ConfigurationState& configuration;
        ReviewsState& reviews;
        AlertsState& alerts;
        qevkit::Defaults& defaults;
        std::shared_ptr<const qevkit::Clock> clock;
        const HubNeighbours& neighbours;
        std::string verdictDirectory;  // <support>/qev-seat-verdicts-v1
        WorkerPool* pool = nullptr;    // none: every acknowledgement in place
    };

    // Up to this many reviews are marked read at once, in place.
    static constexpr std::size_t kReviewsAckedInPlace = 400;

    explicit SeatVerdictService(Parts parts, QObject* parent = nullptr);

    void ackQev(const std::vector<std::string>& ids);
    // Acknowledged ids not yet shown read in the published list.
    const std::set<std::string>& ackPending() const { return pending_; }
    // The thread that made the last list marked read.
    std::thread::id lastAckMadeOn() const { return ackMadeOn_; }

    const std::string& qevSeatVerdictDirectory() const { return parts_.verdictDirectory; }
    void setQevSeatVerdictDirectory(std::string directory) { parts_.verdictDirectory = std::move(directory); }
    void loadQevSeatVerdicts();
    // The same reading on the pool, as at start: the answer is dropped when
    // the verdicts were published meanwhile (a load in place, a recording).
    void loadQevSeatVerdictsOnPool();
    std::optional<qevkit::QevSeatVerdictWriteResult> recordQevVerdict(const qevkit::QevSeatVerdict& verdict);
    std::optional<qevkit::QevSeatVerdictKind> qevVerdict(const qevkit::SeatFinding& finding) const;
    std::optional<std::pair<qevkit::SeatFinding, qevkit::SeatVerdictControl>> worstUnjudgedFinding(
        const std::string& reviewID);

private:
    void markRead();
    qevkit::QevSeatVerdictStore::Result<qevkit::QevSeatVerdictStore*> openStore();
    void republish();
    void publishLoad(const qevkit::QevSeatVerdictStore::Result<qevkit::QevSeatVerdictLoad>& loaded);
    void publishNothingRecorded();

    Parts parts_;
    std::unique_ptr<qevkit::QevSeatVerdictStore> store_;
    std::set<std::string> pending_;
    std::uint64_t ackAsked_ = 0;
    std::thread::id ackMadeOn_;
    std::uint64_t verdictsPublished_ = 0;
};

}  // namespace vantorel
