#pragma once
#include <cstddef>
#include <string>

#include "qevkit/settings/review/settings_engine_tier_write.h"

namespace qevkit {

class L10n;

namespace SettingsEngine {

// The status line after a tier was written into `roots` repositories: how
// many were written, already said so, keep their own routing or have none,
// and each refused one by its folder name with the reason. With no roots,
// the note that the choice waits for the first repository.
std::string tierNote(const TierWriteResult& result, std::size_t roots, const L10n& l10n);

}  // namespace SettingsEngine

}  // namespace qevkit
