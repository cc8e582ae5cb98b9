/*
 * Parses the usage tool's JSON report into provider records. parse requires a top-level array and
 * sends each element through decodeEntry. A UsageEntryDecoder type-checks every field into a
 * UsageRawEntry, and providerFrom then drops implausible windows, trims text, applies fallbacks
 * and sets an error message. An element that fails to decode becomes a placeholder provider under
 * its salvaged name, so one bad entry never loses the others. label and allWindows give the
 * screens a display name for each window.
 */
#include "qevkit/usage/spend/codexbar_usage.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

using Json = nlohmann::json;

// A usedPercent beyond ±1,000,000 drops its whole window. A windowMinutes outside 1..10,000,000 is
// dropped, but the window is kept.
constexpr double kMaxUsedPercentMagnitude = 1'000'000;
constexpr double kMaxWindowMinutes = 10'000'000;
constexpr const char* kUnreadableReport = "Vantorel couldn't read this provider's report";

// A member that is present and not null; none otherwise.
const Json* usageMember(const Json& object, const char* key) {
    // An explicit null counts as absent, so "key": null is read like a missing key rather than as
    // a type mismatch.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// The raw forms of the report, every field but the provider optional. A
// type mismatch anywhere fails the whole entry.
struct UsageRawWindow {
    std::optional<double> windowMinutes;
    std::optional<double> usedPercent;
    std::optional<std::string> resetsAt;
};

struct UsageRawExtra {
    std::optional<std::string> title;
    std::optional<UsageRawWindow> window;
};

struct UsageRawEntry {
    std::string provider;
    std::optional<std::string> pacePrimary;
    std::optional<std::string> paceSecondary;
    bool hasUsage = false;
    std::optional<UsageRawWindow> primary, secondary, tertiary;
    std::optional<std::string> loginMethod, accountEmail;
    std::optional<std::string> identityLoginMethod, identityAccountEmail;
    // One slot per reported extra window; none where the element did not decode.
    std::vector<std::optional<UsageRawExtra>> extras;
    std::optional<double> creditsRemaining;
    bool hasError = false;
    std::optional<std::string> errorMessage;
};

// Throws nothing: a mismatch sets `ok` false and the entry is dropped.
class UsageEntryDecoder {
public:
    // ok starts true and only ever turns false. One decoder serves a whole entry, so a mismatch in
    // any nested field fails the entire entry, and this is checked once at the end.
    bool ok = true;

    std::optional<std::string> text(const Json& object, const char* key) {
        const Json* value = usageMember(object, key);
        if (!value) return std::nullopt;
        if (!value->is_string()) return fail<std::string>();
        return value->get<std::string>();
    }
    std::optional<double> number(const Json& object, const char* key) {
        const Json* value = usageMember(object, key);
        if (!value) return std::nullopt;
        // is_number accepts integers and floats alike, and get<double> converts them, so 42 is
        // read as 42.0.
        if (!value->is_number()) return fail<double>();
        return value->get<double>();
    }
    // Absent returns null and leaves ok alone. Present but not an object also returns null, and it
    // clears ok.
    const Json* object(const Json& parent, const char* key) {
        const Json* value = usageMember(parent, key);
        if (value && !value->is_object()) {
            ok = false;
            return nullptr;
        }
        return value;
    }
    // The window exists as soon as its object does, even an empty {}, with its missing fields left
    // as none.
    std::optional<UsageRawWindow> window(const Json& parent, const char* key) {
        const Json* value = object(parent, key);
        if (!value) return std::nullopt;
        UsageRawWindow raw;
        raw.windowMinutes = number(*value, "windowMinutes");
        raw.usedPercent = number(*value, "usedPercent");
        raw.resetsAt = text(*value, "resetsAt");
        return raw;
    }

private:
    template <class T>
    std::optional<T> fail() {
        ok = false;
        return std::nullopt;
    }
};

// Uses its own decoder, so a bad extra empties only its own slot and does not fail the entry.
std::optional<UsageRawExtra> decodeExtra(const Json& element) {
    if (!element.is_object()) return std::nullopt;
    UsageEntryDecoder decoder;
    UsageRawExtra raw;
    raw.title = decoder.text(element, "title");
    raw.window = decoder.window(element, "window");
    if (!decoder.ok) return std::nullopt;
    return raw;
}

std::optional<UsageRawEntry> decodeEntry(const Json& element) {
    if (!element.is_object()) return std::nullopt;
    const Json* provider = usageMember(element, "provider");
    // The provider must be a string; an element without one cannot be told apart, so it is not
    // decoded.
    if (!provider || !provider->is_string()) return std::nullopt;
    UsageEntryDecoder d;
    UsageRawEntry raw;
    raw.provider = provider->get<std::string>();
    // Each pace part contributes only its "summary" string.
    if (const Json* pace = d.object(element, "pace")) {
        if (const Json* primary = d.object(*pace, "primary")) raw.pacePrimary = d.text(*primary, "summary");
        if (const Json* secondary = d.object(*pace, "secondary")) raw.paceSecondary = d.text(*secondary, "summary");
    }
    if (const Json* usage = d.object(element, "usage")) {
        raw.hasUsage = true;
        raw.primary = d.window(*usage, "primary");
        raw.secondary = d.window(*usage, "secondary");
        raw.tertiary = d.window(*usage, "tertiary");
        raw.loginMethod = d.text(*usage, "loginMethod");
        raw.accountEmail = d.text(*usage, "accountEmail");
        // The identity fields are kept apart and serve only as fallbacks in providerFrom.
        if (const Json* identity = d.object(*usage, "identity")) {
            raw.identityAccountEmail = d.text(*identity, "accountEmail");
            raw.identityLoginMethod = d.text(*identity, "loginMethod");
        }
        if (const Json* extras = usageMember(*usage, "extraRateWindows")) {
            // A non-array extraRateWindows fails the entry at once, without going through ok.
            // Individual bad elements only leave a none slot.
            if (!extras->is_array()) return std::nullopt;
            for (const Json& extra : *extras) raw.extras.push_back(decodeExtra(extra));
        }
    }
    if (const Json* credits = d.object(element, "credits")) raw.creditsRemaining = d.number(*credits, "remaining");
    // Any non-null error marks the entry errored. Only a string, or an object's string "message",
    // supplies text; other shapes leave it empty, and the localized default is used later.
    if (const Json* error = usageMember(element, "error")) {
        raw.hasError = true;
        if (error->is_string()) {
            raw.errorMessage = error->get<std::string>();
        } else if (error->is_object()) {
            const auto message = error->find("message");
            if (message != error->end() && message->is_string()) raw.errorMessage = message->get<std::string>();
        }
    }
    // Every mismatch collected above is judged here, after all fields have been read.
    if (!d.ok) return std::nullopt;
    return raw;
}

// The provider name of an element that did not decode, when it has one.
std::optional<std::string> salvagedName(const Json& element) {
    if (!element.is_object()) return std::nullopt;
    const Json* provider = usageMember(element, "provider");
    if (!provider || !provider->is_string()) return std::nullopt;
    std::string name = provider->get<std::string>();
    if (UnicodeText::trimmed(name).empty()) return std::nullopt;
    return name;
}

std::optional<std::string> trimmedText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // Whitespace-only text becomes none, which lets the callers' fallbacks apply.
    std::string trimmed(UnicodeText::trimmed(*text));
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::optional<CodexBarWindow> usableWindow(const std::optional<UsageRawWindow>& raw) {
    // The negated comparison also rejects NaN, because any comparison with NaN is false. A window
    // without usedPercent is dropped entirely.
    if (!raw || !raw->usedPercent || !(std::fabs(*raw->usedPercent) <= kMaxUsedPercentMagnitude)) return std::nullopt;
    CodexBarWindow window;
    window.usedPercent = *raw->usedPercent;
    if (raw->windowMinutes && *raw->windowMinutes >= 1 && *raw->windowMinutes <= kMaxWindowMinutes)
        window.windowMinutes = std::llround(*raw->windowMinutes);
    if (raw->resetsAt) window.resetsAt = IsoTimestamp::parseInternetDateTime(*raw->resetsAt);
    return window;
}

CodexBarProvider providerFrom(const UsageRawEntry& raw) {
    CodexBarProvider p;
    p.provider = raw.provider;
    p.primary = usableWindow(raw.primary);
    p.secondary = usableWindow(raw.secondary);
    p.tertiary = usableWindow(raw.tertiary);
    // reported counts the windows the report contained, and usable counts those that survived. A
    // primary without usedPercent plus one undecodable extra gives reported 2 and usable 0, which
    // marks the provider unreadable.
    std::size_t reported = (raw.primary ? 1 : 0) + (raw.secondary ? 1 : 0) + (raw.tertiary ? 1 : 0);
    std::size_t usable = (p.primary ? 1 : 0) + (p.secondary ? 1 : 0) + (p.tertiary ? 1 : 0);
    for (const auto& extra : raw.extras) {
        ++reported;
        if (!extra) continue;
        const auto window = usableWindow(extra->window);
        if (!window) continue;
        ++usable;
        // A blank or missing title falls back to the window's computed label.
        p.extraWindows.push_back({trimmedText(extra->title).value_or(window->label()), *window});
    }
    p.loginMethod = trimmedText(raw.loginMethod);
    // The top-level login method and email win; identity's are used only when those are missing or
    // blank.
    if (!p.loginMethod) p.loginMethod = trimmedText(raw.identityLoginMethod);
    p.accountLabel = trimmedText(raw.accountEmail);
    if (!p.accountLabel) p.accountLabel = trimmedText(raw.identityAccountEmail);
    // Summaries are kept in primary-then-secondary order, and blank ones are dropped.
    for (const auto& summary : {raw.pacePrimary, raw.paceSecondary})
        if (auto text = trimmedText(summary)) p.paceSummaries.push_back(std::move(*text));
    p.creditsRemaining = raw.creditsRemaining;
    // A reported error takes precedence over the no-usable-windows message. An entry that reported
    // no windows at all and no error stays readable.
    if (raw.hasError) {
        p.errorMessage = trimmedText(raw.errorMessage).value_or(L10n::shared().t("vl.spend.codexbarCouldNotReadThis"));
    } else if (reported > 0 && usable == 0) {
        p.errorMessage = L10n::shared().t("vl.spend.vantorelCouldnTRead");
    }
    return p;
}

}  // namespace

