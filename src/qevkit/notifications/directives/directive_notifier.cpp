/*
 * Turns the loud rows of a directive board reading into notices and posts each one once for the
 * life of this notifier. postDue reads the board, then, under the lock, lets alerts pick the rows
 * whose key is not yet in posted_ and records those keys. Only after that does it route each
 * notice as a laneBus event and post the ones the route lets through. Keys join posted_ before
 * routing, so a notice the route held or dropped is not chosen again.
 */
#include "qevkit/notifications/directives/directive_notifier.h"

#include "qevkit/directives/face/directive_board_face.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

struct Condition {
    const char* word;
    const char* titleKey;
};

// Maps a loud kind to the word that ends the notice key and to the localisation key of its title,
// so one directive gets a separate notice for each kind it reaches.
Condition conditionOf(DirectiveBoard::Loud::Kind kind) {
    switch (kind) {
        case DirectiveBoard::Loud::Kind::deliveredToNobody: return {"nobody", "vl.autonomous.notify.nobody"};
        case DirectiveBoard::Loud::Kind::notReviewing: return {"not-reviewing", "vl.autonomous.notify.notReviewing"};
        case DirectiveBoard::Loud::Kind::stoppedWithOpenHigh: return {"stopped", "vl.autonomous.notify.stopped"};
    }
    // Reached only for a value outside the three cases above; it falls back to the nobody
    // condition.
    return {"nobody", "vl.autonomous.notify.nobody"};
}

}  // namespace

std::vector<DirectiveNotice> DirectiveNotifier::alerts(const DirectiveBoard::Reading& reading,
                                                       const std::set<std::string>& posted, const L10n& l10n) {
    std::vector<DirectiveNotice> notices;
    const auto* rows = std::get_if<DirectiveBoard::Rows>(&reading);
    // A reading that is not Rows gives no notices.
    if (!rows) return notices;
    for (const DirectiveBoard::Row& row : rows->rows) {
        if (!row.loud) continue;
        const Condition condition = conditionOf(row.loud->kind);
        // For example, id "d7" with kind notReviewing gives the key "d7#not-reviewing".
        std::string key = row.id + "#" + condition.word;
        if (posted.contains(key)) continue;
        notices.push_back({std::move(key), row.id, l10n.t(condition.titleKey, {{"lane", row.lane}}),
                           DirectiveBoardFace::title(row, l10n)});
    }
    return notices;
}

NotificationEvent DirectiveNotifier::event() {
    NotificationEvent event;
    event.kind = NotificationKind::laneBus;
    return event;
}

std::set<std::string> DirectiveNotifier::posted() const {
    std::lock_guard guard(lock_);
    return posted_;
}

void DirectiveNotifier::postDue(const std::string& busRoot, TimePoint now) {
    const L10n& l10n = c_.l10n ? *c_.l10n : L10n::shared();
    const DirectiveBoard::Reading reading = DirectiveBoard::read(busRoot, now);
    std::vector<DirectiveNotice> due;
    {
        // Choosing and marking are one step, so overlapping calls never share a key.
        std::lock_guard guard(lock_);
        due = alerts(reading, posted_, l10n);
        for (const DirectiveNotice& notice : due) posted_.insert(notice.key);
    }
    for (const DirectiveNotice& notice : due) {
        if (!c_.route) continue;
        const NotificationRoute route = c_.route(event(), now);
        // Held for the digest or dropped: not offered again in this run.
        if (route.kind != NotificationRoute::Kind::post || !c_.post) continue;
        c_.post(notice, route.sound);
    }
}

}  // namespace qevkit
