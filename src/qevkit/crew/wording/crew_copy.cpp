/*
 * Turns stored crew keys and store refusals into text in the user's language. Every lookup adds
 * the "qev." prefix before asking L10n. CrewText values render through a lookup closure built from
 * the same function. Set-aside refusals and unreadable reasons map each kind to a fixed key, with
 * their numbers or seat ids as arguments. modelKeys gathers every key the model can show by
 * drafting a crew at each size and collecting the keys its briefs reference.
 */
#include "qevkit/crew/wording/crew_copy.h"

#include <algorithm>

#include "qevkit/crew/brief/zizive_revor.h"
#include "qevkit/crew/drafting/rivuve_rizare.h"

namespace qevkit::crew::CrewCopy {

std::string catalogueKey(std::string_view key) { return std::string(kNamespace) + std::string(key); }

std::string lookup(const L10n& l10n, std::string_view key, const L10nArgs& args) {
    return l10n.t(catalogueKey(key), args);
}

CrewLookup lookup(const L10n& l10n) {
    // The closure captures l10n by reference, so it must not outlive the L10n it was built from.
    return [&l10n](std::string_view key, const std::map<std::string, std::string>& args) {
        return lookup(l10n, key, args);
    };
}

std::string text(const L10n& l10n, const CrewText& text) { return text.rendered(lookup(l10n)); }

// Uses the key stored on the seat rather than the role's current title key.
std::string title(const L10n& l10n, const CrewSeat& seat) { return lookup(l10n, seat.title); }
std::string title(const L10n& l10n, CompanyRole role) { return lookup(l10n, titleKey(role)); }
std::string charter(const L10n& l10n, CompanyRole role) { return lookup(l10n, charterKey(role)); }
std::string department(const L10n& l10n, CrewDepartment d) { return lookup(l10n, nameKey(d)); }

std::string department(const L10n& l10n, std::string_view id) {
    // A raw value that names no department is returned unchanged rather than looked up.
    if (auto d = fromRawValue<CrewDepartment>(id)) return department(l10n, *d);
    return std::string(id);
}

std::string day(const L10n& l10n, L10nFormat::TimePoint when, std::string_view timeZone) {
    return L10nFormat::date(when, L10nFormat::DateStyle::abbreviated, L10nFormat::TimeStyle::omitted,
                            l10n.formatLocale(), timeZone);
}

std::optional<CrewSeat> supervisor(const CrewSeat& seat, const Crew& crew) {
    return ZiziveRevor::effectiveSupervisor(seat, crew);
}

CrewText setAsideRefusalText(const CrewStore::SetAsideRefusal& refusal) {
    using K = CrewStore::SetAsideRefusal::Kind;
    switch (refusal.kind) {
        case K::failed:
            return CrewText("crew.setAside.refused.failed",
                            {{"code", CrewText::Argument::verbatim(std::to_string(refusal.code))}});
        case K::absent: return CrewText("crew.setAside.refused.absent");
        case K::readable: return CrewText("crew.setAside.refused.readable");
        case K::link: return CrewText("crew.setAside.refused.link");
        case K::notAFile: return CrewText("crew.setAside.refused.notAFile");
        case K::targetExists: return CrewText("crew.setAside.refused.targetExists");
    }
    // Reached only for a kind value outside the enumerators; it reports failed with code 0.
    return CrewText("crew.setAside.refused.failed", {{"code", CrewText::Argument::verbatim("0")}});
}

std::string setAsideRefusal(const L10n& l10n, const CrewStore::SetAsideRefusal& refusal) {
    return text(l10n, setAsideRefusalText(refusal));
}

std::string unreadable(const L10n& l10n, const CrewStore::Unreadable& reason) {
    using K = CrewStore::Unreadable::Kind;
    switch (reason.kind) {
        case K::cannotRead:
            return lookup(l10n, "crew.unreadable.reason.cannotRead", {{"code", std::to_string(reason.code)}});
        case K::seatRefused:
            return lookup(l10n, "crew.unreadable.reason.seatRefused",
                          {{"position", std::to_string(reason.position + 1)}});
        case K::seatTampered: return lookup(l10n, "crew.unreadable.reason.seatTampered", {{"seat", reason.seatId}});
        case K::seatOutsideCatalogue:
            return lookup(l10n, "crew.unreadable.reason.seatOutsideCatalogue", {{"seat", reason.seatId}});
        case K::notARegularFile: return lookup(l10n, "crew.unreadable.reason.notARegularFile");
        case K::tooLarge: return lookup(l10n, "crew.unreadable.reason.tooLarge");
        case K::notACrew: return lookup(l10n, "crew.unreadable.reason.notACrew");
    }
    // An out-of-range kind yields empty text.
    return {};
}

std::string oracleName(const L10n& l10n) { return lookup(l10n, "crew.oracleName"); }

std::vector<std::string> modelKeys() {
    std::vector<std::string> out;
    const auto add = [&out](const std::string& key) {
        // Duplicates are dropped with a linear search, keeping first-seen order: titles and
        // charters first, then departments, then brief keys.
        if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    };
    for (CompanyRole role : kAllCompanyRoles) {
        add(titleKey(role));
        add(charterKey(role));
    }
    for (const auto& entry : kCrewDepartmentNames) add(nameKey(entry.value));
    // Each size is drafted with this fixed company line, reroll 0 and the standard name bank, so
    // the keys collected do not depend on user data.
    const CrewCompanyLine oracle{"oracle", "oracle"};
    for (CrewSize size : kAllCrewSizes) {
        const Crew crew = RivuveRizare::draft(oracle, size, 0, CrewNameBank::standard()).crew;
        for (const CrewSeat& seat : crew.seats)
            for (const std::string& key : ZiziveRevor::brief(seat, crew, oracle).referencedKeys()) add(key);
    }
    return out;
}

}  // namespace qevkit::crew::CrewCopy
