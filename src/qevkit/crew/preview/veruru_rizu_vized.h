#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/l10n/l10n.h"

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

// What to show for the crew file's reading, the company line, the chosen size
// and the rerolls asked for in this flow: never a draft over an unreadable
// file; the crew on disk as it is (or resized, its seats kept) until a reroll,
// which drafts every seat afresh with the file's reroll number plus the
// rerolls. Drafting needs the company line, except to show the crew as read.
Face face(const CrewStore::Reading& existing, const std::optional<CrewCompanyLine>& company, CrewSize size,
          std::uint32_t rerolls);

// The crew to save: the face's crew when it is drafted and differs from the
// crew on disk (or there is none); never over an unreadable file.
std::optional<Crew> toSave(const Face& face, const CrewStore::Reading& existing);

// The monogram of a display name: the first character of its first word and,
// with two words or more, of its last, upper-cased; empty for a blank name.
std::string initials(std::string_view displayName);

// "Kept: 3 · New: 7": the counts above zero, in the active language.
std::string counts(const L10n& l10n, const RivuveRizare::Counts& counts);

}  // namespace VeruruRizuVized
}  // namespace qevkit::crew
