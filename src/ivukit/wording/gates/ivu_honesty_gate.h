#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "ivukit/wording/said/ivu_said.h"
#include "ivukit/wording/spoken/ivu_unavailable.h"
#include "ivukit/wording/words/ivu_locale_lexicon.h"
#include "ivukit/wording/words/ivu_word_tests.h"

namespace ivukit {

// Whether a line the assistant is about to show or speak is honest about the
// review data. The gate never repairs a line: it lists the reasons against
// it, fixed English diagnostics, and a line may go out only with none.
namespace IvuHonestyGate {

struct FindingSubject {
    std::string severity;
    std::string grounds;  // the record's text the line may draw on
    bool partial = false;
    bool operator==(const FindingSubject&) const = default;
};

// What a line is about: a project's review outcome, an unavailable
// capability, or one finding.
using Subject = std::variant<HonestKind, IvuUnavailable, FindingSubject>;

struct Verdict {
    std::vector<std::string> reasons;
    bool ok() const { return reasons.empty(); }
    bool operator==(const Verdict&) const = default;
};

struct AnswerVerdict {
    std::vector<std::string> reasons;
    std::vector<std::string> concerned;  // projects the answer concerns, in order found
    bool ok() const { return reasons.empty(); }
    bool operator==(const AnswerVerdict&) const = default;
};

std::span<const std::string_view> calmLexicon();
std::span<const std::string_view> unmeasuredZeroLexicon();
std::span<const std::string_view> calmUnlessNegated();

// A line in English.
Verdict check(std::string_view line, const Subject& about);
// A line that may be localised: its English form, its shown form and the
// language's word lists.
Verdict check(const IvuSaid& said, const Subject& about, const std::map<AppLocale, IvuLocaleLexicon>& lexicons);
// An answer: every project it concerns that has no complete review must be
// said to be not measured.
AnswerVerdict checkAnswer(const std::vector<std::string>& sentences, std::string_view question,
                          const IvuFactSheet& facts, const std::vector<std::string>& honestWords);

std::vector<std::string> requiredWords(const Subject& about);
std::optional<std::vector<std::string>> unmeasuredWords(const IvuFactSheet::Project& project);

// The steps the localised check composes.
std::vector<std::string> independentReasons(std::string_view shown, const Subject& about, AppLocale locale);
std::vector<std::string> lexiconReasons(std::string_view shown, std::string_view english,
                                        const IvuLocaleLexicon& lexicon, const Subject& about, AppLocale locale);

}  // namespace IvuHonestyGate

}  // namespace ivukit
