#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/crew/drafting/rivuve_rizare.h"
#include "qevkit/crew/model/crew.h"
#include "qevkit/crew/model/crew_text.h"
#include "qevkit/foundation/core/name_table.h"

namespace qevkit::crew {

// The brief Dovava writes for one seat: who holds it, what it owns, whom it
// reports to, the company it serves, the Truth Protocol and who may change
// the crew. It is data, six blocks of crew texts that any caller renders in
// any language; the free text it quotes (names, the company's name and
// line) is withheld of secrets, addresses, links and paths first.
struct ZiziveRevor {
    enum class Section { role, owns, reportsTo, company, truthProtocol, writers };

    struct Block {
        Section section = Section::role;
        std::vector<CrewText> lines;
        bool operator==(const Block&) const = default;
    };

    std::string seatId;
    std::vector<Block> blocks;
    bool operator==(const ZiziveRevor&) const = default;

    static ZiziveRevor brief(const CrewSeat& seat, const Crew& crew, const CrewCompanyLine& company);
    // "crew.brief.section.<section>", no arguments.
    static CrewText heading(Section section);

    // Each block as "## <heading>" and its lines, one per line; blocks
    // apart by a blank line; no line break at the end.
    std::string render(const CrewLookup& lookup) const;
    // For each block: the heading's key, then each line's keys; repeats kept.
    std::vector<std::string> referencedKeys() const;

    // The seat a seat reports to: its named supervisor when the crew holds it,
    // else the nearest seat up the catalogue's chain; none for the chief of
    // staff or when no seat can be found.
    static std::optional<CrewSeat> effectiveSupervisor(const CrewSeat& seat, const Crew& crew);

    // The text with secrets, e-mail addresses, links and path-shaped words
    // replaced by marks; bare domain names stay.
    static std::string withheld(std::string_view text);
    static bool isEmailShaped(std::string_view word);
    static bool isPathShaped(std::string_view word);
};

inline constexpr EnumName<ZiziveRevor::Section> kZiziveRevorSectionNames[] = {
    {ZiziveRevor::Section::role, "role"},
    {ZiziveRevor::Section::owns, "owns"},
    {ZiziveRevor::Section::reportsTo, "reportsTo"},
    {ZiziveRevor::Section::company, "company"},
    {ZiziveRevor::Section::truthProtocol, "truthProtocol"},
    {ZiziveRevor::Section::writers, "writers"}};
constexpr std::span<const EnumName<ZiziveRevor::Section>> enumNames(ZiziveRevor::Section) {
    return kZiziveRevorSectionNames;
}
static_assert(isNameTable(kZiziveRevorSectionNames));
inline constexpr auto kAllZiziveRevorSections = valuesOf(kZiziveRevorSectionNames);

}  // namespace qevkit::crew
