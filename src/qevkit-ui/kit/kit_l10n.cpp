/*
 * Fetches translations from the shared L10n instance as UTF-8 standard strings, with or without
 * placeholder arguments, and converts them to QString.
 */
#include "qevkit-ui/kit/kit_l10n.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkitui {

QString localized(std::string_view key) { return QString::fromStdString(qevkit::L10n::shared().t(key)); }

QString localized(std::string_view key, const std::map<std::string, std::string>& args) {
    return QString::fromStdString(qevkit::L10n::shared().t(key, args));
}

}  // namespace qevkitui
