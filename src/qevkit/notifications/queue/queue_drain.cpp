/*
 * One pass over the drop queue decides, for each readable drop, whether it was already handled, is
 * filtered out, is a duplicate, is new but not posted, is routed or is posted directly, and
 * settles each file it finishes. `posted` carries keys across passes: "queue-" and "id-" keys mark
 * a file or an id as handled, and their "shown-" forms record that a banner went out. With a
 * router, banner drops are gathered into groups by route key and posted after the loop as one
 * coalesced banner per group, and duplicates of routed ids wait until then. Claims keep one banner
 * per claim key, and the queue and the claims are pruned at the end.
 */
#include "qevkit/notifications/queue/queue_drain.h"

#include <algorithm>
#include <map>

#include "qevkit/notifications/queue/banner_text.h"
#include "qevkit/notifications/queue/notify_claim.h"
#include "qevkit/notifications/queue/notify_queue.h"

namespace qevkit::QevNotifyQueue {

namespace {

// The four `posted` keys of one drop; the "shown-" keys are built from the other two, so a drop
// with id "a" gives "id-a" and "shown-id-a".
struct Keys {
    std::string queue, id, shownQueue, shownId;
    explicit Keys(const Item& item)
        : queue("queue-" + item.fileName()),
          id("id-" + item.id),
          shownQueue("shown-" + queue),
          shownId("shown-" + id) {}
};

// A duplicate of an id routed into a group this pass; it is settled only after the groups are
// posted, when the "shown-" state of its id is known.
struct HeldDuplicate {
    Item item;
    std::string shownKey;
    std::string shownIdKey;
};

// Posts through the system; no service counts as not shown.
bool postBanner(const DrainCollaborators& c, const FindingBanner& banner) {
    return c.postFinding ? c.postFinding(banner) : false;
}

}  // namespace

// Starts from the last banner's texts and item, then ORs every sound flag and keeps the last badge
// that is set: badges 3, none, 5, none give 5. Empty input gives none.
std::optional<PendingBanner> coalesced(const std::vector<PendingBanner>& banners) {
    if (banners.empty()) return std::nullopt;
    PendingBanner result = banners.back();
    result.sound = false;
    result.badge.reset();
    for (const auto& b : banners) {
        result.sound = result.sound || b.sound;
        if (b.badge) result.badge = b.badge;
    }
    return result;
}

int drainAndPost(const std::string& supportFolder, std::set<std::string>& posted, bool post,
                 const DrainCollaborators& c, TimePoint now) {
    std::vector<Item> drops = listPending(supportFolder, now, c.normalizeLink);
    // Routed passes take non-partial drops first; stable_partition keeps file-name order within
    // each half.
    if (c.router) std::stable_partition(drops.begin(), drops.end(), [](const Item& item) { return !item.partial; });

    std::set<std::string> seenNew;
    std::set<std::string> routedToBanner;
    std::map<std::string, std::vector<PendingBanner>> groups;
    std::vector<std::string> groupOrder;
    std::vector<HeldDuplicate> held;
    int count = 0;
    bool claimCreated = false;

    for (const auto& item : drops) {
        // Drops past their age limit are skipped without settling and left for the prune at the
        // end; a drop with no creation time is never skipped here.
        if (item.createdAt) {
            const auto age = now - *item.createdAt;
            const auto limit = (isBelowHigh(item) || item.partial) ? kMaxAge : kGuardedMaxAge;
            if (age > limit) continue;
        }
        const Keys keys(item);
        // Handled in an earlier pass but still on disk: settled again with the shown state
        // remembered then.
        if (posted.contains(keys.queue)) {
            settle(item, posted.contains(keys.shownQueue), supportFolder);
            continue;
        }
        if (c.domainFilter) {
            auto domain = readDomain(item.filePath);
            // A drop with no domain, or an empty one, passes the filter.
            if (domain && !domain->empty() && !c.domainFilter(*domain)) {
                posted.insert(keys.queue);
                settle(item, false, supportFolder);
                continue;
            }
        }
        const std::string title = clampBannerText(item.title, 80);
        const std::string body = clampBannerText(item.body, 180);
        const std::string link = normalizeWith(c.normalizeLink, item.deepLink);
        // A drop whose clamped title is empty is finished without a banner.
        if (title.empty()) {
            posted.insert(keys.queue);
            settle(item, false, supportFolder);
            continue;
        }
        // A repeated id, whether seen in this pass or an earlier one, never gets its own banner;
        // it follows the first drop's shown state.
        if (seenNew.contains(keys.id) || posted.contains(keys.id)) {
            posted.insert(keys.queue);
            if (routedToBanner.contains(keys.id)) {
                held.push_back({item, keys.shownQueue, keys.shownId});
                continue;
            }
            const bool shown = posted.contains(keys.shownId);
            if (shown) posted.insert(keys.shownQueue);
            settle(item, shown, supportFolder);
            continue;
        }
        posted.insert(keys.queue);
        posted.insert(keys.id);
        seenNew.insert(keys.id);

        // Without posting, the drop still counts as new and is settled with whatever shown state
        // `posted` holds for its file.
        if (!post) {
            settle(item, posted.contains(keys.shownQueue), supportFolder);
            ++count;
            continue;
        }
        if (c.router) {
            Route route = c.router(item, now);
            switch (route.kind) {
                case Route::Kind::noBanner: settle(item, false, supportFolder); break;
                // The keys are taken back and the file is left unsettled, so a later pass sees the
                // drop as new again.
                case Route::Kind::later:
                    posted.erase(keys.queue);
                    posted.erase(keys.id);
                    seenNew.erase(keys.id);
                    break;
                case Route::Kind::banner: {
                    if (!groups.contains(route.key)) groupOrder.push_back(route.key);
                    groups[route.key].push_back({item, clampBannerText(route.title, 80),
                                                 clampBannerText(route.body, 180), link, route.sound, route.badge,
                                                 keys.shownQueue, keys.shownId});
                    routedToBanner.insert(keys.id);
                    ++count;
                    break;
                }
            }
            continue;
        }
        // Direct posting, one banner per drop.
        const std::string claimKey = item.id + "-" + item.baseName();
        // alreadyClaimed makes the banner count as shown without posting here. A claim created in
        // this pass is released when posting fails, so a later pass can claim it and try again.
        const auto outcome = QevNotifyClaim::claim(claimKey, supportFolder);
        bool shown = true;
        if (outcome != QevNotifyClaim::Outcome::alreadyClaimed) {
            if (outcome == QevNotifyClaim::Outcome::claimed) claimCreated = true;
            shown = postBanner(c, {claimKey, title, body, link, true, std::nullopt, std::nullopt, "qev-findings"});
            if (shown && c.handToAssistant) c.handToAssistant(item);
            if (!shown && outcome == QevNotifyClaim::Outcome::claimed) QevNotifyClaim::release(claimKey, supportFolder);
        }
        if (shown) {
            posted.insert(keys.shownQueue);
            posted.insert(keys.shownId);
        }
        settle(item, shown, supportFolder);
        ++count;
    }

    for (const auto& key : groupOrder) {
        const auto& group = groups[key];
        auto b = coalesced(group);
        if (!b) continue;
        // The claim key joins the route key with the last drop's base name, and the route key also
        // becomes the system request identifier.
        const std::string claimKey = key + "-" + b->item.baseName();
        const auto outcome = QevNotifyClaim::claim(claimKey, supportFolder);
        bool shown = true;
        if (outcome != QevNotifyClaim::Outcome::alreadyClaimed) {
            if (outcome == QevNotifyClaim::Outcome::claimed) claimCreated = true;
            shown = postBanner(c, {b->item.id + "-" + b->item.baseName(), b->title, b->body, b->link, b->sound, key,
                                   b->badge, "qev-findings"});
            if (shown && c.handToAssistant) c.handToAssistant(b->item);
            if (!shown && outcome == QevNotifyClaim::Outcome::claimed) QevNotifyClaim::release(claimKey, supportFolder);
        }
        if (shown) {
            posted.insert(b->shownKey);
            posted.insert(b->shownIdKey);
        }
        for (const auto& pending : group) {
            // Only the last drop's "shown-" keys were inserted above, so the other members count
            // as delivered only when below high; settle moves the rest to "missed".
            const bool delivered = posted.contains(pending.shownKey) || isBelowHigh(pending.item);
            settle(pending.item, delivered, supportFolder);
        }
    }

    // Held duplicates are settled last, once the group banners have set their "shown-id-" keys.
    for (const auto& duplicate : held) {
        const bool shown = posted.contains(duplicate.shownIdKey);
        if (shown) posted.insert(duplicate.shownKey);
        settle(duplicate.item, shown, supportFolder);
    }

    prune(supportFolder, now, kMaxFiles, kMaxAge, kGuardedMaxAge, c.normalizeLink);
    // Claims are pruned only in a posting pass that created a claim.
    if (post && claimCreated) QevNotifyClaim::prune(supportFolder, now, QevNotifyClaim::kPruneAge);
    // Past the limit every key is forgotten at once; files still in the queue are then handled as
    // new on the next pass.
    if (posted.size() > kPostedKeyLimit) posted.clear();
    return count;
}

}  // namespace qevkit::QevNotifyQueue
