#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "ivukit/wording/said/ivu_said.h"
#include "ivukit/wording/spoken/ivu_persona.h"
#include "ivukit/wording/words/ivu_locale_lexicon.h"

namespace ivukit {

// Whether one sentence may be said to the user, whoever wrote it: no number
// the facts do not ground, no model or provider name, no "QEV", no path or
// address, no exclamation, no emoji, at most one question, no red-line or
// banned phrase, and no calm word about a project whose review is not
// complete and clean. Another language's answer gets its own word lists and
// still the English safety floor, after the words that are ordinary there
// but alarming in English are masked. Pure functions over immutable tables;
// a pattern that does not compile fails the sentence.
namespace IvuLocalBrain {

using Lexicons = std::map<AppLocale, IvuLocaleLexicon>;

// The ids of the wit checks that form the safety floor.
const std::set<std::string>& safetyCheckIds();
// Words ordinary in a language and masked before the English floor runs.
const std::map<AppLocale, std::vector<std::string>>& englishFloorOrdinary();
const std::vector<std::string>& englishCalmWords();
const std::vector<std::string>& englishZeroWords();

struct CalmContext {
    bool calmRefused = false;
    bool zero = false;
    bool operator==(const CalmContext&) const = default;
};

// A sentence of a model answer in its language.
bool passesAnswer(std::string_view sentence, AppLocale language, const IvuFactSheet& facts, const IvuPersona& persona,
                  const Lexicons& lexicons);
// A sentence as English text.
bool passes(std::string_view sentence, const IvuFactSheet& facts, const IvuPersona& persona,
            const std::set<std::string>& also = {});
// The checks that hold in every language.
bool passesEverywhere(std::string_view sentence, const IvuFactSheet& facts,
                      std::optional<AppLocale> locale = std::nullopt, const std::set<std::string>& also = {});
// A line in two forms.
bool passes(const IvuSaid& said, const IvuFactSheet& facts, const IvuPersona& persona, const Lexicons& lexicons,
            const std::set<std::string>& also = {});

CalmContext calmContext(std::string_view sentence, const IvuFactSheet& facts);
bool englishCalmRefuses(std::string_view sentence, bool zero, const std::vector<std::string>& except);
bool englishSafetyFloorRefuses(std::string_view sentence, const IvuFactSheet& facts, const IvuPersona& persona,
                               AppLocale language);
// The text with a blank at every Latin-to-CJK boundary, as written and in
// NFKC; one text when both agree.
std::vector<std::string> floorInputs(std::string_view text);
std::string maskOrdinary(std::string_view text, const std::vector<std::string>& words);

}  // namespace IvuLocalBrain

}  // namespace ivukit
