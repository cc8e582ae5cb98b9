// The assistant's answer checks over a six-sentence answer against a fact
// sheet of 200 projects, in English and German, with the word tests'
// patterns compiled on every use and kept for the process, beside one ICU
// find of a fixed word over the same text.
#include <benchmark/benchmark.h>

#include <unicode/regex.h>

#include "ivukit/wording/gates/ivu_grounded_numerals.h"
#include "ivukit/wording/gates/ivu_honesty_gate.h"
#include "ivukit/wording/gates/ivu_wit_gate.h"
#include "ivukit/wording/words/ivu_regex.h"
#include "qevkit/foundation/core/icu_utf8.h"

namespace {

using ivukit::HonestKind;
using ivukit::IvuFactSheet;

// Kinds cycle by i % 3. For example, project3 has 3 % 3 = 0 and is neverOpened with no finding
// count. project4 has 1 and is completeWithFindings, with HIGH severity and 4 % 7 = 4 findings.
// project5 has 2 and is completeClean. These are exactly the facts the sentences below state.
// Every project gets a top finding whose text carries its own index.
IvuFactSheet benchSheet() {
    IvuFactSheet sheet;
    for (int i = 0; i < 200; ++i) {
        const HonestKind kind = i % 3 == 0   ? HonestKind::neverOpened
                                : i % 3 == 1 ? HonestKind::completeWithFindings
                                             : HonestKind::completeClean;
        sheet.projects.push_back(IvuFactSheet::Project::make(
            {.name = "project" + std::to_string(i),
             .watched = true,
             .hasReviewSetUp = true,
             .maxSeverity =
                 kind == HonestKind::completeWithFindings ? std::optional<std::string>("HIGH") : std::nullopt,
             .findingCount = kind == HonestKind::neverOpened ? std::nullopt : std::optional<int>(i % 7),
             .topFinding = IvuFactSheet::TopFinding::make("HIGH", "Retries " + std::to_string(i) + " times",
                                                          "src/a" + std::to_string(i) + ".ts", i, true),
             .kind = kind}));
    }
    return sheet;
}

// Both lists are static, so they are built once. They hold the same six sentences in English and
// German, with the umlauts written as escapes.
const std::vector<std::string>& benchSentences(bool german) {
    static const std::vector<std::string> english{"project3 was never opened, so it is not measured.",
                                                  "project4 has 4 HIGH findings and needs you before anything ships.",
                                                  "The top one retries 4 times in its cache layer.",
                                                  "project5 is complete and clean.",
                                                  "Nothing else in project3 can be vouched for.",
                                                  "Start with project4 and its cache."};
    static const std::vector<std::string> deutsch{"project3 wurde nie ge\u00F6ffnet, also nicht gemessen.",
                                                  "project4 hat 4 HIGH Befunde und braucht dich vor dem Ausliefern.",
                                                  "Der oberste wiederholt 4 Mal in seiner Cache-Schicht.",
                                                  "project5 ist vollst\u00E4ndig und sauber.",
                                                  "F\u00FCr den Rest von project3 kann niemand b\u00FCrgen.",
                                                  "Fang mit project4 und seinem Cache an."};
    return german ? deutsch : english;
}

// setCaching is a process-wide switch, so it is set before any check runs and put back to true at
// the end; otherwise later benchmarks would run with it off. Only the German run passes "nicht
// gemessen" as an accepted honest phrase; English passes an empty list.
void benchCheckAnswer(benchmark::State& state, bool german, bool cached) {
    ivukit::IvuRegex::setCaching(cached);
    const IvuFactSheet sheet = benchSheet();
    const std::vector<std::string>& sentences = benchSentences(german);
    const std::vector<std::string> honest =
        german ? std::vector<std::string>{"nicht gemessen"} : std::vector<std::string>{};
    const auto& lexicons = ivukit::IvuLocaleLexicon::byLocale();
    // One pass checks the whole answer against the question and the sheet. Then, for each
    // sentence, it looks for ungrounded numerals, checks the wit clause with 4 and 30, and runs
    // the honesty check as completeWithFindings.
    auto once = [&] {
        auto verdict = ivukit::IvuHonestyGate::checkAnswer(sentences, "How are project3 and project4?", sheet, honest);
        benchmark::DoNotOptimize(verdict);
        for (const std::string& s : sentences) {
            auto numbers = ivukit::IvuGroundedNumerals::ungrounded(s, sheet);
            auto wit = ivukit::IvuWitGate::checkThreadClause(s, 4, 30);
            const ivukit::IvuSaid said =
                german ? ivukit::IvuSaid(s, "project4 has HIGH findings.", ivukit::AppLocale::de) : ivukit::IvuSaid(s);
            auto line = ivukit::IvuHonestyGate::check(said, HonestKind::completeWithFindings, lexicons);
            benchmark::DoNotOptimize(numbers);
            benchmark::DoNotOptimize(wit);
            benchmark::DoNotOptimize(line);
        }
    };
    once();  // the cache filled before timing; per call, a warm start of ICU alike
    for (auto _ : state) once();
    ivukit::IvuRegex::setCaching(true);
}

// These four cover each language with patterns compiled per call and with patterns kept in the
// cache.
void BM_AnswerEnglishPerCall(benchmark::State& state) { benchCheckAnswer(state, false, false); }
void BM_AnswerEnglishCached(benchmark::State& state) { benchCheckAnswer(state, false, true); }
void BM_AnswerGermanPerCall(benchmark::State& state) { benchCheckAnswer(state, true, false); }
void BM_AnswerGermanCached(benchmark::State& state) { benchCheckAnswer(state, true, true); }

// The floor: one fixed word found once over the same six sentences.
void BM_FixedWordFind(benchmark::State& state) {
    std::string text;
    // The six English sentences are joined with a trailing space after each.
    for (const std::string& s : benchSentences(false)) text += s + " ";
    const icu::UnicodeString input = qevkit::IcuUtf8::unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    // The pattern is compiled once, outside the loop. The lookarounds act as an ASCII word
    // boundary, and case is ignored.
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(u"(?<![A-Za-z0-9])clean(?![A-Za-z0-9])",
                                                                          UREGEX_CASE_INSENSITIVE, parseError, status));
    for (auto _ : state) {
        // A new matcher is made on each iteration. find stops at the first match, which is "clean"
        // in the fourth sentence, so the scan never reaches the end of the text.
        std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
        benchmark::DoNotOptimize(matcher->find(status));
    }
}

// Each benchmark reports in its own unit: milliseconds for the answer checks, microseconds for the
// single find.
BENCHMARK(BM_AnswerEnglishPerCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerEnglishCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerGermanPerCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerGermanCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedWordFind)->Unit(benchmark::kMicrosecond);

}  // namespace
