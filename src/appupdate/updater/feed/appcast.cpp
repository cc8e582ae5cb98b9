/*
 * Reads a Sparkle-style update feed with ICU regular expressions instead of an XML parser. parse
 * takes the feed's lastBuildDate and then scans each item body for its versions, enclosure
 * address, length and signature. An item without a digit-only build, an enclosure tag, a short
 * version or an address UpdateUrl::parse accepts is skipped. unparsedItems counts item openings
 * that yielded no item. newestItem later chooses among the accepted items by build number, then by
 * version.
 */
#include "appupdate/updater/feed/appcast.h"

#include <charconv>
#include <memory>

#include <unicode/regex.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "appupdate/updater/trust/update_policy.h"
#include "qevkit/foundation/core/ascii_trim.h"

namespace appupdate {

namespace {

// Compiles the pattern case-insensitive with the dot matching line ends, and returns null if the
// pattern does not compile. The matcher keeps a reference to `text`, so each caller keeps its
// UnicodeString alive for the matcher's whole use.
std::unique_ptr<icu::RegexMatcher> appcastMatcher(std::string_view pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    auto matcher = std::make_unique<icu::RegexMatcher>(icu::UnicodeString::fromUTF8(pattern),
                                                       UREGEX_CASE_INSENSITIVE | UREGEX_DOTALL, status);
    if (U_FAILURE(status)) return nullptr;
    matcher->reset(text);
    return matcher;
}

// Group 1 of the matcher's current match, none when it took no part.
std::optional<std::string> appcastGroupOne(icu::RegexMatcher& matcher) {
    UErrorCode status = U_ZERO_ERROR;
    // start(1) is negative when group 1 took no part in the match; a pattern without any group
    // also gives none.
    if (matcher.groupCount() < 1 || matcher.start(1, status) < 0 || U_FAILURE(status)) return std::nullopt;
    std::string out;
    matcher.group(1, status).toUTF8String(out);
    if (U_FAILURE(status)) return std::nullopt;
    return out;
}

// Empty text is refused, and so is any sign, space or non-ASCII digit.
bool isAsciiDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Only text that converts whole gives a value. "12a", "" or a number past int64 range gives 0.
std::int64_t appcastInt64(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() ? value : 0;
}

// Tried in this order; the first format that consumes the whole text wins.
constexpr std::string_view kFeedDateFormats[] = {"EEE, dd MMM yyyy HH:mm:ss Z", "dd MMM yyyy HH:mm:ss Z",
                                                 "EEE, dd MMM yyyy HH:mm Z"};

}  // namespace

// None when the pattern fails to compile, nothing matches, or the match leaves group 1 empty.
std::optional<std::string> Appcast::firstMatch(std::string_view pattern, std::string_view text) {
    const auto unicode = icu::UnicodeString::fromUTF8(text);
    auto matcher = appcastMatcher(pattern, unicode);
    if (!matcher) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    return appcastGroupOne(*matcher);
}

// Matches whose group 1 took no part are skipped. The loop ends at the last match or at the first
// ICU error.
std::vector<std::string> Appcast::captures(std::string_view pattern, std::string_view text) {
    std::vector<std::string> out;
    const auto unicode = icu::UnicodeString::fromUTF8(text);
    auto matcher = appcastMatcher(pattern, unicode);
    if (!matcher) return out;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status) && U_SUCCESS(status)) {
        if (auto group = appcastGroupOne(*matcher)) out.push_back(std::move(*group));
    }
    return out;
}

int Appcast::countMatches(std::string_view pattern, std::string_view text) {
    const auto unicode = icu::UnicodeString::fromUTF8(text);
    auto matcher = appcastMatcher(pattern, unicode);
    if (!matcher) return 0;
    int count = 0;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status) && U_SUCCESS(status)) ++count;
    return count;
}

// The POSIX locale fixes English day and month names, and strict parsing refuses out-of-range
// fields. Text left over after the date fails a format, so text without a weekday falls through to
// the second format. ICU's UDate is milliseconds since the epoch.
std::optional<qevkit::TimePoint> Appcast::rfc822(std::string_view text) {
    const auto unicode = icu::UnicodeString::fromUTF8(text);
    for (const auto format : kFeedDateFormats) {
        UErrorCode status = U_ZERO_ERROR;
        icu::SimpleDateFormat formatter(icu::UnicodeString::fromUTF8(format), icu::Locale("en_US_POSIX"), status);
        if (U_FAILURE(status)) continue;
        formatter.setTimeZone(*icu::TimeZone::getGMT());
        formatter.setLenient(false);
        icu::ParsePosition position(0);
        const UDate date = formatter.parse(unicode, position);
        if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) continue;
        return qevkit::TimePoint{std::chrono::milliseconds{static_cast<long long>(date)}};
    }
    return std::nullopt;
}

