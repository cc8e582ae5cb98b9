/*
 * Turns a typed question into one of a fixed set of intents and the lines that answer it, without
 * a model. route normalizes the question, and classify tries the matchers in a fixed priority
 * order against phrase lists read from the catalogue on each call. The intent then selects a
 * single catalogue line, a crew or top-finding builder, or the general line builder. The general
 * builder's output passes through gated, which runs each line through the local brain's sentence
 * checks, falls back to the line's plain form and caps the result for the response length. Only
 * the destinations, clock and catalogues are kept between questions.
 */
#include "ivukit/brain/router/ivu_intent_router.h"

#include <algorithm>

#include "ivukit/brain/checks/ivu_sentence_checks.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "ivukit/wording/words/ivu_regex.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

namespace {

// Only ASCII whitespace counts; non-ASCII spaces stay inside words.
bool routerIsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next search starts after the inserted text, so a replacement that contains `from` is not
// rescanned.
std::string routerReplaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Trims any of the given code points (UTF-8 texts) from both ends.
std::string routerTrimmed(std::string_view text, const std::vector<std::string_view>& marks) {
    // Loops until a full pass removes nothing, so mixed marks such as "¿ ¡" at one end all go;
    // marks are matched as whole UTF-8 byte sequences.
    bool again = true;
    while (again && !text.empty()) {
        again = false;
        for (std::string_view m : marks) {
            if (text.starts_with(m)) text.remove_prefix(m.size()), again = true;
            if (text.ends_with(m)) text.remove_suffix(m.size()), again = true;
        }
    }
    return std::string(text);
}

// A phrase matches only when a space and more text follow it: with "open", "open findings" passes,
// but "open" alone and "opening" do not.
bool routerStartsWithPhrase(std::string_view text, std::string_view phrase) {
    return text.size() > phrase.size() && text.starts_with(phrase) && text[phrase.size()] == ' ';
}

bool routerContainsAny(std::string_view text, const std::vector<std::string>& phrases) {
    return std::ranges::any_of(phrases, [&](const std::string& p) { return text.find(p) != std::string_view::npos; });
}

// Built once on first use; every sentence check in this file runs against this persona.
const IvuPersona& routerPersona() {
    static const IvuPersona persona = IvuPersona::withId("ivu");
    return persona;
}

}  // namespace

IvuIntentRouter::IvuIntentRouter(std::vector<Destination> destinations, Now now, const qevkit::L10n& l10n,
                                 const qevkit::EnglishFloor::Table& floor)
    : destinations_(std::move(destinations)),
      now_(now ? std::move(now) : Now([] { return std::chrono::system_clock::now(); })),
      l10n_(l10n),
      floor_(floor) {}

// Each destination can be named by its id or by its lowercased localized title.
std::vector<IvuIntentRouter::Destination> IvuIntentRouter::standardDestinations(const qevkit::L10n& l10n) {
    std::vector<Destination> out;
    for (std::string_view id : {"overview", "findings", "bylaw", "decisions", "team"}) {
        const std::string title = l10n.t("vl.route." + std::string(id));
        out.push_back({std::string(id), title, {std::string(id), qevkit::UnicodeText::lowercased(title)}});
    }
    return out;
}

std::optional<IvuIntentRouter::SelfQuestion> IvuIntentRouter::selfQuestionNamed(std::string_view raw) {
    if (raw == "identity") return SelfQuestion::identity;
    if (raw == "gender") return SelfQuestion::gender;
    return std::nullopt;
}

std::string_view IvuIntentRouter::rawValue(SelfQuestion question) {
    return question == SelfQuestion::identity ? "identity" : "gender";
}

std::string_view IvuIntentRouter::fallbackLine() { return VoiceCopy::wouldBeGuessing; }

