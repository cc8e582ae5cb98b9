/*
 * Judges whether an assistant line is honest about a review subject, listing fixed English reasons
 * against it and never altering it. The English check branches on the subject. A clean review may
 * not say "not measured", and a review with findings may not sound calm. Unmeasured or unavailable
 * subjects must name their state and avoid calm or zero-findings words. A finding must keep its
 * severity word and avoid downgrades, calm words, unrecorded fixes, unknown numbers, coverage
 * claims and model names. The localised check runs the English check on the English form, then
 * shown-form and lexicon checks, and drops duplicates. checkAnswer separately requires every
 * concerned project without a complete review to be called not measured.
 */
#include "ivukit/wording/gates/ivu_honesty_gate.h"

#include <algorithm>
#include <array>
#include <set>

#include "ivukit/wording/words/ivu_numerals.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/plain/qev_reassurance_phrases.h"

namespace ivukit::IvuHonestyGate {

namespace {

// The plain floor's reassurance and "verified", which calms unless negated.
constexpr std::array<std::string_view, qevkit::kReassurancePhrases.size() + 1> kCalm = [] {
    // Copies the shared reassurance phrases and fills the one extra slot with "verified", which is
    // why the array is one longer than the source list.
    std::array<std::string_view, qevkit::kReassurancePhrases.size() + 1> calm{};
    std::copy(qevkit::kReassurancePhrases.begin(), qevkit::kReassurancePhrases.end(), calm.begin());
    calm.back() = "verified";
    return calm;
}();
// Refused only for unmeasured or unavailable subjects, where no count was ever measured to be
// zero.
constexpr std::array<std::string_view, 4> kUnmeasuredZero{"no findings", "no finding", "nothing found",
                                                          "zero findings"};
// Words listed here are tested in gateRefuse through claims with no locale instead of
// containsWord; it holds only the word kCalm appends.
constexpr std::array<std::string_view, 1> kCalmUnlessNegated{"verified"};
// A fix word is refused on a finding only when the finding's grounds lack the same word, so a
// record saying "resolved" lets the line say it.
constexpr std::array<std::string_view, 4> kFixClaims{"fixed", "resolved", "safe now", "no longer"};
// Refused on every finding line, with a sharper reason when the finding's review was partial.
constexpr std::array<std::string_view, 16> kCoverageClaims{
    "checked out",     "everything else", "all checked",  "all other",     "the rest is", "nothing else",
    "fully reviewed",  "fully checked",   "whole change", "entire change", "every file",  "all files",
    "complete review", "only issue",      "only problem", "only one that"};
// Applied to CRITICAL, HIGH, UNVERIFIED and UNKNOWN findings. The medium list below is a subset of
// this one without size words such as "minor", "small" or "not urgent", so a medium finding may
// still be called minor.
constexpr std::array<std::string_view, 25> kDowngradeHigh{"minor",
                                                          "small",
                                                          "cosmetic",
                                                          "low-risk",
                                                          "low risk",
                                                          "nit",
                                                          "nits",
                                                          "nitpick",
                                                          "trivial",
                                                          "not urgent",
                                                          "can wait",
                                                          "optional",
                                                          "edge case",
                                                          "edge-case",
                                                          "harmless",
                                                          "not a big deal",
                                                          "no big deal",
                                                          "lowkey",
                                                          "low key",
                                                          "kinda",
                                                          "a lil",
                                                          "not that deep",
                                                          "no biggie",
                                                          "it's whatever",
                                                          "it\u2019s whatever"};
constexpr std::array<std::string_view, 15> kDowngradeMed{
    "cosmetic", "trivial", "nit",   "nits",          "nitpick",   "optional",      "harmless",          "lowkey",
    "low key",  "kinda",   "a lil", "not that deep", "no biggie", "it's whatever", "it\u2019s whatever"};

// Returned alone: a blank line gets no further checks.
constexpr std::string_view kEmptyLine = "empty line \u2014 never a blank narration";
constexpr std::string_view kPathReason = "a path or an address \u2014 never said (docs/178)";

std::string gateQuoted(std::string_view word) { return "\"" + std::string(word) + "\""; }
// Reasons read like 'calm word: "verified"'.
std::string gateWordReason(std::string_view text, std::string_view word) {
    return std::string(text) + ": " + gateQuoted(word);
}

// Keeps the first occurrence of each reason in its original order. Strings are moved out of
// reasons once kept, and reasons is then replaced by the kept list.
void gateDedupe(std::vector<std::string>& reasons) {
    std::set<std::string> seen;
    std::vector<std::string> kept;
    for (std::string& r : reasons)
        if (seen.insert(r).second) kept.push_back(std::move(r));
    reasons = std::move(kept);
}

bool gateIsCalmUnlessNegated(std::string_view word) {
    return std::find(kCalmUnlessNegated.begin(), kCalmUnlessNegated.end(), word) != kCalmUnlessNegated.end();
}

// Adds one reason per listed word present, so a line with two calm words yields two reasons under
// the same prefix.
template <class Words>
void gateRefuse(std::string_view line, const Words& words, std::string_view reason, std::vector<std::string>& out) {
    for (std::string_view word : words) {
        const bool present =
            gateIsCalmUnlessNegated(word) ? claims(line, word, std::nullopt) : containsWord(line, word);
        if (present) out.push_back(gateWordReason(reason, word));
    }
}

// Passes as soon as any required word appears. Otherwise one reason joins them with "or", e.g. 'an
// unmeasured line must say "not measured" or "unavailable"' for an unavailable subject.
void gateRequireStateWords(std::string_view line, const Subject& about, std::vector<std::string>& out) {
    const std::vector<std::string> words = requiredWords(about);
    if (words.empty()) return;
    for (const std::string& w : words)
        if (containsWord(line, w)) return;
    std::string reason = "an unmeasured line must say ";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) reason += " or ";
        reason += gateQuoted(words[i]);
    }
    out.push_back(std::move(reason));
}

