/*
 * Plain, already worded value types the crew board is drawn from. CrewBoardInput gathers the crew
 * reading, the watched projects, the host, the persona, the paths and the current time, and
 * CrewBoardFaceMaker::make turns it into a CrewBoardFace. That face holds a lead card, department
 * cards that each carry their seat cards, desk faces kept in a map under string keys, and optional
 * cards for an unreadable file and for meeting the crew. Every type has a defaulted ==, so a
 * caller can tell whether an input or a rebuilt face differs from the previous one.
 */
#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ivukit/crewboard/kit/crew_board_host.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/review/records/qev_finding_item.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

using HonestKind = qevkit::HonestState::Kind;

// One watched project as the board sees it; the host builds the list.
struct CrewBoardProject {
    std::string name;
    // A project starts as never opened until the host sets a reviewed state.
    HonestKind state = HonestKind::neverOpened;
    std::vector<qevkit::QevFindingItem> findings;
    bool operator==(const CrewBoardProject&) const = default;
};

// The assistant's persona as the board needs it: its id, and the display
// name the assistant's panel gives it (used only when the id is not the
// default "ivu").
struct CrewBoardPersona {
    // Compared against id; for this id the persona's display name goes unused.
    static constexpr std::string_view kDefaultId = "ivu";
    std::string id;
    std::string displayName;
    bool operator==(const CrewBoardPersona&) const = default;
};

// Everything a board face is built from.
struct CrewBoardInput {
    qevkit::crew::CrewStore::Reading reading;
    std::vector<CrewBoardProject> projects;
    CrewBoardHost host = CrewBoardHost::vantorel;
    std::optional<CrewBoardPersona> persona;
    std::string storePath;  // the crew file
    std::string home;       // written as "~" at the front of the shown path
    std::optional<std::string> keptAs;
    // Part of the input, but CrewBoardModel's face memo ignores it, so a change of time alone
    // builds no new face.
    std::chrono::system_clock::time_point now;
};

struct CrewLeadFace {
    std::string ivuTitle;
    std::string ivuLine;
    std::string oracleName;
    std::string oracleLine;
    bool operator==(const CrewLeadFace&) const = default;
};

struct CrewDeskSummary {
    HonestKind kind = HonestKind::neverOpened;
    std::string words;
    int findings = 0;
    bool operator==(const CrewDeskSummary&) const = default;
};

struct CrewSeatFace {
    std::string id;
    std::string name;
    std::string initials;
    std::string title;
    std::string reports;
    std::vector<std::string> owns;
    std::optional<std::string> ownsWords;
    std::optional<std::string> addedAt;
    // Every face type defaults its hue to indigo, the same hue CrewDepartmentHue gives engineering
    // and operations.
    qevkit::IconHue hue = qevkit::IconHue::indigo;
    std::optional<CrewDeskSummary> desk;
    bool operator==(const CrewSeatFace&) const = default;
};

struct CrewDepartmentFace {
    std::string id;
    std::string name;
    std::string count;
    qevkit::IconHue hue = qevkit::IconHue::indigo;
    std::vector<CrewSeatFace> seats;
    bool operator==(const CrewDepartmentFace&) const = default;
};

struct CrewDeskProjectFace {
    std::string id;  // "<position>-<name>"
    std::string name;
    HonestKind kind = HonestKind::neverOpened;
    std::string words;
    std::vector<std::string> lines;
    std::optional<std::string> note;
    bool operator==(const CrewDeskProjectFace&) const = default;
};

struct CrewDeskFace {
    std::string seatId;
    std::string name;
    std::string initials;
    std::string subtitle;
    std::vector<std::string> owns;
    std::optional<std::string> ownsWords;
    qevkit::IconHue hue = qevkit::IconHue::indigo;
    CrewDeskSummary summary;
    std::vector<CrewDeskProjectFace> projects;
    std::optional<std::string> empty;
    std::string footnote;
    std::string open;
    bool operator==(const CrewDeskFace&) const = default;
};

struct CrewUnreadableFace {
    std::string title;
    std::string path;
    std::string lede;
    std::string reason;
    bool operator==(const CrewUnreadableFace&) const = default;
};

struct CrewMeetFace {
    std::string title;
    std::string lede;
    std::string action;
    std::string trust;
    std::string noCrew;
    std::optional<std::string> keptAs;
    bool operator==(const CrewMeetFace&) const = default;
};

// The whole board as plain, already worded values.
struct CrewBoardFace {
    // Which of the board's three states the face shows; the names below spell each value out as
    // text.
    enum class Kind { notDrafted, onDuty, unreadable };

    Kind kind = Kind::notDrafted;
    CrewLeadFace lead;
    std::optional<std::string> badge;
    std::vector<CrewDepartmentFace> departments;
    // An ordered map, so desks iterate sorted by key and each key holds at most one desk.
    std::map<std::string, CrewDeskFace> desks;
    std::optional<CrewUnreadableFace> unreadable;
    std::optional<CrewMeetFace> meet;
    bool operator==(const CrewBoardFace&) const = default;

    // Every seat face, department after department.
    std::vector<CrewSeatFace> seats() const;
};

// One entry per Kind value, spelled exactly like the enumerator.
inline constexpr qevkit::EnumName<CrewBoardFace::Kind> kCrewBoardFaceKindNames[] = {
    {CrewBoardFace::Kind::notDrafted, "notDrafted"},
    {CrewBoardFace::Kind::onDuty, "onDuty"},
    {CrewBoardFace::Kind::unreadable, "unreadable"}};
// The unused Kind parameter only selects this overload, so qevkit's generic enum code can find the
// table for this type.
constexpr std::span<const qevkit::EnumName<CrewBoardFace::Kind>> enumNames(CrewBoardFace::Kind) {
    return kCrewBoardFaceKindNames;
}
// The build fails if qevkit::isNameTable rejects the table.
static_assert(qevkit::isNameTable(kCrewBoardFaceKindNames));

}  // namespace ivukit