// Lowercases, turns the typographic apostrophe into an ASCII one, trims blanks and ? ! . from both
// ends and collapses inner whitespace: "  What's   NEW?! " becomes "what's new". Inner punctuation
// stays.
std::string IvuIntentRouter::normalized(std::string_view question) {
    std::string text = routerReplaced(qevkit::UnicodeText::lowercased(question), "\u2019", "'");
    std::size_t begin = 0;
    std::size_t end = text.size();
    auto trimmable = [](char c) { return routerIsBlank(c) || c == '?' || c == '!' || c == '.'; };
    while (begin < end && trimmable(text[begin])) ++begin;
    while (end > begin && trimmable(text[end - 1])) --end;
    std::string out;
    std::string piece;
    for (std::size_t i = begin; i <= end; ++i) {
        if (i == end || routerIsBlank(text[i])) {
            if (!piece.empty()) out += (out.empty() ? "" : " ") + piece;
            piece.clear();
        } else {
            piece += text[i];
        }
    }
    return out;
}

// A catalogue entry lists alternatives separated by '|'. Each piece is trimmed of spaces and tabs,
// and empty pieces are dropped: "Open | Show||go to" gives open, show, go to. An empty entry gives
// no phrases.
std::vector<std::string> IvuIntentRouter::phrases(std::string_view key) const {
    const std::string text = qevkit::UnicodeText::lowercased(l10n_.t(key));
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        std::string_view piece(text.data() + start, bar - start);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        if (!piece.empty()) out.emplace_back(piece);
        start = bar + 1;
    }
    return out;
}

bool IvuIntentRouter::containsWord(std::string_view text, std::string_view word) {
    if (word.empty()) return false;
    // A match must not touch an ASCII letter, digit, underscore or hyphen: "high" matches in "is
    // it high" but not in "high-risk". A pattern that fails to run counts as no match.
    const std::string pattern = "(?<![A-Za-z0-9_-])" + IvuRegex::escaped(word) + "(?![A-Za-z0-9_-])";
    return IvuRegex::found(pattern, text, false).value_or(false);
}

std::optional<IvuIntentRouter::SelfQuestion> IvuIntentRouter::selfQuestion(std::string_view question) const {
    // Strips inverted and full-width question and exclamation marks, the ideographic full stop and
    // spaces.
    std::string trimmed = routerTrimmed(question, {"\u00BF", "\u00A1", "\uFF1F", "\uFF01", "\u3002", " "});
    trimmed = routerTrimmed(trimmed, {" ", "\t"});
    // Gender wins and only needs to appear as a word; identity needs the whole question to equal a
    // phrase.
    for (const std::string& p : phrases("qev.ivu.self.match.gender"))
        if (containsWord(trimmed, p)) return SelfQuestion::gender;
    for (const std::string& p : phrases("qev.ivu.self.match.identity"))
        if (trimmed == p) return SelfQuestion::identity;
    return std::nullopt;
}

bool IvuIntentRouter::asksToExplain(std::string_view question) const {
    return routerContainsAny(question, phrases("qev.ivu.router.match.explain"));
}

std::optional<std::string> IvuIntentRouter::stateWord(std::string_view question) const {
    // The question is already lowercased, so each state word is compared in lower case but
    // returned as written. The first kind in kAllHonestStateKinds order wins.
    for (HonestKind kind : qevkit::kAllHonestStateKinds) {
        const std::string word = qevkit::word(kind);
        if (question.find(qevkit::UnicodeText::lowercased(word)) != std::string_view::npos) return word;
    }
    if (question.find("not measured") != std::string_view::npos) return "not measured";
    return std::nullopt;
}

std::optional<std::string> IvuIntentRouter::openTarget(std::string_view question) const {
    std::vector<std::string> opens = phrases("qev.ivu.router.match.open");
    // Longest phrases come first, so a phrase that extends a shorter one wins; the stable sort
    // keeps catalogue order among equal lengths.
    std::ranges::stable_sort(opens, [](const std::string& a, const std::string& b) {
        return qevkit::UnicodeText::characterCount(a) > qevkit::UnicodeText::characterCount(b);
    });
    const auto phrase =
        std::ranges::find_if(opens, [&](const std::string& p) { return routerStartsWithPhrase(question, p); });
    if (phrase == opens.end()) return std::nullopt;
    std::string rest(question.substr(phrase->size() + 1));
    // With open "open", article "the" and place "page", the question "open the findings page"
    // leaves "findings", which matches that destination's id.
    for (const std::string& article : phrases("qev.ivu.router.match.article"))
        if (routerStartsWithPhrase(rest, article)) rest.erase(0, article.size() + 1);
    for (const std::string& place : phrases("qev.ivu.router.match.place"))
        if (rest.size() > place.size() && rest.ends_with(place) && rest[rest.size() - place.size() - 1] == ' ')
            rest.erase(rest.size() - place.size() - 1);
    for (const Destination& d : destinations_) {
        for (const std::string& name : d.names)
            if (rest == qevkit::UnicodeText::lowercased(name)) return d.id;
        if (rest == qevkit::UnicodeText::lowercased(d.title)) return d.id;
    }
    return std::nullopt;
}

