/*
 * Turns an optional spend snapshot, its fetch time and a loading flag into the team screen's spend
 * reading, which has an overline, an as-of line, one sentence and a tone.
 * TeamRecordFace::spendReading first settles the cases that say nothing about usage, each with the
 * unverified tone. Only when at least one provider is readable does it hand the snapshot to
 * composedSpendSentence. That helper sorts providers into buckets, names the worst one, appends
 * what could not be read, then adds an age warning. Counts go through spendPlural, so the number
 * is spelled out in words while the plural form is chosen by the number itself.
 */
#include <cstdint>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "vantorel/screens/team/faces/team_provider_faces.h"

namespace vantorel {

namespace {

// How old a reading may be before the lens says it may no longer be true.
constexpr double kSpendReadingOldAfterSeconds = 3600;

// Returns the seconds from `from` to `to` as a fraction; the result is negative when `from` is
// later.
double spendSecondsBetween(qevkit::TimePoint from, qevkit::TimePoint to) {
    return std::chrono::duration<double>(to - from).count();
}

// A count in words, in the language's locale; capitalised where it opens
// the sentence.
std::string spendCountWords(std::int64_t count, bool opening) {
    const std::string words = qevkit::L10nFormat::spelledOut(count, qevkit::L10nFormat::currentLocale());
    return opening ? qevkit::UnicodeText::capitalizedFirst(words) : words;
}

// The plural form is picked from the numeric count, while the "count" argument carries the words,
// so 3 reads as "Three" at a sentence start and "three" after it. Any "count" the caller put in
// args is overwritten.
std::string spendPlural(std::string_view key, std::int64_t count, bool opening, qevkit::L10nArgs args = {}) {
    args["count"] = spendCountWords(count, opening);
    return qevkit::L10n::shared().plural(key, count, args);
}

// Loading wins over a known fetch time, so a refresh in progress shows its loading text rather
// than the old age.
std::string spendAsOf(std::optional<qevkit::TimePoint> fetchedAt, bool loading, qevkit::TimePoint now) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    if (loading) return l10n.t("vl.team.readingCodexbar2");
    if (!fetchedAt) return l10n.t("vl.team.notReadYet");
    // arg1 is the elapsed span and arg2 the fetch moment itself, both formatted for the current
    // locale.
    return l10n.t(
        "vl.team.readAgo",
        {{"arg1", qevkit::SpendStateLine::duration(spendSecondsBetween(*fetchedAt, now))},
         {"arg2", qevkit::L10nFormat::weekdayDayMonthTime(*fetchedAt, {}, qevkit::L10nFormat::currentLocale(), " ")}});
}

struct SpendComposed {
    std::string sentence;
    TeamReadingTone tone;
};

// At least one provider was read: name the worst, then what could not be
// read, then the age.
SpendComposed composedSpendSentence(const qevkit::SpendSnapshot& snapshot, std::optional<qevkit::TimePoint> fetchedAt,
                                    qevkit::TimePoint now) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    std::int64_t atLimit = 0;
    std::int64_t near = 0;
    std::int64_t noWindows = 0;
    std::int64_t unreadable = 0;
    // Each provider lands in at most one bucket. An error makes it unreadable, no windows makes it
    // unmeasured, and otherwise its fullest window decides.
    for (const qevkit::CodexBarProvider& provider : snapshot.providers) {
        if (provider.errorMessage) {
            ++unreadable;
            continue;
        }
        const std::vector<qevkit::CodexBarLabeledWindow> windows = provider.allWindows();
        if (windows.empty()) {
            ++noWindows;
            continue;
        }
        // Example: windows at 45 and 92 percent give a peak of 92, which counts as near. A peak of
        // 100 or more counts as at limit, and below 80 counts in no bucket.
        double peak = windows.front().window.usedPercent;
        for (const qevkit::CodexBarLabeledWindow& w : windows) peak = std::max(peak, w.window.usedPercent);
        if (peak >= 100)
            ++atLimit;
        else if (peak >= 80)
            ++near;
    }
    SpendComposed out;
    // Only the worst level opens the sentence. An at-limit sentence also mentions near providers,
    // but neither the at-limit nor the near case mentions providers without windows.
    if (atLimit >= 1) {
        out.sentence = spendPlural("vl.team.spend.atLimit", atLimit, true);
        if (near >= 1) out.sentence += spendPlural("vl.team.spend.andNear", near, false);
        out.tone = TeamReadingTone::blocked;
    } else if (near >= 1) {
        out.sentence = spendPlural("vl.team.spend.near", near, true);
        out.tone = TeamReadingTone::attention;
    } else if (noWindows >= 1) {
        out.sentence = spendPlural("vl.team.spend.noWindows", noWindows, true);
        out.tone = TeamReadingTone::unverified;
    } else {
        out.sentence = l10n.t("vl.team.noAccountIsNearA");
        // When no readable provider reaches 80, the tone is observed only if nothing failed to
        // read; a single unreadable provider raises it to attention.
        out.tone = unreadable == 0 ? TeamReadingTone::observed : TeamReadingTone::attention;
    }
    // The sentence always ends here, either with a plain full stop or with the unreadable count
    // and its explanatory phrase passed as its own argument.
    if (unreadable == 0)
        out.sentence += l10n.t("vl.team.spend.fullStop");
    else
        out.sentence += spendPlural("vl.team.spend.unreadable", unreadable, false,
                                    {{"notClear", l10n.t("vl.team.whatCouldNotBeRead")}});
    // The explicit fetch time wins, and the snapshot's own time is the fallback, so the age test
    // always has a reference.
    const qevkit::TimePoint reference = fetchedAt.value_or(snapshot.fetchedAt);
    // Example: a reading 3700 seconds old passes the 3600 limit, gets the old-reading clause, and
    // an observed or attention tone becomes stale. Blocked and unverified tones are kept as they
    // are.
    if (spendSecondsBetween(reference, now) > kSpendReadingOldAfterSeconds) {
        out.sentence += l10n.t("vl.team.thisReadingIsOverAn");
        if (out.tone == TeamReadingTone::observed || out.tone == TeamReadingTone::attention)
            out.tone = TeamReadingTone::stale;
    }
    return out;
}

}  // namespace