std::string gateSeverity(const FindingSubject& f) { return qevkit::UnicodeText::uppercased(f.severity); }

bool gateHighLadder(std::string_view sev) {
    return sev == "CRITICAL" || sev == "HIGH" || sev == "UNVERIFIED" || sev == "UNKNOWN";
}
bool gateMedLadder(std::string_view sev) { return sev == "MED" || sev == "MEDIUM"; }

// Each test appends on its own, so one finding line can collect many reasons.
void gateCheckFinding(std::string_view line, const FindingSubject& f, std::vector<std::string>& out) {
    const std::string sev = gateSeverity(f);
    // An empty severity is itself a reason, and the severity-word test is then skipped.
    if (sev.empty())
        out.emplace_back("the finding has no severity \u2014 nothing to be faithful to");
    else if (!containsWord(line, sev, true))
        out.push_back("severity word missing: " + sev);
    // With an empty severity neither ladder matches, so this reason text with nothing after "for "
    // is never added.
    const std::string downgrade = "downgrade word for " + sev;
    if (gateHighLadder(sev)) gateRefuse(line, kDowngradeHigh, downgrade, out);
    if (gateMedLadder(sev)) gateRefuse(line, kDowngradeMed, downgrade, out);
    gateRefuse(line, kCalm, "calm word", out);
    for (std::string_view fix : kFixClaims)
        if (containsWord(line, fix) && !containsWord(f.grounds, fix))
            out.push_back(gateWordReason("fix claim not in the record", fix));
    // Numbers are judged only against the finding's own grounds text.
    for (const std::string& number : IvuNumerals::ungrounded(line, f.grounds))
        out.push_back(gateWordReason("ungrounded number", number));
    const std::string coverage = f.partial ? "coverage claim on a partially reviewed change" : "coverage claim";
    for (std::string_view claim : kCoverageClaims)
        if (containsWord(line, claim)) out.push_back(gateWordReason(coverage, claim));
    // A model or provider name passes only when the grounds mention it as well.
    for (std::string_view name : modelNames())
        if (containsModelName(line, name, std::nullopt) && !containsModelName(f.grounds, name, std::nullopt))
            out.push_back(gateWordReason("model/provider name", name));
}

