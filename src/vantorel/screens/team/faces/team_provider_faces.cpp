/*
 * Turns the usage tool's spend snapshot into what the Accounts & Spend lens draws. providerFaces
 * walks each provider of a loaded snapshot and passes every text the tool gave through secret
 * redaction. For each window it derives words, a meter fraction and a tone from the used
 * percentage, through helpers that handle non-finite and out-of-range values. spendStateLine and
 * absences cover the cases without a reading: the first picks a waiting or not-read text, and the
 * second feeds fixed sample snapshots through the tray chip's own builder.
 */
#include "vantorel/screens/team/faces/team_provider_faces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace vantorel {

namespace {

// Keys are lowercase because displayName lowercases the id before its linear scan.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kProviderDisplayNames{{
    {"claude", "Claude"},
    {"codex", "Codex"},
    {"openai", "OpenAI"},
    {"grok", "Grok"},
    {"xai", "xAI"},
    {"openrouter", "OpenRouter"},
    {"gemini", "Gemini"},
    {"cursor", "Cursor"},
    {"copilot", "Copilot"},
    {"qwencloud", "Qwen Cloud"},
    {"opencode", "OpenCode"},
    {"ollama", "Ollama"},
}};

// The tool reports any number; a value that is no number, or too large for
// a whole one, must not stop the screen.
std::string providerUsedNumber(double percent) {
    // NaN and infinities read "—". Clamping to ±1e15 keeps the cast to long long in range, and
    // truncation goes toward zero: 42.9 gives "42", -3.7 gives "-3".
    if (!std::isfinite(percent)) return "—";
    constexpr double kLimit = 1e15;
    return std::to_string(static_cast<long long>(std::trunc(std::clamp(percent, -kLimit, kLimit))));
}

double providerUsedFraction(double percent) {
    // NaN fails this comparison and lands here with zero and negatives; 42 gives 0.42, 130 gives
    // 1.
    if (!(percent > 0)) return 0;  // NaN too
    if (percent > 100) return 1;
    return percent / 100;
}

// NaN fails both comparisons above and so reaches the isnan check. Values from 80 to just under
// 100 are attention, 79.9 and -inf are observed, and +inf is blocked.
TeamReadingTone providerWindowTone(double percent) {
    if (percent >= 100) return TeamReadingTone::blocked;
    if (percent >= 80) return TeamReadingTone::attention;
    // A usage the tool gave as no number is not measured: never clear.
    if (std::isnan(percent)) return TeamReadingTone::attention;
    return TeamReadingTone::observed;
}

std::optional<std::string> redactedCopy(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return qevkit::IvuRedaction::redactSecrets(*text);
}

std::string replacedPipes(std::string text) {
    constexpr std::string_view kPipe = " | ";
    constexpr std::string_view kDot = " · ";
    // The search resumes after the inserted dot, so "a | b | c" becomes "a · b · c" without
    // rescanning what was written.
    for (std::size_t at = text.find(kPipe); at != std::string::npos; at = text.find(kPipe, at + kDot.size()))
        text.replace(at, kPipe.size(), kDot);
    return text;
}

double secondsBetween(qevkit::TimePoint from, qevkit::TimePoint to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

// Only ASCII letters are lowered, so "Claude" and "CLAUDE" both match; an unknown id comes back
// with its own casing.
std::string AccountsSpendProviderCard::displayName(const std::string& providerId) {
    std::string lowered = providerId;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [id, name] : kProviderDisplayNames)
        if (id == lowered) return std::string(name);
    return providerId;
}

std::string AccountsSpendProviderCard::windowWords(const qevkit::CodexBarWindow& window, qevkit::TimePoint now) {
    const std::string used = providerUsedNumber(window.usedPercent) + " % used";
    // Without a reset time only the used words show. A reset after now adds the time left, and one
    // at or before now reads as due.
    if (!window.resetsAt) return used;
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    if (*window.resetsAt > now)
        return l10n.t(
            "vl.team.resetsIn",
            {{"used", used}, {"arg2", qevkit::SpendStateLine::duration(secondsBetween(now, *window.resetsAt))}});
    return l10n.t("vl.team.resetDue", {{"used", used}});
}

std::vector<TeamProviderFace> TeamRecordFace::providerFaces(const std::optional<qevkit::SpendSnapshot>& snapshot,
                                                            qevkit::TimePoint now) {
    std::vector<TeamProviderFace> faces;
    // Anything but a loaded snapshot yields no faces.
    if (!snapshot || snapshot->kind != qevkit::SpendSnapshot::Kind::loaded) return faces;
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    for (const qevkit::CodexBarProvider& provider : snapshot->providers) {
        TeamProviderFace face;
        face.name = qevkit::IvuRedaction::redactSecrets(AccountsSpendProviderCard::displayName(provider.provider));
        face.loginMethod = redactedCopy(provider.loginMethod);
        face.account = redactedCopy(provider.accountLabel);
        const std::vector<qevkit::CodexBarLabeledWindow> windows = provider.allWindows();
        // An error outranks the empty note, so an erroring provider never gets emptyNote; its
        // windows, if any, are still listed below.
        if (provider.errorMessage)
            face.unreadable = l10n.t("vl.team.spend.unreadableOne",
                                     {{"reason", qevkit::IvuRedaction::redactSecrets(*provider.errorMessage)}});
        else if (windows.empty())
            face.emptyNote = l10n.t("vl.team.noLimitWindowsReported");
        for (const qevkit::CodexBarLabeledWindow& labelled : windows) {
            const double percent = labelled.window.usedPercent;
            face.windows.push_back({qevkit::IvuRedaction::redactSecrets(labelled.label),
                                    AccountsSpendProviderCard::windowWords(labelled.window, now),
                                    providerUsedFraction(percent), providerWindowTone(percent)});
        }
        for (const std::string& pace : provider.paceSummaries)
            face.paces.push_back(qevkit::IvuRedaction::redactSecrets(replacedPipes(pace)));
        faces.push_back(std::move(face));
    }
    return faces;
}

std::string TeamRecordFace::spendStateLine(const std::optional<qevkit::SpendSnapshot>& snapshot, bool loading,
                                           qevkit::TimePoint now) {
    if (!snapshot)
        return qevkit::L10n::shared().t(loading ? "vl.team.readingCodexbar" : "vl.team.notReadYetPressRefresh");
    return qevkit::IvuRedaction::redactSecrets(qevkit::SpendStateLine::line(*snapshot, now));
}

std::vector<qevkit::SpendGlanceChip> TeamRecordFace::absences(qevkit::TimePoint now) {
    using qevkit::SpendSnapshot;
    qevkit::CodexBarProvider unreadable;
    unreadable.provider = "any";
    unreadable.errorMessage = "unreadable";
    // Six samples, one chip each, in this order: no snapshot, not installed, failed, loaded 3601 s
    // before now with no providers, loaded now with none, and loaded now with one provider
    // reporting an error.
    const std::optional<SpendSnapshot> samples[] = {
        std::nullopt,
        SpendSnapshot::notInstalled(),
        SpendSnapshot::failed(qevkit::L10n::shared().t("vl.team.spend.legendReason")),
        SpendSnapshot::loaded({}, now - std::chrono::seconds(3601)),
        SpendSnapshot::loaded({}, now),
        SpendSnapshot::loaded({unreadable}, now),
    };
    std::vector<qevkit::SpendGlanceChip> chips;
    for (const std::optional<SpendSnapshot>& sample : samples) chips.push_back(qevkit::SpendGlance::chip(sample, now));
    return chips;
}

}  // namespace vantorel
