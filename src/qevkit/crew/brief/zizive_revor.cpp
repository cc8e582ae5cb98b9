/*
 * Builds a seat's brief as six blocks of keyed crew texts, renders it as headed text or lists its
 * keys, and withholds sensitive words from any free text it quotes. brief calls
 * effectiveSupervisor to choose the reportsTo line, and it passes every quoted name and company
 * string through withheld. withheld runs three passes in order: it redacts secrets, then finds
 * links in the redacted text, then checks each remaining word for an e-mail or path shape. The ICU
 * word pattern is compiled once and shared. If that pattern or the shared link detector is
 * missing, withheld gives up and returns a single text mark.
 */
#include "qevkit/crew/brief/zizive_revor.h"

#include <memory>
#include <string>

#include <vector>

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include "qevkit/crew/model/crew_catalogue.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/foundation/redaction/link_detector.h"

namespace qevkit::crew {

namespace {

constexpr std::string_view kBriefEdgePunctuation = "\"'`()[]{}<>,;!?";

// Returns an empty view when the word is all edge punctuation, such as "()", so the callers find
// no '@' and fewer than two characters.
std::string_view briefTrimEdges(std::string_view word) {
    const std::size_t first = word.find_first_not_of(kBriefEdgePunctuation);
    if (first == std::string_view::npos) return {};
    const std::size_t last = word.find_last_not_of(kBriefEdgePunctuation);
    return word.substr(first, last - first + 1);
}

const icu::RegexPattern* briefWordPattern() {
    // Compiled on the first call through a function-local static, so later calls reuse it. A
    // compile failure stores null, and every later call then returns null too.
    static const std::unique_ptr<icu::RegexPattern> pattern = []() -> std::unique_ptr<icu::RegexPattern> {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> out(icu::RegexPattern::compile(icu::UnicodeString(u"\\S+"), 0, status));
        if (U_FAILURE(status)) return nullptr;
        return out;
    }();
    return pattern.get();
}

struct BriefSpan {
    int32_t start;
    int32_t end;
};

// Collects the UTF-16 offsets of each run of non-white-space in text. If no matcher can be made,
// the list is empty. A match with bad or empty bounds is skipped without stopping the scan.
std::vector<BriefSpan> briefMatches(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
    std::vector<BriefSpan> out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_FAILURE(status)) return out;
    while (matcher->find(status) && U_SUCCESS(status)) {
        UErrorCode s = U_ZERO_ERROR;
        const int32_t start = matcher->start(s);
        const int32_t end = matcher->end(s);
        if (U_SUCCESS(s) && start >= 0 && end <= text.length() && start < end) out.push_back({start, end});
    }
    return out;
}

// What replaces one found link; nothing for a bare domain name.
std::optional<std::string_view> briefLinkMark(const FoundLink& link, std::string_view written) {
    // A mailto scheme or any '@' in the written form counts as an address, and this is checked
    // before the "://" test, so such a link always gets the email mark.
    if (link.scheme == "mailto" || written.find('@') != std::string_view::npos) return "[REDACTED:email]";
    if (written.find("://") != std::string_view::npos) return "[REDACTED:link]";
    // A link without "://" and with no path beyond "/", such as "example.com" or "example.com/",
    // is left as written. "example.com/docs" gets the link mark.
    if (link.path.empty() || link.path == "/") return std::nullopt;
    return "[REDACTED:link]";
}

// A letter, a colon and a slash: a drive-letter path.
bool briefStartsWithDrive(std::string_view word) {
    // Works on code points, so the drive letter may be any alphabetic character, and moveIndex32
    // steps past it whole. "C:/x" gives true, while "C:" and "C:\x" give false here.
    const icu::UnicodeString u = IcuUtf8::unicode(word);
    if (u.length() == 0 || !u_isalpha(u.char32At(0))) return false;
    const int32_t after = u.moveIndex32(0, 1);
    return u.length() >= after + 2 && u.charAt(after) == u':' && u.charAt(after + 1) == u'/';
}

}  // namespace

// Blocks are pushed in Section order, and render and referencedKeys keep that order. Only display
// names and the company's name and line are quoted verbatim, and each of them goes through
// withheld first. Titles, departments and charters are passed as keys instead.
ZiziveRevor ZiziveRevor::brief(const CrewSeat& seat, const Crew& crew, const CrewCompanyLine& company) {
    using A = CrewText::Argument;
    ZiziveRevor out;
    out.seatId = seat.seatId;
    out.blocks.push_back(
        {Section::role,
         {CrewText("crew.brief.role", {{"name", A::verbatim(withheld(seat.displayName))},
                                       {"title", A::keyed(CrewText(seat.title))},
                                       {"department", A::keyed(CrewText("crew.department." + seat.department))}})}});
    out.blocks.push_back(
        {Section::owns,
         {CrewText("crew.brief.owns", {{"charter", A::keyed(CrewText("crew.role." + seat.seatId + ".charter"))}})}});
    // When no supervisor seat can be found, the block says the seat reports to the chief of staff.
    const std::optional<CrewSeat> supervisor = effectiveSupervisor(seat, crew);
    out.blocks.push_back(
        {Section::reportsTo,
         {supervisor ? CrewText("crew.brief.reportsTo.seat", {{"name", A::verbatim(withheld(supervisor->displayName))},
                                                              {"title", A::keyed(CrewText(supervisor->title))}})
                     : CrewText("crew.brief.reportsTo.chiefOfStaff")}});
    out.blocks.push_back({Section::company,
                          {CrewText("crew.brief.company", {{"company", A::verbatim(withheld(company.name))},
                                                           {"line", A::verbatim(withheld(company.oneLine))}})}});
    out.blocks.push_back({Section::truthProtocol,
                          {CrewText("crew.brief.truth.verified"), CrewText("crew.brief.truth.partial"),
                           CrewText("crew.brief.truth.unsure")}});
    out.blocks.push_back({Section::writers,
                          {CrewText("crew.brief.writers.oracleAndYou"), CrewText("crew.brief.writers.ownsNeverActs")}});
    return out;
}

