#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

class QevTextPool;

// Ids of the review records the user has acknowledged.
using QevAckedIds = std::unordered_set<std::string>;

namespace QevService {

// Records are a few kilobytes; anything past this is not a record.
inline constexpr std::size_t kRecordByteCap = 4 * 1024 * 1024;

// Reads one finding record forgivingly: bytes that are not a JSON object
// give nothing; every other defect takes a default, so a record of an older
// or newer worker still shows. `clock` stands in for the record's time when
// neither created_at nor the file's modification time can be read.
// With `texts`, the review's repeated optional texts come from that pool.
// With FindingBodies::leftOut the findings' long texts are never made: the
// review reads as the whole one does once QevFindingBodies::leaveOut has
// dropped them.
enum class FindingBodies { read, leftOut };
std::optional<QevReview> parseReview(std::string_view data, const std::string& path, const QevAckedIds& acked,
                                     const Clock& clock, QevTextPool* texts = nullptr,
                                     FindingBodies bodies = FindingBodies::read);

// The same with the general parser alone, where the one above parses with
// simdjson first: the reference for checks.
std::optional<QevReview> parseReviewWithGeneralParser(std::string_view data, const std::string& path,
                                                      const QevAckedIds& acked, const Clock& clock);

// The same from the file, read through the safe reader: a link, a special
// file or a file over kRecordByteCap gives nothing.
std::optional<QevReview> parseReview(const std::string& path, const QevAckedIds& acked, const Clock& clock);

// The long texts of one finding as its record holds them.
struct QevFindingTexts {
    QevSharedText detail;
    QevOptionalText evidence;
    QevOptionalText disproof;
    QevOptionalText fix;
};

// How reading a record's long texts again went.
enum class QevTextsRead {
    taken,          // one per finding of the review
    unparsed,       // the bytes are not a record
    otherFindings,  // another id, seat or finding in a place: another version
};

// The long texts of the findings of the record in `data`, for `review`
// read from it before with them left out: `texts` gets one per finding,
// seat by seat in the review's order (its storage reused from call to
// call). Besides those texts only what places a finding is read (the id,
// the seats' names, each finding's severity, title, file and line), as
// parseReview() reads it, and compared with the review's.
QevTextsRead findingTexts(std::string_view data, const std::string& path, const QevReview& review,
                          std::vector<QevFindingTexts>& texts);

// <root> of a path laid out as <root>/.qev/findings/<file>; nothing for any
// other layout. Not standardised.
std::optional<std::string> readFromRoot(std::string_view recordPath);

// A JSON number as a double; nothing for any other value or none.
std::optional<double> jsonDouble(const nlohmann::json* value);

}  // namespace QevService

}  // namespace qevkit
