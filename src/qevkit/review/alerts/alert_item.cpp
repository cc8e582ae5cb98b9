/*
 * Supplies std::hash for AlertSeverity and AlertItem so both can key unordered containers.
 */
#include "qevkit/review/alerts/alert_item.h"

#include "qevkit/live/sessions/value_hash.h"

std::size_t std::hash<qevkit::AlertSeverity>::operator()(qevkit::AlertSeverity s) const noexcept {
    return std::hash<std::string_view>{}(qevkit::rawValue(s));
}

std::size_t std::hash<qevkit::AlertItem>::operator()(const qevkit::AlertItem& a) const noexcept {
    // Adds all six fields that the defaulted operator== compares, so rows that compare equal hash
    // equal.
    return qevkit::ValueHash::Builder()
        .add(a.id)
        .add(a.severity)
        .add(a.title)
        .add(a.detail)
        .add(a.createdAt)
        .add(a.deepLink.toOptional())
        .value();
}