CrewText ZiziveRevor::heading(Section section) {
    // For example, Section::reportsTo gives "crew.brief.section.reportsTo", using the raw value
    // from the name table.
    return CrewText("crew.brief.section." + std::string(rawValue(section)));
}

std::string ZiziveRevor::render(const CrewLookup& lookup) const {
    std::string out;
    for (const Block& block : blocks) {
        // The separator goes before every block except the first, so two one-line blocks render as
        // "## A\nx\n\n## B\ny" with no break at the end.
        if (!out.empty()) out += "\n\n";
        out += "## " + heading(block.section).rendered(lookup);
        for (const CrewText& line : block.lines) out += "\n" + line.rendered(lookup);
    }
    return out;
}

std::vector<std::string> ZiziveRevor::referencedKeys() const {
    std::vector<std::string> out;
    for (const Block& block : blocks) {
        heading(block.section).appendKeys(out);
        for (const CrewText& line : block.lines) line.appendKeys(out);
    }
    return out;
}

// Walks at most 50 links, so a cyclic chain still ends. Each step stops at the chief-of-staff id
// or returns a seat the crew holds. Otherwise it reads the id as a role and moves to that role's
// catalogue supervisor. An id that is neither held nor a known role gives none. Example: if
// leadFrontend is not held, juniorDev's walk moves on to cto and returns the crew's cto seat.
std::optional<CrewSeat> ZiziveRevor::effectiveSupervisor(const CrewSeat& seat, const Crew& crew) {
    std::string id = seat.supervisorSeatId;
    for (int step = 0; step < 50; ++step) {
        if (id == CrewSeat::kChiefOfStaffSeatId) return std::nullopt;
        if (const CrewSeat* found = crew.seat(id)) return *found;
        const std::optional<CompanyRole> role = fromRawValue<CompanyRole>(id);
        const std::optional<CrewCatalogueRow> row = role ? CrewCatalogue::row(*role) : std::nullopt;
        if (!row) return std::nullopt;
        id = row->reportsTo.seatId();
    }
    return std::nullopt;
}

std::string ZiziveRevor::withheld(std::string_view text) {
    // Empty text skips secret redaction.
    const std::string secretsOut = text.empty() ? std::string() : IvuRedaction::redactSecrets(text);
    const LinkDetector* detector = LinkDetector::shared();
    const icu::RegexPattern* wordPattern = briefWordPattern();
    if (!detector || !wordPattern) return "[REDACTED:text]";
    std::string linksOut = secretsOut;
    // Links are found in secretsOut, and their byte offsets index into it. Replacing from the last
    // link backward keeps every earlier offset valid in linksOut, which starts as a copy of
    // secretsOut.
    const std::vector<FoundLink> links = detector->links(secretsOut);
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        if (const auto mark = briefLinkMark(*it, std::string_view(secretsOut).substr(it->start, it->size)))
            linksOut.replace(it->start, it->size, *mark);
    }
    // The word pass works in UTF-16 on the link-redacted text. The link marks are words here too,
    // but they hold no '@', '/' or '\', so they pass both checks unchanged.
    icu::UnicodeString u = IcuUtf8::unicode(linksOut);
    const std::vector<BriefSpan> words = briefMatches(*wordPattern, u);
    // Again works back to front, so swapping a word for a mark of another length leaves the
    // earlier spans in place. Email is checked before path, so "a@b/c/d" gets the email mark.
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        const std::string word = IcuUtf8::utf8(icu::UnicodeString(u, it->start, it->end - it->start));
        if (isEmailShaped(word))
            u.replace(it->start, it->end - it->start, icu::UnicodeString(u"[REDACTED:email]"));
        else if (isPathShaped(word))
            u.replace(it->start, it->end - it->start, icu::UnicodeString(u"[REDACTED:path]"));
    }
    return IcuUtf8::utf8(u);
}

// The first '@' must have something on both sides after trimming: "a@b" is email-shaped, while
// "@name" and "name@" are not.
bool ZiziveRevor::isEmailShaped(std::string_view word) {
    const std::string_view core = briefTrimEdges(word);
    const std::size_t at = core.find('@');
    return at != std::string_view::npos && at != 0 && at != core.size() - 1;
}

bool ZiziveRevor::isPathShaped(std::string_view word) {
    // Trailing '.' and ':' are dropped next, so a path that ends a sentence, such as
    // "/etc/hosts.", still counts.
    std::string_view core = briefTrimEdges(word);
    while (!core.empty() && (core.back() == '.' || core.back() == ':')) core.remove_suffix(1);
    // Counted in characters rather than bytes, so a lone "/" or a single multibyte letter is never
    // a path.
    if (UnicodeText::characterCount(core) < 2) return false;
    for (std::string_view start : {"/", "~/", "./", "../"})
        if (core.starts_with(start)) return true;
    if (core.find('\\') != std::string_view::npos || core.find("**") != std::string_view::npos) return true;
    if (core.ends_with('/')) return true;
    if (briefStartsWithDrive(core)) return true;
    // Failing every earlier test, the word needs two or more slashes: "src/a/b" is a path, while
    // "and/or" is not.
    const std::size_t slash = core.find('/');
    return slash != std::string_view::npos && core.find('/', slash + 1) != std::string_view::npos;
}

}  // namespace qevkit::crew
