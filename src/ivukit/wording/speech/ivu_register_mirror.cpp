/*
 * Puts the user's most frequent greeting, capitalised and joined by an em dash, in front of a
 * line, but only for English with a usable and casual enough profile. mirror builds that candidate
 * and hands it to stillHonest. stillHonest runs the honesty gate over the plain line and the
 * candidate, for one review kind or for all of them. The plain line is returned whenever the
 * candidate is refused.
 */
#include "ivukit/wording/speech/ivu_register_mirror.h"

#include <algorithm>

#include "ivukit/wording/gates/ivu_honesty_gate.h"
#include "ivukit/wording/speech/ivu_speech_pattern_learner.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit::IvuRegisterMirror {

bool stillHonest(std::string_view original, std::string_view mirrored, std::optional<HonestKind> kind) {
    // The candidate must hold the original text unchanged, or it is refused at once.
    if (mirrored.find(original) == std::string_view::npos) return false;
    std::vector<HonestKind> kinds;
    if (kind)
        kinds = {*kind};
    else
        kinds.assign(std::begin(qevkit::kAllHonestStateKinds), std::end(qevkit::kAllHonestStateKinds));
    for (HonestKind k : kinds)
        if (IvuHonestyGate::check(original, k).ok() && !IvuHonestyGate::check(mirrored, k).ok()) return false;
    return true;
}

std::string mirror(const std::string& line, const std::optional<IvuSpeechProfile>& profile,
                   std::optional<HonestKind> kind, bool on, qevkit::AppLocale language) {
    // For example, 6 samples with casual at 0.31 goes on, while casual at exactly 0.3 returns the
    // line unchanged.
    if (!on || language != qevkit::AppLocale::en || !profile || profile->samples < IvuSpeechProfile::minSamples ||
        profile->casual <= 0.3)
        return line;
    const std::optional<std::string> opening = profile->topOpening();
    const auto& greetings = IvuSpeechPatternLearner::greetings();
    // An opening that is not one of the learner's greetings is never mirrored.
    if (!opening || std::ranges::find(greetings, *opening) == greetings.end()) return line;
    const std::string mirrored = qevkit::UnicodeText::capitalizedFirst(*opening) + " \u2014 " + line;
    return stillHonest(line, mirrored, kind) ? mirrored : line;
}

}  // namespace ivukit::IvuRegisterMirror
