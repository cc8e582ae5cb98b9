/*
 * Rewrites text for the speech engine in two passes. spoken first replaces every match of each
 * token's pattern with its spoken form, taking the tokens in table order, each pass working on the
 * previous pass's output. It then hands the result to respellingTheAssistant. That pass swaps the
 * assistant's written name for the spoken form last stored by setAssistantSaid. The pair is
 * guarded by saidLock_ and copied out before any matching, so matching runs without the lock.
 */
#include "ivukit/wording/spoken/ivu_lexicon.h"

#include "ivukit/wording/words/ivu_regex.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit {

const std::vector<IvuLexicon::Token>& IvuLexicon::tokens() {
    static const std::vector<Token> table{{"OXTREL", "OX-?TREL", "Ox Trell"},
                                          {"ZEPHRAAI", "ZephraAI", "Zeff rah A I"},
                                          {"ZEPHRAREACH", "ZephraReach", "Zephra Reach"}};
    return table;
}

std::string IvuLexicon::spoken(std::string_view text) const {
    if (text.empty()) return {};
    std::string out(text);
    for (const Token& token : tokens()) {
        // The lookarounds let a token match only when no letter or digit touches it on either
        // side.
        const std::string pattern = "(?<![\\p{L}\\p{N}])(?:" + token.source + ")(?![\\p{L}\\p{N}])";
        const icu::UnicodeString input = qevkit::IcuUtf8::unicode(out);
        const auto matches = IvuRegex::all(pattern, input, true);
        // A token with no matches, or whose pattern gives no result, leaves the text as it is.
        if (!matches) continue;
        const std::string lowerSay = qevkit::UnicodeText::lowercased(token.say);
        icu::UnicodeString rebuilt;
        int32_t from = 0;
        for (const IvuRegex::Match& m : *matches) {
            // The text is rebuilt from the match offsets, copying each unmatched gap and then the
            // replacement.
            rebuilt.append(input, from, m.start - from);
            const std::string matched = qevkit::IcuUtf8::utf8(icu::UnicodeString(input, m.start, m.end - m.start));
            // A match written wholly in lower case gets the lower-cased spoken form. Any other
            // casing gets the spoken form as given.
            const bool allLower = qevkit::UnicodeText::lowercased(matched) == matched;
            rebuilt.append(qevkit::IcuUtf8::unicode(allLower ? lowerSay : token.say));
            from = m.end;
        }
        rebuilt.append(input, from, input.length() - from);
        out = qevkit::IcuUtf8::utf8(rebuilt);
    }
    return respellingTheAssistant(out);
}

void IvuLexicon::setAssistantSaid(std::string written, const std::optional<std::string>& say) {
    std::optional<std::string> trimmed;
    if (say) trimmed = std::string(qevkit::UnicodeText::trimmed(*say));
    std::lock_guard guard(saidLock_);
    // A spoken form that is missing, blank after trimming or equal to the written name clears the
    // pair.
    if (!trimmed || trimmed->empty() || *trimmed == written)
        assistantSaid_.reset();
    else
        assistantSaid_ = std::make_pair(std::move(written), std::move(*trimmed));
}

std::string IvuLexicon::respellingTheAssistant(std::string_view text) const {
    std::optional<std::pair<std::string, std::string>> pair;
    {
        std::lock_guard guard(saidLock_);
        pair = assistantSaid_;
    }
    // Text that already holds the spoken form is returned unchanged.
    if (!pair || text.find(pair->second) != std::string_view::npos) return std::string(text);
    const std::string pattern = "(?<![\\p{L}\\p{N}])" + IvuRegex::escaped(pair->first) + "(?![\\p{L}\\p{N}])";
    // A written name whose pattern does not compile leaves the text unchanged.
    if (!IvuRegex::compile(pattern, false)) return std::string(text);
    // Every whole-word occurrence of the written name is replaced by the spoken form.
    return IvuRegex::replacedLiterally(pattern, text, pair->second, false);
}

}  // namespace ivukit
