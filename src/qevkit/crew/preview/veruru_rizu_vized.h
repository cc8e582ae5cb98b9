#pragma once
#include <optional>

#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/store/crew_store.h"

namespace qevkit::crew {

// The crew preview the first-run flow shows: the unreadable file's reason,
// a drafted crew (or the one on disk), or a request for the company first.
namespace VeruruRizuVized {

struct Face {
    enum class Kind { unreadable, drafted, needsCompany };
    Kind kind = Kind::needsCompany;
    CrewStore::Unreadable reason;  // unreadable
    RivuveRizare::Draft draft;     // drafted
    bool fromDisk = false;         // drafted: the crew on disk, kept or resized
    bool operator==(const Face&) const = default;

    static Face unreadable(CrewStore::Unreadable r) { return {Kind::unreadable, std::move(r), {}, false}; }
    static Face drafted(RivuveRizare::Draft d, bool fromDisk) { return {Kind::drafted, {}, std::move(d), fromDisk}; }
    static Face needsCompany() { return {}; }
};

// The crew to save: the face's crew when it is drafted and differs from the
// crew on disk (or there is none); never over an unreadable file.
std::optional<Crew> toSave(const Face& face, const CrewStore::Reading& existing);

}  // namespace VeruruRizuVized
}  // namespace qevkit::crew
