#pragma once
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/wording/speech/ivu_speech_profile.h"

namespace ivukit {

// Folds the user's own turns into the speech profile: length, casualness,
// emoji, slang and swearing, and the greeting a turn opens with. Turns that
// look like code, logs or paths teach nothing. A profile file it cannot
// read blocks learning and is never written over.
class IvuSpeechPatternLearner {
public:
    enum class Source { typedToIvu, saidToIvu };
    using Clock = std::chrono::system_clock;

    IvuSpeechPatternLearner(IvuSpeechPatternStore store, std::set<std::string> slangTerms,
                            std::set<std::string> explicitTerms)
        : store_(std::move(store)), slang_(std::move(slangTerms)), explicit_(std::move(explicitTerms)) {}

    static const std::vector<std::string_view>& greetings();

    // True when the turn was learned and saved.
    bool observe(std::string_view turn, Source source, Clock::time_point now) const;
    // The profile with the turn folded in; none when it teaches nothing.
    std::optional<IvuSpeechProfile> folded(const IvuSpeechProfile& profile, std::string_view turn, Source source,
                                           Clock::time_point now) const;

    static bool isCodeShaped(std::string_view text);
    // Runs of letters (any script) and apostrophes.
    static std::vector<std::string> words(std::string_view text);
    static bool hasEmoji(std::string_view text);
    // The turn's casualness, -1 to 1, from its trimmed text and its words.
    static double casualness(std::string_view trimmed, const std::vector<std::string>& words);

private:
    IvuSpeechPatternStore store_;
    std::set<std::string> slang_;
    std::set<std::string> explicit_;
};

}  // namespace ivukit
