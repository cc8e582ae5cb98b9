/*
 * Maps each environment-check state to a localised screen-reader phrase from the shared
 * localisation service.
 */
#include "qevkit/foundation/loadstate/load_state.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

std::string EnvCheckState::a11yPhrase() const {
    switch (kind) {
        case Kind::notChecked: return L10n::shared().t("vl.app.environmentNotCheckedYet");
        case Kind::ready: return L10n::shared().t("vl.app.environmentOk");
        case Kind::problem: return L10n::shared().t("vl.app.environmentNeedsAttention");
    }
    // Reached only for a value outside the enum, which gives an empty phrase.
    return {};
}

}  // namespace qevkit
