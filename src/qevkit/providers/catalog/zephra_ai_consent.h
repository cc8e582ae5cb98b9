#pragma once
#include <string_view>

#include "qevkit/providers/catalog/zephra_ai_pick.h"

namespace qevkit::ZephraAIConsents {

// True when `consent` is for `provider` and one of its stored project paths
// names the same folder as `project` once symbolic links are resolved on both
// sides. A path that does not exist, wholly or in part, is compared in its
// tidied form (links resolved as far as the path exists).
bool allows(const ZephraAIConsent& consent, std::string_view project, ZephraAIProvider provider);

}  // namespace qevkit::ZephraAIConsents
