#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/crew/model/crew.h"
#include "qevkit/crew/model/crew_seat.h"
#include "qevkit/crew/model/crew_text.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit::crew {

// The crew's words: crew data stores keys and raw values, never sentences;
// these turn them into text in the user's language. Keys are stored without
// the "qev." area prefix and gain it here.
namespace CrewCopy {

inline constexpr std::string_view kNamespace = "qev.";
std::string catalogueKey(std::string_view key);
std::string lookup(const L10n& l10n, std::string_view key, const L10nArgs& args = {});
// The ordinary lookup for rendering crew texts: the key with its prefix
// through `l10n`, which must outlive the function.
CrewLookup lookup(const L10n& l10n);
// A crew text in the user's language.
std::string text(const L10n& l10n, const CrewText& text);
// Through the seat's stored key, so an edited key shows its own text.
std::string title(const L10n& l10n, const CrewSeat& seat);
std::string title(const L10n& l10n, CompanyRole role);
std::string charter(const L10n& l10n, CompanyRole role);
std::string department(const L10n& l10n, CrewDepartment department);
// A department's text by raw value; any other text unchanged.
std::string department(const L10n& l10n, std::string_view id);
// The date alone, abbreviated, in the active language; `timeZone` is an
// IANA id, empty for the user's own zone.
std::string day(const L10n& l10n, L10nFormat::TimePoint when, std::string_view timeZone = {});
// The seat the seat reports to; none for the chief of staff.
std::optional<CrewSeat> supervisor(const CrewSeat& seat, const Crew& crew);
CrewText setAsideRefusalText(const CrewStore::SetAsideRefusal& refusal);
std::string setAsideRefusal(const L10n& l10n, const CrewStore::SetAsideRefusal& refusal);
std::string unreadable(const L10n& l10n, const CrewStore::Unreadable& reason);
std::string oracleName(const L10n& l10n);
// Every key, without prefix, the crew model can show: each role's title and
// charter, each department, then the keys of the seat briefs of crews
// drafted at every size; no repeats.
std::vector<std::string> modelKeys();

}  // namespace CrewCopy
}  // namespace qevkit::crew
