/*
 * Turns radar values into the words a person reads. Enums and known keys go through the localised
 * lookup, numbers and dates through the locale formatters, and case changes through ICU. Most
 * functions are pure lookups. says, verdict and eventCount take row bodies apart with wordsSplit
 * on the shared separator or on newlines, word the recognised pieces, and put the rest back
 * together unchanged with wordsJoin. day keeps one cached ICU date format per thread.
 */
#include "qevkit/radar/views/radar_words.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <charconv>
#include <memory>
#include <vector>

#include "qevkit/connectors/catalog/connector_event_kind.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/seats/review_seat.h"
#include "qevkit/review/verdicts/qev_seat_verdict_kind.h"

namespace qevkit::RadarWords {

namespace {

constexpr std::string_view kWordsSeparator = " \xC2\xB7 ";

std::string wordsKey(std::string_view key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }

// Always returns at least one part: empty text gives one empty part, and separators next to each
// other give empty parts between them. Callers rely on this when they use front() without
// checking.
std::vector<std::string> wordsSplit(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// The inverse of wordsSplit for the same separator, so splitting and joining an unchanged list
// gives back the original text.
std::string wordsJoin(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// Only seat-verdict rows are tried, and only the text before the first separator is parsed as a
// verdict kind.
std::optional<QevSeatVerdictKind> wordsVerdictKind(const RadarRow& row) {
    if (row.source != RadarSource::seatVerdict) return std::nullopt;
    return fromRawValue<QevSeatVerdictKind>(wordsSplit(row.body, kWordsSeparator).front());
}

const char* wordsEventKey(ConnectorEventKind kind) {
    switch (kind) {
        case ConnectorEventKind::sessionStart: return "qev.radar.event.sessionStart";
        case ConnectorEventKind::sessionEnd: return "qev.radar.event.sessionEnd";
        case ConnectorEventKind::turnPrompt: return "qev.radar.event.turnPrompt";
        case ConnectorEventKind::turnStop: return "qev.radar.event.turnStop";
        case ConnectorEventKind::subagentStop: return "qev.radar.event.subagentStop";
        case ConnectorEventKind::fileEdit: return "qev.radar.event.fileEdit";
        case ConnectorEventKind::connectorTest: return "qev.radar.event.connectorTest";
        case ConnectorEventKind::other: return "qev.radar.event.other";
    }
    // Returned for an enum value outside the switch, matching the other kind's wording.
    return "qev.radar.event.other";
}

}  // namespace

std::string count(long long value) { return L10nFormat::number(value, L10n::shared().formatLocale()); }

std::string project(std::string_view key) {
    return key.empty() ? wordsKey("qev.radar.unattributed") : std::string(key);
}

std::string upper(std::string_view text) {
    // ICU works in UTF-16, so the UTF-8 input is converted before the case change and converted
    // back afterwards.
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), (int32_t)text.size()));
    // Upper-casing follows the active format locale, so letters whose case rules differ by
    // language come out as that language writes them.
    unicode.toUpper(icu::Locale(L10n::shared().formatLocale().c_str()));
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::string capitalisedWords(std::string_view text) {
    std::string out;
    bool start = true;
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), (int32_t)text.size()));
    icu::UnicodeString result;
    // Walks code points rather than UTF-16 units: U16_LENGTH steps over a surrogate pair in one
    // go, so a character outside the basic plane is never split.
    for (int32_t i = 0; i < unicode.length();) {
        const UChar32 c = unicode.char32At(i);
        i += U16_LENGTH(c);
        icu::UnicodeString piece(c);
        // Only space, tab and newline start a new word. Other punctuation, such as a hyphen, does
        // not, so "ab-cd" becomes "Ab-cd".
        if (c == ' ' || c == '\t' || c == '\n') {
            start = true;
        } else if (start) {
            // Unlike upper, this uses the root locale, so the result does not depend on the active
            // language.
            piece.toUpper(icu::Locale::getRoot());
            start = false;
        } else {
            piece.toLower(icu::Locale::getRoot());
        }
        result += piece;
    }
    result.toUTF8String(out);
    return out;
}

std::string seat(std::string_view name) {
    // A known seat key shows its review display name; any other name is capitalised word by word,
    // for example "new seat" becomes "New Seat".
    if (const auto known = reviewSeatFromMemberKey(name)) return std::string(displayName(*known));
    return capitalisedWords(name);
}

