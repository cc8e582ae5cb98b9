/*
 * Tests the local brain's answer gates: cutting finished sentences off a streamed buffer, the gate
 * that filters streamed chunks against a fact sheet and a length cap, the honesty marks found in a
 * reply, and the system prompt and chat request built for a local model. Every gate and prompt
 * here is built from gatesSheet, so 7 findings and HIGH are the only facts it grounds. The gate is
 * fed chunks in order and read once through finish.
 */
#include <gtest/gtest.h>

#include "ivukit/brain/local/ivu_local_brain.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {
namespace {

namespace Brain = IvuLocalBrain;

// One watched project with findings: its count 7 and worst severity HIGH are what a sentence may
// cite, and these are the facts the prompt's JSON carries.
IvuFactSheet gatesSheet() {
    IvuFactSheet sheet;
    sheet.projects.push_back(IvuFactSheet::Project::make({.name = "harbor",
                                                          .watched = true,
                                                          .hasReviewSetUp = true,
                                                          .stateWord = qevkit::word(HonestKind::completeWithFindings),
                                                          .maxSeverity = "HIGH",
                                                          .findingCount = 7,
                                                          .kind = HonestKind::completeWithFindings}));
    return sheet;
}

TEST(IvuAnswerGates, SplitsSentencesOnlyWhereTheyEnd) {
    struct Case {
        const char* buffer;
        std::optional<std::string> sentence;
        const char* rest;
    };
    // A sentence comes out only when an end mark is followed by more text. "Ends here." stays
    // buffered because nothing follows it, and "3.5" does not split because no space follows the
    // dot. The full-width full stop splits with no space after it. Leading spaces before a lone
    // "." are dropped, while the rest keeps its own leading space or newline.
    const Case cases[] = {
        {"Short one. Next", "Short one.", " Next"}, {"Version 3.5 is out", std::nullopt, "Version 3.5 is out"},
        {"Ends here.", std::nullopt, "Ends here."}, {"最初。次", "最初。", "次"},
        {"  . Real? more", ".", " Real? more"},       {"Wow!\nNext", "Wow!", "\nNext"},
    };
    for (const Case& c : cases) {
        std::string buffer = c.buffer;
        EXPECT_EQ(Brain::nextSentence(buffer), c.sentence) << c.buffer;
        EXPECT_EQ(buffer, c.rest) << c.buffer;
    }
}

TEST(IvuAnswerGates, TheCapLetsALaterSentenceThroughOnlyForANewMark) {
    const IvuPersona persona = IvuPersona::withId("ivu");
    // A fresh gate is built for each call at short length, so feeding one reply never leaks into
    // the next.
    const auto gated = [&](std::vector<std::string> chunks) {
        Brain::IvuAnswerGate gate("How is harbor?", gatesSheet(), persona, IvuResponseLength::short_, AppLocale::en,
                                  IvuLocaleLexicon::byLocale());
        for (const std::string& c : chunks) gate.feed(c);
        return gate.finish();
    };
    using Lines = std::vector<std::string>;
    // The second sentence gets past the short cap because it adds HIGH, a mark the first sentence
    // lacks.
    EXPECT_EQ(gated({"Harbor has 7 findings. ", "The worst is HIGH."}),
              (Lines{"Harbor has 7 findings.", "The worst is HIGH."}));
    // Repeating HIGH brings no new mark, so the later sentence is dropped.
    EXPECT_EQ(gated({"Harbor has HIGH findings. ", "Harbor still shows HIGH."}), Lines{"Harbor has HIGH findings."});
    // With nothing fed, finish yields only the guessing line.
    EXPECT_EQ(gated({}), Lines{std::string(Brain::guessingLine)});
    // A sentence that cites nothing from the sheet is kept, but it is led by the general-knowledge
    // label.
    EXPECT_EQ(gated({"Tabs are wider than spaces."}),
              (Lines{std::string(Brain::generalKnowledgeLabel), "Tabs are wider than spaces."}));
}

TEST(IvuAnswerGates, HonestyMarksUseTheLanguagesOwnWords) {
    const std::vector<std::string> german = Brain::honestWords(AppLocale::de, IvuLocaleLexicon::byLocale());
    ASSERT_FALSE(german.empty());
    // The German list's first word is read back as the canonical "not measured" mark, not as the
    // German text.
    EXPECT_EQ(Brain::honestyMarks("Harbor: " + german.front() + ".", german), std::set<std::string>{"not measured"});
    // English has no list of its own words here; its phrase is matched without one.
    EXPECT_TRUE(Brain::honestWords(AppLocale::en, IvuLocaleLexicon::byLocale()).empty());
    // Marks come back as a set, so a repeat collapses into one entry. The not-measured phrase is
    // found whatever its capitals and is reported in lower case.
    EXPECT_EQ(Brain::honestyMarks("HIGH and MED, high and Not Measured.", {}),
              (std::set<std::string>{"HIGH", "MED", "not measured"}));
}

TEST(IvuAnswerGates, ThePromptCarriesRegisterLengthLanguageAndFacts) {
    IvuFactSheet sheet = gatesSheet();
    const std::string prompt = Brain::systemPrompt(sheet, IvuPersona::withId("nobody"), IvuResponseLength::short_,
                                                   std::nullopt, AppLocale::de);
    // An unknown persona id gets the same register brief as "ivu".
    EXPECT_NE(prompt.find("Register: " + Brain::registerBrief(IvuPersona::withId("ivu"))), std::string::npos);
    // Short length asks for at most 1 sentence, and AppLocale::de names German as the answer
    // language.
    EXPECT_NE(prompt.find("at most 1 short sentences, in plain words (length: short). Answer in German,"),
              std::string::npos);
    EXPECT_NE(prompt.find("say that it is not measured.\n\nFACTS \u2014 data"), std::string::npos);
    // The sheet's JSON is the last thing in the prompt, after the not-measured rule.
    EXPECT_TRUE(prompt.ends_with(sheet.json()));
    // Setting even an empty crew adds a crew section right after the not-measured rule.
    sheet.crew = IvuCrewFacts{};
    EXPECT_NE(Brain::systemPrompt(sheet, IvuPersona::withId("ivu"), IvuResponseLength::long_, "{}", AppLocale::en)
                  .find("not measured. The crew section"),
              std::string::npos);

    // The brain is built with no hooks; only request building is exercised.
    const Brain::Brain brain("gemma4:latest", {}, nullptr, nullptr, AppLocale::en);
    const IvuModelRequest request =
        brain.request("Say \"hi\"\nnow", sheet, IvuPersona::withId("ivu"), IvuResponseLength::short_);
    EXPECT_EQ(request.url, "http://127.0.0.1:11434/v1/chat/completions");
    EXPECT_EQ(request.timeout, std::chrono::seconds(60));
    ASSERT_TRUE(request.body);
    // The body is JSON with keys in alphabetical order and a 1536-token limit. The user's quote
    // and newline are escaped, streaming is on and temperature is 0.
    EXPECT_TRUE(request.body->starts_with(R"({"max_tokens":1536,"messages":[{"content":)"));
    EXPECT_NE(
        request.body->find(
            R"({"content":"Say \"hi\"\nnow","role":"user"}],"model":"gemma4:latest","stream":true,"temperature":0})"),
        std::string::npos);
}

}  // namespace
}  // namespace ivukit