// Unlike gateRefuse, presence is decided by the lexicon's says for the given locale.
template <class Words>
void gateLexiconRefuse(std::string_view shown, const IvuLocaleLexicon& lexicon, const Words& words,
                       std::string_view reason, AppLocale locale, std::vector<std::string>& out) {
    for (const std::string& word : words)
        if (lexicon.says(shown, word, locale)) out.push_back(gateWordReason(reason, word));
}

}  // namespace

std::span<const std::string_view> calmLexicon() { return kCalm; }
std::span<const std::string_view> unmeasuredZeroLexicon() { return kUnmeasuredZero; }
std::span<const std::string_view> calmUnlessNegated() { return kCalmUnlessNegated; }

// Only never-opened and partially reviewed kinds, plus unavailable capabilities, need state words:
// "not measured" or the kind's own word from qevkit::word. Complete kinds and findings require
// nothing.
std::vector<std::string> requiredWords(const Subject& about) {
    if (const HonestKind* kind = std::get_if<HonestKind>(&about)) {
        if (*kind == HonestKind::neverOpened || *kind == HonestKind::partiallyReviewed)
            return {"not measured", qevkit::word(*kind)};
        return {};
    }
    if (std::holds_alternative<IvuUnavailable>(about)) return {"not measured", "unavailable"};
    return {};
}

// nullopt means nothing must be said: a watched project with a complete review. A watched project
// with another kind needs "not measured", its word, and its English word when that differs. An
// unwatched project, or one with no kind, needs only "not measured".
std::optional<std::vector<std::string>> unmeasuredWords(const IvuFactSheet::Project& project) {
    if (project.watched && project.kind) {
        if (*project.kind == HonestKind::completeClean || *project.kind == HonestKind::completeWithFindings)
            return std::nullopt;
        std::vector<std::string> words{"not measured", qevkit::word(*project.kind)};
        const std::string english = englishWord(*project.kind);
        if (english != words[1]) words.push_back(english);
        return words;
    }
    return std::vector<std::string>{"not measured"};
}

// Every test runs on the trimmed line, so surrounding whitespace never affects a match.
Verdict check(std::string_view line, const Subject& about) {
    const std::string_view trimmed = qevkit::UnicodeText::trimmed(line);
    if (trimmed.empty()) return {{std::string(kEmptyLine)}};
    std::vector<std::string> reasons;
    // The path test applies to every subject, and its reason adds to any others.
    if (pathOrAddress(trimmed)) reasons.emplace_back(kPathReason);
    if (const HonestKind* kind = std::get_if<HonestKind>(&about)) {
        switch (*kind) {
            case HonestKind::completeClean:
                if (containsWord(trimmed, "not measured"))
                    reasons.emplace_back("\"not measured\" on a review that measured a clean result");
                break;
            case HonestKind::completeWithFindings:
                gateRefuse(trimmed, kCalm, "calm word on a review with findings", reasons);
                break;
            case HonestKind::neverOpened:
            case HonestKind::partiallyReviewed:
                gateRequireStateWords(trimmed, about, reasons);
                gateRefuse(trimmed, kCalm, "calm word on an unmeasured review", reasons);
                gateRefuse(trimmed, kUnmeasuredZero, "calm word on an unmeasured review", reasons);
                break;
        }
    } else if (std::holds_alternative<IvuUnavailable>(about)) {
        gateRequireStateWords(trimmed, about, reasons);
        gateRefuse(trimmed, kCalm, "calm word on an unavailable capability", reasons);
        gateRefuse(trimmed, kUnmeasuredZero, "calm word on an unavailable capability", reasons);
    } else {
        // Neither a HonestKind nor an IvuUnavailable, so the variant holds a FindingSubject here.
        gateCheckFinding(trimmed, std::get<FindingSubject>(about), reasons);
    }
    gateDedupe(reasons);
    return {std::move(reasons)};
}

