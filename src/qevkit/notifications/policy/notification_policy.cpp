/*
 * Decides for each notification event whether to post a banner, hold it for the digest or drop it,
 * and keeps the digest lines that held events build up. route is the entry point: it prunes the
 * alert cap, closes or opens a project's standing incomplete review, then applies delivery
 * preferences, quiet hours, the recent-alert cap and, for high findings, a per-project episode
 * with fingerprint and severity checks. All state lives in the NotificationMemory handed in, which
 * route, remember and pruneCap change in place. digestDue and takeDigest read and drain the digest
 * map that recordLine fills.
 */
#include "qevkit/notifications/policy/notification_policy.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::NotificationPolicy {

namespace {

using Topic = NotificationDigestLine::Topic;

// The three finding kinds share one topic label, but digestKey still includes the kind, so each
// kind keeps its own line. Every kind not listed falls to Topic::other.
Topic topicOf(NotificationKind kind) {
    switch (kind) {
        case NotificationKind::findingHigh:
        case NotificationKind::findingMed:
        case NotificationKind::findingLow: return Topic::findings;
        case NotificationKind::reviewIncomplete: return Topic::reviewIncompleteBegan;
        case NotificationKind::laneBus: return Topic::laneBus;
        case NotificationKind::bylawDrift: return Topic::bylawDrift;
        default: return Topic::other;
    }
}

// Events that match in topic, kind and project share one digest line and add to its count; an
// absent project arrives here as "" and so shares a line with every other event that has no
// project.
std::string digestKey(Topic topic, NotificationKind kind, const std::string& project) {
    return std::string(rawValue(topic)) + "|" + std::string(rawValue(kind)) + "|" + project;
}

// An existing line only gains count and a new lastAt; its first time stays, which is what
// digestDue measures from.
void recordLine(NotificationMemory& memory, const std::string& key, Topic topic, NotificationKind kind,
                const std::optional<std::string>& project, std::optional<IncompleteReason> reason, TimePoint now) {
    if (auto it = memory.digest.find(key); it != memory.digest.end()) {
        it->second.count += 1;
        it->second.lastAt = now;
        // The stored reason is replaced only when the new event carries one, so an event without a
        // reason keeps the earlier reason.
        if (reason) it->second.reason = reason;
        return;
    }
    // A new line starts at count 1 with both of its times set to now.
    memory.digest[key] = {topic, kind, project, 1, reason, now, now};
}

// Compares exact upper-case words: CRITICAL ranks 2, HIGH ranks 1, and anything else ranks 0,
// including "MED" and an absent word.
int severityRank(const std::optional<std::string>& word) {
    if (word == "CRITICAL") return 2;
    if (word == "HIGH") return 1;
    return 0;
}

// Records the event under its own topic and kind and returns holdForDigest; the seat-died and
// resumed lines in route are recorded under their own topics instead.
NotificationRoute hold(const NotificationEvent& event, const std::string& p, NotificationMemory& memory,
                       TimePoint now) {
    const Topic topic = topicOf(event.kind);
    recordLine(memory, digestKey(topic, event.kind, p), topic, event.kind, event.project, event.reason, now);
    return NotificationRoute::holdForDigest();
}

}  // namespace

// Lower-cases the text, then keeps only code points whose general category is letter, mark or
// number, stopping once 64 are kept; for example "Proj-A 2" becomes "proja2". A text with nothing
// kept gives "none", so the ids built from it never end right after their dash.
std::string stableSlug(std::string_view text) {
    const icu::UnicodeString lower = IcuUtf8::unicode(UnicodeText::lowercased(text));
    icu::UnicodeString kept;
    int count = 0;
    // moveIndex32 steps by whole code points, so a character outside the basic plane counts once
    // toward the 64.
    for (int32_t i = 0; i < lower.length() && count < 64; i = lower.moveIndex32(i, 1)) {
        UChar32 c = lower.char32At(i);
        const auto category = U_GET_GC_MASK(c);
        if (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) {
            kept.append(c);
            ++count;
        }
    }
    return kept.isEmpty() ? "none" : IcuUtf8::utf8(kept);
}

// Starts from the kind's own preference; a project override can only lower it. onlyHigh turns
// alert into digest for every kind but findingHigh, digestOnly does so for every kind, and muted
// turns any delivery off. Digest is never raised to alert, and sound and badge keep their values
// even when the delivery is lowered. An absent or empty project skips the lookup.
KindPreference effectiveDelivery(const NotificationEvent& event, const NotificationPreferences& preferences) {
    KindPreference p = preferences.preference(event.kind);
    if (event.project && !event.project->empty()) {
        if (auto it = preferences.projects.find(*event.project); it != preferences.projects.end()) {
            switch (it->second) {
                case ProjectOverride::followDefaults: break;
                case ProjectOverride::onlyHigh:
                    if (event.kind != NotificationKind::findingHigh && p.delivery == NotificationDelivery::alert)
                        p.delivery = NotificationDelivery::digest;
                    break;
                case ProjectOverride::digestOnly:
                    if (p.delivery == NotificationDelivery::alert) p.delivery = NotificationDelivery::digest;
                    break;
                case ProjectOverride::muted: p.delivery = NotificationDelivery::off; break;
            }
        }
    }
    return p;
}

