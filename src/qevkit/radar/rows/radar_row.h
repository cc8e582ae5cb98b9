#pragma once
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// The radar's closed vocabularies. Each word is exactly the text stored in
// the index's columns; `parse` is exact (case and all) and gives nothing for
// any other text.
enum class RadarSource { qevRecord, seatVerdict, decision, bylaw, session, bus, repoFile, library };
enum class RadarSeverity { high, medium, low, info, unmeasured, notRated };
enum class RadarCategoryBasis { recorded, derived, none };
enum class RadarReviewState { neverOpened, partiallyReviewed, completeClean, completeWithFindings, notAReview };
enum class RadarDating { recorded, fileModified, undated };
enum class RadarTrust { localRecord, library };

namespace RadarWords {
std::string_view raw(RadarSource value);
std::string_view raw(RadarSeverity value);
std::string_view raw(RadarCategoryBasis value);
std::string_view raw(RadarReviewState value);
std::string_view raw(RadarDating value);
std::string_view raw(RadarTrust value);
std::optional<RadarSource> source(std::string_view word);
std::optional<RadarSeverity> severity(std::string_view word);
std::optional<RadarCategoryBasis> basis(std::string_view word);
std::optional<RadarReviewState> reviewState(std::string_view word);
std::optional<RadarDating> dating(std::string_view word);
std::optional<RadarTrust> trust(std::string_view word);
}  // namespace RadarWords

inline constexpr RadarSource kAllRadarSources[] = {
    RadarSource::qevRecord, RadarSource::seatVerdict, RadarSource::decision, RadarSource::bylaw,
    RadarSource::session,   RadarSource::bus,         RadarSource::repoFile, RadarSource::library};
inline constexpr RadarSeverity kAllRadarSeverities[] = {RadarSeverity::high,       RadarSeverity::medium,
                                                        RadarSeverity::low,        RadarSeverity::info,
                                                        RadarSeverity::unmeasured, RadarSeverity::notRated};

namespace RadarSeverityRank {
// high 3, medium 2, low 1, info 0, unmeasured 4 (above high), not rated -1.
int of(RadarSeverity severity);
inline bool less(RadarSeverity a, RadarSeverity b) { return of(a) < of(b); }
// The severity a review record's word names: CRITICAL/HIGH, MED/MEDIUM, LOW,
// INFO (trimmed, any case); anything else, or no word, is unmeasured.
RadarSeverity fromRecorded(const std::optional<std::string_view>& word);
}  // namespace RadarSeverityRank

// The fixed category keys of rows that are about no file.
namespace RadarCategoryKey {
inline constexpr std::string_view review = "review";
inline constexpr std::string_view message = "message";
inline constexpr std::string_view session = "session";
inline constexpr std::string_view verdict = "verdict";
inline constexpr std::string_view decision = "decision";
}  // namespace RadarCategoryKey

// The category of a finding derived from its file path.
namespace RadarCategoryRule {
inline constexpr int version = 1;
inline constexpr std::string_view uncategorised = "uncategorised";
std::optional<std::string> derive(const std::optional<std::string_view>& file);
}  // namespace RadarCategoryRule

// One record of the radar index, whatever it was read from.
struct RadarRow {
    std::string id;
    RadarSource source = RadarSource::library;
    std::string rootID;
    std::string project;
    std::string pointer;
    std::string category;
    RadarCategoryBasis categoryBasis = RadarCategoryBasis::none;
    RadarSeverity severity = RadarSeverity::unmeasured;
    RadarReviewState reviewState = RadarReviewState::notAReview;
    std::optional<TimePoint> occurredAt;
    RadarDating dating = RadarDating::undated;
    std::optional<std::string> seat;
    std::string title;
    std::string body;
    RadarTrust trust = RadarTrust::localRecord;
    std::string sourceDigest;

    // Makes the date and its dating agree: no date when undated, undated
    // when there is no date.
    void settleDating();
    // The UTC calendar day of `occurredAt` as year * 10000 + month * 100 + day.
    std::optional<int> day() const;

    bool operator==(const RadarRow&) const = default;
};

// The UTC day number of an instant, as `RadarRow::day` writes it.
int radarDayNumber(TimePoint instant);

}  // namespace qevkit
