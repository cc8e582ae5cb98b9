/*
 * Gives the decision types their stable wire names, their localised labels and sentences, a
 * record's identity strings, and the roll-up of per-check verdicts. Each enum converts to text by
 * indexing a name table in declaration order, and converts back by a linear search of that same
 * table. Labels and restatements are looked up through the shared localisation table each time
 * they are called, so they follow the current language. Paths are standardised by delegating to
 * the lexical path helper.
 */
#include "qevkit/decisions/record/decision_record.h"

#include <charconv>
#include <chrono>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

// The order in each table must match its enum's declaration order, because rawValue indexes by the
// enum's integer value and decisionEnumFrom returns the index found.
struct DecisionRecordNames {
    static constexpr std::string_view origins[] = {"gitHistory", "operatorEntered"};
    static constexpr std::string_view kinds[] = {"symbolPresent", "textMatch", "callSitePresent", "filePresent"};
    static constexpr std::string_view verdicts[] = {"holding",     "drifted",     "unverifiable",
                                                    "checkFailed", "repoMissing", "timedOut"};
};

// Exact, case-sensitive match against the table: "drifted" gives DriftVerdict::drifted (index 1),
// while "Drifted", "" or an unknown word give none.
template <class E, std::size_t N>
std::optional<E> decisionEnumFrom(std::string_view text, const std::string_view (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

// to_chars without a precision writes the shortest fixed form that reads back to the same double,
// so 1.5 seconds gives "1.5" and 12 seconds gives "12", which then becomes "12.0|<note>".
std::string DecisionHistoryEntry::id() const {
    const double seconds = std::chrono::duration<double>(at.time_since_epoch()).count();
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    // If to_chars fails, std::to_string is used instead, which writes six decimals rather than the
    // shortest form.
    std::string text = error == std::errc{} ? std::string(buffer, end) : std::to_string(seconds);
    if (text.find('.') == std::string::npos) text += ".0";
    return text + "|" + note;
}

std::string_view rawValue(DecisionOrigin origin) { return DecisionRecordNames::origins[static_cast<int>(origin)]; }
std::optional<DecisionOrigin> decisionOriginFrom(std::string_view text) {
    return decisionEnumFrom<DecisionOrigin>(text, DecisionRecordNames::origins);
}
std::string_view rawValue(AcceptanceCheck::Kind kind) { return DecisionRecordNames::kinds[static_cast<int>(kind)]; }
std::optional<AcceptanceCheck::Kind> checkKindFrom(std::string_view text) {
    return decisionEnumFrom<AcceptanceCheck::Kind>(text, DecisionRecordNames::kinds);
}
std::string_view rawValue(DriftVerdict verdict) { return DecisionRecordNames::verdicts[static_cast<int>(verdict)]; }
std::optional<DriftVerdict> driftVerdictFrom(std::string_view text) {
    return decisionEnumFrom<DriftVerdict>(text, DecisionRecordNames::verdicts);
}

std::string label(AcceptanceCheck::Kind kind) {
    switch (kind) {
        case AcceptanceCheck::Kind::symbolPresent: return L10n::shared().t("vl.services.symbolExists");
        case AcceptanceCheck::Kind::textMatch: return L10n::shared().t("vl.services.textMatch");
        case AcceptanceCheck::Kind::callSitePresent: return L10n::shared().t("vl.services.callSiteExists");
        case AcceptanceCheck::Kind::filePresent: return L10n::shared().t("vl.services.filePresent");
    }
    return {};
}

std::string AcceptanceCheck::signature() const {
    return std::string(rawValue(kind)) + "|" + subject + "|" + pathScope + "|" + (mustMatch ? "true" : "false");
}

std::string AcceptanceCheck::restatement() const {
    // An empty scope is said as the localised word for the whole repository rather than left
    // blank.
    const std::string scope = pathScope.empty() ? L10n::shared().t("vl.services.theRepo") : pathScope;
    const L10nArgs args{{"subject", subject}, {"scope", scope}};
    switch (kind) {
        case Kind::symbolPresent: return L10n::shared().t("vl.services.theSymbolMustAppearIn", args);
        case Kind::textMatch:
            return L10n::shared().t(mustMatch ? "vl.services.theTextMustAppearIn" : "vl.services.theTextMustNotAppear",
                                    args);
        case Kind::callSitePresent: return L10n::shared().t("vl.services.mustBeCalledFromSomewhere", args);
        // File checks pass only the subject; scope and mustMatch play no part in the sentence.
        case Kind::filePresent: return L10n::shared().t("vl.services.theFileMustExistIn", {{"subject", subject}});
    }
    return {};
}

std::string label(DriftVerdict verdict) {
    switch (verdict) {
        case DriftVerdict::holding: return "holding";
        case DriftVerdict::drifted: return "drifted";
        case DriftVerdict::unverifiable: return L10n::shared().t("vl.services.notChecked");
        case DriftVerdict::checkFailed: return L10n::shared().t("vl.services.checkCouldNotRun");
        case DriftVerdict::repoMissing: return L10n::shared().t("vl.services.repoNotFound");
        case DriftVerdict::timedOut: return L10n::shared().t("vl.services.checkTimedOut");
    }
    return {};
}

std::string meaning(DriftVerdict verdict) {
    switch (verdict) {
        case DriftVerdict::holding: return L10n::shared().t("vl.services.aCheckRanAgainstThe");
        case DriftVerdict::drifted: return L10n::shared().t("vl.services.aCheckRanAndWhat");
        case DriftVerdict::unverifiable: return L10n::shared().t("vl.services.noMechanicalCheckIsAttached");
        case DriftVerdict::checkFailed: return L10n::shared().t("vl.services.theCheckItselfCouldNot");
        case DriftVerdict::repoMissing: return L10n::shared().t("vl.services.theRepoIsNotOn");
        case DriftVerdict::timedOut: return L10n::shared().t("vl.services.theCheckRanOutOf");
    }
    return {};
}

// Each pass scans the whole list in check order, so the worst kind wins and ties go to the
// earliest: [holding, timedOut, drifted] gives the drifted one, [holding, unverifiable] the
// unverifiable one, and all holding gives the first.
std::optional<DriftEvaluation> DecisionRecord::rollUp(const std::vector<DriftEvaluation>& evaluations) {
    if (evaluations.empty()) return std::nullopt;
    auto first = [&](auto&& pick) -> const DriftEvaluation* {
        for (const auto& e : evaluations)
            if (pick(e.verdict)) return &e;
        return nullptr;
    };
    if (auto* e = first([](DriftVerdict v) { return v == DriftVerdict::drifted; })) return *e;
    if (auto* e = first([](DriftVerdict v) {
            return v == DriftVerdict::checkFailed || v == DriftVerdict::repoMissing || v == DriftVerdict::timedOut;
        }))
        return *e;
    if (auto* e = first([](DriftVerdict v) { return v == DriftVerdict::unverifiable; })) return *e;
    // Only holding verdicts can reach this point, so the first element stands for all of them.
    return evaluations.front();
}

// Only the form's home is set; every other standardisation option stays at LexicalPath's default.
std::string standardDecisionPath(std::string_view path, std::string_view home) {
    LexicalPath::Form form;
    form.home = home;
    return LexicalPath::standardize(path, form);
}

}  // namespace qevkit