// Removes alert stamps that are at least kRecentWindow old or lie more than kSkewAllowance in the
// future, and high-episode starts that lie in the future, so a clock set back does not keep old
// stamps counting. Example: at now T, a stamp at T+120 s goes and one at T+30 s stays.
void pruneCap(NotificationMemory& memory, TimePoint now) {
    std::erase_if(memory.recentAlerts,
                  [&](TimePoint t) { return now - t >= kRecentWindow || t > now + kSkewAllowance; });
    std::erase_if(memory.lastHighAlert, [&](const auto& entry) { return entry.second > now + kSkewAllowance; });
}

// Does nothing for an absent or empty list. The map is copied out, edited and moved back, which
// also creates it on first use. try_emplace keeps the earlier first-seen time for a fingerprint
// already stored.
void remember(const std::optional<std::vector<std::string>>& fingerprints, const std::string& project, TimePoint now,
              NotificationMemory& memory) {
    if (!fingerprints || fingerprints->empty()) return;
    auto seen = memory.seenHighFingerprints.value_or(std::map<std::string, std::map<std::string, TimePoint>>{});
    auto& prints = seen[project];
    for (const auto& print : *fingerprints) prints.try_emplace(print, now);
    memory.seenHighFingerprints = std::move(seen);
}

NotificationRoute route(const NotificationEvent& event, const NotificationPreferences& preferences,
                        NotificationMemory& memory, TimePoint now, const MinuteOfDay& minuteOfDay) {
    // An absent project becomes "", and the standing, episode and banner maps are all keyed by
    // this string.
    const std::string p = event.project.value_or("");
    // Pruning comes first so that the cap count and the episode check below see only the current
    // window.
    pruneCap(memory, now);

    // A project that is examined again ends its standing incomplete review. The probe asks what
    // delivery reviewIncomplete has for this project, and unless it is off, a reviewResumed line
    // is recorded with the reason that was standing.
    if (event.examined) {
        if (auto it = memory.standing.find(p); it != memory.standing.end()) {
            const IncompleteReason reason = it->second.reason;
            memory.standing.erase(it);
            NotificationEvent probe;
            probe.kind = NotificationKind::reviewIncomplete;
            probe.project = event.project;
            if (effectiveDelivery(probe, preferences).delivery != NotificationDelivery::off)
                recordLine(memory, digestKey(Topic::reviewResumed, NotificationKind::reviewIncomplete, p),
                           Topic::reviewResumed, NotificationKind::reviewIncomplete, event.project, reason, now);
        }
    }

    const KindPreference e = effectiveDelivery(event, preferences);

    // A panel-incomplete event goes straight to a seatDied digest line, whatever the alert
    // setting, unless it is off. Otherwise, the first incomplete event for a project opens a
    // standing entry and goes on to normal delivery; repeats while it stands only update the entry
    // and are dropped, so the user is told once.
    if (event.kind == NotificationKind::reviewIncomplete) {
        if (event.panelIncomplete) {
            if (e.delivery == NotificationDelivery::off) return NotificationRoute::drop();
            recordLine(memory, digestKey(Topic::seatDied, NotificationKind::reviewIncomplete, p), Topic::seatDied,
                       NotificationKind::reviewIncomplete, event.project, event.reason, now);
            return NotificationRoute::holdForDigest();
        }
        // A missing reason is stored as other.
        const IncompleteReason r = event.reason.value_or(IncompleteReason::other);
        if (auto it = memory.standing.find(p); it != memory.standing.end()) {
            it->second.lastSeen = now;
            it->second.count += 1;
            it->second.reason = r;
            return NotificationRoute::drop();
        }
        memory.standing[p] = {now, now, 1, r};
    }

    // The checks run in order: off drops, digest holds, and quiet hours hold everything except a
    // high finding when letHighThrough is set.
    if (e.delivery == NotificationDelivery::off) return NotificationRoute::drop();
    if (e.delivery == NotificationDelivery::digest) return hold(event, p, memory, now);
    if (preferences.quietHours.contains(now, minuteOfDay) &&
        !(event.kind == NotificationKind::findingHigh && preferences.quietHours.letHighThrough))
        return hold(event, p, memory, now);

    // Non-high alerts are held once more than kRecentLimit stamps remain in the window; bylawDrift
    // is exempt. Example: with four stamps from the last 600 s, the next medium finding is held.
    if (event.kind != NotificationKind::findingHigh) {
        if (event.kind != NotificationKind::bylawDrift && memory.recentAlerts.size() > kRecentLimit)
            return hold(event, p, memory, now);
        // The id is built from the kind and a slug of the project followed by the detail, so
        // repeats of the same kind, project and detail get the same id.
        std::string id =
            "notify-" + std::string(rawValue(event.kind)) + "-" + stableSlug(p + event.detail.value_or(""));
        memory.recentAlerts.push_back(now);
        if (e.badge) memory.unseenAlerts += 1;
        return NotificationRoute::post(e.sound, e.badge, std::move(id));
    }

    // Every high banner of a project uses this one id, in a new episode and in an escalation
    // alike.
    const std::string highId = "notify-high-" + stableSlug(p);
    auto last = memory.lastHighAlert.find(p);
    // An episode is recent when the project's last high alert was under kHighEpisode ago.
    const bool recent = last != memory.lastHighAlert.end() && now - last->second < kHighEpisode;
    // A new episode restarts its time, forgets the fingerprints of the old episode before
    // remembering the current ones, and records the banner word for a complete high (removing it
    // otherwise); an emptied banner map is stored as nullopt.
    if (!recent) {
        memory.lastHighAlert[p] = now;
        if (memory.seenHighFingerprints) memory.seenHighFingerprints->erase(p);
        remember(event.highFingerprints, p, now, memory);
        auto banners = memory.completeBanner.value_or(std::map<std::string, std::string>{});
        if (event.isCompleteHigh())
            banners[p] = event.detail.value_or("HIGH");
        else
            banners.erase(p);
        memory.completeBanner = banners.empty() ? std::nullopt : std::optional(std::move(banners));
        memory.recentAlerts.push_back(now);
        if (e.badge) memory.unseenAlerts += 1;
        return NotificationRoute::post(e.sound, e.badge, highId);
    }

    // Within an episode, anyNew is set when any fingerprint is missing from those seen for this
    // project; an absent or empty list counts as nothing new.
    bool anyNew = false;
    if (event.highFingerprints && !event.highFingerprints->empty()) {
        const std::map<std::string, TimePoint>* seen = nullptr;
        if (memory.seenHighFingerprints)
            if (auto it = memory.seenHighFingerprints->find(p); it != memory.seenHighFingerprints->end())
                seen = &it->second;
        for (const auto& print : *event.highFingerprints)
            if (!seen || !seen->contains(print)) anyNew = true;
    }
    // A high finding that is not complete never posts again within the episode; its fingerprints
    // are still remembered so that a later complete event does not count them as new.
    if (!event.isCompleteHigh()) {
        remember(event.highFingerprints, p, now, memory);
        return hold(event, p, memory, now);
    }
    std::optional<std::string> shownWord;
    if (memory.completeBanner)
        if (auto it = memory.completeBanner->find(p); it != memory.completeBanner->end()) shownWord = it->second;
    // A complete high posts again only with new fingerprints or a word that ranks above the one
    // shown, for example CRITICAL (2) over a shown HIGH (1). That post has no sound and no badge,
    // and it neither restarts the episode nor adds an alert stamp.
    if (anyNew || severityRank(event.detail) > severityRank(shownWord)) {
        auto banners = memory.completeBanner.value_or(std::map<std::string, std::string>{});
        banners[p] = event.detail.value_or("HIGH");
        memory.completeBanner = std::move(banners);
        remember(event.highFingerprints, p, now, memory);
        return NotificationRoute::post(false, false, highId);
    }
    remember(event.highFingerprints, p, now, memory);
    return hold(event, p, memory, now);
}

