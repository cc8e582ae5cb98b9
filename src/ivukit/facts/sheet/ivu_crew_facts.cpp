/*
 * Turns the user's crew standing into the English JSON the fact sheet writes under "crew", and
 * lists the crew texts whose numbers the sheet may ground. For each seat, ZiziveRevor builds a
 * brief whose sections are rendered to English through the fact sheet's English floor. Those
 * sections are then assembled into seat briefs, shared rules and the company line, while ownerJSON
 * writes each project's owner.
 */
#include "ivukit/facts/sheet/ivu_crew_facts.h"

#include <nlohmann/json.hpp>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "qevkit/crew/brief/zizive_revor.h"
#include "qevkit/crew/model/crew_roles.h"
#include "qevkit/crew/wording/crew_copy.h"

namespace ivukit {

namespace {

using CrewJson = nlohmann::json;
using qevkit::crew::ZiziveRevor;

std::string crewEnglish(const qevkit::crew::CrewText& text) {
    // Each key is mapped to its catalogue key and read from the English floor, so the result is
    // English whatever the user's language.
    const qevkit::crew::CrewLookup lookup = [](std::string_view key, const std::map<std::string, std::string>& args) {
        return IvuFactSheet::englishKey(qevkit::crew::CrewCopy::catalogueKey(key),
                                        qevkit::L10nArgs(args.begin(), args.end()));
    };
    return text.rendered(lookup);
}

std::vector<std::string> crewSectionLines(const ZiziveRevor& brief, ZiziveRevor::Section section) {
    std::vector<std::string> lines;
    // Gathers every block of the section in brief order, so one section may yield lines from
    // several blocks.
    for (const ZiziveRevor::Block& block : brief.blocks)
        if (block.section == section)
            for (const qevkit::crew::CrewText& line : block.lines) lines.push_back(crewEnglish(line));
    return lines;
}

}  // namespace

CrewJson IvuCrewFacts::ownerJSON(const qevkit::crew::CrewOwnership& ownership) {
    if (const auto* refused = ownership.refused())
        return CrewJson{{"owner", "none"}, {"why", "refused"}, {"codes", refused->codes}};
    const auto* owned = ownership.owned();
    // A missing owned result is written the same way as the chief of staff.
    if (!owned || owned->owner.isChiefOfStaff()) return CrewJson{{"owner", "chief_of_staff"}};
    const qevkit::crew::CrewSeat& seat = *owned->owner.seat;
    CrewJson o{{"owner", seat.displayName},
               {"title", IvuFactSheet::englishKey(qevkit::crew::CrewCopy::catalogueKey(seat.title), {})}};
    const std::optional<qevkit::crew::CompanyRole> seatRole =
        qevkit::fromRawValue<qevkit::crew::CompanyRole>(seat.seatId);
    // held_for is added when the seat id is not a company role, or names a role other than the one
    // the finding was routed to, so a seat covering for another role says which one.
    if (!seatRole || *seatRole != owned->route.routedRole) {
        const std::string key = "crew.role." + std::string(qevkit::rawValue(owned->route.routedRole)) + ".title";
        o["held_for"] = IvuFactSheet::englishKey(qevkit::crew::CrewCopy::catalogueKey(key), {});
    }
    return o;
}

CrewJson IvuCrewFacts::crewJSON() const {
    if (std::holds_alternative<NotDrafted>(standing)) return CrewJson{{"standing", "not_drafted"}};
    if (std::holds_alternative<Unreadable>(standing)) return CrewJson{{"standing", "unreadable"}};
    const qevkit::crew::Crew& drafted = *crew();
    const qevkit::crew::CrewCompanyLine line =
        company.value_or(qevkit::crew::CrewCompanyLine{"not measured", "not measured"});
    CrewJson seats = CrewJson::array();
    CrewJson rules = CrewJson::array();
    std::optional<std::string> companyLine;
    bool rulesTaken = false;
    for (const qevkit::crew::CrewSeat& seat : drafted.seats) {
        const ZiziveRevor brief = ZiziveRevor::brief(seat, drafted, line);
        std::vector<std::string> lines = crewSectionLines(brief, ZiziveRevor::Section::role);
        for (std::string& l : crewSectionLines(brief, ZiziveRevor::Section::owns)) lines.push_back(std::move(l));
        // The reports-to heading and all its lines become a single brief line, with the lines
        // joined directly after ": ".
        std::string reports = crewEnglish(ZiziveRevor::heading(ZiziveRevor::Section::reportsTo)) + ": ";
        for (const std::string& l : crewSectionLines(brief, ZiziveRevor::Section::reportsTo)) reports += l;
        lines.push_back(std::move(reports));
        seats.push_back(CrewJson{{"brief", lines}, {"on_duty", true}});
        // Rules come from the first seat whose brief has truth-protocol or writers lines; later
        // seats are not read for them.
        if (!rulesTaken) {
            std::vector<std::string> r = crewSectionLines(brief, ZiziveRevor::Section::truthProtocol);
            for (std::string& l : crewSectionLines(brief, ZiziveRevor::Section::writers)) r.push_back(std::move(l));
            if (!r.empty()) {
                rules = r;
                rulesTaken = true;
            }
        }
        // Only when a company line was given, the first company-section line of the first seat
        // that has one is written; otherwise "not measured" is written.
        if (company && !companyLine) {
            const std::vector<std::string> c = crewSectionLines(brief, ZiziveRevor::Section::company);
            if (!c.empty()) companyLine = c.front();
        }
    }
    CrewJson owned = CrewJson::object();
    for (const auto& [project, ownership] : owners) owned[project] = ownerJSON(ownership);
    return CrewJson{
        {"standing", "on_duty"},     {"size", qevkit::crew::seatCount(drafted.size)},   {"seats", std::move(seats)},
        {"rules", std::move(rules)}, {"company", companyLine.value_or("not measured")}, {"owners", std::move(owned)}};
}

std::vector<std::string> IvuCrewFacts::groundTexts() const {
    std::vector<std::string> texts;
    if (const qevkit::crew::Crew* drafted = crew())
        for (const qevkit::crew::CrewSeat& seat : drafted->seats) texts.push_back(seat.displayName);
    if (company) {
        texts.push_back(company->name);
        texts.push_back(company->oneLine);
    }
    return texts;
}

}  // namespace ivukit
