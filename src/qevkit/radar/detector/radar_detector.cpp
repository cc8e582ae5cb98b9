/*
 * Judges one transcript trace: its current state, whether it is stuck, and whether it is looping.
 * `RadarContact::build` bundles these with the contact's id, files and directive tally. Tool names
 * are matched against fixed families to tell sub-agent, edit and file calls apart. Each judgment
 * first checks whether the trace can answer at all and returns unmeasured with a reason when it
 * cannot, so a condition the transcript cannot record is never reported absent. `stuck` relies on
 * `state`, and both look only at the last activity, while `looping` looks at a window of recent
 * actions.
 */
#include "qevkit/radar/detector/radar_detector.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace qevkit {

namespace {

constexpr std::pair<RadarConditionKind, std::string_view> kRadarConditionWords[] = {
    {RadarConditionKind::stuck, "stuck"},
    {RadarConditionKind::looping, "looping"},
    {RadarConditionKind::drifting, "drifting"},
    {RadarConditionKind::colliding, "colliding"},
    {RadarConditionKind::stoppedWithOpenHigh, "stopped_with_open_high"},
};

// False for an absent tool; otherwise an exact, case-sensitive match against the family.
bool detectorToolIn(const std::optional<std::string>& tool, std::initializer_list<std::string_view> family) {
    return tool && std::find(family.begin(), family.end(), *tool) != family.end();
}

double detectorSeconds(TimePoint::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

std::string_view radarConditionRaw(RadarConditionKind kind) {
    for (const auto& [k, word] : kRadarConditionWords)
        if (k == kind) return word;
    // Fallback for values outside the table.
    return "stuck";
}

std::optional<RadarConditionKind> radarConditionKind(std::string_view word) {
    for (const auto& [k, w] : kRadarConditionWords)
        if (w == word) return k;
    return std::nullopt;
}

std::string_view radarLoopShapeRaw(RadarLoopShape shape) {
    // Anything other than sameEdit is written as same_failure.
    return shape == RadarLoopShape::sameEdit ? "same_edit" : "same_failure";
}

std::optional<RadarLoopShape> radarLoopShape(std::string_view word) {
    if (word == "same_edit") return RadarLoopShape::sameEdit;
    if (word == "same_failure") return RadarLoopShape::sameFailure;
    return std::nullopt;
}

namespace RadarDetector {

bool isSubagentTool(const std::optional<std::string>& tool) { return detectorToolIn(tool, {"Agent", "Task"}); }
bool isEditTool(const std::optional<std::string>& tool) {
    return detectorToolIn(tool, {"Edit", "Write", "MultiEdit", "NotebookEdit"});
}
bool isFileTool(const std::optional<std::string>& tool) {
    return detectorToolIn(tool, {"Read", "Edit", "Write", "MultiEdit", "NotebookEdit"});
}

RadarContactState state(const RadarTrace& trace) {
    using K = RadarContactState::Kind;
    // Only an unreadable trace is unmeasured here; a partial trace is judged on what was read.
    if (trace.reading.kind == RadarTraceReading::Kind::unreadable) return {K::unmeasured, trace.reading.detail};
    if (trace.activities.empty()) return {K::unmeasured, std::string(RadarReason::noActivity)};
    const auto& last = trace.activities.back();
    switch (last.kind) {
        case RadarActivity::Kind::turnEnd: return {K::waiting, {}};
        case RadarActivity::Kind::sessionEnd: return {K::ended, {}};
        case RadarActivity::Kind::prompt: return {K::working, {}};
        case RadarActivity::Kind::action: break;
    }
    // A pending sub-agent call is the one action that does not count as working: the session is
    // waiting for that call to finish.
    if (last.outcome.kind == RadarActivity::Outcome::Kind::pending && isSubagentTool(last.tool))
        return {K::waitingOnSubagent, {}};
    return {K::working, {}};
}

RadarConditionVerdict stuck(const RadarTrace& trace, TimePoint now, const RadarThresholds& thresholds) {
    if (trace.reading.kind == RadarTraceReading::Kind::unreadable)
        return RadarConditionVerdict::unmeasured(trace.reading.detail);
    if (trace.activities.empty() || !trace.lastEventAt)
        return RadarConditionVerdict::unmeasured(std::string(RadarReason::noActivity));
    // This value is negative when the last event is in the past. A last event more than futureSkew
    // seconds ahead of now (300 by default, e.g. 400 s ahead) makes silence unmeasurable. A
    // smaller lead passes and yields a negative quiet time, which reads as absent below.
    const double ahead = detectorSeconds(*trace.lastEventAt - now);
    if (ahead > thresholds.futureSkew) return RadarConditionVerdict::unmeasured(std::string(RadarReason::clockAhead));
    const auto current = state(trace);
    if (current.kind == RadarContactState::Kind::unmeasured) return RadarConditionVerdict::unmeasured(current.reason);
    // Waiting, waiting on a sub-agent and ended are never stuck, whatever the silence.
    if (current.kind != RadarContactState::Kind::working) return RadarConditionVerdict::absent();
    const double quiet = detectorSeconds(now - *trace.lastEventAt);
    if (quiet < thresholds.stuckAfter) return RadarConditionVerdict::absent();
    // Checked after the quiet test, so a recently active trace reads absent even when the
    // transcript cannot show pending calls. Without that record, a call still waiting cannot be
    // told from silence.
    if (!trace.capabilities.contains(RadarTraceCapabilities::inFlight))
        return RadarConditionVerdict::unmeasured(std::string(RadarReason::noInFlightRecord));
    const auto& last = trace.activities.back();
    RadarConditionFacts facts;
    facts.tool = last.tool;
    facts.subject = last.subject;
    facts.signature = last.signature;
    // Truncated toward zero: 1500.7 s of silence reports 1500.
    facts.quietSeconds = static_cast<long long>(std::trunc(quiet));
    facts.callOpen =
        last.kind == RadarActivity::Kind::action && last.outcome.kind == RadarActivity::Outcome::Kind::pending;
    // The condition is dated from the last event, not from when the threshold was crossed.
    return RadarConditionVerdict::present(*trace.lastEventAt, std::move(facts));
}

RadarConditionVerdict looping(const RadarTrace& trace, const RadarThresholds& thresholds) {
    if (trace.reading.kind == RadarTraceReading::Kind::unreadable)
        return RadarConditionVerdict::unmeasured(trace.reading.detail);
    std::vector<const RadarActivity*> window;
    // Only actions enter the window; prompts and turn or session ends neither count nor break a
    // run.
    for (const auto& activity : trace.activities)
        if (activity.kind == RadarActivity::Kind::action) window.push_back(&activity);
    const auto keep = static_cast<std::size_t>(std::max(thresholds.loopWindow, 0));
    // Keeps the newest loopWindow actions (12 by default). A negative setting clamps to zero and
    // empties the window.
    if (window.size() > keep) window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(keep));
    const auto enough = static_cast<std::size_t>(std::max(thresholds.loopRepeats, 0));

    // The same edit applied again and again, whatever became of it.
    std::unordered_map<std::string, std::vector<const RadarActivity*>> edits;
    for (const auto* action : window)
        if (isEditTool(action->tool) && action->signature) edits[*action->signature].push_back(action);
    const std::vector<const RadarActivity*>* editLoop = nullptr;
    for (const auto& [signature, group] : edits)
        if (group.size() >= enough && (!editLoop || group.front()->at < editLoop->front()->at)) editLoop = &group;
    if (editLoop) {
        const auto* first = editLoop->front();
        RadarConditionFacts facts;
        facts.tool = first->tool;
        facts.subject = first->subject;
        facts.repeats = static_cast<int>(editLoop->size());
        facts.loopShape = RadarLoopShape::sameEdit;
        facts.signature = first->signature;
        return RadarConditionVerdict::present(first->at, std::move(facts));
    }
    if (!trace.capabilities.contains(RadarTraceCapabilities::outcomes))
        return RadarConditionVerdict::unmeasured(std::string(RadarReason::noOutcomeRecord));

    // The same call failing the same way, a success ending the run.
    struct FailureRun {
        std::string digest;
        std::vector<const RadarActivity*> members;
    };
    std::unordered_map<std::string, FailureRun> runs;
    // Runs track any tool with a signature, not only edits. A success clears the signature's run,
    // and a failure with a new digest restarts it. Pending and unrecorded outcomes leave the run
    // as is. E.g. X failing with d1, d1, d2 leaves a one-member run, while X failing with d1 three
    // times is a loop of 3.
    for (const auto* action : window) {
        if (!action->signature) continue;
        const auto& outcome = action->outcome;
        if (outcome.kind == RadarActivity::Outcome::Kind::succeeded) {
            runs.erase(*action->signature);
        } else if (outcome.kind == RadarActivity::Outcome::Kind::failed) {
            auto& run = runs[*action->signature];
            if (run.members.empty() || run.digest != outcome.digest) run = {outcome.digest, {}};
            run.members.push_back(action);
        }
    }
    const std::pair<const std::string, FailureRun>* loop = nullptr;
    // The same earliest-start rule as for edit loops picks one run.
    for (const auto& entry : runs)
        if (entry.second.members.size() >= enough &&
            (!loop || entry.second.members.front()->at < loop->second.members.front()->at))
            loop = &entry;
    if (!loop) return RadarConditionVerdict::absent();
    const auto* first = loop->second.members.front();
    RadarConditionFacts facts;
    facts.tool = first->tool;
    facts.subject = first->subject;
    facts.repeats = static_cast<int>(loop->second.members.size());
    facts.loopShape = RadarLoopShape::sameFailure;
    // The signature is the map key, which equals every member's signature.
    facts.signature = loop->first;
    facts.failureDigest = loop->second.digest;
    return RadarConditionVerdict::present(first->at, std::move(facts));
}

}  // namespace RadarDetector

RadarContact RadarContact::build(const RadarTrace& trace, const RadarDirectiveTally& directives, TimePoint now,
                                 const RadarThresholds& thresholds) {
    RadarContact contact;
    contact.id = trace.contact;
    contact.cwd = trace.cwd;
    contact.branch = trace.branch;
    // Only sub-agent traces name an orchestrator, which is the session's main thread. Main-thread
    // traces keep noneRecorded.
    if (trace.contact.agent) contact.orchestrator = {RadarOrchestrator::Kind::mainThread, trace.contact.session};
    std::set<std::string> files;
    // Files are the distinct subjects of file-tool actions, listed in sorted order via the set.
    for (const auto& activity : trace.activities)
        if (activity.kind == RadarActivity::Kind::action && RadarDetector::isFileTool(activity.tool) &&
            activity.subject)
            files.insert(*activity.subject);
    contact.files.assign(files.begin(), files.end());
    contact.lastActed = trace.lastEventAt;
    // Exactly the two built conditions get verdicts; the other kinds never appear in the map.
    contact.conditions[RadarConditionKind::stuck] = RadarDetector::stuck(trace, now, thresholds);
    contact.conditions[RadarConditionKind::looping] = RadarDetector::looping(trace, thresholds);
    contact.state = RadarDetector::state(trace);
    contact.directives = directives;
    return contact;
}

}  // namespace qevkit
