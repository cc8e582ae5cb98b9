/*
 * Builds the spoken lines about the crew: a seat's briefing lines, and who owns the top finding of
 * a project. Seat lines come from the brief's role and owns sections. Each crew text is rendered
 * once in the current language and once in English. Every candidate is filtered through
 * IvuLocalBrain::passes, and the survivors are capped by response length. Owner lines pick a
 * message from the crew's standing and the project's state, then pass lineGate before anything is
 * returned.
 */
#include "ivukit/brain/checks/ivu_sentence_checks.h"
#include "ivukit/brain/router/ivu_intent_router.h"
#include "qevkit/crew/brief/zizive_revor.h"
#include "qevkit/crew/model/crew_roles.h"
#include "qevkit/crew/wording/crew_copy.h"

namespace ivukit {

namespace {

namespace crew = qevkit::crew;

// Concatenates the lines of every block in the requested section, in block order; no matching
// block gives an empty list.
std::vector<crew::CrewText> crewSectionLines(const crew::ZiziveRevor& brief, crew::ZiziveRevor::Section section) {
    std::vector<crew::CrewText> out;
    for (const crew::ZiziveRevor::Block& block : brief.blocks)
        if (block.section == section) out.insert(out.end(), block.lines.begin(), block.lines.end());
    return out;
}

// Joins with ", " between items, so {"A", "B"} gives "A, B" and an empty list gives "".
std::string crewJoinedCodes(const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& code : codes) out += (out.empty() ? "" : ", ") + code;
    return out;
}

}  // namespace

// Tries the line as it is, then its plain fallback, and returns the first that passes the local
// checks against the fact sheet and persona; nullopt when neither passes.
std::optional<IvuSaid> IvuIntentRouter::lineGate(const IvuSaid& said, const IvuFactSheet& facts,
                                                 const IvuPersona& persona) {
    const auto& lexicons = IvuLocaleLexicon::byLocale();
    if (IvuLocalBrain::passes(said, facts, persona, lexicons)) return said;
    if (auto plain = said.plainFallback(); plain && IvuLocalBrain::passes(*plain, facts, persona, lexicons))
        return plain;
    return std::nullopt;
}

// Renders the same text twice. The shown text uses the active catalogue. The English text prefers
// a non-empty floor_ entry for the full catalogue key, interpolated with the arguments, and
// otherwise falls back to l10n_.t.
IvuSaid IvuIntentRouter::crewText(const crew::CrewText& text) const {
    const std::string shown = text.rendered(crew::CrewCopy::lookup(l10n_));
    const std::string english =
        text.rendered([this](std::string_view key, const std::map<std::string, std::string>& arguments) {
            const std::string full = crew::CrewCopy::catalogueKey(key);
            if (const auto floorText = floor_.find(full); floorText != floor_.end() && !floorText->second.empty())
                return qevkit::L10n::interpolate(floorText->second, arguments).text;
            return l10n_.t(full, arguments);
        });
    // Identical renderings collapse to a single-text IvuSaid, with no locale attached.
    if (shown == english) return IvuSaid(shown);
    return IvuSaid(shown, english, l10n_.locale());
}

std::vector<std::string> IvuIntentRouter::seatLines(const std::string& id, const IvuFactSheet& facts,
                                                    IvuResponseLength length, const IvuPersona& persona) const {
    // No crew facts, no drafted crew, or an unknown seat id all yield no lines rather than an
    // error line.
    if (!facts.crew || !facts.crew->crew()) return {};
    const crew::Crew& drafted = *facts.crew->crew();
    const crew::CrewSeat* seat = drafted.seat(id);
    if (!seat) return {};
    // A missing company line stands in "not measured" for both of its fields before the brief is
    // built.
    const crew::CrewCompanyLine company =
        facts.crew->company.value_or(crew::CrewCompanyLine{"not measured", "not measured"});
    const crew::ZiziveRevor brief = crew::ZiziveRevor::brief(*seat, drafted, company);
    const IvuSaid duty = line("qev.ivu.crew.seatOnDuty", {{"seat", seat->displayName}});
    std::vector<IvuSaid> candidates;
    // Each role line is joined with the on-duty sentence naming the seat, so the role and duty
    // read as one candidate.
    for (const crew::CrewText& role : crewSectionLines(brief, crew::ZiziveRevor::Section::role))
        candidates.push_back(sentences(crewText(role), duty));
    for (const crew::CrewText& owns : crewSectionLines(brief, crew::ZiziveRevor::Section::owns))
        candidates.push_back(crewText(owns));
    std::vector<IvuSaid> kept;
    // Failing candidates are dropped one by one before capping, so the cap counts only lines that
    // can be spoken.
    for (const IvuSaid& said : candidates)
        if (IvuLocalBrain::passes(said, facts, persona, IvuLocaleLexicon::byLocale())) kept.push_back(said);
    std::vector<std::string> out;
    // Only the shown text of each capped line is returned.
    for (const IvuSaid& said : cap(std::move(kept), length)) out.push_back(said.shown());
    return out;
}

