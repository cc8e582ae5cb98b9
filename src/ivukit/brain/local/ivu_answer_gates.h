#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/brain/checks/ivu_sentence_checks.h"
#include "ivukit/facts/model/ivu_response_length_source.h"

namespace ivukit::IvuLocalBrain {

inline constexpr std::string_view guessingLine = "I'd be guessing there \u2014 not measured.";
inline constexpr std::string_view generalKnowledgeLabel = "From general knowledge, not from your projects:";

// The next complete sentence of the buffer, which loses what it consumed;
// none while the buffer holds only an unfinished sentence.
std::optional<std::string> nextSentence(std::string& buffer);
// The severity words and not-measured statements a sentence carries.
std::set<std::string> honestyMarks(std::string_view sentence, const std::vector<std::string>& honestWords);
// The lines an answer ends with, from the sentences let through.
std::vector<std::string> settle(const std::vector<std::string>& survivors, int passed, std::string_view question,
                                const IvuFactSheet& facts, IvuResponseLength length,
                                const std::vector<std::string>& honestWords);
// The language's not-measured words; none for English.
std::vector<std::string> honestWords(AppLocale language, const Lexicons& lexicons);

// The gates between a model's raw text and the user, fed chunk by chunk:
// each sentence is checked as soon as it is complete, the answer is capped
// to its length (a later sentence that adds an honesty mark still passes),
// and the whole answer settles once the raw text has ended.
class IvuAnswerGate {
public:
    IvuAnswerGate(std::string question, IvuFactSheet facts, IvuPersona persona, IvuResponseLength length,
                  AppLocale language, const Lexicons& lexicons);
    void feed(std::string_view chunk);
    // The settled lines; the remaining text counts as a last sentence.
    std::vector<std::string> finish();

private:
    void consider(const std::string& sentence);

    std::string question_;
    IvuFactSheet facts_;
    IvuPersona persona_;
    IvuResponseLength length_;
    AppLocale language_;
    const Lexicons& lexicons_;
    std::vector<std::string> honest_;
    std::string buffer_;
    std::set<std::string> seen_;
    std::vector<std::string> survivors_;
    int passed_ = 0;
    int capped_ = 0;
};

// How many sentences of a raw answer the checks refuse.
int droppedSentences(std::string_view raw, AppLocale language, const IvuFactSheet& facts, const IvuPersona& persona,
                     const Lexicons& lexicons);

}  // namespace ivukit::IvuLocalBrain
