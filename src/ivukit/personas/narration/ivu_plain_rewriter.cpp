/*
 * Rewrites a finding's plain explanation in a persona's voice with a local chat model and caches
 * accepted answers on disk. rewrite() first builds the medium renderer's result as a fallback and
 * then checks the model and endpoint gates. It tries the cache file named by Key::digest and
 * otherwise streams an answer through the transport. Cached and fresh answers take the same path:
 * parts() extracts and bounds the three fields, and rewriteAccepted applies the honesty, question
 * and wit checks. Any failure returns the fallback.
 */
#include "ivukit/personas/narration/ivu_plain_rewriter.h"

#include <unicode/brkiter.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"

#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "ivukit/wording/gates/ivu_honesty_gate.h"
#include "ivukit/wording/gates/ivu_wit_gate.h"
#include "ivukit/wording/words/ivu_regex.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace ivukit {

namespace {

using RewriteJson = nlohmann::json;

// Counts user-perceived characters with ICU's character break iterator, so "e" plus a combining
// accent counts as one; if the iterator cannot be created, it counts code points instead.
std::size_t rewriteGraphemes(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString unicode = qevkit::IcuUtf8::unicode(text);
    if (U_FAILURE(status) || !it) return static_cast<std::size_t>(unicode.countChar32());
    it->setText(unicode);
    std::size_t count = 0;
    for (int32_t at = it->next(); at != icu::BreakIterator::DONE; at = it->next()) ++count;
    return count;
}

// Expects three parts, which parts() guarantees, and judges them as one space-joined text.
std::optional<IvuPlainRenderer::Rendered> rewriteAccepted(const std::vector<std::string>& parts,
                                                          const IvuHonestyGate::Subject& subject,
                                                          const IvuPersona& persona, const std::string& model) {
    const std::string joined = parts[0] + " " + parts[1] + " " + parts[2];
    if (!IvuHonestyGate::check(joined, subject).ok()) return std::nullopt;
    // Any question mark rejects the rewrite, in line with the prompt's ban on questions.
    if (joined.find('?') != std::string::npos) return std::nullopt;
    if (!IvuWitGate::checkThreadClause(joined, 8, persona.maxWordsPerSentence).ok()) return std::nullopt;
    return IvuPlainRenderer::Rendered{joined, true, VoiceCopy::explainedByIvu(),
                                      IvuLine::Provenance::fromLocalModel(model), false};
}

}  // namespace

// The unit separator keeps field boundaries distinct: review "ab" with finding "c" hashes
// differently from review "a" with finding "bc". A change to the persona, locale, explainer
// version or source hash gives a new cache file.
std::string IvuPlainRewriter::Key::digest() const {
    const std::string joined = reviewID + '\x1F' + findingID + '\x1F' + personality + '\x1F' + locale + '\x1F' +
                               explainerVersion + '\x1F' + sourceSHA256;
    return qevkit::sha256Hex(joined);
}

std::string IvuPlainRewriter::defaultCacheDir(const qevkit::AppPaths& paths) {
    return paths.cacheHome + "/Vantorel/ivu/plain-cache";
}

IvuPlainRewriter::IvuPlainRewriter(std::string cacheDir, std::string model, Transport transport)
    : cacheDir_(std::move(cacheDir)), model_(std::move(model)), transport_(std::move(transport)) {}

std::string_view IvuPlainRewriter::voiceOf(std::string_view personaId) {
    static const std::map<std::string, std::string, std::less<>> voices{
        {"ivu", "a warm, sharp chief of staff: the point first, then what to do"},
        {"sentinel", "formal enterprise compliance: complete sentences, no contractions, no jokes"},
        {"counsel", "general counsel: exact, evidence first, at most one qualifier"},
        {"vantor", "air-traffic radio: clipped calls"},
        {"oncall", "a calm incident commander: declarative, no exclamation marks"},
        {"mentor", "a senior engineer teaching: measured, explains why"},
        {"deadpan", "dry British understatement"},
        {"kaos", "terse and opinionated: short declarative sentences"},
        {"bigbrother", "an older brother who has been through it: direct, funny before cruel, ends with what to do"},
        {"indie", "a witty solo developer talking to a friend: casual, self-deprecating, short"},
        {"sportscaster", "a play-by-play sportscaster: the energy is in the words, not the punctuation"},
        {"verse", "minimal and calm: very short lines"},
        {"noir", "a detective narrating: situation wit only"}};
    const auto it = voices.find(personaId);
    // Ids missing from the table get a generic voice. The transparent comparator lets the
    // string_view be looked up without building a string.
    return it == voices.end() ? std::string_view("plain and direct") : std::string_view(it->second);
}

