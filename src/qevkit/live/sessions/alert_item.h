#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

enum class AlertSeverity { info, warning, critical };

// "info", "warning", "critical"; only these exact strings read back.
std::string_view rawValue(AlertSeverity severity);
std::optional<AlertSeverity> alertSeverityFromRaw(std::string_view raw);

// One row of the alert list; texts are already localised.
struct AlertItem {
    std::string id;  // dismissals and first-seen times are kept under it
    AlertSeverity severity = AlertSeverity::info;
    std::string title;
    std::string detail;
    TimePoint createdAt;
    std::optional<std::string> deepLink;

    bool operator==(const AlertItem&) const = default;
};

}  // namespace qevkit

template <>
struct std::hash<qevkit::AlertSeverity> {
    std::size_t operator()(qevkit::AlertSeverity s) const noexcept;
};
template <>
struct std::hash<qevkit::AlertItem> {
    std::size_t operator()(const qevkit::AlertItem& a) const noexcept;
};
