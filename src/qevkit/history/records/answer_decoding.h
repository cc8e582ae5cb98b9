#pragma once
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/history/records/journey_records.h"
#include "qevkit/history/records/kestrune_exchange.h"
#include "qevkit/history/records/runtime_status.h"

// The session-history tool's JSON answers read strictly: a required key
// missing, null or of another JSON type fails the whole answer; an optional
// key may be absent or null; keys not listed are ignored; integers are
// whole numbers in the signed 64-bit range. The failure is the reader's own
// sentence naming the key.
namespace qevkit::history::AnswerDecoding {

template <class T>
using Decoded = std::expected<T, std::string>;

Decoded<KestruneVersionResponse> version(std::string_view bytes);
// The `stats` member of the answer.
Decoded<KestruneStats> stats(std::string_view bytes);
Decoded<std::vector<KestruneProject>> projects(std::string_view bytes);
Decoded<KestruneJourneyResponse> journey(std::string_view bytes);
Decoded<KestruneInputsResponse> inputs(std::string_view bytes);
Decoded<KestruneResume> resume(std::string_view bytes);

}  // namespace qevkit::history::AnswerDecoding