IvuModelRequest IvuPlainRewriter::request(const qevkit::QevPlainExplanation::Explanation& e, std::string_view severity,
                                          const IvuPersona& persona) const {
    // The prompt fixes the uppercased severity word and the persona's word limit; rewriteAccepted
    // also passes that limit to the wit check.
    const std::string system =
        "Rewrite a plain-language explanation of a code-review finding for a programmer who is not a security "
        "engineer. Voice: " +
        std::string(voiceOf(persona.id)) + ". Use short, everyday words and sentences of at most " +
        std::to_string(persona.maxWordsPerSentence) + " words. Keep the meaning exactly. Keep the word " +
        qevkit::UnicodeText::uppercased(severity) +
        " exactly, at the start of \"what\". Add no number, no name, and no claim that anything is fixed, safe or "
        "minor. Never joke about the reader or their work, and ask no question. Reply with JSON only: {\"what\": "
        "\"...\", \"why\": \"...\", \"next\": \"...\"}.";
    // The three facts go in as labelled lines, and parts() later rejects answers that echo these
    // labels.
    const std::string user = "what: " + e.what + "\nwhy: " + e.why + "\nnext: " + e.next;
    IvuModelRequest r;
    r.endpoint = IvuModelGate::chatURL();
    r.headers = {{"Content-Type", "application/json"}};
    r.timeoutSeconds = 60;
    try {
        const RewriteJson body{{"messages", RewriteJson::array({{{"content", system}, {"role", "system"}},
                                                                {{"content", user}, {"role", "user"}}})},
                               {"model", model_},
                               {"stream", true},
                               {"temperature", 0}};
        // The strict error handler throws on invalid UTF-8 in the facts, and the catch leaves the
        // request with no body.
        r.body = body.dump(-1, ' ', false, RewriteJson::error_handler_t::strict);
    } catch (const std::exception&) {
        r.body.reset();
    }
    return r;
}

std::optional<std::string> IvuPlainRewriter::jsonObject(std::string_view text) {
    // Takes the span from the first '{' to the last '}', so surrounding text is dropped: "Sure:
    // {...} Hope it helps" yields "{...}".
    const std::size_t first = text.find('{');
    const std::size_t last = text.rfind('}');
    if (first == std::string_view::npos || last == std::string_view::npos || last <= first) return std::nullopt;
    return std::string(text.substr(first, last - first + 1));
}

std::optional<std::vector<std::string>> IvuPlainRewriter::parts(const std::optional<std::string>& bytes) {
    if (!bytes || bytes->empty()) return std::nullopt;
    const RewriteJson json = qevkit::BoundedJson::parse(*bytes);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    std::vector<std::string> out;
    // All three keys must be present as strings, so a result always holds exactly three parts in
    // what, why, next order.
    for (const char* name : {"what", "why", "next"}) {
        const auto it = json.find(name);
        if (it == json.end() || !it->is_string()) return std::nullopt;
        out.emplace_back(qevkit::UnicodeText::trimmed(it->get<std::string>()));
    }
    for (const std::string& part : out) {
        // A label echoed into the text; a pattern that does not build lets it pass.
        if (IvuRegex::found("(?<![A-Za-z])(what|why|next)\\s*:", part, true).value_or(false)) return std::nullopt;
        // A part that is empty after trimming or longer than maxPartCharacters graphemes rejects
        // the whole answer.
        if (part.empty() || rewriteGraphemes(part) > maxPartCharacters) return std::nullopt;
    }
    return out;
}

IvuPlainRenderer::Rendered IvuPlainRewriter::rewrite(const qevkit::QevPlainExplanation::Explanation& explanation,
                                                     const qevkit::QevFindingItem& finding, bool partial,
                                                     const IvuPersona& persona, const Key& key) const {
    const IvuPlainRenderer::Rendered fallback =
        IvuPlainRenderer(persona).render(qevkit::QevPlainExplanation::Rendering::explained(explanation), finding,
                                         partial, qevkit::IvuResponseLength::medium);
    // An explanation the renderer could not explain is returned as is, and the model is never
    // asked about it.
    if (!fallback.isExplained) return fallback;
    // A truthy result from either gate check refuses the model or endpoint, so no cache read or
    // request happens.
    if (IvuModelGate::check(model_, IvuModelGate::defaultAllowlist())) return fallback;
    if (IvuModelGate::checkEndpoint(IvuModelGate::chatURL())) return fallback;

    const IvuHonestyGate::Subject subject =
        IvuHonestyGate::FindingSubject{finding.severity, IvuPlainRenderer::grounds(finding), partial};
    const std::string path = cacheDir_ + "/" + key.digest() + ".json";
    // Cached parts are checked again like fresh ones, so an entry that now fails, for example
    // after a change to the persona's word limit, is ignored and a new answer is requested. Reads
    // are capped at maxCacheBytes.
    if (auto cached = parts(qevkit::QevSafeRead::regularFile(path, maxCacheBytes)))
        if (auto accepted = rewriteAccepted(*cached, subject, persona, model_)) return *accepted;

    // Without a transport, or when sending fails, the fallback is returned.
    if (!transport_) return fallback;
    std::string answer;
    const bool sent =
        transport_(request(explanation, finding.severity, persona), [&](std::string_view piece) { answer += piece; });
    if (!sent) return fallback;
    const std::optional<std::vector<std::string>> answered = parts(jsonObject(answer));
    if (!answered) return fallback;
    const std::optional<IvuPlainRenderer::Rendered> accepted = rewriteAccepted(*answered, subject, persona, model_);
    if (!accepted) return fallback;
    // Only answers that passed rewriteAccepted are written, with the three fields the cache read
    // expects; a JSON dump error is swallowed.
    try {
        const RewriteJson stored{{"what", (*answered)[0]}, {"why", (*answered)[1]}, {"next", (*answered)[2]}};
        (void)qevkit::OnboardingFileIO::writePrivately(stored.dump(),
                                                       path);  // a failed write leaves the cache as it was
    } catch (const std::exception&) {}
    return *accepted;
}

}  // namespace ivukit
