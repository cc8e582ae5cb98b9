#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/name_table.h"
#include "qevkit/review/records/qev_optional_text.h"
#include "qevkit/review/records/qev_shared_text.h"

namespace qevkit {

enum class AlertSeverity { info, warning, critical };

inline constexpr EnumName<AlertSeverity> kAlertSeverityNames[] = {
    {AlertSeverity::info, "info"},
    {AlertSeverity::warning, "warning"},
    {AlertSeverity::critical, "critical"},
};
constexpr std::span<const EnumName<AlertSeverity>> enumNames(AlertSeverity) { return kAlertSeverityNames; }
static_assert(isNameTable(kAlertSeverityNames));

// One row of the alert list; texts are already localised. The texts are
// one pointer wide and may share one block with equal texts of other rows:
// the rows of thousands of unread reviews repeat a handful of titles.
struct AlertItem {
    std::string id;  // dismissals and first-seen times are kept under it
    AlertSeverity severity = AlertSeverity::info;
    QevSharedText title;
    QevSharedText detail;
    TimePoint createdAt;
    QevOptionalText deepLink;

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
