#pragma once
#include "qevkit/review/config/qev_config.h"
#include "qevkit/shared/settings/shared_settings_values.h"

namespace qevkit {

// The shared review fields of a configuration: the heartbeat, the
// notification switches, the severity and the three models always; the
// clean-panel switch and the domain switches when set. The assistant and
// engine fields stay absent.
SharedSettingsValues sharedValues(const QevConfig& config);

// Only the shared review fields that differ between two configurations,
// with `to`'s value; a field that turned absent stays absent.
SharedSettingsValues sharedChanges(const QevConfig& from, const QevConfig& to);

}  // namespace qevkit
