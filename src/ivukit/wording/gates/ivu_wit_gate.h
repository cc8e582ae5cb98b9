#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ivukit/wording/spoken/ivu_persona.h"
#include "ivukit/wording/spoken/ivu_template.h"

namespace ivukit {

// Whether a line composed in a persona's voice may be used: its thread
// clause (the facts) and its wit clause (the joke) held to fixed rules and
// to the persona's own ceilings. Every failed rule is a rejection naming the
// rule, the register codes it enforces and a detail; a pattern that does not
// compile rejects with "(pattern unavailable)".
namespace IvuWitGate {

struct Context {
    bool sourced = false;
    std::optional<int> maxSentences;  // 3 when absent
    std::optional<int> maxWords;      // 20 when absent
};

struct Rejection {
    std::string ruleId;
    std::vector<std::string> enforces;
    std::string detail;
    bool operator==(const Rejection&) const = default;
};

struct Verdict {
    std::vector<Rejection> rejections;
    bool ok() const { return rejections.empty(); }
    bool operator==(const Verdict&) const = default;
};

// The gate's patterns; `standard()` is the shipped set. Tests may replace
// one to see the gate fail closed.
struct Patterns {
    std::string secondPerson;
    std::string currency;
    std::string emoji;
    std::string chatRegister;
    std::string verbs;
    std::string contractions;
    std::vector<std::pair<std::string, std::string>> redlines;  // topic, pattern
    static const Patterns& standard();
};

const std::vector<std::string>& subjectAllowlist();
const std::vector<std::string>& personalNounDenylist();
const std::vector<std::pair<std::string, std::string>>& bannedPhrases();  // phrase, rule
const std::set<std::string>& threadCheckIds();
// The rule codes in their order.
const std::vector<std::string>& witCheckIds();

Verdict checkWitClause(std::string_view clause, const Context& context,
                       const Patterns& patterns = Patterns::standard());
std::optional<std::string> witClauseOrNil(std::string_view clause, const Context& context);
Verdict checkThreadClause(std::string_view clause, int maxSentences, int maxWords,
                          const Patterns& patterns = Patterns::standard());
Verdict checkClauses(std::string_view thread, const std::optional<std::string>& wit, const IvuPersona& persona,
                     const Patterns& patterns = Patterns::standard());

// Whether a joke may follow a line of this kind: not after findings of
// HIGH or worse, nor after findings whose severity is missing.
bool jokeMayRide(IvuTemplateKind kind, const std::optional<std::string>& severity);

std::vector<std::string> splitSentences(std::string_view text);
std::vector<std::string> words(std::string_view text);
std::vector<std::string> extractNumbers(std::string_view text);
std::optional<std::string> subjectRejection(std::string_view sentence, const Patterns& patterns = Patterns::standard());

std::vector<std::string> matches(std::string_view pattern, std::string_view text);
// The first match; "(pattern unavailable)" when the pattern does not compile.
std::optional<std::string> firstMatch(std::string_view pattern, std::string_view text, bool caseInsensitive);
// True on a match, and when the pattern does not compile.
bool test(std::string_view pattern, std::string_view text, bool caseInsensitive);

}  // namespace IvuWitGate

}  // namespace ivukit
