/*
 * Wraps text in the quotation marks ICU's locale data gives for a locale. The BCP 47 tag is
 * converted to an ICU id, and the opening and closing delimiters are read from its data. Each mark
 * that cannot be read falls back to a curly double quote on its own side.
 */
#include "ivukit/cast/rows/ivu_quotes.h"

#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>

#include <array>

namespace ivukit::IvuQuotes {
namespace {

std::optional<std::string> quoteDelimiter(ULocaleData* data, ULocaleDataDelimiterType type) {
    std::array<UChar, 16> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ulocdata_getDelimiter(data, type, buffer.data(), static_cast<int32_t>(buffer.size()), &status);
    // A failure, an empty delimiter or ICU's default-data warning all give none, so the caller's
    // own curly quote is used instead of root-locale data.
    if (U_FAILURE(status) || length <= 0 || status == U_USING_DEFAULT_WARNING) return std::nullopt;
    std::string out;
    icu::UnicodeString(buffer.data(), length).toUTF8String(out);
    return out;
}

}  // namespace

Delimiters of(std::string_view localeId) {
    std::array<char, ULOC_FULLNAME_CAPACITY> icuId{};
    UErrorCode status = U_ZERO_ERROR;
    const std::string tag(localeId);
    uloc_forLanguageTag(tag.c_str(), icuId.data(), static_cast<int32_t>(icuId.size()), nullptr, &status);
    if (U_FAILURE(status)) return {};
    // The status is reset before it is reused because ICU calls do nothing when they receive a
    // failing status.
    status = U_ZERO_ERROR;
    ULocaleData* data = ulocdata_open(icuId.data(), &status);
    // An unparsable tag or locale data that cannot be opened gives empty delimiters, which quote
    // with the curly defaults.
    if (U_FAILURE(status) || data == nullptr) return {};
    Delimiters out{quoteDelimiter(data, ULOCDATA_QUOTATION_START), quoteDelimiter(data, ULOCDATA_QUOTATION_END)};
    ulocdata_close(data);
    return out;
}

std::string between(std::string_view text, const Delimiters& delimiters) {
    return delimiters.open.value_or("\u201C") + std::string(text) + delimiters.close.value_or("\u201D");
}

// The marks follow the `L10n`'s format locale, not the English cast locale.
std::string quoted(std::string_view text, const qevkit::L10n& l10n) { return between(text, of(l10n.formatLocale())); }

}  // namespace ivukit::IvuQuotes
