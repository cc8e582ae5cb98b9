/*
 * Helpers for a queue item: its file name and base name from the stored path, whether its severity
 * ranks below high, and deep-link normalisation with an injected normaliser or a lower-casing
 * fallback.
 */
#include "qevkit/notifications/queue/notify_item.h"

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::QevNotifyQueue {

std::string Item::fileName() const { return LexicalPath::lastComponent(filePath); }

std::string Item::baseName() const {
    std::string name = fileName();
    // dot > 0 keeps a name that starts with its only dot whole; "a.b.json" gives "a.b".
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// An absent or empty severity counts as guarded, not below high.
bool isBelowHigh(const Item& item) {
    return item.severity && !item.severity->empty() && belowHighSeverities().contains(*item.severity);
}

// A given normaliser decides alone, including for an absent link.
std::string normalizeWith(const LinkNormalizer& normalizer, const std::optional<std::string>& link) {
    if (normalizer) return normalizer(link);
    std::string lowered = UnicodeText::lowercased(UnicodeText::trimmed(link.value_or("")));
    return lowered.empty() ? "qev" : lowered;
}

}  // namespace qevkit::QevNotifyQueue
