/*
 * Runs the journey load as a chain of pool requests: days, then inputs, then the resume brief.
 * Each step publishes its list into the journey state before it starts the next. A shared Load
 * carries the tool bridge, project, scope key, collected notes and the caller's callback along the
 * chain. Each new load bumps a generation counter, and a step whose load is no longer the newest
 * calls the callback and stops without publishing. The last step merges the notes, records the
 * loaded scope and chooses between a ready and an error state.
 */
#include "vantorel/services/history/journey_service.h"

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "vantorel/services/history/session_history_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/history/journey_state.h"
#include "vantorel/state/history/session_history_state.h"

namespace vantorel {

using qevkit::history::KestruneError;

// State of one load, passed from step to step; it is shared so the pool callbacks keep it alive
// until the chain ends.
struct JourneyService::Load {
    std::uint64_t generation = 0;
    std::shared_ptr<SessionHistoryService::PoolBridge> tool;
    std::optional<std::string> project;
    std::string scopeKey;
    std::vector<std::string> notes;
    bool unsupported = false;
    std::function<void()> done;

    // Every failed step adds its description as a note, and an unsupported verb also marks the
    // surface unsupported, which finish publishes.
    void failed(const KestruneError& error) {
        notes.push_back(error.description());
        if (error.kind == KestruneError::Kind::unsupportedVerb) unsupported = true;
    }
};

JourneyService::JourneyService(JourneyState& journey, SessionHistoryState& history, SessionHistoryService& service,
                               ActivityState& activity, WorkerPool& pool,
                               std::function<std::chrono::system_clock::time_point()> now, std::string version,
                               QObject* parent)
    : QObject(parent),
      journey_(journey),
      history_(history),
      service_(service),
      activity_(activity),
      pool_(pool),
      now_(std::move(now)),
      version_(std::move(version)) {}

std::optional<std::string> JourneyService::briefMarkdown() const { return journey_.briefMarkdown(version_); }

bool JourneyService::current(const Load& load) const { return load.generation == generation_; }

void JourneyService::ensureJourneyLoaded(std::function<void()> done) {
    // While a load runs, the callback fires at once rather than when that load ends, and a scope
    // that is already loaded is not loaded again.
    if (journey_.loadState().kind == qevkit::LoadState::Kind::loading ||
        journey_.loadedScopeKey() == history_.journeyScopeKey()) {
        if (done) done();
        return;
    }
    loadJourneySurface(std::move(done));
}

void JourneyService::loadJourneySurface(std::function<void()> done) {
    // The environment is checked first so that, when the tools are missing, unreachableText
    // reports the problem just found.
    service_.checkEnvironment();
    const auto paths = service_.toolPaths();
    if (!paths) {
        journey_.setLoadState(qevkit::LoadState::error(service_.unreachableText()));
        if (done) done();
        return;
    }
    journey_.setLoadState(qevkit::LoadState::loading());
    journey_.setBriefCopied(false);
    auto load = std::make_shared<Load>();
    // Bumping the counter makes every earlier load stale, so their pending steps stop when their
    // answers arrive.
    load->generation = ++generation_;
    load->tool = service_.bridgeFor(*paths);
    load->project = history_.selectedProject();
    load->scopeKey = history_.journeyScopeKey();
    load->done = std::move(done);
    loadDays(std::move(load));
}

// One list of the load: asked on the pool, published on arrival (empty and
// a note when it failed), then `next`; nothing more once a newer load began.
template <class Work, class Publish>
void JourneyService::loadList(std::shared_ptr<Load> load, Work work, Publish publish,
                              void (JourneyService::*next)(std::shared_ptr<Load>)) {
    pool_.run(this, std::move(work), [this, load, publish, next](std::invoke_result_t<Work&> answer) {
        // A stale load still calls its callback so the caller is not left waiting, but its later
        // steps and finish are skipped, leaving the scope and load state to the newer load.
        if (!current(*load)) return load->done ? load->done() : void();
        if (answer) {
            publish(std::move(*answer));
        } else {
            publish({});
            load->failed(answer.error());
        }
        (this->*next)(load);
    });
}

void JourneyService::loadDays(std::shared_ptr<Load> load) {
    loadList(
        load,
        [tool = load->tool, project = load->project] {
            return tool->bridge.journey(project, std::nullopt, kJourneyTimeout);
        },
        [this](std::vector<qevkit::history::KestruneJourneyEntry> days) { journey_.setEntries(std::move(days)); },
        &JourneyService::loadInputs);
}

void JourneyService::loadInputs(std::shared_ptr<Load> load) {
    loadList(
        load,
        [tool = load->tool, project = load->project] {
            return tool->bridge.inputs(project, kInputsLimit, kJourneyTimeout);
        },
        [this](std::vector<qevkit::history::KestruneInputRecord> inputs) { journey_.setInputs(std::move(inputs)); },
        &JourneyService::loadResume);
}

void JourneyService::loadResume(std::shared_ptr<Load> load) {
    // With no project, or an empty name, there is no resume to ask for: it is cleared and the load
    // finishes without a pool request.
    if (!load->project || load->project->empty()) {
        journey_.setResume(std::nullopt);
        return finish(load);
    }
    pool_.run(
        this,
        [tool = load->tool, project = *load->project] {
            return tool->bridge.resume(project, kResumeDays, kResumeTimeout);
        },
        [this, load](qevkit::history::KestruneResult<qevkit::history::KestruneResume> resume) {
            if (!current(*load)) return load->done ? load->done() : void();
            if (resume) {
                // A non-empty note from a successful resume joins the load's notes, as an error
                // would.
                if (resume->note && !resume->note->empty()) load->notes.push_back(*resume->note);
                journey_.setResume(std::move(*resume));
            } else {
                journey_.setResume(std::nullopt);
                load->failed(resume.error());
            }
            finish(load);
        });
}

void JourneyService::finish(std::shared_ptr<Load> load) {
    journey_.setUnsupported(load->unsupported);
    journey_.setLoadedScopeKey(load->scopeKey);
    std::vector<std::string> distinct;
    // Notes are de-duplicated in order of first appearance, then joined with a middle dot: notes
    // a, b, a become "a · b".
    for (const auto& note : load->notes)
        if (std::find(distinct.begin(), distinct.end(), note) == distinct.end()) distinct.push_back(note);
    std::optional<std::string> joined;
    for (const auto& note : distinct) joined = joined ? *joined + " · " + note : note;
    journey_.setNote(joined);
    // Only a load that brought nothing at all and has a note shows as an error; partial answers
    // with notes still count as ready and stamp the refresh time.
    if (journey_.entries().empty() && journey_.inputs().empty() && !journey_.resume() && joined) {
        journey_.setLoadState(qevkit::LoadState::error(*joined));
    } else {
        journey_.setLoadState(qevkit::LoadState::ready());
        activity_.stampRefresh(now_());
    }
    if (load->done) load->done();
}

}  // namespace vantorel
