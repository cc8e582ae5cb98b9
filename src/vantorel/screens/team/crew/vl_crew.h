#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "ivukit/crewboard/model/crew_board_model.h"
#include "ivukit/crewboard/ownerlines/crew_owner_line.h"
#include "qevkit/findings/cards/review_card_detail.h"
#include "qevkit/foundation/core/clock.h"

namespace vantorel {

class AppState;
class WorkerPool;

// The crew as the whole application shares it: one crew board model (the
// team route's crew lens, the review console and the review cards read
// the same crew file through it) and one memo of owner-line faces. Made
// once for the process by `shared`, on first use, and kept to the end;
// tests make their own over a home of their own. GUI thread only; the
// files may be read on the worker pool (reloadOnPool).
class VLCrew {
public:
    // Where a revealable crew file is shown selected.
    using ShowInFileManager = std::function<void(const std::string& path)>;

    VLCrew(qevkit::crew::CrewStore store, qevkit::crew::CompanyProfileStore profiles,
           std::shared_ptr<const qevkit::Clock> clock, ShowInFileManager show);
    // Made without reading the files: as no crew until a reading lands.
    VLCrew(ivukit::CrewBoardModel::Unread, qevkit::crew::CrewStore store, qevkit::crew::CompanyProfileStore profiles,
           std::shared_ptr<const qevkit::Clock> clock, ShowInFileManager show);

    // The process's crew over the crew and company-profile files of the
    // hub's support folder, the desktop's file manager showing reveals. Its
    // first reading is made on the hub's pool: until it lands the crew
    // answers as no crew.
    static VLCrew& shared(AppState& state);

    // Reads the crew files again on `pool` and publishes the reading on the
    // GUI thread, unless a reading was published since this was asked or a
    // newer one was asked; then `done`. Nothing lands once `receiver` is gone.
    void reloadOnPool(WorkerPool& pool, QObject* receiver, std::function<void()> done = {});
    // `changed` whenever the crew file's reading changes (the owner lines may
    // answer differently), for as long as `receiver` lives.
    void followReading(QObject* receiver, std::function<void()> changed);

    ivukit::CrewBoardModel& board() { return board_; }
    ivukit::CrewOwnerLineMemo& ownerLinesMemo() { return memo_; }

    // Finding id -> the crew seat that owns it, against the board's current
    // reading at the clock's now, through the shared memo. Findings given
    // no face are absent; an id given twice keeps the later pair's face.
    qevkit::ReviewCardDetail::OwnerLines ownerLines(
        const std::vector<std::pair<std::string, const qevkit::QevFindingItem*>>& findings);
    // The lookup the review cards and the review console take.
    qevkit::ReviewCardDetail::OwnerLookup ownerLookup();

    // Shows the file in the file manager when it is a crew file the board's
    // store may reveal; anything else is dropped.
    void reveal(const std::string& path) const;

    // The crew board's projects of the hub's reviews and watch roots.
    static std::vector<ivukit::CrewBoardProject> projects(AppState& state);

private:
    std::shared_ptr<const qevkit::Clock> clock_;
    ShowInFileManager show_;
    ivukit::CrewBoardModel board_;
    ivukit::CrewOwnerLineMemo memo_;
    std::uint64_t reloadsAsked_ = 0;
    // Holds the followers' connections, so none outlives the crew.
    std::unique_ptr<QObject> followers_ = std::make_unique<QObject>();
};

}  // namespace vantorel
