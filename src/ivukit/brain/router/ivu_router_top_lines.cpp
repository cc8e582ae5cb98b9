/*
 * Builds the lines read out for a project's top finding. The chosen project and its review state
 * set the lead. The lead must pass lineGate. Short answers fold the lead and the finding into one
 * sentence. Long answers add the summary and where to look. Missing or unsafe summaries fall back
 * to a "words not measured" wording.
 */
#include "ivukit/brain/router/ivu_intent_router.h"

namespace ivukit {

namespace {

// The lead's key from the project's review state and whether the finding
// comes from the newest review.
std::string_view topLeadKey(std::optional<HonestKind> kind, bool newest) {
    // Partial review: the newest review gets the partial lead, an earlier one the "earlier
    // partial" lead.
    if (kind == HonestKind::partiallyReviewed)
        return newest ? "qev.ivu.router.top.leadPartial" : "qev.ivu.router.top.leadEarlierPartial";
    // A never-opened project with a finding from the newest review shares the partial lead key; an
    // earlier finding gets the "earlier unread" lead.
    if (kind == HonestKind::neverOpened)
        return newest ? "qev.ivu.router.top.leadPartial" : "qev.ivu.router.top.leadEarlierUnread";
    // Every other state, including an unknown one, uses the general lead.
    return newest ? "qev.ivu.router.top.lead" : "qev.ivu.router.top.leadEarlier";
}

}  // namespace

std::vector<std::string> IvuIntentRouter::topFindingLines(const std::optional<std::string>& name,
                                                          const IvuFactSheet& facts, IvuResponseLength length,
                                                          const IvuPersona& persona) const {
    // No project at all, or a project without watch, state or finding, gives a single fallback
    // line.
    const std::optional<IvuFactSheet::Project> project = topFindingProject(name, facts);
    if (!project) return {line("qev.ivu.router.noneRaised").shown()};
    if (!project->watched || !project->stateWord || !project->topFinding) return {rowLine(*project).shown()};
    const IvuFactSheet::TopFinding& top = *project->topFinding;
    const IvuSaid built =
        line(topLeadKey(project->kind, top.fromNewestReview), {{"name", project->name}, {"severity", top.severity}},
             {{"state", state(*project, *project->stateWord)}});
    const std::optional<IvuSaid> lead = lineGate(built, facts, persona);
    // A lead that fails the gate, plain fallback included, drops back to the project's row line.
    if (!lead) return {rowLine(*project).shown()};
    const bool isShort = length == IvuResponseLength::short_;
    // A summary with ungrounded numbers or model names is never spoken.
    if (!top.summary || !plainWordsSafe(*top.summary, facts)) {
        // The short form embeds the lead with its period stripped by bare().
        if (isShort) return {line("qev.ivu.router.top.shortNoWords", {}, {{"lead", bare(*lead)}}).shown()};
        return {lead->shown(), line("qev.ivu.router.top.wordsNotMeasured").shown()};
    }
    if (isShort)
        return {line("qev.ivu.router.top.short", {{"finding", *top.summary}}, {{"lead", bare(*lead)}}).shown()};
    // The summary gets a period appended and is returned without passing lineGate.
    std::vector<std::string> out{lead->shown(), *top.summary + "."};
    // Picks the most precise location available: a file and line, a file alone, or an on-screen
    // hint when there is no file.
    IvuSaid where = !top.file ? line("qev.ivu.router.top.whereOnScreen")
                    : !top.line
                        ? line("qev.ivu.router.top.whereFile", {{"file", *top.file}})
                        : line("qev.ivu.router.top.where", {{"file", *top.file}, {"line", std::to_string(*top.line)}});
    // The location line is dropped silently if it fails the gate.
    if (auto said = lineGate(where, facts, persona)) out.push_back(said->shown());
    return out;
}

}  // namespace ivukit