// An empty digest is never due; otherwise the oldest first time across all lines decides. Example:
// with the hour window, a line first recorded 3,600 s ago makes the digest due.
bool digestDue(const NotificationMemory& memory, const NotificationPreferences& preferences, TimePoint now) {
    if (memory.digest.empty()) return false;
    TimePoint oldest = memory.digest.begin()->second.firstAt;
    for (const auto& [key, line] : memory.digest) oldest = std::min(oldest, line.firstAt);
    return now - oldest >= windowLength(preferences.digestWindow);
}

// Lines group by the kind's enum value times ten, and a resumed line adds 1, so it sorts after the
// other lines of the same kind.
int rank(const NotificationDigestLine& line) {
    return 10 * static_cast<int>(line.kind) + (line.topic == Topic::reviewResumed ? 1 : 0);
}

// Copies the lines and sorts them by rank, then higher count first, then project name with an
// absent project read as "". Ties keep the map's key order because the sort is stable. Clearing
// the map means a second call returns nullopt until new lines are recorded.
std::optional<std::vector<NotificationDigestLine>> takeDigest(NotificationMemory& memory) {
    if (memory.digest.empty()) return std::nullopt;
    std::vector<NotificationDigestLine> lines;
    for (auto& [key, line] : memory.digest) lines.push_back(line);
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (a.count != b.count) return a.count > b.count;
        return a.project.value_or("") < b.project.value_or("");
    });
    memory.digest.clear();
    return lines;
}

}  // namespace qevkit::NotificationPolicy