std::optional<std::string> IvuIntentRouter::named(std::string_view question, const IvuFactSheet& facts) const {
    // The longest project name found as a word wins, and equal lengths keep the earlier project.
    // The name is returned as stored.
    const IvuFactSheet::Project* best = nullptr;
    for (const IvuFactSheet::Project& p : facts.projects) {
        if (p.name.empty() || !containsWord(question, qevkit::UnicodeText::lowercased(p.name))) continue;
        if (!best || qevkit::UnicodeText::characterCount(p.name) > qevkit::UnicodeText::characterCount(best->name))
            best = &p;
    }
    return best ? std::optional(best->name) : std::nullopt;
}

std::optional<std::string> IvuIntentRouter::seatNamed(std::string_view question, const IvuFactSheet& facts) const {
    if (!facts.crew || !facts.crew->crew()) return std::nullopt;
    const qevkit::crew::CrewSeat* best = nullptr;
    for (const qevkit::crew::CrewSeat& seat : facts.crew->crew()->seats) {
        const std::string name = normalized(seat.displayName);
        // Single-word display names are skipped, so only names of two or more words match. The
        // longest display name wins, and its seat id is returned.
        if (std::ranges::count(name, ' ') < 1 || !containsWord(question, name)) continue;
        if (!best || qevkit::UnicodeText::characterCount(seat.displayName) >
                         qevkit::UnicodeText::characterCount(best->displayName))
            best = &seat;
    }
    return best ? std::optional(best->seatId) : std::nullopt;
}

