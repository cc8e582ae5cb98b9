/*
 * Builds the faces of a review card's small badges (domain, lifecycle stage, age) as plain icon,
 * text and colour values taken from the theme and localisation. domain resolves a raw domain
 * string through the known analysis domains and falls back to capitalised raw text. lifecycleLabel
 * wraps lifecycle's text, and age takes the staleness that isStale computes.
 */
#include "qevkit/review/seatviews/finding_badges.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_analysis_domain.h"

namespace qevkit::FindingBadges {

namespace {

// Each word's first letter upper case, the rest lower case.
std::string capitalized(std::string_view text) {
    // The root locale keeps the casing the same whatever the user's locale is: "api gateway"
    // becomes "Api Gateway".
    icu::UnicodeString words = IcuUtf8::unicode(text);
    words.toTitle(nullptr, icu::Locale::getRoot());
    return IcuUtf8::utf8(words);
}

// Domains without a theme colour get a fixed adaptive pair.
ColorToken domainColor(QevAnalysisDomain domain) {
    switch (domain) {
        case QevAnalysisDomain::code: return Theme::signal;
        case QevAnalysisDomain::docs: return ColorToken::adaptive(0x6B4FBB, 0xA78BFA);
        case QevAnalysisDomain::ciCD: return Theme::beacon;
        case QevAnalysisDomain::api: return ColorToken::adaptive(0x0F766E, 0x2DD4BF);
        case QevAnalysisDomain::db: return ColorToken::adaptive(0x1D4ED8, 0x60A5FA);
        case QevAnalysisDomain::security: return Theme::alert;
        case QevAnalysisDomain::infra: return Theme::vantorMuted;
    }
    // Reached only for a value outside the enum.
    return Theme::vantorMuted;
}

}  // namespace

BadgeFace domain(std::string_view raw) {
    if (auto known = fromRawValue<QevAnalysisDomain>(raw))
        return {std::string(iconName(*known)), displayName(*known), domainColor(*known)};
    return {"chevron.left.forwardslash.chevron.right", capitalized(raw), Theme::vantorMuted};
}

BadgeFace lifecycle(FindingLifecycle stage) {
    switch (stage) {
        // Lifecycle badges carry no icon, only upper-case text.
        case FindingLifecycle::created: return {"", "CREATED", Theme::beacon};
        case FindingLifecycle::acknowledged: return {"", "ACK", ColorToken::adaptive(0x1D4ED8, 0x60A5FA)};
        case FindingLifecycle::resolved: return {"", "RESOLVED", Theme::signal};
        case FindingLifecycle::verified: return {"", "VERIFIED", Theme::signal};
        case FindingLifecycle::dismissed: return {"", "DISMISSED", Theme::vantorMuted};
        case FindingLifecycle::archived: return {"", "ARCHIVED", Theme::vantorMuted};
    }
    return {"", "", Theme::vantorMuted};
}

std::string lifecycleLabel(FindingLifecycle stage) {
    return L10n::shared().t("vl.findingsReview.lifecycleLabel", {{"label", lifecycle(stage).text}});
}

// Strictly greater, so a record exactly 259,200 seconds old is not yet stale.
bool isStale(TimePoint createdAt, TimePoint now) { return now - createdAt > kStaleAfter; }

Age age(TimePoint createdAt, bool isStale, TimePoint now) {
    Age out;
    out.text = Theme::relative(createdAt, now);
    // Only the stale label is localised; otherwise it is the compact age followed by " old".
    out.accessibilityLabel = isStale ? L10n::shared().t("vl.qev.staleOld", {{"arg1", out.text}}) : out.text + " old";
    out.color = isStale ? Theme::alert : Theme::vantorMuted;
    return out;
}

}  // namespace qevkit::FindingBadges
