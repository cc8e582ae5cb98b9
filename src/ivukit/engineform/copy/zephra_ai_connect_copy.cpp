/*
 * Supplies the user-facing text for the ZephraAI connect screen. Each plain accessor looks its key
 * up in the shared L10n at call time, so the text follows the current language. The others fill in
 * arguments formatted in the shared format locale. `measuredDate` parses the catalog's measuredOn
 * text into a date, and every free-tier sentence carries it. `free` picks the badge and sentence
 * for a free-tier variant.
 */
#include "ivukit/engineform/copy/zephra_ai_connect_copy.h"

#include <charconv>
#include <chrono>
#include <vector>

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit::ZephraAIConnectCopy {

namespace {

// Read from the shared L10n on each call, not kept.
std::string connectLocale() { return qevkit::L10n::shared().formatLocale(); }

std::string connectText(const char* key, qevkit::L10nArgs args = {}) { return qevkit::L10n::shared().t(key, args); }

}  // namespace

std::string overline() { return connectText("qev.zephraai.connect.overline"); }
std::string lead() { return connectText("qev.zephraai.connect.lead"); }
std::string connectedBrowser() { return connectText("qev.zephraai.connect.state.connectedBrowser"); }
std::string connectedKey() { return connectText("qev.zephraai.connect.state.connectedKey"); }
std::string notConnected() { return connectText("qev.zephraai.connect.state.notConnected"); }
std::string unreadable() { return connectText("qev.zephraai.connect.state.unreadable"); }
std::string notSetUp() { return connectText("qev.zephraai.connect.state.notSetUp"); }
std::string checking() { return connectText("qev.zephraai.connect.state.checking"); }
std::string connect() { return connectText("qev.zephraai.connect.action.connect"); }
std::string signInAgain() { return connectText("qev.zephraai.connect.action.signInAgain"); }
std::string getKey() { return connectText("qev.zephraai.connect.action.getKey"); }
std::string pasteKey() { return connectText("qev.zephraai.connect.action.pasteKey"); }
std::string disconnect() { return connectText("qev.zephraai.connect.action.disconnect"); }
std::string retry() { return connectText("qev.zephraai.connect.action.retry"); }
std::string cancelThere() { return connectText("qev.zephraai.connect.action.cancelThere"); }
std::string badgeFree() { return connectText("qev.zephraai.connect.badge.free"); }
std::string badgeCredit() { return connectText("qev.zephraai.connect.badge.credit"); }
std::string badgeTesting() { return connectText("qev.zephraai.connect.badge.testing"); }
std::string badgeTrial() { return connectText("qev.zephraai.connect.badge.trial"); }
std::string freeNone() { return connectText("qev.zephraai.connect.free.none"); }
std::string helpBrowser() { return connectText("qev.zephraai.connect.help.browser"); }
std::string helpNotSetUp() { return connectText("qev.zephraai.connect.help.notSetUp"); }
std::string helpUnreadable() { return connectText("qev.zephraai.connect.help.unreadable"); }
std::string helpExpired() { return connectText("qev.zephraai.connect.help.expired"); }
std::string helpDisconnected() { return connectText("qev.zephraai.connect.help.disconnected"); }
std::string outcomeCancelled() { return connectText("qev.zephraai.connect.outcome.cancelled"); }
std::string outcomeStateMismatch() { return connectText("qev.zephraai.connect.outcome.stateMismatch"); }
std::string outcomeFailed() { return connectText("qev.zephraai.connect.outcome.failed"); }
std::string outcomeDisconnectFailed() { return connectText("qev.zephraai.connect.outcome.disconnectFailed"); }
std::string freeModels() { return connectText("qev.zephraai.connect.freeModels"); }
std::string anyModel() { return connectText("qev.zephraai.connect.anyModel"); }
std::string cancelSignIn() { return connectText("qev.zephraai.connect.action.cancelSignIn"); }

// Shows both the date and a shortened time, in the shared format locale.
std::string expired(qevkit::L10nFormat::TimePoint on) {
    return connectText("qev.zephraai.connect.state.expired",
                       {{"date", qevkit::L10nFormat::date(on, qevkit::L10nFormat::DateStyle::abbreviated,
                                                          qevkit::L10nFormat::TimeStyle::shortened, connectLocale())}});
}

// Splits measuredOn at each '-' and keeps only pieces that parse fully as int. Empty pieces are
// skipped, so "1--2-3" still gives three pieces.
std::string measuredDate() {
    const std::string_view text = qevkit::ZephraAIProviderCatalog::measuredOn;
    std::vector<int> pieces;
    std::size_t start = 0;
    // `<=` lets the piece after the last dash be read; when there is no dash, min caps the end at
    // the text's size.
    while (start <= text.size()) {
        const std::size_t dash = std::min(text.find('-', start), text.size());
        int value = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + dash;
        auto [end, error] = std::from_chars(first, last, value);
        if (error == std::errc{} && end == last && first != last) pieces.push_back(value);
        start = dash + 1;
    }
    // Anything other than exactly three numeric pieces falls back to the raw text.
    if (pieces.size() != 3) return std::string(text);
    const std::chrono::year_month_day day{std::chrono::year(pieces[0]), std::chrono::month(unsigned(pieces[1])),
                                          std::chrono::day(unsigned(pieces[2]))};
    // A calendar date that does not exist, such as one with month 13, also falls back to the raw
    // text.
    if (!day.ok()) return std::string(text);
    // Pinned to noon and formatted in UTC, so the day shown is the day parsed.
    const auto noon = std::chrono::sys_days(day) + std::chrono::hours(12);
    return qevkit::L10nFormat::date(std::chrono::time_point_cast<std::chrono::system_clock::duration>(noon),
                                    qevkit::L10nFormat::DateStyle::abbreviated, qevkit::L10nFormat::TimeStyle::omitted,
                                    connectLocale(), "UTC");
}

std::string freeInConsole() { return connectText("qev.zephraai.connect.free.console", {{"date", measuredDate()}}); }

std::string freeEvaluation() { return connectText("qev.zephraai.connect.free.evaluation", {{"date", measuredDate()}}); }

std::string freeLimits(int perMinute, int perDay) {
    const std::string locale = connectLocale();
    return connectText("qev.zephraai.connect.free.limits",
                       {{"perMinute", qevkit::L10nFormat::number(perMinute, locale)},
                        {"perDay", qevkit::L10nFormat::number(perDay, locale)},
                        {"date", measuredDate()}});
}

// Cents are shown as a two-decimal amount in the locale's format: 250 becomes 2.50 with the
// locale's decimal mark.
std::string freeCredit(int cents) {
    return connectText(
        "qev.zephraai.connect.free.credit",
        {{"amount", qevkit::L10nFormat::number(cents / 100.0, 2, connectLocale())}, {"date", measuredDate()}});
}

std::string freeTrial(int dollars, int days) {
    const std::string locale = connectLocale();
    return connectText("qev.zephraai.connect.free.trial", {{"amount", qevkit::L10nFormat::number(dollars, locale)},
                                                           {"days", qevkit::L10nFormat::number(days, locale)},
                                                           {"date", measuredDate()}});
}

// Checks the variants in order. No tier gives no badge and the freeNone sentence. A variant that
// none of the four checks matches gets the testing badge with the evaluation sentence.
FreeLine free(const std::optional<qevkit::ZephraAIFreeTier>& tier) {
    using Tier = qevkit::ZephraAIFreeTier;
    if (!tier) return {std::nullopt, freeNone()};
    if (const auto* limits = std::get_if<Tier::Free>(&tier->value))
        return {badgeFree(), freeLimits(limits->perMinute, limits->perDay)};
    if (std::holds_alternative<Tier::FreeLimitsInConsole>(tier->value)) return {badgeFree(), freeInConsole()};
    if (const auto* credit = std::get_if<Tier::MonthlyCredit>(&tier->value))
        return {badgeCredit(), freeCredit(credit->cents)};
    if (const auto* trial = std::get_if<Tier::Trial>(&tier->value))
        return {badgeTrial(), freeTrial(trial->dollars, trial->days)};
    return {badgeTesting(), freeEvaluation()};
}

}  // namespace ivukit::ZephraAIConnectCopy
