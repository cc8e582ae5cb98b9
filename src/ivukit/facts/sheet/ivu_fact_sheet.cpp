/*
 * Builds the facts JSON the assistant reads about the user's projects, console decisions and crew,
 * and derives the numerals that JSON may ground. json() writes every absent value as "not
 * measured", and outbound() drops the crew before a sheet leaves the machine. groundedNumerals()
 * scans names, findings, decision titles and crew texts with numbersIn(). englishKey() and
 * englishWord() read the English floor table, so the wording does not follow the user's language.
 */
#include "ivukit/facts/sheet/ivu_fact_sheet.h"

#include <unicode/normalizer2.h>
#include <unicode/regex.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/utf8_valid.h"
#include "qevkit/foundation/l10n/english_floor.h"

namespace ivukit {

namespace {

using FactsJson = nlohmann::json;

constexpr std::string_view kFactsNotMeasured = "not measured";

// Kinds outside the enum fall back to the never-opened key.
std::string_view factsStateKey(HonestKind kind) {
    switch (kind) {
        case HonestKind::neverOpened: return "qev.state.neverOpened";
        case HonestKind::partiallyReviewed: return "qev.state.partiallyReviewed";
        case HonestKind::completeClean: return "qev.state.completeClean";
        case HonestKind::completeWithFindings: return "qev.state.completeWithFindings";
    }
    return "qev.state.neverOpened";
}

FactsJson factsOrNotMeasured(const std::optional<int>& value) {
    return value ? FactsJson(*value) : FactsJson(kFactsNotMeasured);
}

FactsJson factsOrNotMeasured(const std::optional<std::string>& value) {
    return value ? FactsJson(*value) : FactsJson(kFactsNotMeasured);
}

// Plain decimal with no grouping, so 1234 grounds as "1234", the same form numbersIn returns for
// that text.
std::string factsInteger(long long value) { return std::to_string(value); }

}  // namespace

std::string englishWord(HonestKind kind) {
    const std::string_view key = factsStateKey(kind);
    const auto& table = qevkit::EnglishFloor::table();
    const auto it = table.find(key);
    // A key missing from the floor is returned as the key itself rather than as empty text.
    return it == table.end() ? std::string(key) : it->second;
}

const std::set<std::string>& IvuFactSheet::localOnlyKeys() {
    static const std::set<std::string> keys{"crew"};
    return keys;
}

IvuFactSheet::TopFinding IvuFactSheet::TopFinding::make(std::string severity, std::optional<std::string> summary,
                                                        std::optional<std::string> file, std::optional<int> line,
                                                        bool fromNewestReview) {
    TopFinding top{std::move(severity), std::move(summary), std::move(file), line, fromNewestReview};
    // A finding with no summary keeps only its severity and newest-review flag, so neither json()
    // nor groundedNumerals ever sees a file or line without a text.
    if (!top.summary) {
        top.file.reset();
        top.line.reset();
    }
    return top;
}

IvuFactSheet::Project IvuFactSheet::Project::make(Project p) {
    if (p.id.empty()) p.id = p.name;
    // The first kind whose localised or English word equals the state word is taken; a word that
    // matches none leaves kind absent, which json() writes as "not measured".
    if (!p.kind && p.stateWord) {
        for (HonestKind kind : qevkit::kAllHonestStateKinds) {
            if (qevkit::word(kind) == *p.stateWord || englishWord(kind) == *p.stateWord) {
                p.kind = kind;
                break;
            }
        }
    }
    return p;
}

std::string IvuFactSheet::json() const {
    try {
        FactsJson root = FactsJson::object();
        root["kind"] = kind;
        root["note"] = note;
        FactsJson list = FactsJson::array();
        for (const Project& p : projects) {
            FactsJson o = FactsJson::object();
            o["name"] = p.name;
            o["watched"] = p.watched;
            o["review_set_up"] = p.hasReviewSetUp;
            o["state"] = p.kind ? FactsJson(englishWord(*p.kind)) : FactsJson(kFactsNotMeasured);
            // "none" is written for max_severity only when the project is complete-clean and its
            // finding count is exactly 0; a clean project with no count gets "not measured".
            const bool clean = p.kind == HonestKind::completeClean;
            if (p.maxSeverity)
                o["max_severity"] = *p.maxSeverity;
            else
                o["max_severity"] = (p.findingCount == 0 && clean) ? "none" : kFactsNotMeasured;
            o["findings"] = factsOrNotMeasured(p.findingCount);
            o["findings_at_max_severity"] = factsOrNotMeasured(p.countAtMaxSeverity);
            o["newest_review"] =
                p.newest ? FactsJson(qevkit::InternetDateTime::utcSeconds(*p.newest)) : FactsJson(kFactsNotMeasured);
            // A top finding is written as an object only when it has a summary. "none" needs no
            // finding, no max severity and a clean state; every other case, such as a finding
            // without a summary, is "not measured".
            if (p.topFinding && p.topFinding->summary) {
                const TopFinding& t = *p.topFinding;
                o["top_finding"] = {{"severity", t.severity},
                                    {"summary", *t.summary},
                                    {"file", factsOrNotMeasured(t.file)},
                                    {"line", factsOrNotMeasured(t.line)},
                                    {"from_newest_review", t.fromNewestReview}};
            } else if (!p.topFinding && !p.maxSeverity && clean) {
                o["top_finding"] = "none";
            } else {
                o["top_finding"] = kFactsNotMeasured;
            }
            list.push_back(std::move(o));
        }
        root["projects"] = std::move(list);
        // The decisions and bylaw_reach members are present only when a console was read.
        if (console) {
            FactsJson items = FactsJson::array();
            for (const Console::Decision& d : console->decisions)
                items.push_back({{"title", factsOrNotMeasured(d.title)}, {"project", d.project}, {"state", d.state}});
            root["decisions"] = {{"tracked", factsOrNotMeasured(console->decisionsTracked)},
                                 {"drifted", factsOrNotMeasured(console->decisionsDrifted)},
                                 {"items", std::move(items)}};
            if (console->bylawReach) {
                FactsJson rows = FactsJson::array();
                for (const Console::Reach& r : *console->bylawReach)
                    rows.push_back({{"tool", r.tool}, {"reached", r.reached}, {"match", r.match}});
                root["bylaw_reach"] = std::move(rows);
            } else {
                root["bylaw_reach"] = kFactsNotMeasured;
            }
        }
        // The crew is written whenever it is present; only outbound() removes it.
        if (crew) root["crew"] = crew->crewJSON();
        // Compact output without ASCII escaping. The strict handler throws on invalid UTF-8 in any
        // string, and the catch turns that into the fallback document.
        std::string text = root.dump(-1, ' ', false, FactsJson::error_handler_t::strict);
        if (!qevkit::isValidUtf8(text)) return std::string(fallbackJson);
        return text;
    } catch (const std::exception&) {
        return std::string(fallbackJson);
    }
}

IvuFactSheet IvuFactSheet::outbound() const {
    IvuFactSheet copy = *this;
    // Clears the one member named by localOnlyKeys(), "crew".
    copy.crew.reset();
    return copy;
}

std::vector<std::string> IvuFactSheet::numbersIn(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = qevkit::IcuUtf8::unicode(text);
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
    // NFKC turns compatibility digits into plain ones, e.g. fullwidth "１２" into "12"; if
    // normalising fails, the text is scanned as given.
    if (U_SUCCESS(status) && normalizer) {
        icu::UnicodeString composed = normalizer->normalize(input, status);
        if (U_SUCCESS(status)) input = composed;
    }
    // Compiled once for the process: the pattern is fixed, and each scan
    // makes its own matcher, so every answer equals compiling it per scan.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode compileStatus = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(u"\\p{Nd}+(?:[.,]\\p{Nd}+)?", 0, parseError, compileStatus));
        return U_FAILURE(compileStatus) ? nullptr : std::move(compiled);
    }();
    std::vector<std::string> numbers;
    status = U_ZERO_ERROR;
    // A pattern that failed to compile gives no numbers on this and every later call.
    if (!pattern) return numbers;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return numbers;
    while (matcher->find(status) && U_SUCCESS(status)) numbers.push_back(qevkit::IcuUtf8::utf8(matcher->group(status)));
    return numbers;
}

