#pragma once
#include <string>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/providers/catalog/zephra_ai_pick.h"

namespace vantorel {

// The line under the assistant's composer: what the assistant is, and which
// engine answers it as the assistant's pick now stands. A pick that is not
// made or cannot be read answers with the local model.
std::string ivuConsoleFootnote(const qevkit::ZephraAIPickState& pick, const qevkit::L10n& l10n);

}  // namespace vantorel
