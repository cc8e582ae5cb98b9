/*
 * Builds and holds the process's crew: a crew board model over the crew and company-profile
 * stores, a memo of owner-line faces, and the clock both are read against. `shared` makes the
 * single instance lazily and asks its first reading on the worker pool, so construction never
 * waits on the files. `reloadOnPool` reads the files off the GUI thread and hands the result to
 * the board only if no newer reload was asked and no reading landed meanwhile. `ownerLines`
 * answers finding owners through the memo against the board's current reading, and `followReading`
 * forwards reading changes to a caller.
 */
#include "vantorel/screens/team/crew/vl_crew.h"

#include <mutex>

#include "qevkit/review/records/qev_finding_item.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/team/crew/team_crew_projects.h"
#include "vantorel/services/opening/file_manager_reveal.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

// `clock_` is declared before `board_`, so it is moved in first and `*clock_` already refers to
// the clock when the board is built from it; the field order must stay so.
VLCrew::VLCrew(qevkit::crew::CrewStore store, qevkit::crew::CompanyProfileStore profiles,
               std::shared_ptr<const qevkit::Clock> clock, ShowInFileManager show)
    : clock_(std::move(clock)),
      show_(std::move(show)),
      board_(std::move(store), std::move(profiles), *clock_),
      memo_() {}

// The `Unread` tag reaches the board, which starts with no reading; `shared` uses this form so the
// files are only read on the pool.
VLCrew::VLCrew(ivukit::CrewBoardModel::Unread unread, qevkit::crew::CrewStore store,
               qevkit::crew::CompanyProfileStore profiles, std::shared_ptr<const qevkit::Clock> clock,
               ShowInFileManager show)
    : clock_(std::move(clock)),
      show_(std::move(show)),
      board_(unread, std::move(store), std::move(profiles), *clock_),
      memo_() {}

VLCrew& VLCrew::shared(AppState& state) {
    // `call_once` builds the crew for the first caller only; later calls with another `state` get
    // the same crew, and that `state` is not used.
    static std::once_flag once;
    static std::unique_ptr<VLCrew> crew;
    std::call_once(once, [&] {
        const HubContext& context = state.context();
        const std::string& support = context.paths.supportFolder;
        crew = std::make_unique<VLCrew>(
            ivukit::CrewBoardModel::Unread{}, qevkit::crew::CrewStore(qevkit::crew::CrewStore::defaultPath(support)),
            qevkit::crew::CompanyProfileStore(qevkit::crew::CompanyProfileStore::defaultPath(support)), context.clock,
            revealInFileManager);
        // The state is the receiver, so the first reading is dropped if the state is gone before
        // it arrives.
        crew->reloadOnPool(state.workers(), &state);
    });
    return *crew;
}

void VLCrew::reloadOnPool(WorkerPool& pool, QObject* receiver, std::function<void()> done) {
    // Two snapshots guard the result: `asked` is this request's number, `basis` the board's
    // reading count now. Example: reloads A (asked 1) and B (asked 2) are queued; A returns when
    // `reloadsAsked_` is 2 and is dropped, B is taken unless a reading was published after B was
    // asked.
    const std::uint64_t asked = ++reloadsAsked_;
    const std::uint64_t basis = board_.readings();
    pool.run(
        receiver,
        [store = board_.store(), profiles = board_.profiles()] {
            return ivukit::CrewBoardModel::load(store, profiles);
        },
        [this, asked, basis, done = std::move(done)](ivukit::CrewBoardModel::Loaded loaded) {
            if (asked == reloadsAsked_ && basis == board_.readings()) board_.take(std::move(loaded));
            // `done` runs whether or not the reading was taken.
            if (done) done();
        });
}

void VLCrew::followReading(QObject* receiver, std::function<void()> changed) {
    const auto token = board_.addListener([changed = std::move(changed)](ivukit::CrewBoardModel::Property property) {
        if (property == ivukit::CrewBoardModel::Property::reading) changed();
    });
    // `followers_` is the connection's context, so the crew's destruction cuts the connection
    // before the lambda could reach a dead `this`; the receiver's destruction removes the board
    // listener.
    QObject::connect(receiver, &QObject::destroyed, followers_.get(), [this, token] { board_.removeListener(token); });
}

qevkit::ReviewCardDetail::OwnerLines VLCrew::ownerLines(
    const std::vector<std::pair<std::string, const qevkit::QevFindingItem*>>& findings) {
    // A pair without its finding is asked as an empty one, so the faces stay
    // side by side with the pairs.
    std::vector<qevkit::QevFindingItem> items;
    items.reserve(findings.size());
    // A pair with a null item gets a default item so the faces stay index-aligned with `findings`.
    for (const auto& [id, item] : findings) items.push_back(item ? *item : qevkit::QevFindingItem{});
    const auto faces = memo_.faces(items, board_.reading(), clock_->now());
    qevkit::ReviewCardDetail::OwnerLines lines;
    // Bounded by both sizes, so a shorter faces vector only loses trailing lines.
    for (std::size_t at = 0; at < findings.size() && at < faces.size(); ++at) {
        // Placeholder items for null pairs never yield a line, even if the memo gave them a face.
        if (!faces[at] || !findings[at].second) continue;
        // Assignment by id, so a repeated id keeps the later pair's face.
        lines[findings[at].first] =
            qevkit::CrewOwnerLineFace{faces[at]->owner, faces[at]->route, std::nullopt, faces[at]->refused};
    }
    return lines;
}

qevkit::ReviewCardDetail::OwnerLookup VLCrew::ownerLookup() {
    // The lookup captures `this`; it must not be called after the crew is destroyed.
    return [this](const std::vector<std::pair<std::string, const qevkit::QevFindingItem*>>& findings) {
        return ownerLines(findings);
    };
}

void VLCrew::reveal(const std::string& path) const {
    if (!show_) return;
    // The store decides through `revealable`; an empty answer shows nothing.
    if (const auto file = ivukit::CrewBoardActions::revealable(path, board_.store())) show_(*file);
}

std::vector<ivukit::CrewBoardProject> VLCrew::projects(AppState& state) {
    return TeamCrewProjects::of(state.reviews().qevReviews(), state.configuration().qevConfig().watchRoots,
                                state.context().paths.home);
}

}  // namespace vantorel