std::set<std::string> IvuFactSheet::groundedNumerals() const {
    std::set<std::string> grounded;
    auto addText = [&](std::string_view text) {
        for (std::string& n : numbersIn(text)) grounded.insert(std::move(n));
    };
    for (const Project& p : projects) {
        // Counts are inserted as decimal text rather than scanned, e.g. a findingCount of 12
        // grounds "12".
        if (p.findingCount) grounded.insert(factsInteger(*p.findingCount));
        if (p.countAtMaxSeverity) grounded.insert(factsInteger(*p.countAtMaxSeverity));
        addText(p.name);
        if (p.topFinding) {
            std::string joined;
            for (const auto& part : {p.topFinding->summary, p.topFinding->file}) {
                if (!part) continue;
                // Summary and file are joined with a space, so a digit ending one and a digit
                // starting the other, e.g. "3" and "4", are not read as "34".
                if (!joined.empty()) joined += ' ';
                joined += *part;
            }
            addText(joined);
            if (p.topFinding->line) grounded.insert(factsInteger(*p.topFinding->line));
        }
    }
    if (console) {
        if (console->decisionsTracked) grounded.insert(factsInteger(*console->decisionsTracked));
        if (console->decisionsDrifted) grounded.insert(factsInteger(*console->decisionsDrifted));
        for (const Console::Decision& d : console->decisions)
            if (d.title) addText(*d.title);
    }
    if (crew) {
        if (const qevkit::crew::Crew* drafted = crew->crew())
            grounded.insert(factsInteger(qevkit::crew::seatCount(drafted->size)));
        for (const std::string& text : crew->groundTexts()) addText(text);
    }
    return grounded;
}

