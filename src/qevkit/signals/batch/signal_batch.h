#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// The one record the application sends about its own use: one batch per
// install, product and day, counts only, schema "vl.signals/1".
namespace SignalsSchema {
inline constexpr std::string_view version = "vl.signals/1";
}

// The vocabularies, each in its wire order; the raw value is the case name.
namespace SignalVocabulary {
inline constexpr std::array<std::string_view, 2> products{"vl", "qev"};
inline constexpr std::array<std::string_view, 1> plans{"unmeasured"};
inline constexpr std::array<std::string_view, 2> cpus{"arm64", "x86_64"};
inline constexpr std::array<std::string_view, 9> surfaces{"findings", "radar", "bylaw", "decisions", "team",
                                                          "ivu",      "vault", "jobs",  "other"};
inline constexpr std::array<std::string_view, 7> kinds{"perf",    "reliability", "wording", "missingFeature",
                                                       "honesty", "security",    "other"};
inline constexpr std::array<std::string_view, 8> errorCodes{"storeUnreadable", "writeRefused",  "scanTimeout",
                                                            "decodeFailed",    "networkFailed", "keychainUnavailable",
                                                            "reviewDidNotRun", "other"};
inline constexpr std::array<std::string_view, 9> perfMetrics{"refreshMsP50", "refreshMsP95", "mainThreadStalls100ms",
                                                             "memoryMB",     "idleCpuPct",   "timerWakesPerMin",
                                                             "storeRecords", "storeMB",      "scanMs"};

template <std::size_t N>
constexpr bool holds(const std::array<std::string_view, N>& set, std::string_view value) {
    for (const auto v : set) {
        if (v == value) return true;
    }
    return false;
}
}  // namespace SignalVocabulary

enum class SignalProduct { vl, qev };
enum class SignalSurface { findings, radar, bylaw, decisions, team, ivu, vault, jobs, other };
enum class SignalKind { perf, reliability, wording, missingFeature, honesty, security, other };
enum class SignalErrorCode {
    storeUnreadable,
    writeRefused,
    scanTimeout,
    decodeFailed,
    networkFailed,
    keychainUnavailable,
    reviewDidNotRun,
    other
};
enum class SignalPerfMetric {
    refreshMsP50,
    refreshMsP95,
    mainThreadStalls100ms,
    memoryMB,
    idleCpuPct,
    timerWakesPerMin,
    storeRecords,
    storeMB,
    scanMs
};

std::string_view rawValue(SignalProduct v);
std::string_view rawValue(SignalSurface v);
std::string_view rawValue(SignalKind v);
std::string_view rawValue(SignalErrorCode v);
std::string_view rawValue(SignalPerfMetric v);

struct SignalAppFacts {
    SignalProduct product = SignalProduct::vl;
    std::string version = "0";
    std::string build = "0";
    std::int64_t macOS = 0;  // the system's major version (the wire keeps its key)
    std::string cpu;
    std::string plan = "unmeasured";
    bool operator==(const SignalAppFacts&) const = default;

    // From the build's information entries, the os-release file's major
    // VERSION_ID (0 without one) and the processor the program is built for.
    static SignalAppFacts current(SignalProduct product, const nlohmann::json& info,
                                  const std::string& osReleasePath = "/etc/os-release");
    static std::string_view currentCpu();
};

struct SignalSharedIdea {
    SignalSurface surface = SignalSurface::other;
    SignalKind kind = SignalKind::other;
    std::string text;
    bool operator==(const SignalSharedIdea&) const = default;
};

struct SignalBatch {
    std::string schema{SignalsSchema::version};
    std::string installId;
    std::string day;
    SignalAppFacts app;
    std::map<std::string, double> perf;
    std::map<std::string, std::int64_t> usage;
    std::map<std::string, std::int64_t> errors;
    std::map<std::string, std::int64_t> proposals;
    std::vector<SignalSharedIdea> shared;
    bool operator==(const SignalBatch&) const = default;

    SignalBatch() = default;
    SignalBatch(std::string installId, std::string day, SignalAppFacts app);
    bool isEmpty() const;
    static std::string proposalKey(SignalSurface surface, SignalKind kind);

    // Every key written, keys sorted (the JSON object's own order).
    nlohmann::json toJson() const;
    // None when a key is missing, mistyped or names no case.
    static std::optional<SignalBatch> fromJson(const nlohmann::json& value);
};

namespace SignalDay {
// The instant's UTC day, "YYYY-MM-DD".
std::string key(TimePoint instant);
}  // namespace SignalDay

}  // namespace qevkit
