/*
 * Formats integers with ICU's number formatter in a locale given as a language tag, and reports
 * the shared localisation service's format locale.
 */
#include "qevkit/l10n/l10n_format.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include "qevkit/l10n/l10n.h"

namespace qevkit::L10nFormat {

namespace {

icu::Locale icuLocale(std::string_view id) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale l = icu::Locale::forLanguageTag(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())), status);
    // A tag ICU rejects falls back to the root locale, so formatting still runs with neutral
    // rules.
    if (U_FAILURE(status) || l.isBogus()) return icu::Locale::getRoot();
    return l;
}

std::string utf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace

std::string currentLocale() { return L10n::shared().formatLocale(); }

std::string number(std::int64_t value, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(icuLocale(locale)).formatInt(value, status);
    // On any ICU error the plain digits are returned (12345 as "12345"), so a caller always gets
    // some text.
    if (U_FAILURE(status)) return std::to_string(value);
    icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) return std::to_string(value);
    return utf8(text);
}

}  // namespace qevkit::L10nFormat
