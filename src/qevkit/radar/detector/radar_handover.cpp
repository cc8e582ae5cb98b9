/*
 * Turns a contact's present stuck or looping verdict into a condition record, and that record into
 * a directive request aimed at the contact's session and agent. RadarCondition::from copies the
 * verdict's facts and start time. issueFingerprint hashes the session, the agent and a
 * kind-specific discriminator, so repeated observations of one stuck episode or one loop give the
 * same fingerprint. directiveRequest derives its id from the repo root and that fingerprint, and
 * renders the facts as a few evidence lines, each cleaned and capped.
 */
#include "qevkit/radar/detector/radar_handover.h"

#include <cmath>

#include "qevkit/directives/record/directive_identity.h"
#include "qevkit/radar/detector/radar_transcript_trace.h"

namespace qevkit {

std::optional<RadarCondition> RadarCondition::from(const RadarContact& contact, RadarConditionKind kind,
                                                   TimePoint observedAt) {
    // Only stuck and looping become conditions; any other kind gives none even when its verdict is
    // present.
    if (kind != RadarConditionKind::stuck && kind != RadarConditionKind::looping) return std::nullopt;
    const auto verdict = contact.conditions.find(kind);
    // A kind with no verdict, or with a verdict that is not present, also gives none.
    if (verdict == contact.conditions.end() || verdict->second.kind != RadarConditionVerdict::Kind::present)
        return std::nullopt;
    RadarCondition condition;
    condition.contact = contact.id;
    // The orchestrator session is kept only when the orchestrator is the main thread; otherwise
    // the field stays empty.
    if (contact.orchestrator.kind == RadarOrchestrator::Kind::mainThread)
        condition.orchestratorSession = contact.orchestrator.session;
    condition.cwd = contact.cwd;
    condition.kind = kind;
    condition.facts = verdict->second.facts;
    // The start comes from the verdict, not from observedAt, so later observations of the same
    // episode keep the same `since`.
    condition.since = verdict->second.since;
    condition.observedAt = observedAt;
    return condition;
}

namespace RadarHandover {

std::string issueFingerprint(const RadarCondition& condition) {
    std::string discriminator;
    const auto& facts = condition.facts;
    // For a loop the discriminator is the signature, a bar, then the failure digest or else the
    // loop shape. The time is left out, so one loop keeps one fingerprint, while the same call
    // failing differently gets another.
    if (condition.kind == RadarConditionKind::looping) {
        discriminator = facts.signature.value_or("") + "|";
        if (facts.failureDigest)
            discriminator += *facts.failureDigest;
        else if (facts.loopShape)
            discriminator += radarLoopShapeRaw(*facts.loopShape);
    } else {
        // For stuck the discriminator is whole seconds of the start, truncated, e.g. 12.9 s gives
        // "12"; a new episode with a new start gets a new fingerprint.
        const double seconds = std::chrono::duration<double>(condition.since.time_since_epoch()).count();
        discriminator = std::to_string(static_cast<long long>(std::trunc(seconds)));
    }
    // A missing agent counts as "main", the same default the request's targetAgent uses.
    const std::string material =
        condition.contact.session + "\n" + condition.contact.agent.value_or("main") + "\n" + discriminator;
    return "radar." + std::string(radarConditionRaw(condition.kind)) + "." + RadarTranscriptTrace::hex16(material);
}

std::string directiveID(const std::string& repoRoot, const std::string& issueFingerprint) {
    return DirectiveIdentity::id(repoRoot, issueFingerprint);
}

RadarDirectiveRequest directiveRequest(const RadarCondition& condition) {
    const auto& facts = condition.facts;
    RadarDirectiveRequest request;
    request.schema = directiveSchema;
    request.issueFingerprint = issueFingerprint(condition);
    // A condition without a cwd gets an empty repo root, and that empty root still feeds the id.
    request.repoRoot = condition.cwd.value_or("");
    request.id = directiveID(request.repoRoot, request.issueFingerprint);
    request.kind = directiveKind;
    request.condition = radarConditionRaw(condition.kind);
    request.severity = severityCeiling;
    request.routing = routingToAgent;
    request.raisedBy = {std::string(directiveKind)};
    request.targetSession = condition.contact.session;
    request.targetAgent = condition.contact.agent.value_or("main");
    request.targetCwd = condition.cwd;
    request.orchestratorSession = condition.orchestratorSession;
    request.titleKey = "radar.title." + request.condition;
    // E.g. a looping condition with a known shape gets "radar.title.looping.<shape>".
    if (facts.loopShape) request.titleKey += "." + std::string(radarLoopShapeRaw(*facts.loopShape));
    request.doneMeans = "radar.done." + request.condition;

    std::vector<std::string> lines;
    if (facts.tool) lines.push_back("tool=" + *facts.tool);
    if (facts.subject) lines.push_back("subject=" + *facts.subject);
    if (facts.quietSeconds) lines.push_back("quiet_seconds=" + std::to_string(*facts.quietSeconds));
    // Stuck conditions always carry call_open, even when false; looping ones never do.
    if (condition.kind == RadarConditionKind::stuck)
        lines.push_back(std::string("call_open=") + (facts.callOpen ? "true" : "false"));
    if (facts.repeats) {
        std::string line =
            "repeats=" + std::to_string(*facts.repeats) + "/" + std::to_string(RadarThresholds::declared().loopWindow);
        if (facts.failureDigest) line += ",failure_digest=" + *facts.failureDigest;
        lines.push_back(std::move(line));
    }
    // Lines past the fifth are dropped in build order before cleaning; each kept line then has its
    // controls turned to spaces and is cut to 300 characters.
    if (lines.size() > maxEvidenceLines) lines.resize(maxEvidenceLines);
    for (auto& line : lines) request.evidence.push_back(RadarText::clean(line, maxEvidenceCharacters));
    return request;
}

}  // namespace RadarHandover

}  // namespace qevkit
