/*
 * Maps severities to and from their three fixed strings, and gives alert items a hash that folds
 * every field in declaration order, as equality compares them.
 */
#include "qevkit/live/sessions/alert_item.h"

#include "qevkit/live/sessions/value_hash.h"

namespace qevkit {

std::string_view rawValue(AlertSeverity severity) {
    switch (severity) {
        case AlertSeverity::info: return "info";
        case AlertSeverity::warning: return "warning";
        case AlertSeverity::critical: return "critical";
    }
    // Reached only by a value outside the three enumerators.
    return "info";
}

std::optional<AlertSeverity> alertSeverityFromRaw(std::string_view raw) {
    // The match is exact and case-sensitive: "Warning" gives nothing.
    for (auto s : {AlertSeverity::info, AlertSeverity::warning, AlertSeverity::critical})
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

}  // namespace qevkit

std::size_t std::hash<qevkit::AlertSeverity>::operator()(qevkit::AlertSeverity s) const noexcept {
    // Hashing the name makes the hash independent of the enumerators' numeric values.
    return std::hash<std::string_view>{}(qevkit::rawValue(s));
}

std::size_t std::hash<qevkit::AlertItem>::operator()(const qevkit::AlertItem& a) const noexcept {
    return qevkit::ValueHash::Builder()
        .add(a.id)
        .add(a.severity)
        .add(a.title)
        .add(a.detail)
        .add(a.createdAt)
        .add(a.deepLink)
        .value();
}