std::vector<IvuFactSheet::Project> IvuFactSheet::neverOpened() const {
    std::vector<Project> kept;
    std::set<std::string> ids;
    for (const Project& p : projects) {
        if (!p.watched || p.kind != HonestKind::neverOpened) continue;
        // A repeated id keeps only its first project.
        if (!ids.insert(p.id).second) continue;
        kept.push_back(p);
    }
    return kept;
}

std::string IvuFactSheet::englishKey(std::string_view key, const qevkit::L10nArgs& args,
                                     std::optional<std::string> assistantName) {
    const auto& table = qevkit::EnglishFloor::table();
    const auto it = table.find(key);
    // A key missing from the floor is returned unfilled, placeholders and all.
    if (it == table.end()) return std::string(key);
    qevkit::L10nArgs filled = args;
    // An "assistant" value given in args wins over both assistantName and the shared display name.
    if (!filled.contains("assistant"))
        filled["assistant"] = assistantName ? *assistantName : qevkit::L10n::shared().assistantName();
    std::string text = qevkit::L10n::interpolate(it->second, filled).text;
    // What is still a placeholder had no value.
    std::size_t from = 0;
    while (true) {
        const std::size_t open = text.find("{{", from);
        if (open == std::string::npos) break;
        const std::size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) break;
        text.replace(open, close + 2 - open, "\u2014");
        // Scanning resumes after the inserted dash, three bytes in UTF-8, so "{{a}} {{b}}" with no
        // values becomes "— —". A "{{" with no closing "}}" ends the loop and stays in the text.
        from = open + std::string_view("\u2014").size();
    }
    return text;
}

}  // namespace ivukit