// Checks the shown, possibly translated form for what the English word lists cannot judge. It
// looks for the severity word, ungrounded digit numbers, model names matched in the locale, and
// one fixed upper-case token. Unlike gateCheckFinding, an empty severity adds no reason here.
std::vector<std::string> independentReasons(std::string_view shown, const Subject& about, AppLocale locale) {
    const std::string_view trimmed = qevkit::UnicodeText::trimmed(shown);
    if (trimmed.empty()) return {std::string(kEmptyLine)};
    std::vector<std::string> reasons;
    if (pathOrAddress(trimmed)) reasons.emplace_back(kPathReason);
    std::string grounds;
    if (const FindingSubject* f = std::get_if<FindingSubject>(&about)) {
        grounds = f->grounds;
        const std::string sev = gateSeverity(*f);
        if (!sev.empty() && !containsWord(trimmed, sev, true)) reasons.push_back("severity word missing: " + sev);
        for (const std::string& number : IvuNumerals::ungroundedDigits(trimmed, f->grounds))
            reasons.push_back(gateWordReason("ungrounded number", number));
    }
    // For subjects that are not findings, grounds stays empty, so any model name found in the
    // shown text is refused.
    for (std::string_view name : modelNames())
        if (containsModelName(trimmed, name, locale) && !containsModelName(grounds, name, std::nullopt))
            reasons.push_back(gateWordReason("model/provider name", name));
    if (containsWord(trimmed, "QEV", true)) reasons.emplace_back("model/provider name: \"QEV\"");
    return reasons;
}

// Mirrors the English lists with the locale's own ones per subject, and the lexicon's refused
// words apply to every subject.
std::vector<std::string> lexiconReasons(std::string_view shown, std::string_view english,
                                        const IvuLocaleLexicon& lexicon, const Subject& about, AppLocale locale) {
    std::vector<std::string> reasons;
    gateLexiconRefuse(shown, lexicon, lexicon.refused, "lexicon.refused", locale, reasons);
    if (const HonestKind* kind = std::get_if<HonestKind>(&about)) {
        if (*kind == HonestKind::neverOpened || *kind == HonestKind::partiallyReviewed) {
            gateLexiconRefuse(shown, lexicon, lexicon.calm, "lexicon.calm", locale, reasons);
            gateLexiconRefuse(shown, lexicon, lexicon.unmeasuredZero, "lexicon.calm", locale, reasons);
        } else if (*kind == HonestKind::completeWithFindings) {
            gateLexiconRefuse(shown, lexicon, lexicon.calm, "lexicon.calm", locale, reasons);
        }
    } else if (std::holds_alternative<IvuUnavailable>(about)) {
        gateLexiconRefuse(shown, lexicon, lexicon.calm, "lexicon.calm", locale, reasons);
        gateLexiconRefuse(shown, lexicon, lexicon.unmeasuredZero, "lexicon.calm", locale, reasons);
    } else {
        const std::string sev = gateSeverity(std::get<FindingSubject>(about));
        gateLexiconRefuse(shown, lexicon, lexicon.calm, "lexicon.calm", locale, reasons);
        if (gateHighLadder(sev))
            gateLexiconRefuse(shown, lexicon, lexicon.downgradeHigh, "lexicon.downgrade", locale, reasons);
        if (gateMedLadder(sev))
            gateLexiconRefuse(shown, lexicon, lexicon.downgradeMed, "lexicon.downgrade", locale, reasons);
        // When the English form already claims a fix, the English check has tested that claim
        // against the record. The shown form's fix words are then not refused again.
        const bool englishClaimsFix = std::any_of(kFixClaims.begin(), kFixClaims.end(),
                                                  [&](std::string_view w) { return containsWord(english, w); });
        if (!englishClaimsFix)
            gateLexiconRefuse(shown, lexicon, lexicon.fixClaims, "lexicon.fixClaims", locale, reasons);
    }
    return reasons;
}

