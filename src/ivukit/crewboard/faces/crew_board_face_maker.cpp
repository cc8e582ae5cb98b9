/*
 * Builds the crew board's view models from a crew store reading, the projects and their findings.
 * make picks one of three faces by reading kind: an on-duty board when the crew was read, an
 * unreadable notice with a reason and a home-shortened path, or a meet-the-crew invitation when
 * there is none. For a read crew, findings are first filed to their owning seats through the crew
 * desk. Then each seat gets a seat face and a desk with one project face per project, and the
 * seats are grouped into department sections in a fixed department order.
 */
#include "ivukit/crewboard/faces/crew_board_face_maker.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <numeric>
#include <set>

#include "ivukit/crewboard/kit/crew_palette.h"
#include "qevkit/crew/desk/crew_desk.h"
#include "qevkit/crew/model/crew_catalogue.h"
#include "qevkit/crew/preview/veruru_rizu_vized.h"
#include "qevkit/crew/wording/crew_copy.h"
#include "qevkit/findings/crewref/crew_finding_ref_of.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace ivukit {

namespace crew = qevkit::crew;

namespace {

// Joins a seat's title to its reporting line, and a finding's title to its severity.
constexpr std::string_view kBoardMiddleDot = " \u00B7 ";

std::string boardInteger(std::int64_t value, const qevkit::L10n& l10n) {
    return qevkit::L10nFormat::number(value, l10n.formatLocale());
}

// A seat text named by its role's title when it is a role's raw value.
std::string boardSeatNamed(const std::string& text, const qevkit::L10n& l10n) {
    // Text that parses as a role raw value is shown as that role's title. Any other text, such as
    // a plain seat id, is shown as it is.
    if (const auto role = qevkit::fromRawValue<crew::CompanyRole>(text)) return crew::CrewCopy::title(l10n, *role);
    return text;
}

std::optional<crew::CrewDepartment> boardDepartmentOf(const crew::CrewSeat& seat) {
    return qevkit::fromRawValue<crew::CrewDepartment>(seat.department);
}

qevkit::IconHue boardSeatHue(const crew::CrewSeat& seat) {
    const auto department = boardDepartmentOf(seat);
    // A seat whose department string does not parse gets indigo.
    return department ? CrewDepartmentHue::hue(*department) : qevkit::IconHue::indigo;
}

CrewLeadFace boardLead(const CrewBoardInput& input, const qevkit::L10n& l10n) {
    return {CrewBoardFaceMaker::ivuTitle(input.persona, l10n), l10n.t("qev.crew.lead.ivuLine"),
            crew::CrewCopy::oracleName(l10n), l10n.t("qev.crew.lead.oracleLine")};
}

CrewDeskProjectFace boardProjectFace(const CrewBoardProject& project, std::size_t index,
                                     const std::vector<const qevkit::QevFindingItem*>& findings,
                                     const qevkit::L10n& l10n) {
    CrewDeskProjectFace face;
    // Prefixing the position keeps ids distinct when two projects share a name, for example
    // "0-app" and "1-app".
    face.id = std::to_string(index) + "-" + project.name;
    face.name = project.name;
    const int n = static_cast<int>(findings.size());
    // The kind describes this seat's share of the project. A complete project reads
    // complete-with-findings only when this seat owns findings in it. Otherwise it reads clean,
    // with the clean note, even if other seats' findings made the project itself
    // completeWithFindings.
    switch (project.state) {
        case HonestKind::neverOpened:
            face.kind = HonestKind::neverOpened;
            face.note = l10n.t("qev.crew.desk.noteNeverOpened");
            break;
        case HonestKind::partiallyReviewed:
            face.kind = HonestKind::partiallyReviewed;
            face.note = l10n.t("qev.crew.desk.notePartial");
            break;
        case HonestKind::completeClean:
        case HonestKind::completeWithFindings:
            if (n > 0) {
                face.kind = HonestKind::completeWithFindings;
            } else {
                face.kind = HonestKind::completeClean;
                face.note = l10n.t("qev.crew.desk.noteClean");
            }
            break;
    }
    face.words = CrewBoardFaceMaker::words(face.kind, n, l10n);
    for (const qevkit::QevFindingItem* finding : findings) {
        std::string severity = finding->severity;
        // Upper-cases byte by byte, with the unsigned char cast keeping toupper defined for bytes
        // above 127. A finding titled "Leak" with severity "high" becomes "Leak · HIGH".
        std::ranges::transform(severity, severity.begin(), [](unsigned char c) { return std::toupper(c); });
        face.lines.push_back(finding->title + std::string(kBoardMiddleDot) + severity);
    }
    return face;
}

// Which findings each seat owns, by seat id and then by project position.
using BoardFiled = std::map<std::string, std::map<std::size_t, std::vector<const qevkit::QevFindingItem*>>>;

// Asks the crew desk who owns each project's findings and files them by seat id and then by
// project position. Projects with no findings are skipped without calling the desk.
BoardFiled boardFileFindings(const crew::Crew& crewRead, const CrewBoardInput& input) {
    BoardFiled filed;
    const crew::CrewDesk desk(crewRead);
    for (std::size_t k = 0; k < input.projects.size(); ++k) {
        const auto& findings = input.projects[k].findings;
        if (findings.empty()) continue;
        std::vector<crew::CrewFindingRef> refs;
        refs.reserve(findings.size());
        for (const auto& finding : findings) refs.push_back(qevkit::crewFindingRef(finding));
        // Answers are matched to findings by index. The loop stops at the shorter of the two
        // lists, so a short answer list files only the matching prefix.
        const auto answers = desk.owners(refs, input.now);
        for (std::size_t i = 0; i < answers.size() && i < findings.size(); ++i) {
            const auto* owned = answers[i].owned();
            // Unowned findings, and those owned by the chief of staff, are filed to no seat's
            // desk.
            if (!owned || owned->owner.isChiefOfStaff()) continue;
            // Stores pointers into input.projects[k].findings, so the filed map is only usable
            // while input lives.
            filed[owned->owner.seat->seatId][k].push_back(&findings[i]);
        }
    }
    return filed;
}

CrewBoardFace boardCrewFace(const crew::Crew& crewRead, const CrewBoardInput& input, CrewLeadFace lead,
                            const qevkit::L10n& l10n) {
    CrewBoardFace face;
    face.kind = CrewBoardFace::Kind::onDuty;
    face.lead = std::move(lead);
    face.badge = l10n.t("qev.crew.board.badgeOnDuty");

    const BoardFiled filed = boardFileFindings(crewRead, input);
    // When there are no projects, every desk carries the same empty-board text.
    const std::optional<std::string> empty =
        input.projects.empty() ? std::optional(l10n.t("qev.crew.desk.noProjects")) : std::nullopt;
    const std::string footnote = l10n.t("qev.crew.desk.footnote");
    std::vector<HonestKind> states;
    // Project states in project order, which lines them up index by index with each seat's counts
    // below.
    for (const auto& project : input.projects) states.push_back(project.state);

    std::map<std::string, CrewSeatFace> seatFaces;
    for (const crew::CrewSeat& seat : crewRead.seats) {
        CrewSeatFace seatFace;
        seatFace.id = seat.seatId;
        seatFace.name = seat.displayName;
        seatFace.initials = crew::VeruruRizuVized::initials(seat.displayName);
        seatFace.title = crew::CrewCopy::title(l10n, seat);
        seatFace.reports = CrewBoardFaceMaker::reports(seat, crewRead, l10n);
        std::tie(seatFace.owns, seatFace.ownsWords) = CrewBoardFaceMaker::ownership(seat, l10n);
        seatFace.addedAt = CrewBoardFaceMaker::addedAt(seat, l10n);
        seatFace.hue = boardSeatHue(seat);

        CrewDeskFace desk;
        desk.seatId = seat.seatId;
        desk.name = seatFace.name;
        desk.initials = seatFace.initials;
        desk.subtitle = seatFace.title + std::string(kBoardMiddleDot) + seatFace.reports;
        desk.owns = seatFace.owns;
        desk.ownsWords = seatFace.ownsWords;
        desk.hue = seatFace.hue;
        const auto mine = filed.find(seat.seatId);
        std::vector<int> counts;
        for (std::size_t k = 0; k < input.projects.size(); ++k) {
            // A shared empty list stands in for a project where this seat owns nothing, so its
            // project face reads from its own state and its count is 0.
            static const std::vector<const qevkit::QevFindingItem*> kNone;
            const std::vector<const qevkit::QevFindingItem*>* findings = &kNone;
            if (mine != filed.end())
                if (const auto at = mine->second.find(k); at != mine->second.end()) findings = &at->second;
            desk.projects.push_back(boardProjectFace(input.projects[k], k, *findings, l10n));
            counts.push_back(static_cast<int>(findings->size()));
        }
        desk.summary = CrewBoardFaceMaker::summary(states, counts, l10n);
        desk.empty = empty;
        desk.footnote = footnote;
        desk.open = l10n.t("qev.crew.desk.open", {{"name", seat.displayName}});
        // The seat face shows the same summary as its desk.
        seatFace.desk = desk.summary;
        face.desks.insert_or_assign(seat.seatId, std::move(desk));
        seatFaces.insert_or_assign(seat.seatId, std::move(seatFace));
    }

    // Seats whose department is missing from kDepartmentOrder, or does not parse, still get a desk
    // but appear in no section.
    for (const crew::CrewDepartment department : CrewBoardFaceMaker::kDepartmentOrder) {
        CrewDepartmentFace section;
        section.id = std::string(qevkit::rawValue(department));
        section.name = crew::CrewCopy::department(l10n, department);
        section.hue = CrewDepartmentHue::hue(department);
        for (const crew::CrewSeat& seat : crewRead.seats) {
            if (seat.department != section.id) continue;
            // Every seat was put into seatFaces above, so at() finds it. The hue is then set from
            // the section.
            CrewSeatFace seatFace = seatFaces.at(seat.seatId);
            seatFace.hue = section.hue;
            section.seats.push_back(std::move(seatFace));
        }
        // Departments without seats get no section.
        if (section.seats.empty()) continue;
        section.count = l10n.plural("qev.crew.board.seats", static_cast<std::int64_t>(section.seats.size()));
        face.departments.push_back(std::move(section));
    }
    return face;
}

}  // namespace