// Chooses the owner message for a project's top finding. A project absent from the owner map gives
// "not read". A refusal lists its codes. Ownership by the chief of staff gives the ivu line.
// Otherwise the owning seat is named.
IvuSaid IvuIntentRouter::ownerLine(const IvuFactSheet::Project& project, const IvuFactSheet::TopFinding& top,
                                   const IvuCrewFacts& crewFacts) const {
    qevkit::L10nArgs args{{"name", project.name}, {"severity", top.severity}};
    const auto entry = crewFacts.owners.find(project.name);
    if (entry == crewFacts.owners.end()) return line("qev.ivu.crew.notRead");
    // The entry is first tested for a refusal; any entry that is not refused is read as owned.
    if (const crew::CrewOwnership::Refused* refused = entry->second.refused()) {
        args["codes"] = crewJoinedCodes(refused->codes);
        return line("qev.ivu.crew.owner.refused", args);
    }
    const crew::CrewOwnership::Owned& owned = *entry->second.owned();
    if (owned.owner.isChiefOfStaff()) return line("qev.ivu.crew.owner.ivu", args);
    const crew::CrewSeat& seat = *owned.owner.seat;
    args["seat"] = seat.displayName;
    // The seat title is rendered through crewText so it carries both the shown and the English
    // form into the slot.
    std::map<std::string, IvuSaid> slots{{"title", crewText(crew::CrewText(seat.title))}};
    // When the seat's own role is the routed role the plain seat line is used. Otherwise the
    // delegated line also names the routed role's title as "heldFor".
    if (seat.role() == owned.route.routedRole) return line("qev.ivu.crew.owner.seat", args, slots);
    slots.emplace("heldFor", crewText(crew::CrewText(crew::titleKey(owned.route.routedRole))));
    return line("qev.ivu.crew.owner.delegated", args, slots);
}

// Returns at most one line. The candidate depends on the crew standing: not read, not drafted,
// unreadable, or the owner of the chosen project's top finding.
std::vector<std::string> IvuIntentRouter::ownerLines(const std::optional<std::string>& name, const IvuFactSheet& facts,
                                                     IvuResponseLength /*length*/, const IvuPersona& persona) const {
    std::optional<IvuSaid> candidate;
    if (!facts.crew) {
        candidate = line("qev.ivu.crew.notRead");
    } else if (std::holds_alternative<IvuCrewFacts::NotDrafted>(facts.crew->standing)) {
        candidate = line("qev.ivu.crew.none");
    } else if (std::holds_alternative<IvuCrewFacts::Unreadable>(facts.crew->standing)) {
        candidate = line("qev.ivu.crew.unreadable");
    } else {
        const std::optional<IvuFactSheet::Project> project = topFindingProject(name, facts);
        // These two early returns hand back router lines directly without passing them through
        // lineGate.
        if (!project) return {line("qev.ivu.router.noneRaised").shown()};
        if (!project->watched || !project->stateWord || !project->topFinding) return {rowLine(*project).shown()};
        candidate = ownerLine(*project, *project->topFinding, *facts.crew);
        // For never-opened or partly reviewed projects the owner line is wrapped in a note that
        // also states the project's review state.
        if (project->kind == HonestKind::neverOpened || project->kind == HonestKind::partiallyReviewed)
            candidate = line("qev.ivu.crew.unreadNote", {},
                             {{"line", *candidate}, {"state", state(*project, *project->stateWord)}});
    }
    // A candidate that fails the gate, plain fallback included, yields an empty list.
    if (auto said = lineGate(*candidate, facts, persona)) return {said->shown()};
    return {};
}

}  // namespace ivukit
