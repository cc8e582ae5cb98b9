/*
 * Prefixes a calm chat line with one explicit word. The gate needs the chat surface, a user who
 * opted in and a calm or absent severity, and unmeasured review kinds stay plain. With no adopted
 * corpus it requests one and returns the line. Otherwise it picks a short single-word term by
 * language and seed, and keeps the result only if it still reads as honest.
 */
#include "ivukit/wording/explicit/ivu_explicit_voice.h"

#include "ivukit/wording/speech/ivu_register_mirror.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit {

namespace {

// A missing severity counts as calm; otherwise the upper-cased text must be in the set, so
// "medium" passes and "High" does not.
bool voiceCalm(const std::optional<std::string>& severity) {
    return !severity || IvuExplicitGate::calmEnoughSeverities().contains(qevkit::UnicodeText::uppercased(*severity));
}

}  // namespace

const std::set<std::string>& IvuExplicitGate::calmEnoughSeverities() {
    static const std::set<std::string> severities{"INFO", "LOW", "MED", "MEDIUM"};
    return severities;
}

bool IvuExplicitGate::allows(IvuExplicitSurface surface, const std::optional<std::string>& severity,
                             std::optional<bool> chosen) {
    // An unset choice reads as false, so explicit words stay off until the user opts in.
    return chosen.value_or(false) && surface == IvuExplicitSurface::chat && voiceCalm(severity);
}

std::string IvuExplicitVoice::flavour(const std::string& line, IvuExplicitSurface surface,
                                      const std::optional<std::string>& severity, std::optional<HonestKind> kind,
                                      std::optional<bool> chosen, std::string_view seed, AppLocale language) const {
    if (!IvuExplicitGate::allows(surface, severity, chosen)) return line;
    if (kind == HonestKind::neverOpened || kind == HonestKind::partiallyReviewed) return line;
    if (!corpus_.adopted()) {
        if (askForCorpus_) askForCorpus_();
        return line;
    }
    const std::optional<IvuExplicitEntry> chosenEntry = corpus_.pick(language, seed, [](const IvuExplicitEntry& e) {
        return e.term.find(' ') == std::string::npos &&
               qevkit::UnicodeText::characterCount(e.term) <= maxTermCharacters;
    });
    if (!chosenEntry) return line;
    const std::string flavoured = qevkit::UnicodeText::capitalizedFirst(chosenEntry->term) + " \u2014 " + line;
    return IvuRegisterMirror::stillHonest(line, flavoured, kind) ? flavoured : line;
}

}  // namespace ivukit