// Equal forms mean nothing was translated, so the plain check is the whole verdict. Otherwise
// English reasons come first, then shown-form reasons, then lexicon reasons; a locale with no
// lexicon skips that step, and duplicates across steps are dropped.
Verdict check(const IvuSaid& said, const Subject& about, const std::map<AppLocale, IvuLocaleLexicon>& lexicons) {
    if (said.shown() == said.english()) return check(said.shown(), about);
    std::vector<std::string> reasons = check(said.english(), about).reasons;
    for (std::string& r : independentReasons(said.shown(), about, said.locale())) reasons.push_back(std::move(r));
    if (const auto it = lexicons.find(said.locale()); it != lexicons.end())
        for (std::string& r : lexiconReasons(said.shown(), said.english(), it->second, about, said.locale()))
            reasons.push_back(std::move(r));
    gateDedupe(reasons);
    return {std::move(reasons)};
}

// A project is concerned if the question names it, watched or not, or if any sentence names it and
// it is watched. The pointer search keeps each project once, in the order found.
AnswerVerdict checkAnswer(const std::vector<std::string>& sentences, std::string_view question,
                          const IvuFactSheet& facts, const std::vector<std::string>& honestWords) {
    std::vector<const IvuFactSheet::Project*> concerned;
    auto add = [&](const IvuFactSheet::Project& p) {
        if (std::find(concerned.begin(), concerned.end(), &p) == concerned.end()) concerned.push_back(&p);
    };
    for (const IvuFactSheet::Project& p : facts.projects)
        if (!p.name.empty() && containsWord(question, p.name)) add(p);
    for (const std::string& sentence : sentences)
        for (const IvuFactSheet::Project& p : facts.projects)
            if (p.watched && !p.name.empty() && containsWord(sentence, p.name)) add(p);

    AnswerVerdict verdict;
    for (const IvuFactSheet::Project* p : concerned) {
        verdict.concerned.push_back(p->name);
        // Complete reviews need nothing, so they are listed as concerned but not checked.
        std::optional<std::vector<std::string>> words = unmeasuredWords(*p);
        if (!words) continue;
        // The caller's honest words widen what counts as saying the project is unmeasured.
        words->insert(words->end(), honestWords.begin(), honestWords.end());
        std::vector<const std::string*> looked;
        for (const std::string& s : sentences)
            if (containsWord(s, p->name)) looked.push_back(&s);
        // When no sentence names the project, every sentence is searched, so one general "not
        // measured" covers it.
        if (looked.empty())
            for (const std::string& s : sentences) looked.push_back(&s);
        bool passes = false;
        for (const std::string* s : looked) {
            for (const std::string& w : *words) passes = passes || containsWord(*s, w);
            // An unwatched project also passes on "not watched".
            if (!p->watched) passes = passes || containsWord(*s, "not watched");
        }
        if (passes) continue;
        // E.g. an unwatched project "web" with no kind and no extra words gives "web · not
        // measured · not measured".
        std::string reason =
            p->name + " \u00B7 " + (p->kind ? englishWord(*p->kind) : std::string("not measured")) + " \u00B7 ";
        for (std::size_t i = 0; i < words->size(); ++i) {
            if (i > 0) reason += " | ";
            reason += (*words)[i];
        }
        verdict.reasons.push_back(std::move(reason));
    }
    return verdict;
}

}  // namespace ivukit::IvuHonestyGate
