#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/radar/rows/radar_outcome.h"
#include "qevkit/radar/rows/radar_row.h"

namespace qevkit {

// The words a person reads for the radar's values, looked up in the active
// language at each call; numbers grouped as that language groups them.
namespace RadarWords {

std::string severity(RadarSeverity value);
std::string source(RadarSource value);
// The fourteen known category keys in words; any other key unchanged.
std::string category(std::string_view key);
std::string basis(RadarCategoryBasis value);
std::string reviewState(RadarReviewState value);
std::string dating(RadarDating value);
std::string trust(RadarTrust value);
// An ingest adapter's id in words: the adapters' own ids, then the sources'
// raw values, else the id itself.
std::string adapter(std::string_view id);
// Why one root was not (fully) read, in one sentence.
std::string reason(const RadarRootCoverage& root);
// Day of the month and abbreviated month, in the user's time zone.
std::string day(TimePoint when);
// The title, or the untitled text for an empty one.
std::string title(const RadarRow& row);
// The operator verdict's label of a seat-verdict row whose text starts with
// one; none otherwise.
std::optional<std::string> verdict(const RadarRow& row);
// One "<event kind> <count>" entry of a session row as a counted sentence;
// anything else unchanged.
std::string eventCount(std::string_view entry);
// The row's text as shown: a verdict worded, a session's counts worded.
std::string says(const RadarRow& row);

// A whole number in the active language's digits and grouping.
std::string count(long long value);
// A project key, the empty one as "not attributed".
std::string project(std::string_view key);
// First letter of each word upper case, the rest lower case.
std::string capitalisedWords(std::string_view text);
// A seat as the review cards name it ("zen" is Duz); a name that is none of
// the four seats, capitalised word by word.
std::string seat(std::string_view name);
// Upper case by the active language's rules.
std::string upper(std::string_view text);

}  // namespace RadarWords

}  // namespace qevkit
