#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace qevkit {

// One seat's tally of operator verdicts over the findings it raised.
struct QevSeatScore {
    std::string seat;  // also its identity
    std::int64_t raised = 0;
    std::int64_t confirmed = 0;
    std::int64_t refuted = 0;
    std::int64_t artifact = 0;
    std::int64_t retracted = 0;

    const std::string& id() const { return seat; }
    std::int64_t judged() const { return confirmed + refuted + artifact + retracted; }
    std::int64_t unjudged() const { return raised > judged() ? raised - judged() : 0; }
    // None while nothing is judged: no rate is better than a made-up zero.
    std::optional<double> refutedRate() const {
        if (judged() == 0) return std::nullopt;
        return static_cast<double>(refuted) / static_cast<double>(judged());
    }

    bool operator==(const QevSeatScore&) const = default;
};

}  // namespace qevkit
