/*
 * Declares the notification enumerations and pairs each one with a table of the names it is stored
 * by. Each enumNames overload returns its table as a span and is chosen by the enum type of its
 * argument, so generic code can reach the right table from a type alone. Each static_assert checks
 * its table with isNameTable at compile time.
 */
#pragma once
#include <span>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The kinds of notification the user tunes, stored by these names.
enum class NotificationKind {
    // kNotificationKindNames lists these enumerators in this same order.
    findingHigh,
    findingMed,
    findingLow,
    reviewIncomplete,
    laneBus,
    bylawDrift,
    spend,
    team,
    ivu
};
// The table strings, not the enumerator names, are the stored form of these values.
enum class NotificationDelivery { alert, digest, off };
enum class ProjectOverride { followDefaults, onlyHigh, digestOnly, muted };
enum class DigestWindow { halfHour, hour, fourHours, daily };
// Why a review did not finish.
enum class IncompleteReason { noLocalModel, keyLimit, unreadableReply, other };

// Raw names in declaration order, one table per enumeration.
inline constexpr EnumName<NotificationKind> kNotificationKindNames[] = {
    {NotificationKind::findingHigh, "findingHigh"},
    {NotificationKind::findingMed, "findingMed"},
    {NotificationKind::findingLow, "findingLow"},
    {NotificationKind::reviewIncomplete, "reviewIncomplete"},
    {NotificationKind::laneBus, "laneBus"},
    {NotificationKind::bylawDrift, "bylawDrift"},
    {NotificationKind::spend, "spend"},
    {NotificationKind::team, "team"},
    {NotificationKind::ivu, "ivu"}};
// The parameter only selects the overload; its value is not used.
constexpr std::span<const EnumName<NotificationKind>> enumNames(NotificationKind) { return kNotificationKindNames; }
// The build fails if this table does not pass isNameTable.
static_assert(isNameTable(kNotificationKindNames));

// Renaming a string changes the stored form; a stored name that then no longer parses is handled
// by whoever reads it.
inline constexpr EnumName<NotificationDelivery> kNotificationDeliveryNames[] = {
    {NotificationDelivery::alert, "alert"},
    {NotificationDelivery::digest, "digest"},
    {NotificationDelivery::off, "off"}};
constexpr std::span<const EnumName<NotificationDelivery>> enumNames(NotificationDelivery) {
    return kNotificationDeliveryNames;
}
static_assert(isNameTable(kNotificationDeliveryNames));

inline constexpr EnumName<ProjectOverride> kProjectOverrideNames[] = {
    {ProjectOverride::followDefaults, "followDefaults"},
    {ProjectOverride::onlyHigh, "onlyHigh"},
    {ProjectOverride::digestOnly, "digestOnly"},
    {ProjectOverride::muted, "muted"}};
constexpr std::span<const EnumName<ProjectOverride>> enumNames(ProjectOverride) { return kProjectOverrideNames; }
static_assert(isNameTable(kProjectOverrideNames));

inline constexpr EnumName<DigestWindow> kDigestWindowNames[] = {{DigestWindow::halfHour, "halfHour"},
                                                                {DigestWindow::hour, "hour"},
                                                                {DigestWindow::fourHours, "fourHours"},
                                                                {DigestWindow::daily, "daily"}};
constexpr std::span<const EnumName<DigestWindow>> enumNames(DigestWindow) { return kDigestWindowNames; }
static_assert(isNameTable(kDigestWindowNames));

// These names are what NotificationMemory writes for standing and digest reasons. An unknown name
// there makes decode throw, and load then returns a fresh memory.
inline constexpr EnumName<IncompleteReason> kIncompleteReasonNames[] = {
    {IncompleteReason::noLocalModel, "noLocalModel"},
    {IncompleteReason::keyLimit, "keyLimit"},
    {IncompleteReason::unreadableReply, "unreadableReply"},
    {IncompleteReason::other, "other"}};
constexpr std::span<const EnumName<IncompleteReason>> enumNames(IncompleteReason) { return kIncompleteReasonNames; }
static_assert(isNameTable(kIncompleteReasonNames));

}  // namespace qevkit
