/*
 * Reads and writes the acknowledged review ids, a JSON list under kAckedDefaultsKey in the user
 * defaults; ack and ackAll read the current set, merge in the new ids and write the whole list
 * back.
 */
#include "qevkit/review/records/qev_acknowledgements.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace qevkit::QevService {

QevAckedIds ackedIds(const Defaults& defaults) {
    auto stored = defaults.value(std::string(kAckedDefaultsKey));
    if (!stored || !stored->is_array()) return {};
    QevAckedIds ids;
    for (const auto& element : *stored) {
        // One non-text element makes the whole stored value read as empty, rather than being
        // skipped.
        if (!element.is_string()) return {};
        ids.insert(element.get<std::string>());
    }
    return ids;
}

void ack(Defaults& defaults, const std::string& id) { ackAll(defaults, {id}); }

void ackAll(Defaults& defaults, const std::vector<std::string>& ids) {
    QevAckedIds set = ackedIds(defaults);
    set.insert(ids.begin(), ids.end());
    // Sorted so the stored list does not churn between writes.
    std::vector<std::string> list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    defaults.set(std::string(kAckedDefaultsKey), nlohmann::json(list));
}

}  // namespace qevkit::QevService
