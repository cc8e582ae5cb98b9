/*
 * Maps each of the three environment states to a localized accessibility phrase. The return after
 * the switch gives an empty string only for a value outside the enum.
 */
#include "vantorel/shell/bridge/env_check.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

std::string EnvCheck::a11yPhrase() const {
    switch (kind) {
        case Kind::notChecked: return qevkit::L10n::shared().t("vl.app.environmentNotCheckedYet");
        case Kind::ready: return qevkit::L10n::shared().t("vl.app.environmentOk");
        case Kind::problem: return qevkit::L10n::shared().t("vl.app.environmentNeedsAttention");
    }
    return {};
}

}  // namespace vantorel
