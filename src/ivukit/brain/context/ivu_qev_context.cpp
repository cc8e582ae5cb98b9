/*
 * Turns discovered projects and their review records into a fact sheet. `build` groups reviews by
 * standardised root. For each project it fills in the name, the id, the watched flag, the honest
 * state and the counts taken from the newest record. It then asks `chosenTopFinding` for a top
 * finding, which loads each review's explanation through `plain` and filters lines through
 * `admitted` and `fileName`. Rows are ordered by ProjectOrdering, and their top findings, in that
 * order, feed `crewFacts` to name an owner per project. The helpers keep no state between calls.
 */
#include "ivukit/brain/context/ivu_qev_context.h"

#include <algorithm>
#include <map>

#include "ivukit/personas/narration/ivu_plain_renderer.h"
#include "ivukit/wording/gates/ivu_honesty_gate.h"
#include "ivukit/wording/speakability/ivu_speakability.h"
#include "ivukit/wording/words/ivu_word_tests.h"
#include "qevkit/crew/desk/crew_desk.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/review/seats/project_ordering.h"
#include "qevkit/review/seats/seat_severity.h"

namespace ivukit::IvuQevContext {

namespace {

using ContextReview = qevkit::QevReview;

// Upper-cases ASCII only: every byte outside a–z, including UTF-8 sequences, passes through, so
// "high" becomes "HIGH" while accented letters keep their case.
std::string contextUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Each '/' and '~' becomes a blank, so "a/b~c" reads "a b c". Nothing is trimmed or collapsed, so
// "a//b" gives two blanks.
std::string contextSpaced(std::string_view name) {
    std::string out(name);
    std::ranges::replace(out, '/', ' ');
    std::ranges::replace(out, '~', ' ');
    return out;
}

// Case-insensitive match through UnicodeText lowercasing, used to spot a folder named like the
// login.
bool contextSameName(std::string_view a, std::string_view b) {
    return qevkit::UnicodeText::lowercased(a) == qevkit::UnicodeText::lowercased(b);
}

// A project plus the sort keys ProjectOrdering needs but the sheet does not keep. A `severityRank`
// of -1 marks a project with no max severity.
struct ContextRow {
    IvuFactSheet::Project project;
    std::optional<HonestKind> kind;
    int severityRank = -1;
    bool hasRecords = false;
    std::optional<qevkit::QevFindingItem> topItem;
};

// Only a strictly later `createdAt` replaces the current pick, so among ties the earliest in list
// order wins. An empty list gives nullptr, so `build` calls this only for a non-empty group.
const ContextReview* contextNewest(const std::vector<const ContextReview*>& records) {
    const ContextReview* newest = nullptr;
    for (const ContextReview* r : records)
        if (!newest || r->createdAt > newest->createdAt) newest = r;
    return newest;
}

}  // namespace

std::string standardRoot(std::string_view path, std::string_view home) {
    return qevkit::LexicalPath::standardize(path, {.home = home});
}

std::string projectId(std::string_view standardisedRoot) { return qevkit::sha256Hex(standardisedRoot).substr(0, 16); }

std::string redactedName(std::string_view name, std::string_view root, std::string_view userName,
                         std::string_view home) {
    // `root` and `home` are compared byte for byte, so both must already be standardised the same
    // way, as `build` does with `standardRoot`.
    if (root == home) return "home folder";
    if (!userName.empty() && contextSameName(name, userName)) return "home folder";
    return contextSpaced(name);
}

std::optional<std::string> fileName(const std::optional<std::string>& file, std::string_view userName) {
    if (!file) return std::nullopt;
    std::string_view path = qevkit::UnicodeText::trimmed(*file);
    if (path.empty()) return std::nullopt;
    // Keeps the last path component: "src/a.cpp" gives "a.cpp", and "src/" leaves an empty name,
    // which is refused below.
    const std::size_t slash = path.rfind('/');
    const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // No '/' can remain after the split, so this catches '~', '\\' and '@'. A backslash path such
    // as "a\\b.cpp" is refused whole.
    if (name.find_first_of("/~\\@") != std::string::npos) return std::nullopt;
    const std::string lowered = qevkit::UnicodeText::lowercased(name);
    if (lowered.find("qev") != std::string::npos) return std::nullopt;
    // Logins shorter than two characters are ignored so they do not suppress ordinary names. With
    // login "al", "Alpha.cpp" is refused.
    if (qevkit::UnicodeText::characterCount(userName) >= 2 &&
        lowered.find(qevkit::UnicodeText::lowercased(userName)) != std::string::npos)
        return std::nullopt;
    // A name the redactor would alter is refused outright rather than shown redacted.
    if (qevkit::IvuRedaction::redactSecrets(name) != name) return std::nullopt;
    if (IvuSpeakability::looksSecret(name)) return std::nullopt;
    return name;
}

std::optional<std::string> admitted(std::string_view line, const qevkit::QevFindingItem& finding,
                                    const ContextReview& review, std::string_view userName) {
    // The severity prefix is matched case-sensitively against the upper-cased severity, so "HIGH:
    // x" loses it but "high: x" keeps it.
    const std::string severity = contextUpper(finding.severity);
    std::string text(qevkit::UnicodeText::trimmed(line));
    if (text.ends_with('.')) text.pop_back();
    if (text.starts_with(severity + ":")) {
        text.erase(0, severity.size() + 1);
        text = std::string(qevkit::UnicodeText::trimmedBlanks(text));
    }
    if (text.empty()) return std::nullopt;
    if (qevkit::IvuRedaction::redactSecrets(text) != text) return std::nullopt;
    if (!IvuSpeakability::isSpeakableProse(text, userName, IvuAccountNames::current().fullName)) return std::nullopt;
    for (std::string_view name : IvuHonestyGate::modelNames())
        if (IvuHonestyGate::containsModelName(text, name, std::nullopt)) return std::nullopt;
    // If the text already names the severity as a word, it is spoken as is with its period
    // restored. Otherwise it is wrapped in the short-line template, so the gate judges exactly
    // what would be said. For example, severity "high" and "Token logged" go through the template.
    const std::string sentence =
        IvuHonestyGate::containsWord(text, severity, true)
            ? text + "."
            : IvuFactSheet::englishKey("qev.ivu.plain.shortLine", {{"severity", severity}, {"what", text}});
    // The subject uses the review the finding came from, so a line from a partially reviewed
    // record is checked as partial even when the newest record is complete.
    const IvuHonestyGate::FindingSubject subject{
        finding.severity, IvuPlainRenderer::grounds(finding),
        qevkit::HonestState::of(review).kind() == HonestKind::partiallyReviewed};
    if (!IvuHonestyGate::check(sentence, subject).ok()) return std::nullopt;
    // Returns the bare text without prefix or period, not the built sentence.
    return text;
}

std::optional<TopChoice> chosenTopFinding(const std::vector<const ContextReview*>& records,
                                          const ContextReview& newest, std::string_view userName,
                                          const PlainReader& plain) {
    // Records never opened are left out. The rest are sorted newest first, and the stable sort
    // keeps list order among equal times.
    std::vector<const ContextReview*> reviewed;
    for (const ContextReview* r : records)
        if (qevkit::HonestState::of(*r).kind() != HonestKind::neverOpened) reviewed.push_back(r);
    std::ranges::stable_sort(
        reviewed, [](const ContextReview* a, const ContextReview* b) { return a->createdAt > b->createdAt; });
    std::vector<std::pair<const ContextReview*, const qevkit::QevFindingItem*>> candidates;
    // Starts below -1 so that even a finding ranked -1 opens the candidate list.
    int best = -2;
    for (const ContextReview* r : reviewed)
        for (const auto& member : r->members)
            for (const auto& finding : member.findings) {
                const int rank = qevkit::SeatSeverity::rank(finding.severity);
                // A higher rank clears the list and equal ranks append. Ranks 2, 3, 3 leave the
                // two rank-3 findings, newest review first.
                if (rank > best) {
                    best = rank;
                    candidates.clear();
                }
                if (rank == best) candidates.emplace_back(r, &finding);
            }
    if (candidates.empty()) return std::nullopt;
    // Caches `plain(*review)` by review id so each review's explanation loads once, however many
    // candidates it holds.
    std::map<std::string, qevkit::QevPlainExplanation::Loaded> sidecars;
    const auto lexicon = qevkit::QevReaderLexiconCache::shared().installed(std::nullopt);
    const auto make = [&](const ContextReview& r, const qevkit::QevFindingItem& f, std::optional<std::string> summary) {
        const bool newestReview = r.id == newest.id;
        // Only an admitted summary carries a file and line. A line of 0 or below is dropped.
        std::optional<std::string> file = summary ? fileName(f.file.toOptional(), userName) : std::nullopt;
        std::optional<int> line;
        if (summary && f.line && *f.line > 0) line = static_cast<int>(*f.line);
        return TopChoice{IvuFactSheet::TopFinding::make(contextUpper(f.severity), std::move(summary), std::move(file),
                                                        line, newestReview),
                         f};
    };
    for (const auto& [review, finding] : candidates) {
        auto sidecar = sidecars.find(review->id);
        if (sidecar == sidecars.end()) sidecar = sidecars.emplace(review->id, plain(*review)).first;
        const qevkit::QevPlainExplanation::Rendering rendering =
            qevkit::QevPlainExplanation::rendering(*finding, sidecar->second, lexicon.get());
        const auto* explained = std::get_if<qevkit::QevPlainExplanation::Explanation>(&rendering.value);
        // A candidate whose rendering is not an Explanation is skipped.
        if (!explained) continue;
        if (auto line = admitted(explained->what, *finding, *review, userName))
            return make(*review, *finding, std::move(*line));
    }
    // When no candidate's line is admitted, the first candidate is reported by severity alone,
    // with no summary, file or line.
    return make(*candidates.front().first, *candidates.front().second, std::nullopt);
}

CrewInputs readCrew(const qevkit::crew::CrewStore& crew, const qevkit::crew::CompanyProfileStore& profile) {
    CrewInputs inputs{crew.read(), std::nullopt};
    const qevkit::crew::CompanyProfileStore::Reading read = profile.read();
    if (read.kind == qevkit::crew::CompanyProfileStore::Reading::Kind::read)
        inputs.company = read.profile.crewCompanyLine();
    return inputs;
}

IvuCrewFacts crewFacts(const CrewInputs& inputs,
                       const std::vector<std::pair<std::string, qevkit::QevFindingItem>>& tops,
                       std::chrono::system_clock::time_point now) {
    IvuCrewFacts facts;
    facts.company = inputs.company;
    using Kind = qevkit::crew::CrewStore::Reading::Kind;
    // An unreadable or absent crew ends early with no owners, though the company line is kept.
    if (inputs.reading.kind == Kind::unreadable) {
        facts.standing = IvuCrewFacts::Unreadable{};
        return facts;
    }
    if (inputs.reading.kind == Kind::absent) {
        facts.standing = IvuCrewFacts::NotDrafted{};
        return facts;
    }
    facts.standing = inputs.reading.crew;
    if (tops.empty()) return facts;
    const qevkit::crew::CrewDesk desk(inputs.reading.crew);
    for (const auto& [name, item] : tops) {
        // The first entry for a name wins. Because `tops` follows sorted row order, a repeated
        // name such as "home folder" keeps its first-ranked owner.
        if (facts.owners.contains(name)) continue;
        // The desk is asked by fingerprint when the finding has one, otherwise by its id.
        const qevkit::crew::CrewFindingRef ref{item.fingerprint ? *item.fingerprint : item.id(),
                                               item.domain.toOptional(), item.file.toOptional()};
        facts.owners.emplace(name, desk.owner(ref, now));
    }
    return facts;
}

IvuFactSheet build(const std::vector<qevkit::DiscoveredProject>& projects, const std::vector<ContextReview>& reviews,
                   std::string_view userName, std::string_view home, const PlainReader& plain,
                   const std::optional<CrewInputs>& crew, std::chrono::system_clock::time_point now) {
    std::map<std::string, std::vector<const ContextReview*>> groups;
    for (const ContextReview& r : reviews) groups[standardRoot(r.repoRoot, home)].push_back(&r);
    // Home is standardised the same way as each root, so the equality check below compares like
    // with like.
    const std::string standardHome = standardRoot(home, home);
    std::vector<ContextRow> rows;
    for (const qevkit::DiscoveredProject& found : projects) {
        const std::string root = standardRoot(found.root, home);
        ContextRow row;
        IvuFactSheet::Project& p = row.project;
        // The same naming rule as `redactedName`, applied to standardised roots.
        p.name = root == standardHome || (!userName.empty() && contextSameName(found.name, userName))
                     ? std::string("home folder")
                     : contextSpaced(found.name);
        p.id = projectId(root);
        p.watched = found.watched;
        const auto group = groups.find(root);
        const bool hasRecords = group != groups.end() && !group->second.empty();
        row.hasRecords = hasRecords;
        // An unwatched project gets no kind; its set-up flag comes from whether a Qev store was
        // found.
        if (!found.watched) {
            p.hasReviewSetUp = found.hasQevStore;
        } else if (!hasRecords) {
            p.hasReviewSetUp = true;
            row.kind = HonestKind::neverOpened;
        } else {
            p.hasReviewSetUp = true;
            // Not null, since `hasRecords` means the group is non-empty.
            const ContextReview& newest = *contextNewest(group->second);
            row.kind = qevkit::HonestState::of(newest).kind();
            p.newest = newest.createdAt;
            std::vector<const qevkit::QevFindingItem*> findings;
            for (const auto& member : newest.members)
                for (const auto& f : member.findings) findings.push_back(&f);
            const bool complete = row.kind == HonestKind::completeClean || row.kind == HonestKind::completeWithFindings;
            // A newest record judged never opened leaves counts and severity unset, yet older
            // opened records can still supply a top finding below.
            if (row.kind != HonestKind::neverOpened) {
                if (findings.empty()) {
                    // Counts are set only for complete reviews. A partial review leaves them empty
                    // rather than guessing.
                    if (complete) p.findingCount = p.countAtMaxSeverity = 0;
                } else {
                    p.maxSeverity = contextUpper(newest.maxSeverity());
                    if (complete) {
                        p.findingCount = static_cast<int>(findings.size());
                        // Compares upper-cased severities, so findings "high", "HIGH" and "low"
                        // under max "HIGH" count 2.
                        p.countAtMaxSeverity = static_cast<int>(std::ranges::count_if(
                            findings, [&](const auto* f) { return contextUpper(f->severity) == *p.maxSeverity; }));
                    }
                }
            }
            if (auto top = chosenTopFinding(group->second, newest, userName, plain)) {
                p.topFinding = top->top;
                row.topItem = top->item;
            }
        }
        if (row.kind) {
            p.kind = row.kind;
            p.stateWord = qevkit::word(*row.kind);
        }
        // A project without a max severity keeps rank -1 for ordering.
        if (p.maxSeverity) row.severityRank = qevkit::SeatSeverity::rank(*p.maxSeverity);
        rows.push_back(std::move(row));
    }
    rows = qevkit::ProjectOrdering::sorted(std::move(rows), [](const ContextRow& r) {
        return qevkit::ProjectOrdering::Key{.watched = r.project.watched,
                                            .hasReviewSetUp = r.project.hasReviewSetUp,
                                            .kind = r.kind,
                                            .severity = r.severityRank,
                                            .newest = r.project.newest,
                                            .name = r.project.name,
                                            .hasRecords = r.hasRecords};
    });
    IvuFactSheet sheet;
    std::vector<std::pair<std::string, qevkit::QevFindingItem>> tops;
    // Tops are gathered after sorting so `crewFacts` sees them in display order.
    for (ContextRow& r : rows) {
        if (r.topItem) tops.emplace_back(r.project.name, *r.topItem);
        sheet.projects.push_back(std::move(r.project));
    }
    if (crew) sheet.crew = crewFacts(*crew, tops, now);
    return sheet;
}

}  // namespace ivukit::IvuQevContext
