#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/records/qev_record_reader.h"

namespace qevkit::QevService {

// The user-defaults key that holds the acknowledged review ids, a list of
// texts. Never pruned: an id stays acknowledged after its record is gone.
inline constexpr std::string_view kAckedDefaultsKey = "qevAcked";

// A missing key or anything but a list of texts reads as no ids.
QevAckedIds ackedIds(const Defaults& defaults);
void ack(Defaults& defaults, const std::string& id);
// One write, even when nothing was added; a stored value of another type
// is replaced by the list.
void ackAll(Defaults& defaults, const std::vector<std::string>& ids);

}  // namespace qevkit::QevService
