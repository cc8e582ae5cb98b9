/*
 * Hands out refs from a counter starting at 1 and keeps handlers in a map ordered by ref, so
 * delivery visits them in install order.
 */
#include "vantorel/services/voice/hot_key_handlers.h"

namespace vantorel {

ivukit::IvuHotKeyService::Ref HotKeyHandlers::add(ivukit::IvuHotKeyService::Handler handle, bool withReleases) {
    // `next_` only increases, so a removed ref is never handed out again.
    const ivukit::IvuHotKeyService::Ref ref = next_++;
    handlers_[ref] = Entry{std::move(handle), withReleases};
    return ref;
}

void HotKeyHandlers::deliver(ivukit::IvuChord chord, std::uint32_t kind) const {
    const ivukit::IvuHotKeyEvent event{ivukit::IvuChords::signature, ivukit::IvuChords::number(chord), kind};
    // A handler may remove handlers while it runs: walk a copy.
    const std::map<ivukit::IvuHotKeyService::Ref, Entry> handlers = handlers_;
    for (const auto& [ref, h] : handlers) {
        if (kind == ivukit::IvuHotKeyEvent::released && !h.withReleases) continue;
        // An empty handler is skipped; the first to return `ok` stops delivery to later ones.
        if (h.handle && h.handle(event) == ivukit::IvuHotKeyService::ok) return;
    }
}

}  // namespace vantorel