std::string severity(RadarSeverity value) {
    switch (value) {
        case RadarSeverity::high: return wordsKey("qev.radar.sev.high");
        case RadarSeverity::medium: return wordsKey("qev.radar.sev.medium");
        case RadarSeverity::low: return wordsKey("qev.radar.sev.low");
        case RadarSeverity::info: return wordsKey("qev.radar.sev.info");
        case RadarSeverity::unmeasured: return wordsKey("qev.radar.sev.unmeasured");
        case RadarSeverity::notRated: return wordsKey("qev.radar.sev.notRated");
    }
    return {};
}

std::string source(RadarSource value) {
    switch (value) {
        case RadarSource::qevRecord: return wordsKey("qev.radar.src.qevRecord");
        case RadarSource::seatVerdict: return wordsKey("qev.radar.src.seatVerdict");
        case RadarSource::decision: return wordsKey("qev.radar.src.decision");
        case RadarSource::bylaw: return wordsKey("qev.radar.src.bylaw");
        case RadarSource::session: return wordsKey("qev.radar.src.session");
        case RadarSource::bus: return wordsKey("qev.radar.src.bus");
        case RadarSource::repoFile: return wordsKey("qev.radar.src.repoFile");
        case RadarSource::library: return wordsKey("qev.radar.src.library");
    }
    return {};
}

std::string category(std::string_view key) {
    static constexpr std::pair<std::string_view, std::string_view> kKnown[] = {
        {"uncategorised", "qev.radar.cat.uncategorised"},
        {"code", "qev.radar.cat.code"},
        {"tests", "qev.radar.cat.tests"},
        {"docs", "qev.radar.cat.docs"},
        {"db", "qev.radar.cat.db"},
        {"ci-cd", "qev.radar.cat.cicd"},
        {"scripts", "qev.radar.cat.scripts"},
        {"ui", "qev.radar.cat.ui"},
        {"config", "qev.radar.cat.config"},
        {"review", "qev.radar.cat.review"},
        {"message", "qev.radar.cat.message"},
        {"session", "qev.radar.cat.session"},
        {"verdict", "qev.radar.cat.verdict"},
        {"decision", "qev.radar.cat.decision"},
    };
    // A linear scan over the table. A key matches only when it is identical, so case or spelling
    // variants come back unchanged, with no lookup.
    for (const auto& [known, wordKey] : kKnown)
        if (known == key) return wordsKey(wordKey);
    return std::string(key);
}

std::string basis(RadarCategoryBasis value) {
    switch (value) {
        case RadarCategoryBasis::recorded: return wordsKey("qev.radar.basis.recorded");
        case RadarCategoryBasis::derived: return wordsKey("qev.radar.basis.derived");
        case RadarCategoryBasis::none: return wordsKey("qev.radar.basis.none");
    }
    return {};
}

std::string reviewState(RadarReviewState value) {
    switch (value) {
        case RadarReviewState::neverOpened: return wordsKey("qev.radar.review.neverOpened");
        case RadarReviewState::partiallyReviewed: return wordsKey("qev.radar.review.partial");
        case RadarReviewState::completeClean: return wordsKey("qev.radar.review.clean");
        case RadarReviewState::completeWithFindings: return wordsKey("qev.radar.review.findings");
        case RadarReviewState::notAReview: return wordsKey("qev.radar.review.notAReview");
    }
    return {};
}

std::string dating(RadarDating value) {
    switch (value) {
        case RadarDating::recorded: return wordsKey("qev.radar.dating.recorded");
        case RadarDating::fileModified: return wordsKey("qev.radar.dating.fileModified");
        case RadarDating::undated: return wordsKey("qev.radar.dating.undated");
    }
    return {};
}

std::string trust(RadarTrust value) {
    return wordsKey(value == RadarTrust::library ? "qev.radar.trust.library" : "qev.radar.trust.local");
}

std::string adapter(std::string_view id) {
    // The adapters' own ids are checked first. "lane_bus" and "watch_list" have no same-named
    // source, so they need these explicit entries.
    if (id == "qev_record") return wordsKey("qev.radar.src.qevRecord");
    if (id == "seat_verdict") return wordsKey("qev.radar.src.seatVerdict");
    if (id == "session") return wordsKey("qev.radar.src.session");
    if (id == "lane_bus") return wordsKey("qev.radar.src.bus");
    if (id == "watch_list") return wordsKey("qev.radar.src.watchList");
    // Next, an id that parses as a source's raw value gets that source's word. Anything else is
    // returned as given.
    if (auto known = RadarWords::source(id)) return source(*known);
    return std::string(id);
}