std::optional<IvuIntentRouter::Intent> IvuIntentRouter::classify(std::string_view question,
                                                                 const IvuFactSheet& facts) const {
    // The order of the checks sets the priority: a question with an owner phrase that also names a
    // seat is an Owner question. An explain phrase without a state word falls through. listThem
    // must equal the whole question.
    if (auto self = selfQuestion(question)) return AboutIvu{*self};
    if (auto target = openTarget(question)) return Open{*target};
    if (asksToExplain(question))
        if (auto word = stateWord(question)) return Explain{*word};
    for (const std::string& p : phrases("qev.ivu.crew.match.owner"))
        if (containsWord(question, p)) return Owner{named(question, facts)};
    if (auto seat = seatNamed(question, facts)) return Seat{*seat};
    if (routerContainsAny(question, phrases("qev.ivu.router.match.needMe"))) return WhichProjectsNeedMe{};
    for (const std::string& p : phrases("qev.ivu.router.match.listThem"))
        if (question == p) return ListNeverOpened{};
    if (routerContainsAny(question, phrases("qev.ivu.router.match.topFinding")))
        return TopFinding{named(question, facts)};
    if (routerContainsAny(question, phrases("qev.ivu.router.match.latest")))
        return ReadLatestFinding{named(question, facts)};
    if (routerContainsAny(question, phrases("qev.ivu.router.match.whatsNew"))) return WhatsNew{};
    // A status phrase with no project named ends classification with no intent.
    for (const std::string& p : phrases("qev.ivu.router.match.status")) {
        if (!containsWord(question, p)) continue;
        if (auto project = named(question, facts)) return Status{*project};
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> IvuIntentRouter::gated(const std::vector<IvuSaid>& body, const IvuFactSheet& facts,
                                                const std::optional<Headline>& headline,
                                                IvuResponseLength length) const {
    std::vector<IvuSaid> kept;
    for (const IvuSaid& said : body) {
        std::set<std::string> also;
        // When this line is the never-opened headline, its count is allowed as an extra value in
        // the check.
        if (headline && said == headline->line) also.insert(std::to_string(headline->count));
        const auto& lexicons = IvuLocaleLexicon::byLocale();
        // A line that fails is retried in its plain form; if that fails too, the line is dropped.
        if (IvuLocalBrain::passes(said, facts, routerPersona(), lexicons, also)) {
            kept.push_back(said);
        } else if (auto plain = said.plainFallback();
                   plain && IvuLocalBrain::passes(*plain, facts, routerPersona(), lexicons, also)) {
            kept.push_back(*plain);
        }
    }
    std::vector<std::string> out;
    // Capping runs after the checks, so dropped lines don't count against the cap.
    for (const IvuSaid& said : cap(std::move(kept), length)) out.push_back(said.shown());
    return out;
}

std::optional<IvuIntentRouter::Answer> IvuIntentRouter::route(std::string_view question, const IvuFactSheet& facts,
                                                              IvuResponseLength length) const {
    const std::string text = normalized(question);
    // Only an empty or unrecognized question gives no answer; every recognized intent yields at
    // least one line.
    if (text.empty()) return std::nullopt;
    std::optional<Intent> intent = classify(text, facts);
    if (!intent) return std::nullopt;
    Answer answer{*intent, {}, std::nullopt};
    const bool isShort = length == IvuResponseLength::short_;
    // Self, explain and open answers are single catalogue lines, returned without the sentence
    // checks.
    if (const auto* about = std::get_if<AboutIvu>(&*intent)) {
        answer.lines = {line("qev.ivu.self." + std::string(rawValue(about->question))).shown()};
        return answer;
    }
    if (const auto* explain = std::get_if<Explain>(&*intent)) {
        answer.lines = {explanation(explain->word).shown()};
        return answer;
    }
    // The destination's title is spoken when it is found, else the id; answer.destination carries
    // the id for the caller.
    if (const auto* open = std::get_if<Open>(&*intent)) {
        std::string place = open->destination;
        for (const Destination& d : destinations_)
            if (d.id == open->destination) {
                place = d.title;
                break;
            }
        answer.lines = {line("qev.ivu.router.opening", {{"place", place}}).shown()};
        answer.destination = open->destination;
        return answer;
    }
    const auto orFallback = [](std::vector<std::string> lines) {
        if (lines.empty()) lines = {std::string(fallbackLine())};
        return lines;
    };
    // An empty result from the seat, owner or top-finding builder becomes the fallback line.
    if (const auto* seat = std::get_if<Seat>(&*intent)) {
        answer.lines = orFallback(seatLines(seat->id, facts, length, routerPersona()));
        return answer;
    }
    if (const auto* owner = std::get_if<Owner>(&*intent)) {
        answer.lines = orFallback(ownerLines(owner->project, facts, length, routerPersona()));
        return answer;
    }
    if (const auto* top = std::get_if<TopFinding>(&*intent)) {
        answer.lines = orFallback(topFindingLines(top->project, facts, length, routerPersona()));
        return answer;
    }
    const Lines built = lines(*intent, facts, isShort);
    const std::optional<Headline> headline = neverOpenedHeadline(facts, isShort);
    answer.lines = gated(built.body, facts, headline, length);
    // The lead is added only to non-short answers and only when some body line survived, so it
    // never stands alone.
    if (!isShort && built.lead && !answer.lines.empty()) answer.lines.insert(answer.lines.begin(), built.lead->shown());
    if (answer.lines.empty()) answer.lines = {std::string(fallbackLine())};
    return answer;
}

// Only projects both listed in `names` and present in the facts are used, each once even if named
// twice, in the order `ordered` gives.
std::vector<std::string> IvuIntentRouter::honestRows(const std::vector<std::string>& names, const IvuFactSheet& facts,
                                                     IvuResponseLength length) const {
    std::vector<IvuFactSheet::Project> chosen;
    for (const IvuFactSheet::Project& p : facts.projects)
        if (std::ranges::find(names, p.name) != names.end()) chosen.push_back(p);
    std::vector<IvuSaid> rows;
    for (const IvuFactSheet::Project& p : ordered(std::move(chosen))) rows.push_back(rowLine(p));
    return gated(rows, facts, std::nullopt, length);
}

}  // namespace ivukit