// Flattens the sections in department order, so seats come out in the order the board shows them.
std::vector<CrewSeatFace> CrewBoardFace::seats() const {
    std::vector<CrewSeatFace> out;
    for (const auto& department : departments) out.insert(out.end(), department.seats.begin(), department.seats.end());
    return out;
}

namespace CrewBoardFaceMaker {

CrewBoardFace make(const CrewBoardInput& input, const qevkit::L10n& l10n) {
    CrewLeadFace lead = boardLead(input, l10n);
    using RK = crew::CrewStore::Reading::Kind;
    // A read crew and an unreadable reading return here. Absent, and any other kind, fall through
    // to the not-drafted invitation.
    switch (input.reading.kind) {
        case RK::read: return boardCrewFace(input.reading.crew, input, std::move(lead), l10n);
        case RK::unreadable: {
            CrewBoardFace face;
            face.kind = CrewBoardFace::Kind::unreadable;
            face.lead = std::move(lead);
            face.unreadable =
                CrewUnreadableFace{l10n.t("qev.crew.unreadable.title"), tildePath(input.storePath, input.home),
                                   l10n.t("qev.crew.unreadable.lede"), reason(input.reading.reason, l10n)};
            return face;
        }
        case RK::absent: break;
    }
    CrewBoardFace face;
    face.kind = CrewBoardFace::Kind::notDrafted;
    face.lead = std::move(lead);
    CrewMeetFace meet{l10n.t("qev.crew.meet.title"), l10n.t("qev.crew.meet.lede"),   l10n.t("qev.crew.meet.action"),
                      l10n.t("qev.crew.meet.trust"), l10n.t("qev.crew.meet.noCrew"), std::nullopt};
    // The kept-as line appears only when the input names one.
    if (input.keptAs) meet.keptAs = l10n.t("qev.crew.meet.keptAs", {{"name", *input.keptAs}});
    face.meet = std::move(meet);
    return face;
}

std::string ivuTitle(const std::optional<CrewBoardPersona>& persona, const qevkit::L10n& l10n) {
    // No persona, or the default one, shows the chief-of-staff title.
    if (persona && persona->id != CrewBoardPersona::kDefaultId)
        return l10n.t("qev.crew.lead.ivuPersonality", {{"personality", persona->displayName}});
    return l10n.t("qev.crew.lead.ivuChiefOfStaff");
}

std::string reason(const crew::CrewStore::Unreadable& why, const qevkit::L10n& l10n) {
    using K = crew::CrewStore::Unreadable::Kind;
    switch (why.kind) {
        case K::cannotRead:
            return l10n.t("qev.crew.unreadable.reason.cannotRead", {{"code", std::to_string(why.code)}});
        case K::seatRefused:
            return l10n.t("qev.crew.unreadable.reason.seatRefused",
                          {{"position", boardInteger(static_cast<std::int64_t>(why.position) + 1, l10n)}});
        case K::seatTampered:
            return l10n.t("qev.crew.unreadable.reason.seatTampered", {{"seat", boardSeatNamed(why.seatId, l10n)}});
        case K::seatOutsideCatalogue:
            return l10n.t("qev.crew.unreadable.reason.seatOutsideCatalogue",
                          {{"seat", boardSeatNamed(why.seatId, l10n)}});
        case K::notARegularFile: return l10n.t("qev.crew.unreadable.reason.notARegularFile");
        case K::tooLarge: return l10n.t("qev.crew.unreadable.reason.tooLarge");
        // notACrew and any unlisted kind share the final line.
        case K::notACrew: break;
    }
    return l10n.t("qev.crew.unreadable.reason.notACrew");
}

std::string words(HonestKind kind, int findings, const qevkit::L10n& l10n) {
    switch (kind) {
        case HonestKind::neverOpened: return l10n.t("qev.crew.desk.neverOpened");
        case HonestKind::partiallyReviewed:
            // A partial review with zero (or a negative count of) findings uses the plain partial
            // words instead of a plural.
            if (findings <= 0) return l10n.t("qev.crew.desk.partial");
            return l10n.plural("qev.crew.desk.partialFindings", findings);
        case HonestKind::completeClean: return l10n.t("qev.crew.desk.clean");
        // completeWithFindings and any unlisted kind use the plural findings words with the count.
        case HonestKind::completeWithFindings: break;
    }
    return l10n.plural("qev.crew.desk.findings", findings);
}

std::pair<std::vector<std::string>, std::optional<std::string>> ownership(const crew::CrewSeat& seat,
                                                                          const qevkit::L10n& l10n) {
    std::vector<std::string> owns;
    const auto role = seat.role();
    // Takes the domains and then the paths of the first routing row for the seat's role. A seat
    // without a role gets neither.
    if (role)
        for (const auto& row : crew::CrewRouting::table())
            if (row.role == *role) {
                owns = row.domains;
                owns.insert(owns.end(), row.paths.begin(), row.paths.end());
                break;
            }
    if (!owns.empty()) return {std::move(owns), std::nullopt};
    // Without routes, the cto owns everything unrouted. Any other seat, including one without a
    // role, owns by delegation.
    if (role == crew::CompanyRole::cto) return {{}, l10n.t("qev.crew.seat.everythingUnrouted")};
    return {{}, l10n.t("qev.crew.seat.byDelegation")};
}

std::string reports(const crew::CrewSeat& seat, const crew::Crew& crewRead, const qevkit::L10n& l10n) {
    // A seat without a supervisor in this crew reports to the assistant.
    if (const auto supervisor = crew::CrewCopy::supervisor(seat, crewRead))
        return l10n.t("qev.crew.seat.reportsTo", {{"name", supervisor->displayName}});
    return l10n.t("qev.crew.seat.reportsToIvu");
}

CrewDeskSummary summary(std::span<const HonestKind> states, std::span<const int> counts, const qevkit::L10n& l10n) {
    CrewDeskSummary out;
    // Example: states {completeClean, neverOpened} with counts {2, 0} give 2 findings. One project
    // is opened and one is not, so the kind is partiallyReviewed, worded with 2 findings. All
    // neverOpened, or no projects at all, gives neverOpened whatever the counts.
    out.findings = std::accumulate(counts.begin(), counts.end(), 0);
    const bool anyOpened = std::ranges::any_of(states, [](HonestKind k) { return k != HonestKind::neverOpened; });
    if (!anyOpened) {
        out.kind = HonestKind::neverOpened;
    } else if (std::ranges::any_of(states, [](HonestKind k) {
                   return k == HonestKind::neverOpened || k == HonestKind::partiallyReviewed;
               })) {
        out.kind = HonestKind::partiallyReviewed;
    } else {
        out.kind = out.findings > 0 ? HonestKind::completeWithFindings : HonestKind::completeClean;
    }
    out.words = words(out.kind, out.findings, l10n);
    return out;
}

std::optional<std::string> addedAt(const crew::CrewSeat& seat, const qevkit::L10n& l10n) {
    const auto role = seat.role();
    if (!role) return std::nullopt;
    // The first size in kAllCrewSizes whose composition holds the role decides. If that size is
    // ten there is no line, and a role found in no size also gets none. Otherwise the line names
    // that size's seat count.
    for (const crew::CrewSize size : crew::kAllCrewSizes) {
        const auto roles = crew::CrewCatalogue::composition(size);
        if (std::ranges::find(roles, *role) == roles.end()) continue;
        if (size == crew::CrewSize::ten) return std::nullopt;
        return l10n.t("qev.crew.seat.addedAt", {{"count", boardInteger(crew::seatCount(size), l10n)}});
    }
    return std::nullopt;
}

std::string tildePath(const std::string& path, const std::string& home) {
    // An empty home or "/" leaves the path unchanged.
    if (home.empty() || home == "/") return path;
    std::string base = home;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (path == base) return "~";
    // Example: home "/home/u/" becomes base "/home/u", so "/home/u/x/crew" turns into "~/x/crew".
    // "/home/uv" is left as it is, because the character after the base must be '/'.
    if (path.size() > base.size() && path.starts_with(base) && path[base.size()] == '/')
        return "~" + path.substr(base.size());
    return path;
}

}  // namespace CrewBoardFaceMaker
}  // namespace ivukit