TeamReading TeamRecordFace::spendReading(const std::optional<qevkit::SpendSnapshot>& snapshot,
                                         std::optional<qevkit::TimePoint> fetchedAt, bool loading,
                                         qevkit::TimePoint now) {
    using Kind = qevkit::SpendSnapshot::Kind;
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    TeamReading reading;
    reading.overline = l10n.t("vl.team.accountsSpendALensInside");
    reading.asOf = spendAsOf(fetchedAt, loading, now);
    // Every early return below leaves this tone, since none of those cases measures usage.
    reading.tone = TeamReadingTone::unverified;
    if (!snapshot) {
        reading.sentence = l10n.t(loading ? "vl.team.spend.readingNow" : "vl.team.spend.notReadYet");
        return reading;
    }
    // failed and notInstalled return at once; only loaded goes on to inspect the providers.
    switch (snapshot->kind) {
        case Kind::failed: reading.sentence = l10n.t("vl.team.spend.failed"); return reading;
        case Kind::notInstalled: reading.sentence = l10n.t("vl.team.spend.notInstalled"); return reading;
        case Kind::loaded: break;
    }
    if (snapshot->providers.empty()) {
        reading.sentence = l10n.t("vl.team.spend.noProviders");
        return reading;
    }
    // This check ensures composedSpendSentence sees at least one readable provider, as its comment
    // requires.
    const bool anyReadable = std::ranges::any_of(snapshot->providers, &qevkit::CodexBarProvider::readable);
    if (!anyReadable) {
        reading.sentence = l10n.t("vl.team.spend.noneReadable");
        return reading;
    }
    const SpendComposed composed = composedSpendSentence(*snapshot, fetchedAt, now);
    reading.sentence = composed.sentence;
    reading.tone = composed.tone;
    return reading;
}

}  // namespace vantorel