std::string reason(const RadarRootCoverage& root) {
    const std::string word = adapter(root.adapter);
    // Refused and unreadable name the path from detail, or an empty path when there is no detail.
    if (root.outcome == "refused")
        return wordsKey("qev.radar.reason.refused", {{"source", word}, {"path", root.detail.value_or("")}});
    if (root.outcome == "unreadable")
        return wordsKey("qev.radar.reason.unreadable", {{"source", word}, {"path", root.detail.value_or("")}});
    if (root.outcome == "partial") {
        // The parsed pair is read as unread count first and total second. A detail that does not
        // parse falls back to the uncounted wording instead of failing.
        if (auto counts = RadarIngestOutcome::parsePartialDetail(root.detail))
            return wordsKey("qev.radar.reason.partial",
                            {{"source", word}, {"unread", count(counts->first)}, {"total", count(counts->second)}});
        return wordsKey("qev.radar.reason.partialUncounted", {{"source", word}});
    }
    // Any outcome string other than the three known ones gets the unknown wording, still naming
    // the source.
    return wordsKey("qev.radar.reason.unknown", {{"source", word}});
}

std::string day(TimePoint when) {
    // Making the pattern is costly and the pulse names 35 days a render: one
    // format per thread, made again only when the language changes.
    struct DayFormat {
        std::string locale;
        std::unique_ptr<icu::SimpleDateFormat> format;
    };
    thread_local DayFormat cached;
    const std::string localeID = L10n::shared().formatLocale();
    // The formatter is rebuilt only on the first call in a thread or when the format locale has
    // changed since the last call.
    if (!cached.format || cached.locale != localeID) {
        const icu::Locale locale(localeID.c_str());
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        // "d MMM" is used only if the pattern generator cannot be created or has no best pattern
        // for day plus abbreviated month. Otherwise the locale's own ordering and punctuation are
        // used.
        icu::UnicodeString pattern("d MMM");
        if (U_SUCCESS(status)) {
            const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString("dMMM"), status);
            if (U_SUCCESS(status)) pattern = best;
        }
        status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        // On a failed formatter, the call returns an empty string and leaves the cache as it was,
        // so the next call tries again.
        if (U_FAILURE(status)) return {};
        cached = {localeID, std::move(format)};
    }
    // ICU dates are milliseconds since the epoch held as a double, so the time point is reduced to
    // whole milliseconds first.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    icu::UnicodeString text;
    cached.format->format(static_cast<UDate>(millis), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string title(const RadarRow& row) { return row.title.empty() ? wordsKey("qev.radar.untitled") : row.title; }

std::optional<std::string> verdict(const RadarRow& row) {
    if (auto kind = wordsVerdictKind(row)) return label(*kind);
    return std::nullopt;
}

// Splits on single spaces and drops empty pieces, so runs of spaces count as one gap.
std::string eventCount(std::string_view entry) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < entry.size()) {
        const auto space = entry.find(' ', start);
        const auto end = space == std::string_view::npos ? entry.size() : space;
        if (end > start) pieces.push_back(entry.substr(start, end - start));
        start = end + 1;
    }
    // Exactly two pieces are needed, a kind and a number. One piece or three pieces leave the
    // entry as it is.
    if (pieces.size() != 2) return std::string(entry);
    std::string_view number = pieces[1];
    // A leading plus is accepted, so an entry whose number is "+3" is worded with a count of 3.
    if (number.starts_with('+')) number.remove_prefix(1);
    long long value = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole remaining piece must parse as a number. Text after the digits, or a bare plus,
    // leaves the entry as it is.
    if (number.empty() || parsed.ec != std::errc() || parsed.ptr != number.data() + number.size())
        return std::string(entry);
    // A kind that is not a known raw value also leaves the entry as it is. Only fully recognised
    // entries are reworded.
    const auto kind = fromRawValue<ConnectorEventKind>(pieces[0]);
    if (!kind) return std::string(entry);
    return wordsKey(wordsEventKey(*kind), {{"count", count(value)}});
}

std::string says(const RadarRow& row) {
    if (row.source == RadarSource::seatVerdict) {
        auto parts = wordsSplit(row.body, kWordsSeparator);
        // The verdict label replaces only the first part, and only when it parses; the remaining
        // parts are rejoined untouched.
        if (auto kind = fromRawValue<QevSeatVerdictKind>(parts.front())) parts.front() = label(*kind);
        return wordsJoin(parts, kWordsSeparator);
    }
    if (row.source == RadarSource::session) {
        auto lines = wordsSplit(row.body, "\n");
        // Only the first line holds event counts. An empty first line returns the body exactly as
        // stored, and the later lines are never reworded.
        if (lines.front().empty()) return row.body;
        auto entries = wordsSplit(lines.front(), kWordsSeparator);
        for (auto& entry : entries) entry = eventCount(entry);
        lines.front() = wordsJoin(entries, kWordsSeparator);
        return wordsJoin(lines, "\n");
    }
    return row.body;
}

}  // namespace qevkit::RadarWords
