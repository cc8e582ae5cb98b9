#pragma once
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "qevkit/crew/routing/crew_routing.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// Builds the board's faces from its input: reads no file and changes
// nothing; every text comes from the localisation given.
namespace CrewBoardFaceMaker {

// The departments in the order the board lists them.
inline constexpr qevkit::crew::CrewDepartment kDepartmentOrder[] = {
    qevkit::crew::CrewDepartment::engineering, qevkit::crew::CrewDepartment::product,
    qevkit::crew::CrewDepartment::design,      qevkit::crew::CrewDepartment::security,
    qevkit::crew::CrewDepartment::finance,     qevkit::crew::CrewDepartment::marketing,
    qevkit::crew::CrewDepartment::support,     qevkit::crew::CrewDepartment::legal,
    qevkit::crew::CrewDepartment::operations,  qevkit::crew::CrewDepartment::sales};

CrewBoardFace make(const CrewBoardInput& input, const qevkit::L10n& l10n = qevkit::L10n::shared());

std::string ivuTitle(const std::optional<CrewBoardPersona>& persona, const qevkit::L10n& l10n);
std::string reason(const qevkit::crew::CrewStore::Unreadable& why, const qevkit::L10n& l10n);
std::string words(HonestKind kind, int findings, const qevkit::L10n& l10n);
// What a seat's role owns, or the words shown instead of an empty list.
std::pair<std::vector<std::string>, std::optional<std::string>> ownership(const qevkit::crew::CrewSeat& seat,
                                                                          const qevkit::L10n& l10n);
std::string reports(const qevkit::crew::CrewSeat& seat, const qevkit::crew::Crew& crew, const qevkit::L10n& l10n);
CrewDeskSummary summary(std::span<const HonestKind> states, std::span<const int> counts, const qevkit::L10n& l10n);
std::optional<std::string> addedAt(const qevkit::crew::CrewSeat& seat, const qevkit::L10n& l10n);
// The path with the home folder written as "~".
std::string tildePath(const std::string& path, const std::string& home);

}  // namespace CrewBoardFaceMaker

}  // namespace ivukit