std::string CodexBarWindow::label() const {
    const L10n& l10n = L10n::shared();
    // Examples: 1440 gives daily, 10080 weekly, 300 "5-hour", 90 "90-minute", and 40320 (28 days)
    // or more monthly.
    if (!windowMinutes || *windowMinutes < 1) return l10n.t("vl.spend.currentWindow");
    const std::int64_t minutes = *windowMinutes;
    if (minutes == 1440) return l10n.t("vl.spend.daily");
    if (minutes == 10080) return l10n.t("vl.spend.weekly");
    if (minutes < 40320) {
        if (minutes % 60 == 0) return std::to_string(minutes / 60) + "-hour";
        return std::to_string(minutes) + "-minute";
    }
    return l10n.t("vl.spend.monthly");
}

std::vector<CodexBarLabeledWindow> CodexBarProvider::allWindows() const {
    std::vector<CodexBarLabeledWindow> windows;
    // The main windows come first, in primary, secondary, tertiary order, then the extras in
    // report order.
    for (const auto* main : {&primary, &secondary, &tertiary})
        if (*main) windows.push_back({(*main)->label(), **main});
    for (const auto& extra : extraWindows) windows.push_back({extra.title, extra.window});
    return windows;
}

CodexBarParseResult CodexBarUsage::parse(std::string_view stdoutText, int exitCode) {
    // The failure text is used only for empty output, unparseable output or a non-array document.
    // Any array, even an empty one, succeeds with an empty failure.
    const std::string failure = "CodexBar exited " + std::to_string(exitCode) + " without a report Vantorel could read";
    if (stdoutText.empty()) return {std::nullopt, failure};
    const Json document = BoundedJson::parse(stdoutText);
    // A discarded value marks input that could not be parsed.
    if (document.is_discarded() || !document.is_array()) return {std::nullopt, failure};
    std::vector<CodexBarProvider> providers;
    providers.reserve(document.size());
    for (const Json& element : document) {
        if (const auto entry = decodeEntry(element)) {
            providers.push_back(providerFrom(*entry));
            continue;
        }
        CodexBarProvider unreadable;
        // The placeholder carries only a name and an error, so readable() is false and it counts
        // as unreadable everywhere.
        unreadable.provider = salvagedName(element).value_or("unknown");
        unreadable.errorMessage = kUnreadableReport;
        providers.push_back(std::move(unreadable));
    }
    return {std::move(providers), {}};
}

}  // namespace qevkit