Appcast Appcast::parse(std::string_view feed) {
    Appcast out;
    // lastBuildDate stays empty when the tag is missing or its text fits none of the date formats.
    if (const auto date = firstMatch(R"re(<lastBuildDate>\s*([^<]+?)\s*</lastBuildDate>)re", feed)) {
        out.lastBuildDate = rfc822(*date);
    }
    // The lookahead counts "<item>", "<item " and "<item/" but not "<items". A self-closing item
    // is counted here yet never captured below, so it ends up in unparsedItems.
    const int openings = countMatches(R"re(<item(?=[\s>/]))re", feed);
    // The lazy body stops at the first closing item tag after each opening.
    for (const auto& body : captures(R"re(<item(?:\s[^>]*)?>(.*?)</item\s*>)re", feed)) {
        const auto shortVersion =
            firstMatch(R"re(<sparkle:shortVersionString>\s*([^<]+?)\s*</sparkle:shortVersionString>)re", body)
                .value_or("");
        const auto build = firstMatch(R"re(<sparkle:version>\s*([^<]+?)\s*</sparkle:version>)re", body);
        // A missing or non-numeric build skips the item, since newestItem compares builds as
        // integers.
        if (!build || !isAsciiDigits(*build)) continue;
        const auto minimum =
            firstMatch(R"re(<sparkle:minimumSystemVersion>\s*([^<]+?)\s*</sparkle:minimumSystemVersion>)re", body);
        const auto tag = firstMatch(R"re((<enclosure\b[^>]*>))re", body);
        if (!tag) continue;
        // A double-quoted url is tried first, then a single-quoted one.
        auto address = firstMatch(R"re(\burl="([^"]+)")re", *tag);
        if (!address) address = firstMatch(R"re(\burl='([^']+)')re", *tag);
        // A missing length reads as "0"; an overflowing one also becomes 0 in appcastInt64.
        const auto lengthText = firstMatch(R"re(\blength="(\d+)")re", *tag).value_or("0");
        auto signature = firstMatch(R"re(sparkle:edSignature="([^"]*)")re", *tag);
        if (!signature) signature = firstMatch(R"re(sparkle:edSignature='([^']*)')re", *tag);
        // The [^:] before the word finds a bare edSignature attribute and keeps a prefixed one
        // from matching again. An empty signature is kept as an empty string.
        if (!signature) signature = firstMatch(R"re([^:]\bedSignature="([^"]*)")re", *tag);
        // Checked only after extraction; an empty short version skips the item just as a missing
        // one does.
        if (shortVersion.empty()) continue;
        const std::string addressText = address.value_or("");
        const auto trimmedAddress = qevkit::trimmedOf(addressText);
        // The address is trimmed before parsing, and the trimmed form is what gets stored.
        if (!UpdateUrl::parse(trimmedAddress)) continue;
        AppcastItem item;
        item.shortVersion = shortVersion;
        item.build = *build;
        item.enclosureUrl = std::string(trimmedAddress);
        item.length = appcastInt64(lengthText);
        item.edSignature = std::string(qevkit::trimmedOf(signature.value_or("")));
        item.minimumSystemVersion = minimum;
        out.items.push_back(std::move(item));
    }
    // Openings minus accepted items, floored at zero. For example, three openings and two accepted
    // items give 1.
    out.unparsedItems = std::max(0, openings - int(out.items.size()));
    return out;
}

// Builds compare as integers, so "120" beats "95" even though "95" is greater as text. Equal
// builds fall back to compareVersions on the short versions. Under a full tie the earlier item is
// kept. An empty list gives none.
std::optional<AppcastItem> Appcast::newestItem(const std::vector<AppcastItem>& items) {
    if (items.empty()) return std::nullopt;
    const AppcastItem* best = &items.front();
    for (std::size_t i = 1; i < items.size(); ++i) {
        const auto bestBuild = appcastInt64(best->build);
        const auto build = appcastInt64(items[i].build);
        if (build != bestBuild) {
            if (build > bestBuild) best = &items[i];
        } else if (UpdatePolicy::compareVersions(best->shortVersion, items[i].shortVersion) < 0) {
            best = &items[i];
        }
    }
    return *best;
}

}  // namespace appupdate
